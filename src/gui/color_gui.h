// The display settings: theme and font, grid and underground views, day and night, scrolling,
// hiding, station coverage and names, vehicle tooltips and the live figures of the main loop.
// Every control writes through at once; the three world settings go only by their tools.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_numberinput.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/gui_frame.h"

// The sample of the station-name style in the company's colour.
class gui_label_stationname_t : public gui_label_t {
public:
    using gui_label_t::gui_label_t;
    void draw(scr_coord offset) override;
    scr_size get_min_size() const override;
};

class color_gui_t : public gui_frame_t, public action_listener_t {
public:
    enum {
        THEME,
        FONT,
        GRID,
        UNDERGROUND,
        SLICED,
        NIGHT_SHIFT,
        REVERSE_SCROLL,
        HIDE_TRANSPARENT,
        HIDE_TREES,
        SMART_HIDE,
        TRANSPARENT_COVERAGE,
        SHOW_COVERAGE,
        STATION_NAMES,
        WAITING_BARS,
        PEDESTRIANS,
        PAX,
        SCHEDULE,
        MASKED_RIBI,
        SIMPLE_DRAWING,
        BUTTON_COUNT
    };

    color_gui_t();
    const char* get_help_filename() const override { return "display.txt"; }
    // Button states from the live values and the live figures first.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // Refreshes frame time, idle time, frame rate and step rate.
    void update_labels();
    // The draw's refresh of the button states, without drawing.
    void update_buttons();

    button_t buttons[BUTTON_COUNT];
    gui_numberinput_t brightness, scrollspeed, traffic_density, inp_underground_level, cursor_hide_range;
    gui_label_buf_t frame_time_value_label, idle_time_value_label, fps_value_label, jorloops_value_label;
    gui_combobox_t convoy_tooltip, hide_buildings, money_booking;

private:
    gui_aligned_container_t* container_bottom = nullptr;
    // A pane that scrolls only up and down: it is as wide as its content and its bar.
    class column_pane_t : public gui_scrollpane_t {
    public:
        explicit column_pane_t(gui_component_t* c) : gui_scrollpane_t(c, false, true) {}
        scr_size get_min_size() const override;
    };
    // The settings, in a scroll pane filling the window.
    gui_aligned_container_t body;
    column_pane_t scroll;
};
