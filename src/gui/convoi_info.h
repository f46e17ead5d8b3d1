// The information window of one convoy: its name to edit, a view of its front vehicle, speed,
// profit, weight, load and destination with bars, and pages for freight, history and vehicles.
// It changes nothing itself: every button hands a tool command for the convoy's owner to the world.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_button_to_chart_array.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_speedbar.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textarea.h"
#include "gui/components/gui_textinput.h"
#include "gui/components/obj_view.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "utils/cbuffer.h"

class convoi_detail_t;

class convoi_info_t : public gui_frame_t, private action_listener_t {
public:
    // A null handle gives the empty window that rdwr fills.
    explicit convoi_info_t(convoihandle_t cnv);
    ~convoi_info_t() override;

    // Binds the window to the convoy and builds the layout.
    void init(convoihandle_t cnv);
    // Refreshes texts, the smoothed speed and the freight text; every draw.
    void update_labels();
    // Enables, presses and labels the buttons for the convoy's state and the active company;
    // every draw (a plain button's pressed look lasts until the mouse leaves it).
    void update_buttons();
    // Takes the convoy's current name into the name field (after a rename anywhere).
    void reset_cnv_name();

    uint32 get_rdwr_id() override { return magic_convoi_info; }
    // The convoy, sort order, size and widget states; a restored window whose convoy is gone
    // closes itself after reading everything.
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return "convoiinfo.txt"; }
    // going toggles following the convoy and returns invalid; else the convoy's position.
    koord3d get_weltpos(bool going) override;
    // While the main view follows this convoy.
    bool is_weltpos() override;
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    convoihandle_t get_convoy() const { return cnv; }
    // Opens the window of cnv (or raises the open one).
    static void open_for(convoihandle_t cnv);

    // Set when a window sends a convoy to a depot, until that depot search has run (or its
    // command was refused, or its convoy went); the go-home buttons wait for it.
    static bool route_search_in_progress;
    // The convoy whose depot search is pending (0 for none).
    static uint16 route_search_convoy;
    // Clears the pending depot search when it belongs to convoy id (any when id is 0 or the
    // search names no convoy).
    static void end_route_search(uint16 id);

    // For tests.
    gui_textinput_t& get_input() { return input; }
    button_t& get_schedule_button() { return button; }
    button_t& get_go_home_button() { return go_home_button; }
    button_t& get_no_load_button() { return no_load_button; }
    button_t& get_follow_button() { return follow_button; }
    button_t& get_sort_button() { return sort_button; }
    button_t& get_line_button() { return line_button; }
    gui_tab_panel_t& get_tabs() { return switch_mode; }
    const gui_chart_t& get_chart() const { return chart; }
    gui_button_to_chart_array_t& get_curve_buttons() { return button_to_chart; }
    const gui_label_buf_t& get_speed_label() const { return speed_label; }
    const gui_label_buf_t& get_profit_label() const { return profit_label; }
    const gui_label_buf_t& get_running_cost_label() const { return running_cost_label; }
    const gui_label_buf_t& get_weight_label() const { return weight_label; }
    const gui_label_buf_t& get_target_label() const { return target_label; }
    const gui_label_buf_t& get_line_label() const { return line_label; }
    const gui_aligned_container_t& get_line_row() const { return container_line; }
    gui_aligned_container_t* get_top_block() const { return container_top; }
    convoi_detail_t* get_details() const { return details; }
    sint32 get_mean_speed() const { return mean_convoi_speed; }
    const gui_speedbar_t& get_route_bar() const { return route_bar; }
    sint32 get_route_index() const { return cnv_route_index; }

private:
    // Sends the rename when the field holds a new name and nobody renamed meanwhile.
    void rename_cnv();
    // The owner is the active company and not locked.
    bool owner_may_act() const;

    cbuffer_t freight_info;
    gui_textarea_t text;
    obj_view_t view;
    gui_label_buf_t speed_label, profit_label, running_cost_label, weight_label, target_label, line_label;
    gui_textinput_t input;
    gui_speedbar_t filled_bar, speed_bar, route_bar;
    gui_chart_t chart;
    button_t button;
    button_t follow_button;
    button_t go_home_button;
    button_t no_load_button;
    gui_tab_panel_t switch_mode;
    gui_aligned_container_t container_freight, container_stats;
    gui_aligned_container_t container_line;
    gui_aligned_container_t* container_top = nullptr;
    gui_aligned_container_t container_details;
    convoi_detail_t* details = nullptr;
    gui_scrollpane_t scroll_freight;
    button_t sort_button;
    button_t line_button;
    bool line_bound = false;
    convoihandle_t cnv;
    sint32 mean_convoi_speed = 0;
    sint32 max_convoi_speed = 0;
    sint32 cnv_route_index = 0;
    char cnv_name[256];
    char old_cnv_name[256];
    gui_button_to_chart_array_t button_to_chart;
    // Bar values the bars read (loading limit and level).
    sint32 loading_limit = 0, loading_level = 0;
};
