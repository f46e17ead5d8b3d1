/*
 * Shows a company's accounts as labels and curves, in one tab by years and one by months, with the
 * transport type chosen in a combo box. Small tables map grid cells to curves and labels, and
 * fill_tab builds both tabs from them. On each draw the finance history is brought up to date, the
 * chart tables are refilled and update_labels renews the texts, before the frame paints itself.
 * The labels read the accounts directly and not the chart tables, but both go through
 * get_statistics_value. Choosing another transport type only stores it; the next draw shows its
 * numbers.
 */
#include "gui/money_frame.h"

#include <algorithm>

#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/ai_option.h"
#include "gui/components/gui_button_to_chart.h"
#include "gui/components/gui_empty.h"
#include "gui/headquarter_info.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

// Which curves were switched on when a finance window was last closed. It is shared by the windows
// of all companies: the destructor writes it and the next constructor reads it, in the order of
// button_to_chart.
vector_tpl<int> money_frame_t::bFilterStates;

namespace {

// Indexed by transport type, so the order has to follow that enumeration.
const char* const transport_type_values[TT_MAX] = {"All",      "Truck",    "Train",     "Ship",
                                                   "Monorail", "Maglev",   "Tram",      "Narrowgauge",
                                                   "Air",      "tt_Other", "Powerlines"};

// Per curve: accounting entry, transport type (0 chosen, TT_MAX company-wide), curve kind.
const uint8 cost_type[13][3] = {
    {ATV_TRANSPORTED, 0, gui_chart_t::STANDARD},
    {ATV_REVENUE_TRANSPORT, 0, gui_chart_t::MONEY},
    {ATV_RUNNING_COST, 0, gui_chart_t::MONEY},
    {ATV_INFRASTRUCTURE_MAINTENANCE, 0, gui_chart_t::MONEY},
    {ATV_WAY_TOLL, 0, gui_chart_t::MONEY},
    {ATV_OPERATING_PROFIT, 0, gui_chart_t::MONEY},
    {ATV_NEW_VEHICLE, 0, gui_chart_t::MONEY},
    {ATV_CONSTRUCTION_COST, 0, gui_chart_t::MONEY},
    {ATV_PROFIT, 0, gui_chart_t::MONEY},
    {ATC_CASH, TT_MAX, gui_chart_t::MONEY},
    {ATV_NON_FINANCIAL_ASSETS, 0, gui_chart_t::MONEY},
    {ATV_PROFIT_MARGIN, 0, gui_chart_t::PERCENT},
    {ATC_NETWEALTH, TT_MAX, gui_chart_t::MONEY},
};

// Same order as cost_type: one index picks the account, the name and the colour of a curve.
const char* const cost_type_name[13] = {"Transported",  "Revenue",    "Operation",    "Maintenance",
                                        "Road toll",    "Ops Profit", "New Vehicles", "Construction_Btn",
                                        "Gross Profit", "Cash",       "Assets",       "Margin (%)",
                                        "Net Wealth"};

// Colour indices, turned into display colours by color_idx_to_rgb in fill_tab.
const uint8 cost_type_color[13] = {171, 142, 132, 134, 157, 87, 79, 110, 6, 52, 63, 175, 95};

// Per label: transport type, accounting entry, period, label kind.
const uint16 label_type[22][4] = {
    {0, ATV_TRANSPORTED, 0, 0},
    {0, ATV_TRANSPORTED, 1, 0},
    {0, ATV_REVENUE_TRANSPORT, 0, 1},
    {0, ATV_REVENUE_TRANSPORT, 1, 1},
    {0, ATV_RUNNING_COST, 0, 1},
    {0, ATV_RUNNING_COST, 1, 1},
    {0, ATV_INFRASTRUCTURE_MAINTENANCE, 0, 1},
    {0, ATV_INFRASTRUCTURE_MAINTENANCE, 1, 1},
    {0, ATV_WAY_TOLL, 0, 1},
    {0, ATV_WAY_TOLL, 1, 1},
    {0, ATV_OPERATING_PROFIT, 0, 1},
    {0, ATV_OPERATING_PROFIT, 1, 1},
    {0, ATV_NEW_VEHICLE, 0, 1},
    {0, ATV_NEW_VEHICLE, 1, 1},
    {0, ATV_CONSTRUCTION_COST, 0, 1},
    {0, ATV_CONSTRUCTION_COST, 1, 1},
    {0, ATV_PROFIT, 0, 1},
    {0, ATV_PROFIT, 1, 1},
    {TT_MAX, ATC_CASH, 0, 1},
    {0, ATV_NON_FINANCIAL_ASSETS, 0, 1},
    {0, ATV_PROFIT_MARGIN, 0, 2},
    {TT_MAX, ATC_NETWEALTH, 0, 1},
};

// Curve index per grid cell, -1 for none. The 45 cells are nine rows of five columns below the
// heading row: cell 28 is row 5, column 3 (counted from 0) and holds curve 9, the cash button.
const sint8 cell_to_buttons[45] = {0, -1, -1, -1, -1, 1, -1, -1, -1, -1, 2, -1, -1, -1, -1,
                                   3, -1, -1, -1, -1, 4, -1, -1, -1, -1, 5, -1, -1, 9,  -1,
                                   6, -1, -1, 10, -1, 7, -1, -1, 11, -1, 8, -1, -1, 12, -1};
// Row of label_type per grid cell, -1 for none. Cell 29, right of the cash button, holds label 18,
// the company's cash. A cell with a button must stay -1 here, because fill_tab looks at the
// buttons first.
const sint8 cell_to_moneylabel[45] = {-1, 0,  1,  -1, -1, -1, 2,  3,  -1, -1, -1, 4,  5,  -1, -1,
                                      -1, 6,  7,  -1, -1, -1, 8,  9,  -1, -1, -1, 10, 11, -1, 18,
                                      -1, 12, 13, -1, 19, -1, 14, 15, -1, 20, -1, 16, 17, -1, 21};

// True guarantees a world with a scenario, which update_labels relies on when it uses both without
// a further test. The company with number 1 never gets the scenario line.
bool scenario_running(const player_t* player) {
    const karte_t* welt = karte_t::world;
    return player->get_player_nr() != 1 && welt && welt->get_scenario() &&
           welt->get_scenario()->get_state() != 0;
}

} // namespace

