/*
 * Builds a window with two tabs, a sortable list of cities and the world statistics as charts by
 * year and by month, under a line with the total inhabitants. The constructor lays everything out
 * and fills the list; later each draw brings history, rows and total up to date before painting.
 * The sort order is kept in citylist_stats_t::sort_mode, which the row comparison reads, so
 * action_triggered changes that value first and then sorts. Without a world the list stays empty,
 * and the total and the charts show zero.
 */
#include "gui/citylist_frame.h"

#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/citylist_stats.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorworld.h"

// Indexed by the low bits of sort_mode, so the order has to follow SORT_BY_NAME, SORT_BY_SIZE,
// SORT_BY_GROWTH.
const char* citylist_frame_t::sort_text[3] = {"Name", "citicens", "Growth"};

// The three curve tables share one index, which is also the column in the world's history table. A
// name has room for 20 characters and the closing null.
const char citylist_frame_t::hist_type[CURVES][21] = {
    "citicens",  "Growth",     "Towns",  "Factories", "Convoys", "Verkehrsteilnehmer",
    "ratio_pax", "Passagiere", "sended", "Post",      "Arrived", "Goods",
};
const uint8 citylist_frame_t::hist_type_color[CURVES] = {215, 136, 79,  71,  53,  87,
                                                         103, 100, 175, 171, 191, 189};
const uint8 citylist_frame_t::hist_type_type[CURVES] = {
    gui_chart_t::STANDARD, gui_chart_t::STANDARD, gui_chart_t::STANDARD, gui_chart_t::STANDARD,
    gui_chart_t::STANDARD, gui_chart_t::STANDARD, gui_chart_t::PERCENT,  gui_chart_t::STANDARD,
    gui_chart_t::PERCENT,  gui_chart_t::STANDARD, gui_chart_t::PERCENT,  gui_chart_t::STANDARD,
};

citylist_frame_t::citylist_frame_t()
    : gui_frame_t(translator::translate("City list")),
      scrolly(gui_scrolled_list_t::windowskin, citylist_stats_t::compare) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    add_component(&citizens);
    add_component(&main);

    list.set_table_layout(1, 0);
    list.new_component<gui_label_t>("hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    list.add_table(2, 1);
    sortedby.init(button_t::roundbox, sort_text[citylist_stats_t::sort_mode & 0x1f]);
    // Ascending modes are 0 to 2 and descending ones 128 to 130, so a comparison with SORT_MODES
    // (3) tells the direction.
    sorteddir.init(button_t::roundbox, citylist_stats_t::sort_mode > citylist_stats_t::SORT_MODES
                                           ? "hl_btn_sort_desc"
                                           : "hl_btn_sort_asc");
    for (button_t* b : {&sortedby, &sorteddir}) {
        b->add_listener(this);
        list.add_component(b);
    }
    list.end_table();
    list.add_component(&scrolly);
    main.add_tab(&list, translator::translate("City list"));
    fill_list();

    statistics.set_table_layout(1, 0);
    statistics.add_component(&year_month_tabs);
    main.add_tab(&statistics, translator::translate("Chart"));
    year_month_tabs.add_tab(&container_year, translator::translate("Years"));
    year_month_tabs.add_tab(&container_month, translator::translate("Months"));

    const karte_t* welt = karte_t::world;
    // Zeros for 12 periods replace the history when there is no world; being static, they outlive
    // the constructor.
    static const sint64 no_table[12 * karte_t::MAX_WORLD_COST] = {};
    // The yearly call has to come first: it creates the buttons that the monthly call looks up.
    fill_chart_tab(container_year, chart, welt ? welt->get_finance_history_year() : no_table, false);
    fill_chart_tab(container_month, mchart, welt ? welt->get_finance_history_month() : no_table, true);

    update_label();
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize_showing(scrolly);
}

void citylist_frame_t::fill_chart_tab(gui_aligned_container_t& tab, gui_chart_t& c, const sint64* table,
                                      bool monthly) {
    tab.set_table_layout(1, 0);
    c.set_dimension(12, 10000);
    c.set_background(gui_theme_t::gui_color_chart_background);
    c.set_min_size(scr_size(0, 8 * large_font_total_height));
    tab.add_component(&c);
    tab.add_table(4, 3);
    for (int i = 0; i < CURVES; i++) {
        const PIXVAL color = color_idx_to_rgb(hist_type_color[i]);
        // Curve i reads 12 values from column i, with MAX_WORLD_COST entries from one period to
        // the next.
        const int curve = c.add_curve(color, table, karte_t::MAX_WORLD_COST, i, 12, hist_type_type[i], false,
                                      true, i == 1 ? 1 : 0);
        button_t* button;
        if (!monthly) {
            button = tab.new_component<button_t>();
            button->init((button_t::type)(button_t::box_state_automatic | button_t::flexible), hist_type[i]);
            button->background_color = color;
            button->pressed = false;
        } else {
            // The yearly call filled entries 0 to 11, so index i finds its button. The append
            // below adds entries 12 to 23 with the same buttons, which links each button to both
            // charts.
            button = get_curve_button(i);
            tab.add_component(button);
        }
        button_to_chart.append(new gui_button_to_chart_t(button, &c, curve));
    }
    tab.end_table();
}

void citylist_frame_t::fill_list() {
    scrolly.clear_elements();
    if (const karte_t* welt = karte_t::world)
        for (stadt_t* city : welt->get_cities()) scrolly.new_component<citylist_stats_t>(city);
    scrolly.sort(0);
    scrolly.set_size(scrolly.get_size());
}

void citylist_frame_t::update_label() {
    const karte_t* welt = karte_t::world;
    cbuffer_t& b = citizens.buf();
    b.append(translator::translate("Total inhabitants:"));
    b.append(welt ? (double)welt->get_finance_history_month(0, karte_t::WORLD_CITICENS) : 0.0, 0);
    citizens.update();
}

bool citylist_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    int& mode = citylist_stats_t::sort_mode;
    if (comp == &sortedby) {
        // The remainder is taken before the direction bit is put back: 130 (growth, descending)
        // gives (2 + 1) % 3 = 0, then 0 | 128 = 128, name descending.
        mode = ((mode & 0x7f) + 1) % citylist_stats_t::SORT_MODES | (mode & citylist_stats_t::SORT_REVERSE);
        sortedby.set_text(sort_text[mode & 0x1f]);
        scrolly.sort(0);
    } else if (comp == &sorteddir) {
        if (mode <= citylist_stats_t::SORT_MODES) {
            mode |= citylist_stats_t::SORT_REVERSE;
            sorteddir.set_text("hl_btn_sort_desc");
        } else {
            mode &= ~citylist_stats_t::SORT_REVERSE;
            sorteddir.set_text("hl_btn_sort_asc");
        }
        scrolly.sort(0);
    }
    return true;
}

void citylist_frame_t::draw(scr_coord pos, scr_size size) {
    if (karte_t* welt = karte_t::world) {
        // Comes before update_label, which reads the inhabitants from this history.
        welt->update_history();
        if ((int)welt->get_cities().get_count() != scrolly.get_count()) fill_list();
    }
    update_label();
    gui_frame_t::draw(pos, size);
}
