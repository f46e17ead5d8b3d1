// The information window of a stop: its name to edit, status, capacities and passengers in a
// header beside a view of the stop, and pages for waiting goods, departures, connections and
// history. It changes nothing itself: a rename is a tool handed to the world.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_button_to_chart_array.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textarea.h"
#include "gui/components/gui_textinput.h"
#include "gui/components/location_view.h"
#include "gui/gui_frame.h"
#include "halthandle_t.h"
#include "utils/cbuffer.h"

class gui_departure_board_t;
class gui_halt_detail_t;
class gui_halt_type_images_t;

class halt_info_t : public gui_frame_t, private action_listener_t {
public:
    // A null handle gives an empty window that rdwr fills.
    explicit halt_info_t(halthandle_t halt);
    ~halt_info_t() override;

    // Binds the window to the stop and builds the layout.
    void init(halthandle_t halt);
    halthandle_t get_halt() const { return halt; }
    // Unbinds the window from its stop while the stop is being removed (no rename on close).
    void forget_halt() { halt = halthandle_t(); }
    // Takes the stop's current name as the title (after a rename).
    void update_title();
    // Refreshes all texts and the visible page; every frame.
    void update_components();

    uint32 get_rdwr_id() override;
    // Size, stop position, sort mode, scroll states, page and chart buttons; a restored window
    // whose stop is gone closes itself after reading.
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return "station.txt"; }
    koord3d get_weltpos(bool going) override;
    bool is_weltpos() override;
    void draw(scr_coord pos, scr_size size) override;
    void map_rotate90(sint16 new_ysize) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // For tests and the board's callers.
    gui_departure_board_t* get_departure_board() const { return departure_board; }
    gui_halt_detail_t* get_halt_detail() const { return halt_detail; }
    gui_tab_panel_t& get_tabs() { return switch_mode; }
    gui_textinput_t& get_input() { return input; }
    button_t& get_sort_button() { return sort_button; }
    const gui_chart_t& get_chart() const { return chart; }
    const char* get_freight_text() const { return freight_info.get_str(); }
    const gui_label_buf_t& get_happy_label() const { return lb_happy; }

private:
    // Sends the rename tool when the field holds another name.
    void rename_halt();

    gui_aligned_container_t* container_top = nullptr;
    gui_label_buf_t lb_capacity[3];
    gui_label_buf_t lb_happy;
    gui_colorbox_t indicator_color;
    gui_image_t img_enable[3];
    gui_halt_type_images_t* img_types = nullptr;
    cbuffer_t freight_info;
    gui_departure_board_t* departure_board;
    gui_halt_detail_t* halt_detail;
    gui_aligned_container_t container_freight, container_chart;
    gui_textarea_t text_freight;
    gui_scrollpane_t scrolly_freight, scrolly_departure, scrolly_details;
    gui_textinput_t input;
    gui_chart_t chart;
    location_view_t view;
    button_t sort_button;
    gui_button_to_chart_array_t button_to_chart;
    gui_tab_panel_t switch_mode;
    halthandle_t halt;
    char edit_name[256];
    // The stop's name as shown in the title: the stop's own text goes on a rename.
    char title[256];
};