// Label kind 0 is a plain number, 1 an amount of money and 2 a percentage. Only money is aligned
// by money_right. Transport type 0 stands for the one chosen in the window and is looked up anew
// at each update.
money_frame_label_t::money_frame_label_t(uint8 tt, uint8 t, uint8 lt, uint8 i, bool mon)
    : gui_label_buf_t(lt == 0 ? gui_theme_t::gui_color_text : gui_theme_t::gui_color_text_plus,
                      lt == 1 ? money_right : right),
      transport_type(tt), type(t), label_type(lt), index(i), monthly(mon) {}

void money_frame_label_t::update(money_frame_t* mf) {
    const int tt = transport_type == 0 ? mf->get_transport_type_option() : transport_type;
    const sint64 v = mf->get_statistics_value(tt, type, index, monthly);
    // Formatting money is most of a frame's work: an unchanged value keeps its text.
    if (has_shown && v == shown) return;
    has_shown = true;
    shown = v;
    // The colour follows the sign of the value: negative, zero and positive each have their own.
    set_color(v < 0    ? gui_theme_t::gui_color_text_minus
              : v == 0 ? gui_theme_t::gui_color_text_unused
                       : gui_theme_t::gui_color_text_plus);
    cbuffer_t& b = buf();
    if (label_type == 1) {
        // Money and percentages are kept in hundredths: 123456 is shown as an amount of 1234.56,
        // and a margin of 1250 as 12.50%.
        b.append_money((double)v / 100.0);
    } else if (label_type == 2) {
        b.append((double)v / 100.0, 2);
        b.append("%");
    } else {
        b.append((double)v, 0);
    }
    gui_label_buf_t::update();
}

