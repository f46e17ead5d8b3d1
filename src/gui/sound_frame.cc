/*
 * Shows the state of the sound functions and passes each change straight on to them. The
 * constructor fills every control from the matching getter, action_triggered calls the setters,
 * and draw renews the track name. The window keeps no settings of its own, so there is nothing to
 * confirm or undo when it closes.
 */
#include "gui/sound_frame.h"

#include "dataobj/translator.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_label.h"
#include "jorsound.h"

namespace {

void init_volume(scrollbar_t& bar, int volume, action_listener_t* listener) {
    bar.set_knob(32, 287);
    bar.set_knob_offset(volume);
    bar.set_scroll_discrete(false);
    // The listener comes last, so placing the knob at the current volume is not reported back as a
    // change by the user.
    bar.add_listener(listener);
}

} // namespace

sound_frame_t::sound_frame_t() : gui_frame_t(translator::translate("Sound settings")) {
    set_table_layout(1, 0);

    new_component<gui_label_t>("Sound volume:");
    init_volume(sound_volume_scrollbar, sound_get_global_volume(), this);
    add_component(&sound_volume_scrollbar);
    sound_mute_button.init(button_t::square_state, "mute sound");
    sound_mute_button.pressed = sound_get_mute();
    sound_mute_button.add_listener(this);
    add_component(&sound_mute_button);
    new_component<gui_divider_t>();

    new_component<gui_label_t>("Music volume:");
    init_volume(music_volume_scrollbar, sound_get_midi_volume(), this);
    add_component(&music_volume_scrollbar);
    music_mute_button.init(button_t::square_state, "disable midi");
    music_mute_button.pressed = midi_get_mute();
    music_mute_button.add_listener(this);
    add_component(&music_mute_button);
    new_component<gui_divider_t>();

    new_component<gui_label_t>("Currently playing:");
    add_table(3, 1);
    previous_song_button.init(button_t::arrowleft, nullptr);
    previous_song_button.add_listener(this);
    add_component(&previous_song_button);
    next_song_button.init(button_t::arrowright, nullptr);
    next_song_button.add_listener(this);
    add_component(&next_song_button);
    add_component(&song_name_label);
    end_table();
    // Called before the window is measured, so that the label already has its text when the
    // minimum size is computed.
    update_song_name();

    shuffle_song_button.init(button_t::square_state, "shuffle midis");
    shuffle_song_button.pressed = sound_get_shuffle_midi();
    shuffle_song_button.add_listener(this);
    add_component(&shuffle_song_button);

    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

void sound_frame_t::update_song_name() {
    // The index counts from 0 and the display from 1: index 0 appears as "1 - " and the title.
    const int i = get_current_midi();
    // With no track loaded the arrows still move the index; there is nothing to name.
    if (i < 0 || i >= get_midi_count()) {
        song_name_label.buf().append(translator::translate("Music playing disabled/not available"));
    } else {
        song_name_label.buf().printf("%d - %s", i + 1, sound_get_midi_title(i));
    }
    song_name_label.update();
}

void sound_frame_t::draw(scr_coord pos, scr_size size) {
    // Repeated on each draw because the current track can change without a click in this window.
    update_song_name();
    gui_frame_t::draw(pos, size);
}

bool sound_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (comp == &sound_volume_scrollbar) {
        sound_set_global_volume((int)v.i);
    } else if (comp == &music_volume_scrollbar) {
        sound_set_midi_volume((int)v.i);
    } else if (comp == &sound_mute_button) {
        // The new state is the opposite of what the box shows, and the box is then set from the
        // getter, so it displays what the sound functions report and not what was asked for.
        sound_set_mute(!sound_mute_button.pressed);
        sound_mute_button.pressed = sound_get_mute();
    } else if (comp == &music_mute_button) {
        midi_set_mute(!music_mute_button.pressed);
        music_mute_button.pressed = midi_get_mute();
        previous_song_button.enable(!music_mute_button.pressed);
    } else if (comp == &next_song_button || comp == &previous_song_button) {
        // The old track is stopped before the index moves; check_midi runs only once the new index
        // is in place.
        midi_stop();
        if (comp == &next_song_button) {
            midi_next_track();
        } else {
            midi_last_track();
        }
        check_midi();
        update_song_name();
    } else if (comp == &shuffle_song_button) {
        sound_set_shuffle_midi(!sound_get_shuffle_midi());
        shuffle_song_button.pressed = sound_get_shuffle_midi();
    }
    return true;
}
