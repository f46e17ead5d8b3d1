// The accounts of one company: this and the last period in a table, 25 years and 25 months in
// two charts, per transport type, with the maintenance, a warning and the HQ or AI button.
// Each frame refills both 25 x 13 tables; a label, the maintenance and the warning are formatted
// again only when their value changed or a new month or language began.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_button_to_chart_array.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "player/finance.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

class money_frame_t;
class player_t;

// One number of the finance table.
class money_frame_label_t : public gui_label_buf_t {
public:
    // tt 0 is the window's chosen transport type, TT_MAX the company-wide accounts; lt 0 plain,
    // 1 money, 2 percent; index 0 the current period, 1 the previous one.
    money_frame_label_t(uint8 tt, uint8 t, uint8 lt, uint8 i, bool mon);
    // Reads the value from the window's company and shows it in its sign's colour; the text is
    // formatted again only when the value differs from the one shown.
    void update(money_frame_t* mf);
    // The next update formats its value again (the month or the language changed).
    void forget_shown() { has_shown = false; }

    uint8 transport_type, type, label_type, index;
    bool monthly;

private:
    sint64 shown = 0;
    bool has_shown = false;
};

class money_frame_t : public gui_frame_t, public action_listener_t {
public:
    // Needs an existing company; a null one (a savegame naming an empty slot) closes on load.
    explicit money_frame_t(player_t* player);
    ~money_frame_t() override;

    // The block of finance windows plus the company number.
    uint32 get_rdwr_id() override;
    void rdwr(loadsave_t* file) override;
    void set_windowsize(scr_size size) override;
    const char* get_help_filename() const override { return "finances.txt"; }
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // One history value: tt TT_MAX the company-wide entries, else that transport type's.
    sint64 get_statistics_value(int tt, uint8 type, int yearmonth, bool monthly) const;
    void fill_chart_tables();
    // True when a transport type has neither maintenance nor history (not offered).
    bool is_chart_table_zero(int ttoption) const;
    // Labels, scenario texts, the HQ button, the maintenance and the warning.
    void update_labels();

    player_t* get_player() const { return player; }
    uint16 get_transport_type_option() const { return transport_type_option; }
    const vector_tpl<money_frame_label_t*>& get_money_labels() const { return money_labels; }
    const gui_label_buf_t& get_warn() const { return warn; }
    const gui_label_buf_t& get_scenario_desc() const { return scenario_desc; }
    const gui_label_buf_t& get_scenario_completion() const { return scenario_completion; }
    const gui_label_buf_t& get_maintenance_money() const { return maintenance_money; }
    button_t& get_headquarter() { return headquarter; }
    gui_combobox_t& get_transport_type_c() { return transport_type_c; }
    gui_tab_panel_t& get_tabs() { return year_month_tabs; }
    const gui_chart_t& get_chart(bool monthly) const { return monthly ? mchart : chart; }
    const gui_button_to_chart_array_t& get_button_to_chart() const { return button_to_chart; }
    uint16 get_transport_type(int entry) const { return transport_types[entry]; }

    // The pressed curve buttons of the last closed finance window.
    static vector_tpl<int> bFilterStates;

private:
    void fill_tab(gui_aligned_container_t& tab, bool monthly);

    cbuffer_t money_frame_title;
    gui_chart_t chart, mchart;
    gui_label_buf_t maintenance_money;
    gui_label_buf_t scenario_desc, scenario_completion;
    gui_label_buf_t warn;
    gui_aligned_container_t container_year, container_month;
    uint16 transport_types[TT_MAX] = {};
    uint16 transport_type_option = TT_ALL;
    gui_combobox_t transport_type_c;
    player_t* player;
    gui_tab_panel_t year_month_tabs;
    button_t headquarter;
    cbuffer_t headquarter_tooltip;
    sint64 chart_table_month[25][13] = {};
    sint64 chart_table_year[25][13] = {};
    gui_button_to_chart_array_t button_to_chart;
    vector_tpl<money_frame_label_t*> money_labels;
    button_t* curve_buttons[13] = {};
    // What the texts were last formatted for: month, language, maintenance and warning values.
    sint32 shown_month = -1;
    int shown_language = -1;
    sint64 shown_maintenance = 0;
    bool has_shown_maintenance = false;
    sint64 shown_wealth = 0, shown_start = 0;
    sint32 shown_overdrawn = 0;
    bool has_shown_warning = false;
};
