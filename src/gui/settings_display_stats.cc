/*
 * Lays out rows that edit static env_t members directly, so the values here are shared by the
 * whole program and no settings object is touched. init() builds the rows from the current values,
 * and read() walks the same list again to store what the user changed. The frame calls
 * env_t_rgb_to_system_colors() once the tabs are read, so these rows only have to store plain RGB
 * numbers.
 */
#include "gui/settings_display_stats.h"

#include "dataobj/environment.h"

void settings_display_stats_t::init(const settings_t* sets) {
    begin_pass(this, true);
    // The cast lets one row list serve both passes; a build stores nothing, and these rows ignore
    // the pointer anyway.
    rows(const_cast<settings_t*>(sets));
    end_pass();
}

void settings_display_stats_t::read(settings_t* sets) {
    begin_pass(this, false);
    rows(sets);
    end_pass();
}

void settings_display_stats_t::rows(settings_t*) {
    constexpr sint32 lin = gui_numberinput_t::AUTOLINEAR;
    num_row(env_t::fps, "frames_per_second", 10, 60, lin, false);
    num_row(env_t::simple_drawing_default, "simple_drawing_tile_size", 2, 256, gui_numberinput_t::POWER2,
            false);
    check_row(env_t::simple_drawing_fast_forward, "simple_drawing_fast_forward");
    num_row(env_t::water_animation, "water_animation_ms", 0, 1000, 25, false);
    separator();
    check_row(env_t::window_buttons_right, "window_buttons_right");
    check_row(env_t::window_frame_active, "window_frame_active");
    // The upper limit is 255 * 65536 + 255 * 256 + 255 = 16777215, the largest 24-bit RGB value.
    num_row(env_t::default_window_title_color_rgb, "default_window_title_color", 0, 16777215, lin, false);
    num_row(env_t::front_window_text_color_rgb, "front_window_text_color", 0, 16777215, lin, false);
    num_row(env_t::bottom_window_text_color_rgb, "bottom_window_text_color", 0, 16777215, lin, false);
    num_row(env_t::bottom_window_darkness, "bottom_window_darkness", 0, 100, lin, false);
    separator();
    check_row(env_t::show_tooltips, "show_tooltips");
    num_row(env_t::tooltip_color_rgb, "tooltip_background_color", 0, 16777215, 1, false);
    num_row(env_t::tooltip_textcolor_rgb, "tooltip_text_color", 0, 16777215, 1, false);
    num_row(env_t::tooltip_delay, "tooltip_delay", 0, 10000, lin, false);
    num_row(env_t::tooltip_duration, "tooltip_duration", 0, 30000, lin, false);
    separator();
    num_row(env_t::cursor_overlay_color_rgb, "cursor_overlay_color", 0, 16777215, lin, false);
    check_row(env_t::left_to_right_graphs, "left_to_right_graphs");
    separator();
    check_row(env_t::player_finance_display_account, "player_finance_display_account");
}
