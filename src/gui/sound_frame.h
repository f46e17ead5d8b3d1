// The sound settings: effect and music volume sliders, the two mutes, the track arrows and the
// shuffle box. Every change goes to the sound functions at once; each box reads its state back.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrollbar.h"
#include "gui/gui_frame.h"

class sound_frame_t : public gui_frame_t, public action_listener_t {
public:
    sound_frame_t();
    const char* get_help_filename() const override { return "sound.txt"; }
    // Refreshes the track display, then draws.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // Shows the current track, or that no music plays.
    void update_song_name();

    scrollbar_t sound_volume_scrollbar{scrollbar_t::horizontal};
    scrollbar_t music_volume_scrollbar{scrollbar_t::horizontal};
    button_t sound_mute_button, music_mute_button, next_song_button, previous_song_button,
        shuffle_song_button;
    gui_label_buf_t song_name_label;
};
