// A company's line management window: the company's lines by transport-type tab with a name
// filter and the new / update / delete buttons, and for the shown line its stops, chart, name,
// load, convoys and withdraw switch. Changes go out as tools. Components sit at computed pixel
// positions; each drawing sums the shown line's convoys once for its load text.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_speedbar.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "jorline.h"
#include "linehandle_t.h"
#include "tpl/vector_tpl.h"

class player_t;
class schedule_t;

class schedule_list_gui_t : public gui_frame_t, public action_listener_t {
public:
    static constexpr int CURVES = 9;
    static constexpr int MAX_PLAYERS = 16;

    explicit schedule_list_gui_t(player_t* player);
    ~schedule_list_gui_t() override;

    // The block of line management windows plus the company number.
    uint32 get_rdwr_id() override;
    // Size, shown line, curve buttons and scroll offsets; a bad record closes the window.
    void rdwr(loadsave_t* file) override;
    void set_windowsize(scr_size size) override;
    const char* get_help_filename() const override { return "linemanagement.txt"; }
    bool has_min_sizer() const override { return true; }
    void draw(scr_coord pos, scr_size size) override;
    // Close, open and top notices tell the minimap which convoy's schedule to draw.
    bool infowin_event(const event_t* ev) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // Shows the line, switching to the tab of its type when it has one (null: nothing shown).
    void show_lineinfo(linehandle_t line);
    // Rebuilds the list after a change of that line and takes its name again when it is shown.
    void update_data(linehandle_t changed_line);

    linehandle_t get_line() const { return line; }
    // The line type of the active tab (line for "All").
    jorline_t::linetype get_tab() const;
    player_t* get_player() const { return player; }
    // The line types of the tabs in order ("All" is line).
    const vector_tpl<jorline_t::linetype>& get_tab_types() const { return tab_types; }
    gui_tab_panel_t& get_tabs() { return tabs; }
    gui_scrolled_list_t& get_line_list() { return scl; }
    gui_scrolled_list_t& get_convoy_list() { return scrolly_convois; }
    gui_scrolled_list_t& get_stop_list() { return scrolly_haltestellen; }
    button_t& get_bt_new_line() { return bt_new_line; }
    button_t& get_bt_edit_line() { return bt_edit_line; }
    button_t& get_bt_delete_line() { return bt_delete_line; }
    button_t& get_bt_withdraw_line() { return bt_withdraw_line; }
    button_t& get_filter_button(int i) { return filterButtons[i]; }
    gui_textinput_t& get_inp_name() { return inp_name; }
    gui_textinput_t& get_inp_filter() { return inp_filter; }
    gui_chart_t& get_chart() { return chart; }
    char* get_line_name_buffer() { return line_name; }
    char* get_filter_buffer() { return schedule_filter; }
    sint32 get_capacity() const { return capacity; }
    sint32 get_load() const { return load; }
    sint32 get_loadfactor() const { return loadfactor; }

    // The line last shown per company and line type (0: "All"), for the program run.
    static linehandle_t selected_line[MAX_PLAYERS][jorline_t::MAX_LINE_TYPE];
    // The line type of the tab last active per company.
    static uint8 selected_tab[MAX_PLAYERS];

private:
    void build_line_list(int filter);
    void update_lineinfo(linehandle_t new_line);
    // The convoy count, profit and capacity texts of the shown line.
    void display(scr_coord pos);
    void rename_line();
    void reset_line_name();
    // The tab index showing line type t, -1 without one.
    int tab_of_type(int t) const;
    uint8 player_index() const;

    player_t* player;
    button_t bt_new_line, bt_edit_line, bt_delete_line, bt_withdraw_line;
    gui_scrolled_list_t scl;
    gui_scrolled_list_t scrolly_convois;
    gui_scrolled_list_t scrolly_haltestellen;
    gui_speedbar_t filled_bar;
    gui_textinput_t inp_name;
    gui_textinput_t inp_filter;
    gui_label_t lbl_filter;
    gui_chart_t chart;
    button_t filterButtons[CURVES];
    gui_tab_panel_t tabs;
    sint32 capacity = 0, load = 0, loadfactor = 0;
    uint32 old_line_count = 0;
    schedule_t* last_schedule = nullptr;
    uint32 last_vehicle_count = 0;
    char schedule_filter[512] = "";
    char old_schedule_filter[512] = "";
    char line_name[512] = "";
    char old_line_name[512] = "";
    linehandle_t line;
    vector_tpl<linehandle_t> lines;
    // Line type of each tab index; this window's copy of the shared tab table.
    vector_tpl<jorline_t::linetype> tab_types;
};