money_frame_t::money_frame_t(player_t* player)
    : gui_frame_t(translator::translate("Finanzen"), player), player(player) {
    // Leaves an empty window that owns no charts or labels; draw skips its updates for such a
    // window.
    if (!player) return; // closed by rdwr
    const karte_t* welt = karte_t::world;
    // Only the company in slot 0 keeps the plain title; the others get their name in it.
    if (!welt || welt->get_player(0) != player) {
        money_frame_title.printf(translator::safe_format("Finances of %s"),
                                 translator::translate(player->get_name()));
        set_name(money_frame_title);
    }
    maintenance_money.init(gui_theme_t::gui_color_text_plus, gui_label_t::money_right);
    scenario_desc.init(gui_theme_t::gui_color_text_highlight, gui_label_t::left);
    scenario_completion.init(gui_theme_t::gui_color_text, gui_label_t::left);
    warn.init(gui_theme_t::gui_color_text_strong, gui_label_t::left);

    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    // Hidden until update_labels finds a reason to warn.
    warn.set_visible(false);
    add_component(&warn);
    if (scenario_running(player)) {
        add_table(3, 1);
        new_component<gui_label_t>("Scenario_", gui_theme_t::gui_color_text_highlight);
        add_component(&scenario_desc);
        add_component(&scenario_completion);
        end_table();
    }
    gui_aligned_container_t* row = add_table(4, 1);
    new_component<gui_label_t>("Show finances for transport type", gui_theme_t::gui_color_text);
    add_component(&transport_type_c);
    new_component<gui_empty_t>();
    headquarter.init(button_t::roundbox, "");
    headquarter.add_listener(this);
    add_component(&headquarter);
    end_table();

    year_month_tabs.add_tab(&container_year, translator::translate("Years"));
    year_month_tabs.add_tab(&container_month, translator::translate("Months"));
    year_month_tabs.add_listener(this);
    add_component(&year_month_tabs);

    transport_type_c.set_focusable(false);
    int entries = 0;
    for (int tt = TT_ALL; tt < TT_MAX; tt++) {
        // Types without any figures are left out, so a position in the combo box is not a
        // transport type. transport_types translates it back: if only types 0, 1 and 3 have
        // figures, it holds 0, 1, 3 and position 2 means type 3.
        if (is_chart_table_zero(tt)) continue;
        transport_type_c.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translator::translate(transport_type_values[tt]), gui_theme_t::gui_color_text);
        transport_types[entries++] = (uint16)tt;
    }
    transport_type_c.add_listener(this);
    transport_type_c.set_selection(0);
    row->set_focus(&transport_type_c);
    set_focus(row);

    // The year tab has to be filled first: it creates the curve buttons which the month tab then
    // uses again.
    fill_tab(container_year, false);
    fill_tab(container_month, true);

    // Each button has two links, one per chart, and both hold the same state. The bound also
    // covers the first window, when nothing has been remembered yet.
    for (uint32 i = 0; i < bFilterStates.get_count() && i < button_to_chart.get_count(); i++) {
        gui_button_to_chart_t* link = button_to_chart[i];
        link->get_button()->pressed = bFilterStates[i] > 0;
        if (bFilterStates[i] > 0) {
            link->get_chart()->show_curve((unsigned)link->get_curve());
        } else {
            link->get_chart()->hide_curve((unsigned)link->get_curve());
        }
    }

    // Eight rows of text or buttons, whichever is taller: 14 and 22 pixels give a height of 176.
    const scr_coord_val h =
        8 * std::max<scr_coord_val>(large_font_total_height, gui_theme_t::gui_button_size.h);
    for (gui_chart_t* c : {&chart, &mchart}) {
        c->set_min_size(scr_size(0, h));
        c->set_dimension(25, 10000);
        c->set_background(gui_theme_t::gui_color_chart_background);
    }
    chart.set_seed(welt ? welt->get_last_year() : 0);
    mchart.set_seed(0);

    // The labels need their texts before the minimum size is taken, or the window would be laid
    // out for empty ones.
    update_labels();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
    set_resizemode(diagonal_resize);
}

