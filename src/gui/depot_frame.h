// The window of one depot: choose a convoy standing in it, assemble it from four tabbed vehicle
// lists with coupling colour bars, give it a line or schedule, start, copy or sell it. Every
// action goes to the depot or convoy tools through karte_t::set_tool. A rebuild of the lists
// walks the depot's way type's vehicle kinds once; the search field rebuilds every open depot
// window on each key.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_container.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_image_list.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_speedbar.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textinput.h"
#include "gui/depot_convoi_capacity.h"
#include "gui/gui_frame.h"
#include "linehandle_t.h"
#include "tpl/ptrhashtable_tpl.h"
#include "utils/cbuffer.h"

class depot_t;
class vehicle_desc_t;

class depot_frame_t : public gui_frame_t, public action_listener_t {
public:
    typedef gui_image_list_t::image_data_t image_data_t;

    // Selects the depot's newest convoy and clears the depot's pending command.
    explicit depot_frame_t(depot_t* depot);
    ~depot_frame_t() override;

    // Selects cnv (none when it is not in the depot) and rebuilds the lists.
    void activate_convoi(convoihandle_t cnv);
    // Rebuilds the four vehicle lists, then update_data and the tabs.
    void build_vehicle_lists();
    // Refreshes texts, choosers, the convoy picture, bars and counts (not list membership).
    void update_data();
    // Gives the selected convoy selected_line, or an empty schedule when there is none.
    void apply_line();
    // Opens the selected convoy's schedule editor (Ctrl with a line: the line's editor).
    void open_schedule_editor();
    // Places every component; size is the wanted window size (null: keep), and receives the
    // size used.
    void layout(scr_size* size);

    // The index of the selected convoy in the depot's list, -1 for "new convoi".
    int get_icnv() const { return icnv; }
    depot_t* get_depot() const { return depot; }
    void set_selected_line(linehandle_t line) { selected_line = line; }
    linehandle_t get_selected_line() const { return selected_line; }

    void set_windowsize(scr_size size) override;
    const char* get_help_filename() const override { return "depot.txt"; }
    bool has_min_sizer() const override { return true; }
    bool has_next() const override { return true; }
    koord3d get_weltpos(bool going) override;
    bool is_weltpos() override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // Shared by all depot windows for the program's run.
    static bool show_retired_vehicles;
    static bool show_all;
    static char name_filter_value[64];

    // The click actions on vehicle list entries.
    enum { va_append, va_insert, va_sell, va_set_offset, va_cancel_offset };

private:
    friend class depot_frame_probe;

    convoihandle_t selected_convoy() const;
    // The world's month for availability tests, 0 without timeline.
    uint16 month_now() const;
    // The type the list bars compare with: first vehicle for inserting, else the last.
    const vehicle_desc_t* reference_vehicle() const;

    void update_tabs();
    void rebuild_line_selector();
    void update_bars_and_counts();
    void update_convoy_summary();
    void add_to_vehicle_list(const vehicle_desc_t* info);
    bool is_in_vehicle_list(const vehicle_desc_t* info) const;
    void image_from_storage_list(image_data_t* entry);
    void image_from_convoi_list(unsigned nr, bool to_end);
    // The summed sale value of the stored vehicles of type, in hundredths.
    sint64 calc_restwert(const vehicle_desc_t* type) const;
    void draw_vehicle_info_text(scr_coord pos);
    // Logs (debug level) where the shown tab's vehicles and the convoy buttons lie on the
    // screen, once a window, for scripted runs that click through.
    void log_places(scr_coord pos);
    // The schedule text of a new line made from the selected convoy ("" when there is none).
    void new_line_schedule_text(cbuffer_t& buf) const;
    // Buttons are live only for the depot's owner.
    void enable_buttons();
    // Rebuilds and lays out after an action.
    bool refresh();
    static void clear_entries(vector_tpl<image_data_t*>& v);

    depot_t* depot;
    int icnv;

    gui_label_t lb_convois;
    const char* new_convoy_text;
    gui_combobox_t convoy_selector;
    button_t line_button;
    gui_label_t lb_convoi_count, lb_convoi_number;
    gui_label_t lb_convoi_speed, lb_convoi_cost, lb_convoi_value, lb_convoi_power, lb_convoi_weight;
    gui_label_t lb_convoi_line;
    depot_convoi_capacity_t cont_convoi_capacity;
    gui_speedbar_t sb_convoi_length;
    sint32 convoi_length_ok_sb = 0, convoi_length_slower_sb = 0, convoi_length_too_slow_sb = 0;
    sint32 convoi_tile_length_sb = 0, new_vehicle_length_sb = 0;
    button_t bt_start, bt_schedule, bt_copy_convoi, bt_sell;
    button_t bt_obsolete, bt_show_all;
    gui_label_t lb_sort_by;
    gui_combobox_t sort_by;
    gui_label_t lb_name_filter_input;
    gui_textinput_t name_filter_input;
    gui_label_t lb_vehicle_filter;
    gui_combobox_t vehicle_filter;
    gui_tab_panel_t tabs;
    gui_divider_t div_tabbottom, div_action_bottom;
    gui_label_t lb_veh_action;
    button_t bt_veh_action;
    uint8 veh_action = va_append;

    vector_tpl<image_data_t*> convoi_pics;
    gui_image_list_t convoi;
    gui_container_t cont_convoi;
    gui_scrollpane_t scrolly_convoi;

    vector_tpl<image_data_t*> pas_vec, electrics_vec, loks_vec, waggons_vec;
    gui_image_list_t pas, electrics, loks, waggons;
    gui_scrollpane_t scrolly_pas, scrolly_electrics, scrolly_loks, scrolly_waggons;

    const char* no_schedule_text;
    const char* clear_schedule_text;
    const char* unique_schedule_text;
    const char* new_line_text;
    const char* promote_to_line_text;
    const char* line_seperator;
    gui_combobox_t line_selector;
    gui_image_t img_bolt;

    linehandle_t selected_line;
    linehandle_t last_selected_line;

    cbuffer_t txt_convois, txt_convoi_count, txt_convoi_number, txt_convoi_value, txt_convoi_speed;
    cbuffer_t txt_convoi_cost, txt_convoi_power, txt_convoi_weight;

    scr_coord_val second_column_x = 0, second_column_w = 0;
    // The convoy picture's cell width, for the hovered vehicle's number.
    scr_coord_val convoy_cell_w = 16;

    ptrhashtable_tpl<const vehicle_desc_t*, image_data_t*> vehicle_map;
    bool logged_places = false;
};
