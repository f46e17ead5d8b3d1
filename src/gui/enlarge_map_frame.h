// The map enlargement window on a copy of the running world's settings: the new size (never
// below the world's), towns for the added land, and a 62 x 62 preview of old and added terrain.
#pragma once

#include <memory>

#include "display/jorgraph.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_map_preview.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"
#include "tpl/array2d_tpl.h"

class settings_t;

class enlarge_map_frame_t : public gui_frame_t, public action_listener_t {
public:
    static constexpr int PREVIEW = 62;

    enlarge_map_frame_t();
    ~enlarge_map_frame_t() override;

    const char* get_help_filename() const override { return "enlarge_map.txt"; }
    // Turns the settings copy with the world before drawing.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // Recomputes the preview, the proposed number of towns and the memory estimate.
    void update_preview();

    const settings_t& get_settings() const { return *sets; }
    const array2d_tpl<PIXVAL>& get_preview() const { return map; }

    gui_numberinput_t inp_x_size, inp_y_size, inp_number_of_towns, inp_town_size;
    gui_label_buf_t map_number_label, size_label;
    button_t start_button;

private:
    std::unique_ptr<settings_t> sets;
    array2d_tpl<PIXVAL> map;
    gui_map_preview_t map_preview;
};