// Fills one tab with a heading row, the 45 cells and the chart below them. The links and labels
// are also collected in button_to_chart and money_labels, through which the rest of the class
// reaches them.
void money_frame_t::fill_tab(gui_aligned_container_t& tab, bool monthly) {
    gui_chart_t& c = monthly ? mchart : chart;
    sint64* table = monthly ? &chart_table_month[0][0] : &chart_table_year[0][0];
    tab.set_table_layout(1, 0);
    gui_aligned_container_t* grid = tab.add_table(5, 10);
    const PIXVAL hl = gui_theme_t::gui_color_text_highlight;
    grid->new_component<gui_empty_t>();
    grid->new_component<gui_label_t>(monthly ? "This Month" : "This Year", hl, gui_label_t::right);
    grid->new_component<gui_label_t>(monthly ? "Last Month" : "Last Year", hl, gui_label_t::right);
    grid->new_component<gui_empty_t>();
    grid->new_component<gui_empty_t>();
    for (int cell = 0; cell < 45; cell++) {
        const int b = cell_to_buttons[cell];
        const int l = cell_to_moneylabel[cell];
        if (b >= 0) {
            const int kind = cost_type[b][2];
            const PIXVAL color = color_idx_to_rgb(cost_type_color[b]);
            // All 13 curves share one table of 25 rows: value j of curve b lies at j * 13 + b, so
            // row 2 of curve 9 is element 35. Changing the number of curves means changing the
            // table width along with it.
            const int curve = c.add_curve(color, table, 13, b, 25, kind, false, true, kind == 0 ? 0 : 2);
            button_t* button = curve_buttons[b];
            if (!monthly) {
                button = grid->new_component<button_t>();
                button->init((button_t::type)(button_t::box_state_automatic | button_t::flexible),
                             cost_type_name[b]);
                button->background_color = color;
                button->pressed = false;
                curve_buttons[b] = button;
            } else {
                // The same button object stands in both tabs, so one click switches the curve in
                // both charts.
                grid->add_component(button);
            }
            gui_button_to_chart_t* link = new gui_button_to_chart_t(button, &c, curve);
            button_to_chart.append(link);
        } else if (l >= 0) {
            auto* label = grid->new_component<money_frame_label_t>(
                (uint8)label_type[l][0], (uint8)label_type[l][1], (uint8)label_type[l][3],
                (uint8)label_type[l][2], monthly);
            // Kept in the list so that update_labels can refresh it.
            money_labels.append(label);
        } else if (cell == 14) {
            // Cells 14, 19 and 24 lie below each other in the last column: a heading, the running
            // maintenance and a second heading for the company figures under it.
            grid->new_component<gui_label_t>("This Month", hl, gui_label_t::right);
        } else if (cell == 19) {
            grid->add_component(&maintenance_money); // the same label in both tabs, not owned
        } else if (cell == 24) {
            grid->new_component<gui_label_t>("This Year", hl, gui_label_t::right);
        } else {
            grid->new_component<gui_empty_t>();
        }
    }
    tab.end_table();
    tab.add_component(&c);
}

money_frame_t::~money_frame_t() {
    // Emptied first, as the vector still holds the states of the window closed before.
    bFilterStates.clear();
    for (uint32 i = 0; i < button_to_chart.get_count(); i++)
        bFilterStates.append(button_to_chart[i]->get_button()->pressed ? 1 : 0);
}

// Adds the company number, so that each company's finance window has an id of its own; without a
// company it is the base id.
uint32 money_frame_t::get_rdwr_id() {
    return uint32(magic_finances_t + (player ? player->get_player_nr() : 0));
}

// Reads one figure, where yearmonth 0 is the current period and 1 the one before. TT_MAX selects
// the company-wide accounts, whose entries are numbered separately from those per transport type;
// any other value out of range ends the program before it can index the accounts.
sint64 money_frame_t::get_statistics_value(int tt, uint8 type, int yearmonth, bool monthly) const {
    const finance_t* f = player->get_finance();
    if (tt == TT_MAX) {
        return monthly ? f->get_history_com_month(yearmonth, type) : f->get_history_com_year(yearmonth, type);
    }
    if (tt < 0 || tt >= TT_MAX) dbg->fatal("money_frame_t::get_statistics_value()", "0 <= tt && tt < TT_MAX");
    return monthly ? f->get_history_veh_month(tt, yearmonth, type)
                   : f->get_history_veh_year(tt, yearmonth, type);
}

// Rewrites in place the two arrays whose addresses fill_tab gave to the charts. Accounts marked 0
// follow the chosen transport type, while cash and net wealth stay company-wide.
void money_frame_t::fill_chart_tables() {
    for (int c = 0; c < 13; c++) {
        const int tt = cost_type[c][1] == 0 ? transport_type_option : cost_type[c][1];
        for (int j = 0; j < 25; j++) {
            chart_table_month[j][c] = get_statistics_value(tt, cost_type[c][0], j, true);
            chart_table_year[j][c] = get_statistics_value(tt, cost_type[c][0], j, false);
        }
    }
}

bool money_frame_t::is_chart_table_zero(int ttoption) const {
    // A type that only costs maintenance counts as used, even if its whole history is zero.
    if (player->get_finance()->get_maintenance_with_bits((transport_type)ttoption) != 0) return false;
    for (int c = 0; c < 13; c++) {
        const int tt = cost_type[c][1] == 0 ? ttoption : cost_type[c][1];
        // Cash and net wealth belong to the company, not to one transport type.
        if (tt == TT_MAX && ttoption != TT_ALL) continue;
        for (int j = 0; j < 25; j++) {
            if (get_statistics_value(tt, cost_type[c][0], j, true) != 0) return false;
            if (get_statistics_value(tt, cost_type[c][0], j, false) != 0) return false;
        }
    }
    return true;
}

