// The climate and landscape window on one set of settings: water level, mountains, climate start
// heights, snowlines, trees, lakes and rivers. Every change is written through at once.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"

class settings_t;

class climate_gui_t : public gui_frame_t, public action_listener_t {
public:
    explicit climate_gui_t(settings_t* settings);

    const char* get_help_filename() const override { return "climates.txt"; }
    bool has_sticky() const override { return false; }
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // Shows a river count set elsewhere, without writing it back.
    void update_river_number(sint16 n);

    settings_t* get_settings() const { return settings; }
    // True on a network server for the running game's settings: nothing can be changed here.
    bool is_read_only() const { return read_only; }

    gui_numberinput_t water_level, mountain_height, mountain_roughness, snowline_winter;
    gui_numberinput_t climate_borders_ui[6];
    gui_label_buf_t summer_snowline;
    button_t no_tree, lake;
    gui_numberinput_t river_n, river_min, river_max;

private:
    // The summer snowline becomes the highest climate start (at least 0); the winter snowline follows.
    void update_snowlines();

    settings_t* settings;
    bool read_only = false;
};
