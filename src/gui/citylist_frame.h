// The city list: one row per city of the world with the world's total inhabitants above, and a
// tab of the world statistics charts by year and by month. Each drawing has the world recompute
// its current statistics (linear in cities and companies); rows rebuild only when the number of
// cities changes.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_button_to_chart_array.h"
#include "gui/components/gui_chart.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_frame.h"

class citylist_frame_t : public gui_frame_t, public action_listener_t {
public:
    enum { CURVES = 12 };

    citylist_frame_t();

    // Rebuilds all rows from the world's cities and sorts them.
    void fill_list();
    // Rewrites the total inhabitants line.
    void update_label();
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    const char* get_help_filename() const override { return "citylist_filter.txt"; }

    static const char* sort_text[3];
    static const char hist_type[CURVES][21];
    static const uint8 hist_type_color[CURVES];
    static const uint8 hist_type_type[CURVES];

    const button_t& get_sortedby() const { return sortedby; }
    const button_t& get_sorteddir() const { return sorteddir; }
    gui_scrolled_list_t& get_list() { return scrolly; }
    const gui_label_buf_t& get_citizens() const { return citizens; }
    const gui_chart_t& get_chart(bool monthly) const { return monthly ? mchart : chart; }
    gui_tab_panel_t& get_main_tabs() { return main; }
    gui_tab_panel_t& get_year_month_tabs() { return year_month_tabs; }
    // The curve button i (the same in both chart tabs).
    button_t* get_curve_button(int i) const { return button_to_chart[(uint32)i]->get_button(); }

private:
    // One chart tab: the chart over the table and the 4 x 3 curve buttons (made for the yearly
    // tab, reused in the monthly one).
    void fill_chart_tab(gui_aligned_container_t& tab, gui_chart_t& c, const sint64* table, bool monthly);

    button_t sortedby;
    button_t sorteddir;
    gui_scrolled_list_t scrolly;
    gui_aligned_container_t container_year;
    gui_aligned_container_t container_month;
    gui_chart_t chart;
    gui_chart_t mchart;
    gui_button_to_chart_array_t button_to_chart;
    gui_tab_panel_t year_month_tabs;
    gui_tab_panel_t main;
    gui_aligned_container_t list;
    gui_aligned_container_t statistics;
    gui_label_buf_t citizens;
};