// Renews the texts that change while the window is open, but formats a figure again only if it
// differs from the one shown. The warning line has to come last, because an unchanged warning
// returns from the method.
void money_frame_t::update_labels() {
    const karte_t* welt = karte_t::world;
    const sint32 month = welt ? (sint32)welt->get_current_month() : 0;
    // A new month or language drops the remembered values, so that the texts are built again even
    // where the numbers are the same.
    if (month != shown_month || translator::get_language() != shown_language) {
        shown_month = month;
        shown_language = translator::get_language();
        for (money_frame_label_t* l : money_labels) l->forget_shown();
        has_shown_maintenance = false;
        has_shown_warning = false;
    }
    // A value that outgrew its cell ("-49,400.00$" where "0.00$" was laid out) lays the window
    // out again, so that its sign is not cut off by the button beside it.
    bool outgrown = false;
    for (money_frame_label_t* l : money_labels) {
        l->update(this);
        // Joined with |= after the update, so that every label is refreshed even when an earlier
        // one has already outgrown its cell.
        outgrown |= l->get_min_size().w > l->get_size().w;
    }
    if (outgrown) {
        reset_min_windowsize();
        // Sets the current size again after the minimum has been renewed, which spreads the labels
        // over their new widths.
        set_windowsize(get_windowsize());
    }

    if (scenario_running(player)) {
        // The scenario judges: a company it has declared lost or won, a value it capped, and on a
        // network client (where the script does not run) its won and lost record.
        scenario_t* scenario = karte_t::world->get_scenario();
        scenario->update_scenario_texts();
        scenario_desc.buf().append(scenario->get_description_text());
        scenario_desc.buf().append(":");
        scenario_desc.update();
        const int c = scenario->get_completion(player->get_player_nr());
        // A negative completion means lost; other values are shown as a percentage.
        if (c < 0) {
            scenario_completion.buf().append(translator::translate("Scenario lost!"));
        } else {
            scenario_completion.buf().printf(translator::safe_format("Scenario complete: %i%%"), (int)c);
        }
        scenario_completion.update();
    }

    // Starts disabled and is enabled only where a click has something to do: setting up an AI,
    // showing an existing headquarters, or building one. Building also needs this to be the active
    // company and the tool to return a tooltip for it.
    headquarter.disable();
    if (player->get_ai_id() != player_t::HUMAN) {
        headquarter.set_tooltip("Configure AI setttings");
        headquarter.set_text("Configure AI");
        headquarter.enable();
    } else {
        const bool has_hq = player->get_headquarter_pos() != koord::invalid;
        headquarter.set_text(has_hq ? "show HQ" : "build HQ");
        headquarter.set_tooltip(nullptr);
        if (has_hq) {
            headquarter.enable();
        } else if (welt && welt->get_active_player() == player &&
                   (uint32)tool_t::TOOL_HEADQUARTER < tool_t::general_tool.get_count()) {
            if (const char* tip = tool_t::general_tool[tool_t::TOOL_HEADQUARTER]->get_tooltip(player)) {
                headquarter_tooltip.clear();
                // Kept in a member of the window, since the button is given this buffer as its
                // tooltip.
                headquarter_tooltip.append(tip);
                headquarter.set_tooltip(headquarter_tooltip);
                headquarter.enable();
            }
        }
    }

    const sint64 maintenance =
        player->get_finance()->get_maintenance_with_bits((transport_type)transport_type_option);
    if (!has_shown_maintenance || maintenance != shown_maintenance) {
        has_shown_maintenance = true;
        shown_maintenance = maintenance;
        maintenance_money.buf().clear();
        // Maintenance is stored as a positive cost and shown as an expense: 12345 becomes -123.45.
        maintenance_money.append_money(maintenance == 0 ? 0.0 : -(double)maintenance / 100.0); // no "-0.00"
        maintenance_money.update();
    }

    const sint64 w = player->get_finance()->get_history_com_year(0, ATC_NETWEALTH);
    // The month counter runs on through the years, so dividing by 12 gives the year whose starting
    // money is the yardstick.
    const sint16 year = (sint16)(welt ? welt->get_current_month() / 12 : 0);
    const sint64 start = welt ? welt->get_settings().get_starting_money(year) : 0;
    const sint32 overdrawn = player->get_account_overdrawn();
    // The warning depends on these three values alone; while they stay the same, its text and
    // visibility are still right.
    if (has_shown_warning && w == shown_wealth && start == shown_start && overdrawn == shown_overdrawn)
        return;
    has_shown_warning = true;
    shown_wealth = w;
    shown_start = start;
    shown_overdrawn = overdrawn;
    const bool was_visible = warn.is_visible();
    warn.buf().clear();
    if (w < 0) {
        warn.set_color(gui_theme_t::gui_color_text_minus);
        warn.buf().append(translator::translate("Company bankrupt"));
    } else if (w * 10 < start) {
        warn.set_color(gui_theme_t::gui_color_text_minus);
        warn.buf().append(translator::translate("Net wealth near zero"));
    } else if (overdrawn) {
        warn.set_color(gui_theme_t::gui_color_text_strong);
        warn.buf().printf(translator::safe_format("On loan since %i month(s)"), (int)overdrawn);
    }
    warn.update();
    // Has to cover the same three cases as the branches above, or an empty line would be shown or
    // a text hidden.
    warn.set_visible(w < 0 || w * 10 < start || overdrawn != 0);
    if (warn.is_visible() != was_visible) {
        // The window grows or shrinks by the warning line.
        reset_min_windowsize();
        resize(scr_coord(0, 0));
    }
}

