// The theme's image tables and the settings a theme file writes, kept for a test and put back
// when it ends, so that later tests of the process draw with the tables they had.
#pragma once

#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "gui/gui_theme.h"

// The images are freed with the pak set, and later tests draw with whatever the tables hold.
struct theme_state_t {
    image_id button[3][3][3], round[3][3][3], colour[2][3][3];
    stretch_map_t maps[8];
    image_id singles[6][3];
    plainstring default_theme = env_t::default_theme;
    std::string fontname = env_t::fontname;

    stretch_map_t* map_members[8] = {&gui_theme_t::h_scroll_back_tiles,
                                     &gui_theme_t::h_scroll_knob_tiles,
                                     &gui_theme_t::v_scroll_back_tiles,
                                     &gui_theme_t::v_scroll_knob_tiles,
                                     &gui_theme_t::divider,
                                     &gui_theme_t::editfield,
                                     &gui_theme_t::listbox,
                                     &gui_theme_t::windowback};
    image_id (*single_members[6])[3] = {
        &gui_theme_t::arrow_button_left_img, &gui_theme_t::arrow_button_right_img,
        &gui_theme_t::arrow_button_up_img,   &gui_theme_t::arrow_button_down_img,
        &gui_theme_t::check_button_img,      &gui_theme_t::pos_button_img};

    theme_state_t() {
        memcpy(button, gui_theme_t::button_tiles, sizeof button);
        memcpy(round, gui_theme_t::round_button_tiles, sizeof round);
        memcpy(colour, gui_theme_t::button_color_tiles, sizeof colour);
        for (int i = 0; i < 8; i++) memcpy(maps[i], *map_members[i], sizeof maps[i]);
        for (int i = 0; i < 6; i++) memcpy(singles[i], *single_members[i], sizeof singles[i]);
    }
    ~theme_state_t() {
        memcpy(gui_theme_t::button_tiles, button, sizeof button);
        memcpy(gui_theme_t::round_button_tiles, round, sizeof round);
        memcpy(gui_theme_t::button_color_tiles, colour, sizeof colour);
        for (int i = 0; i < 8; i++) memcpy(*map_members[i], maps[i], sizeof maps[i]);
        for (int i = 0; i < 6; i++) memcpy(*single_members[i], singles[i], sizeof singles[i]);
        gui_theme_t::init_gui_defaults();
        env_t::default_theme = default_theme;
        env_t::fontname = fontname;
    }
};