void money_frame_t::draw(scr_coord pos, scr_size size) {
    if (player) {
        // The order matters: the history is brought up to date before the tables and labels read
        // it, and both are ready before the frame is painted.
        player->get_finance()->calc_finance_history();
        fill_chart_tables();
        update_labels();
        if (karte_t::world) chart.set_seed(karte_t::world->get_last_year());
    }
    gui_frame_t::draw(pos, size);
}

bool money_frame_t::infowin_event(const event_t* ev) {
    return gui_frame_t::infowin_event(ev);
}

void money_frame_t::set_windowsize(scr_size size) {
    gui_frame_t::set_windowsize(size);
    // Only the open tab has its size set again here; the other one gets this in action_triggered
    // when it is opened.
    if (gui_component_t* tab = year_month_tabs.get_aktives_tab()) tab->set_size(tab->get_size());
}

bool money_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    // Follows the same cases as the button's text in update_labels: AI settings, building, or
    // showing the headquarters. The company number in the window id keeps the AI windows of
    // different companies apart.
    if (comp == &headquarter) {
        const int nr = player->get_player_nr();
        if (player->get_ai_id() != player_t::HUMAN) {
            create_win(new ai_option_t(player), w_info, magic_ai_options_t + nr);
        } else if (player->get_headquarter_pos() == koord::invalid) {
            if (karte_t::world && (uint32)tool_t::TOOL_HEADQUARTER < tool_t::general_tool.get_count())
                karte_t::world->set_tool(tool_t::general_tool[tool_t::TOOL_HEADQUARTER], player);
        } else {
            headquarter_info_t::open_for(player);
        }
        return true;
    }
    if (comp == &year_month_tabs) {
        if (gui_component_t* tab = year_month_tabs.get_aktives_tab()) tab->set_size(tab->get_size());
        return false;
    }
    if (comp == &transport_type_c) {
        const int s = transport_type_c.get_selection();
        // The test keeps an empty selection from indexing transport_types. The figures themselves
        // change with the next draw.
        if (s >= 0 && s < transport_type_c.count_elements()) transport_type_option = transport_types[s];
        return true;
    }
    return false;
}

// Saves or restores the curve buttons, the open tab and the transport type. The order of these
// calls is the format of the record, so it has to be the same for saving and loading.
void money_frame_t::rdwr(loadsave_t* file) {
    // A window without company still reads its record, then closes.
    button_to_chart.rdwr(file);
    year_month_tabs.rdwr(file);
    // A record without an open tab would leave none to show, so the first is taken.
    if (file->is_loading() && year_month_tabs.get_active_tab_index() < 0 && year_month_tabs.get_count() > 0)
        year_month_tabs.set_active_tab_index(0);
    uint16 tt = transport_type_option;
    file->rdwr_short(tt);
    if (file->is_loading()) {
        // A damaged savegame's transport type must not index the accounts.
        transport_type_option = tt < TT_MAX ? tt : (uint16)TT_ALL;
        // Brings the combo box in line with the restored type. If that type has no entry because
        // it has no figures, the selection stays as it was.
        for (int i = 0; i < transport_type_c.count_elements(); i++) {
            if (transport_types[i] == transport_type_option) {
                transport_type_c.set_selection(i);
                break;
            }
        }
        // Stays the last step, as the window may no longer exist after it.
        if (!player) destroy_win(this);
    }
}
