/*
 * Runs one company's line window: a list of lines on the left, the details of one chosen line on
 * the right. A row click, a tab change, a loaded record and show_lineinfo() lead to
 * update_lineinfo(), the one place that assigns the shown line and fills or hides its panels.
 * build_line_list() refills the list and marks the shown line, so when that line changes
 * update_lineinfo() goes first. Edits leave as text commands through send_tool(), and draw()
 * compares the live line with values kept from the last refresh. Static arrays remember tab and
 * line per company for the next window.
 */
#include "gui/schedule_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bauer/vehikelbauer.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/vehicle_desc.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/components/gui_convoiinfo.h"
#include "gui/gui_theme.h"
#include "gui/halt_list_stats.h"
#include "gui/jorwin.h"
#include "gui/line_item.h"
#include "gui/line_management_gui.h"
#include "gui/reliefkarte.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorlinemgmt.h"
#include "jortool_change_line.h"
#include "jortool_rename.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "unicode.h"
#include "utils/jorstring.h"
#include "vehicle/vehicle.h"

linehandle_t schedule_list_gui_t::selected_line[MAX_PLAYERS][jorline_t::MAX_LINE_TYPE];
uint8 schedule_list_gui_t::selected_tab[MAX_PLAYERS] = {};

namespace {

// An entry's place in the table is the curve's number: filterButtons[i], curve i of the chart and
// the i-th saved flag all mean the same entry.
struct curve_def_t {
    const char* text;
    uint8 colour;
    int column;
    bool money;
};
// rdwr() stores one flag per entry in this order, so moving an entry changes what saved flags
// mean. An entry added at the end needs a larger CURVES and a version check like the one that
// covers the ninth, Road toll.
const curve_def_t curves[schedule_list_gui_t::CURVES] = {
    {"Free Capacity", 157, LINE_CAPACITY, false},
    {"Transported", 171, LINE_TRANSPORTED_GOODS, false},
    {"Revenue", 142, LINE_REVENUE, true},
    {"Operation", 132, LINE_OPERATIONS, true},
    {"Profit", 6, LINE_PROFIT, true},
    {"Convoys", 55, LINE_CONVOIS, false},
    {"Distance", 87, LINE_DISTANCE, false},
    {"Maxspeed", 53, LINE_MAXSPEED, false},
    {"Road toll", 157, LINE_WAYTOLL, true},
};

bool has_vehicles(waytype_t wt) {
    return !vehicle_builder_t::get_info(wt, 0).empty();
}

struct tab_def_t {
    const char* name;
    // Points at the variable that holds the symbol, not at the symbol itself, so the symbol is
    // looked up when a window is built and not when this table is initialised.
    const skin_desc_t* const* symbol;
    jorline_t::linetype type;
};
// Row order is tab order, after "All". Types that are not offered get no tab, so a row's place
// here is not its tab index; tab_of_type() finds that.
const tab_def_t tab_defs[] = {
    {"Maglev", &skinverwaltung_t::maglevhaltsymbol, jorline_t::maglevline},
    {"Monorail", &skinverwaltung_t::monorailhaltsymbol, jorline_t::monorailline},
    {"Train", &skinverwaltung_t::zughaltsymbol, jorline_t::trainline},
    {"Narrowgauge", &skinverwaltung_t::narrowgaugehaltsymbol, jorline_t::narrowgaugeline},
    {"Tram", &skinverwaltung_t::tramhaltsymbol, jorline_t::tramline},
    {"Truck", &skinverwaltung_t::autohaltsymbol, jorline_t::truckline},
    {"Ship", &skinverwaltung_t::schiffshaltsymbol, jorline_t::shipline},
    {"Air", &skinverwaltung_t::airhaltsymbol, jorline_t::airline},
};

// Decides whether a line type gets a tab. Six types need a default way to exist; trams and ships
// go by whether there are vehicles for their way type. A type without a case here gets no tab.
bool offered(jorline_t::linetype t) {
    switch (t) {
    case jorline_t::maglevline:
        return maglev_t::default_maglev != nullptr;
    case jorline_t::monorailline:
        return monorail_t::default_monorail != nullptr;
    case jorline_t::trainline:
        return schiene_t::default_schiene != nullptr;
    case jorline_t::narrowgaugeline:
        return narrowgauge_t::default_narrowgauge != nullptr;
    case jorline_t::tramline:
        return has_vehicles(tram_wt);
    case jorline_t::truckline:
        return strasse_t::default_strasse != nullptr;
    case jorline_t::shipline:
        return has_vehicles(water_wt);
    case jorline_t::airline:
        return runway_t::default_runway != nullptr;
    default:
        return false;
    }
}

// Hands a simple tool with its parameter to the world for the company.
void send_tool(uint16 id, const std::string& param, player_t* player) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    tool_t* tool = create_tool(id);
    if (!tool) return;
    // The pointer stays valid for the life of this tool object: param refers to the caller's
    // string, and the tool is deleted before the function returns.
    tool->set_default_param(param.c_str());
    welt->set_tool(tool, player);
    delete tool;
}

// The longest prefix of text of at most max bytes that ends on a character boundary.
size_t cut_on_character(const char* text, size_t max) {
    const size_t len = strlen(text);
    if (len <= max) return len;
    size_t end = 0;
    while (true) {
        const size_t next = utf8_get_next_char((const utf8*)text, end);
        // Stops before the character that would pass max, or when the decoder does not advance,
        // which would otherwise loop forever. With max 256 and a two-byte character starting at
        // byte 255, next is 257 and the cut stays at 255.
        if (next > max || next <= end) break;
        end = next;
    }
    return end;
}

// Whether the offsets lie within the scrolled content (0 up to its size less the visible part).
bool scroll_fits(const gui_scrollpane_t& pane, sint32 x, sint32 y) {
    const scrollbar_t& sx = pane.get_scrollbar_x();
    const scrollbar_t& sy = pane.get_scrollbar_y();
    // With content of 500 and a visible part of 200, offsets 0 to 300 fit. Content smaller than
    // the visible part gives a negative difference, which max turns into 0, so only offset 0 fits.
    return x >= 0 && y >= 0 && x <= std::max<sint32>(0, sx.get_total_size() - sx.get_knob_size()) &&
           y <= std::max<sint32>(0, sy.get_total_size() - sy.get_knob_size());
}

// Height of one text line, the unit of the vertical layout: the tab panel is 15 of these high, and
// the rows below it are placed from that.
scr_coord_val LS() {
    return (scr_coord_val)large_font_total_height;
}

} // namespace

schedule_list_gui_t::schedule_list_gui_t(player_t* player)
    : gui_frame_t(translator::translate("Line Management"), player), player(player),
      scl(gui_scrolled_list_t::listskin, line_scrollitem_t::compare),
      scrolly_convois(gui_scrolled_list_t::windowskin), scrolly_haltestellen(gui_scrolled_list_t::windowskin),
      lbl_filter("Line Filter") {
    const scr_coord_val L = gui_theme_t::gui_frame_left, T = gui_theme_t::gui_frame_top;
    const scr_coord_val R = gui_theme_t::gui_frame_right, H = gui_theme_t::gui_hspace,
                        V = gui_theme_t::gui_vspace;
    const scr_coord_val BW = gui_theme_t::gui_button_size.w, BH = gui_theme_t::gui_button_size.h;
    const scr_coord_val EH = gui_theme_t::gui_edit_size.h;
    // X is the left edge of the right-hand part, Y1 the top of the button row below list and
    // filter. set_windowsize() and display() work out X again with the same formula, so a change
    // to it must be made in all three places.
    const scr_coord_val X = L + 3 * BW + 4 * H, Y1 = T + EH + 15 * LS() + 2 * V;

    scl.set_pos(scr_coord(L, T));
    scl.set_size(scr_size(3 * BW + 2 * H, 15 * LS()));
    scl.add_listener(this);

    tabs.set_pos(scr_coord(L, T));
    // Each tab holds the same list component. Switching tabs changes the rows through
    // build_line_list(), not the component.
    tabs.add_tab(&scl, translator::translate("All"));
    // tab_types grows in step with add_tab(), so tab_types[i] is the type of tab i. With only
    // trains and trucks offered it holds line, trainline, truckline, and the truck tab has index
    // 2.
    tab_types.append(jorline_t::line);
    for (const tab_def_t& t : tab_defs) {
        if (!offered(t.type)) continue;
        tabs.add_tab(&scl, translator::translate(t.name), *t.symbol, translator::translate(t.name));
        tab_types.append(t.type);
    }
    // Sized once the tabs are in: the size lays out the headers and the page.
    tabs.set_size(scr_size(3 * BW + 2 * H, 15 * LS()));
    tabs.add_listener(this);
    add_component(&tabs);

    lbl_filter.set_pos(scr_coord(L, T + 15 * LS() + V + (BH - LS()) / 2));
    add_component(&lbl_filter);
    inp_filter.set_pos(scr_coord(L + BW + H, T + 15 * LS() + V));
    inp_filter.set_size(scr_size(2 * BW + H, EH));
    // The field edits schedule_filter in place. build_line_list() reads that buffer directly, and
    // draw() notices typing by comparing it with old_schedule_filter.
    inp_filter.set_text(schedule_filter, sizeof(schedule_filter));
    inp_filter.add_listener(this);
    add_component(&inp_filter);

    bt_new_line.init(button_t::roundbox, "New Line", scr_coord(L, Y1), scr_size(BW, BH));
    bt_edit_line.init(button_t::roundbox, "Update Line", scr_coord(L + BW + H, Y1), scr_size(BW, BH));
    bt_edit_line.set_tooltip("Modify the selected line");
    bt_edit_line.disable();
    bt_delete_line.init(button_t::roundbox, "Delete Line", scr_coord(L + 2 * BW + 2 * H, Y1),
                        scr_size(BW, BH));
    bt_delete_line.set_tooltip("Delete the selected line (if without associated convois).");
    bt_delete_line.disable();
    for (button_t* b : {&bt_new_line, &bt_edit_line, &bt_delete_line}) {
        b->add_listener(this);
        add_component(b);
    }

    scrolly_haltestellen.set_pos(scr_coord(L, Y1 + BH + V));
    scrolly_haltestellen.set_show_scroll_x(true);
    scrolly_haltestellen.set_scroll_amount_y(28);
    scrolly_haltestellen.set_visible(false);
    add_component(&scrolly_haltestellen);

    inp_name.set_pos(scr_coord(X, T + 15 * LS() + V));
    inp_name.set_size(scr_size(BW, EH));
    inp_name.set_visible(false);
    inp_name.add_listener(this);
    add_component(&inp_name);

    filled_bar.set_pos(scr_coord(X, T + 15 * LS() + H));
    // The bar is given the address of loadfactor, a percentage that display() recalculates, which
    // is why its base is 100.
    filled_bar.add_color_value(&loadfactor, color_idx_to_rgb(140));
    filled_bar.set_base(100);
    filled_bar.set_visible(false);
    add_component(&filled_bar);

    scrolly_convois.set_pos(scr_coord(X, Y1 + BH + V + 2 * LS()));
    scrolly_convois.set_show_scroll_x(true);
    scrolly_convois.set_scroll_amount_y(40);
    scrolly_convois.set_visible(false);
    add_component(&scrolly_convois);

    bt_withdraw_line.init(button_t::roundbox_state, "Withdraw All", scr_coord(X, Y1), scr_size(BW, BH));
    bt_withdraw_line.set_tooltip("Convoi is sold when all wagons are empty.");
    bt_withdraw_line.set_visible(false);
    bt_withdraw_line.add_listener(this);
    add_component(&bt_withdraw_line);

    chart.set_pos(scr_coord(X, T));
    chart.set_dimension(12, 1000);
    chart.set_seed(0);
    chart.set_background(gui_theme_t::gui_color_chart_background);
    add_component(&chart);

    // The positions are placeholders; set_windowsize() arranges the buttons once the width is
    // known.
    for (int i = 0; i < CURVES; i++) {
        filterButtons[i].init(button_t::box_state, curves[i].text, scr_coord(0, 0), scr_size(BW, BH));
        filterButtons[i].background_color = color_idx_to_rgb(curves[i].colour);
        filterButtons[i].add_listener(this);
        add_component(&filterButtons[i]);
    }

    const uint8 nr = player_index();
    // The remembered value is a line type, not a tab index, since the index depends on which types
    // are offered. If that type has no tab now, the window falls back to "All" with no line shown.
    const int active = tab_of_type(selected_tab[nr]);
    linehandle_t shown;
    if (active >= 0) {
        tabs.set_active_tab_index(active);
        shown = selected_line[nr][selected_tab[nr]];
        if (tab_types[(uint32)active] != jorline_t::line)
            bt_new_line.enable();
        else
            bt_new_line.disable();
    } else {
        tabs.set_active_tab_index(0);
        selected_tab[nr] = 0;
        bt_new_line.disable();
    }
    // Without a company nothing is shown, even though player_index() gives slot 0, where another
    // company's line may be remembered.
    if (!player) shown = linehandle_t();
    // Must come before build_line_list() below, which selects the row equal to the member line
    // that is set here.
    update_lineinfo(shown);

    set_min_windowsize(scr_size(L + 6 * BW + 6 * H + R, 400));
    set_resizemode(diagonal_resize);
    set_windowsize(get_min_windowsize());
    // Adds 100 pixels of height to the minimum just applied: from a minimum height of 400 this
    // asks for 500.
    set_windowsize(scr_size(get_windowsize().w, (scr_coord_val)(get_windowsize().h + 100)));
    build_line_list(tabs.get_active_tab_index());
}

schedule_list_gui_t::~schedule_list_gui_t() {
    // Sends a name that was typed but not yet submitted, while the line handle and the text buffer
    // still exist.
    rename_line();
    delete last_schedule;
    // The rows belong to the lists; the tabs show the line list, which is a member.
    tabs.clear();
}

// Index into the static arrays. The modulo keeps it below MAX_PLAYERS, and a window without a
// company shares slot 0.
uint8 schedule_list_gui_t::player_index() const {
    return player ? (uint8)(player->get_player_nr() % MAX_PLAYERS) : 0;
}

// The reverse of tab_types[i]. A linear search is enough for a handful of tabs.
int schedule_list_gui_t::tab_of_type(int t) const {
    for (uint32 i = 0; i < tab_types.get_count(); i++)
        if ((int)tab_types[i] == t) return (int)i;
    return -1;
}

// An index outside the table counts as "All", so callers can use the result without checking it.
jorline_t::linetype schedule_list_gui_t::get_tab() const {
    const int i = tabs.get_active_tab_index();
    return i >= 0 && (uint32)i < tab_types.get_count() ? tab_types[(uint32)i] : jorline_t::line;
}

uint32 schedule_list_gui_t::get_rdwr_id() {
    return uint32(magic_line_management_t + (player ? player->get_player_nr() : 0));
}

void schedule_list_gui_t::set_windowsize(scr_size size) {
    gui_frame_t::set_windowsize(size);
    const scr_coord_val L = gui_theme_t::gui_frame_left, T = gui_theme_t::gui_frame_top;
    const scr_coord_val R = gui_theme_t::gui_frame_right, H = gui_theme_t::gui_hspace,
                        V = gui_theme_t::gui_vspace;
    const scr_coord_val BW = gui_theme_t::gui_button_size.w, BH = gui_theme_t::gui_button_size.h;
    const scr_coord_val EH = gui_theme_t::gui_edit_size.h;
    const scr_coord_val X = L + 3 * BW + 4 * H;
    const scr_size s = get_windowsize();
    const scr_coord_val tb = title_height();
    const scr_coord_val RW = s.w - L - 3 * BW - 4 * H - R;
    // n buttons with gaps between them take n * BW + (n - 1) * H, hence the extra H on top. For RW
    // 320, BW 100 and H 4 this is 324 / 104 = 3 per row. At least 1, because n is a divisor below.
    const int n = std::max(1, (H + RW) / (BW + H));
    // Rounds up to whole rows: 9 curves at 3 per row give 11 / 3 = 3, at 4 per row 12 / 4 = 3.
    const int r = (CURVES + n - 1) / n;
    // Both lower lists reach from their fixed top to the bottom of the window. Component positions
    // do not count the title bar, so its height is taken off as well.
    scrolly_convois.set_size(scr_size(RW, s.h - tb - scrolly_convois.get_pos().y));
    scrolly_haltestellen.set_size(
        scr_size(L + 3 * BW + 4 * H - 2 * V, s.h - tb - scrolly_haltestellen.get_pos().y));
    // The chart gives up height for each row of curve buttons, so a narrow window with more rows
    // has a lower chart.
    chart.set_size(scr_size(RW, (scr_coord_val)(15 * LS() - T - r * (BH + H))));
    inp_name.set_size(scr_size(RW, EH));
    filled_bar.set_size(scr_size(RW, 4));
    for (int i = 0; i < CURVES; i++) {
        // Fills row by row: with n = 3, button 4 lands in column 1 of row 1.
        filterButtons[i].set_pos(
            scr_coord((scr_coord_val)(X + (i % n) * (BW + H)),
                      (scr_coord_val)(15 * LS() + T - V - r * (BH + V) + (i / n) * (BH + V))));
    }
}

// Refills the list for a tab. The argument is a tab index, not a line type; one out of range is
// treated as "All". The handles are collected in lines first, then passed through the name filter.
void schedule_list_gui_t::build_line_list(int filter) {
    scl.clear_elements();
    const int type = filter >= 0 && (uint32)filter < tab_types.get_count() ? tab_types[(uint32)filter] : 0;
    lines.clear();
    if (player) player->jorlinemgmt.get_lines(type, &lines);
    int sel = -1;
    for (linehandle_t l : lines) {
        // The filter is a plain substring test that respects case: "coal" does not find "Coal 1".
        if (!l.is_bound() || !strstr(l->get_name(), schedule_filter)) continue;
        scl.new_component<line_scrollitem_t>(l);
        // The row just added is the last one. The index counts rows, not entries of lines, because
        // filtered lines have no row. If the shown line is filtered out, sel stays -1 and nothing
        // is selected.
        if (l == line) sel = scl.get_count() - 1;
    }
    scl.set_selection(sel);
    line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_NAME;
    scl.sort(0);
    scl.reset_container_size();
    // The number of lines at the time of this build, which draw() compares with the company's
    // current one.
    old_line_count = player ? player->jorlinemgmt.get_line_count() : 0;
}

namespace {
// The minimap draws the schedule of the line's first convoy, or none.
void show_on_minimap(linehandle_t line) {
    const bool any = line.is_bound() && line->count_convoys() > 0;
    reliefkarte_t::get_karte()->set_current_cnv(any ? line->get_convoy(0) : convoihandle_t());
}
} // namespace

bool schedule_list_gui_t::infowin_event(const event_t* ev) {
    // Closing clears the minimap's schedule. Opening or raising the window draws it again, but
    // without a shown line the minimap is left alone. The event still goes on to the frame in
    // either case.
    if (ev->ev_class == EV_WINDOW) {
        if (ev->ev_code == WINCODE_CLOSE) {
            show_on_minimap(linehandle_t());
        } else if ((ev->ev_code == WINCODE_OPEN || ev->ev_code == WINCODE_TOP) && line.is_bound()) {
            show_on_minimap(line);
        }
    }
    return gui_frame_t::infowin_event(ev);
}

// Switches the right-hand part to new_line, or empties it for an unbound handle. Also called with
// the line already shown to refresh it, as draw() does, so it rebuilds the rows and curves from
// nothing.
void schedule_list_gui_t::update_lineinfo(linehandle_t new_line) {
    // Has to run before anything else: it needs the old line and the typed text, and both are
    // overwritten at the end of this method.
    if (line.is_bound()) rename_line();
    if (new_line.is_bound()) {
        scrolly_convois.set_visible(true);
        scrolly_haltestellen.set_visible(true);
        inp_name.set_visible(true);
        filled_bar.set_visible(true);

        scrolly_convois.clear_elements();
        for (convoihandle_t cnv : new_line->get_convoys())
            scrolly_convois.new_component<gui_convoiinfo_t>(cnv);
        scrolly_convois.reset_container_size();
        const bool has_convoys = new_line->count_convoys() > 0;
        // The two buttons exclude each other: a line can be deleted only without convoys and
        // withdrawn only with some.
        bt_delete_line.enable(!has_convoys);
        bt_withdraw_line.enable(has_convoys);
        bt_edit_line.enable();
        bt_withdraw_line.pressed = new_line->get_withdraw();

        scrolly_haltestellen.clear_elements();
        if (const schedule_t* s = new_line->get_schedule()) {
            for (uint8 i = 0; i < s->get_count(); i++) {
                // Schedule entries where no stop is found for this company are left out, so the
                // list can be shorter than the schedule. A stop served twice gets two rows.
                halthandle_t h = haltestelle_t::get_halt(s->get_entry(i).pos, player);
                if (h.is_bound()) scrolly_haltestellen.new_component<halt_list_stats_t>(h);
            }
        }
        scrolly_haltestellen.reset_container_size();

        // Old curves go first so that the new ones are numbered from 0 again and curve i still
        // belongs to filterButtons[i].
        chart.remove_curves();
        for (int i = 0; i < CURVES; i++) {
            // The chart gets the whole history table: rows MAX_LINE_COST wide, MAX_MONTHS of them,
            // and the column to plot. Curves switched on stay on when another line is chosen,
            // because the button state decides.
            chart.add_curve(color_idx_to_rgb(curves[i].colour), new_line->get_finance_history(),
                            MAX_LINE_COST, curves[i].column, jorline_t::MAX_MONTHS,
                            curves[i].money ? gui_chart_t::MONEY : gui_chart_t::STANDARD,
                            filterButtons[i].pressed, true, curves[i].money ? 2 : 0);
            if (filterButtons[i].pressed) chart.show_curve((unsigned)i);
        }
        chart.set_visible(true);

        show_on_minimap(new_line);
        delete last_schedule;
        // A copy is kept, not the pointer: the line's own schedule would always match itself, and
        // draw() could not notice an edit.
        last_schedule = new_line->get_schedule() ? new_line->get_schedule()->copy() : nullptr;
        last_vehicle_count = new_line->count_convoys();
    } else if (inp_name.is_visible()) {
        filled_bar.set_visible(false);
        scrolly_convois.set_visible(false);
        inp_name.set_visible(false);
        scrolly_haltestellen.set_visible(false);
        scl.set_selection(-1);
        bt_delete_line.disable();
        bt_edit_line.disable();
        for (uint32 i = 0; i < chart.get_curve_count(); i++) chart.hide_curve(i);
        show_on_minimap(linehandle_t());
        delete last_schedule;
        last_schedule = nullptr;
        last_vehicle_count = 0;
    }
    line = new_line;
    bt_withdraw_line.set_visible(line.is_bound());
    if (line.is_bound()) reset_line_name();
}

// Fills two buffers with the current name: line_name is edited by the field, old_line_name stays
// as the reference for rename_line(). Text typed but not sent is overwritten.
void schedule_list_gui_t::reset_line_name() {
    if (!line.is_bound()) return;
    snprintf(old_line_name, sizeof(old_line_name), "%s", line->get_name());
    snprintf(line_name, sizeof(line_name), "%s", line->get_name());
    inp_name.set_text(line_name, sizeof(line_name));
}

// Sends the typed name if it differs from the line's name and the line still has the name it had
// when the field was filled. If "Coal 1" was shown, "Coal 2" was typed and the line has meanwhile
// become "Ore", the typed text is dropped and "Ore" stays.
void schedule_list_gui_t::rename_line() {
    if (!line.is_bound() || !line_name[0]) return;
    // The command text carries at most 256 bytes of name, cut between characters.
    const std::string name(line_name, cut_on_character(line_name, 256));
    if (name == line->get_name() || strcmp(line->get_name(), old_line_name) != 0) return;
    send_tool(tool_rename_t::ID, tool_rename_t::command_text('l', line.get_id(), name.c_str()),
              line->get_owner());
    // Remembering the sent name prevents a second command. Until the line has taken it, its name
    // differs from old_line_name; afterwards it equals the typed text. Both cases return early.
    snprintf(old_line_name, sizeof(old_line_name), "%s", name.c_str());
}

void schedule_list_gui_t::show_lineinfo(linehandle_t l) {
    update_lineinfo(l);
    if (!l.is_bound()) return;
    // "All" lists lines of any type, so the tab need not change and a rebuild is enough to select
    // the row.
    if (get_tab() == jorline_t::line) {
        build_line_list(tabs.get_active_tab_index());
        return;
    }
    const int t = tab_of_type(l->get_linetype());
    if (t < 0) return;
    tabs.set_active_tab_index(t);
    build_line_list(t);
}

void schedule_list_gui_t::update_data(linehandle_t changed) {
    if (!changed.is_bound()) return;
    // Other tabs cannot contain the changed line, so their rows are left alone.
    if (get_tab() == jorline_t::line || get_tab() == changed->get_linetype())
        build_line_list(tabs.get_active_tab_index());
    if (changed == line) reset_line_name();
}

bool schedule_list_gui_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    const uint8 nr = player_index();
    // One handler for all components, told apart by address. The edit, delete and withdraw
    // branches check the line again, since it can be gone before draw() has updated the buttons.
    if (comp == &bt_edit_line) {
        // An editor already open for the line comes to the top (or closes, by the setting).
        if (line.is_bound())
            create_win(new line_management_gui_t(line, player), w_info, (ptrdiff_t)line.get_rep());
    } else if (comp == &bt_new_line) {
        const int t = get_tab();
        // A new line needs a type, and "All" has none. The type number goes into the command
        // twice: 3 gives "c,0,3,0,0|3|".
        if (t != jorline_t::line) {
            char param[64];
            snprintf(param, sizeof(param), "c,0,%i,0,0|%i|", t, t);
            send_tool(tool_change_line_t::ID, param, player);
            depot_t::update_all_win();
        }
    } else if (comp == &bt_delete_line) {
        if (line.is_bound()) {
            char param[16];
            snprintf(param, sizeof(param), "d,%u", (unsigned)line.get_id());
            send_tool(tool_change_line_t::ID, param, player);
            depot_t::update_all_win();
        }
    } else if (comp == &bt_withdraw_line) {
        bt_withdraw_line.pressed = !bt_withdraw_line.pressed;
        if (line.is_bound()) {
            char param[24];
            snprintf(param, sizeof(param), "w,%u,%i", (unsigned)line.get_id(),
                     bt_withdraw_line.pressed ? 1 : 0);
            send_tool(tool_change_line_t::ID, param, player);
        }
    } else if (comp == &tabs) {
        // The previous tab must be read before it is overwritten, as the next step depends on
        // having come from "All".
        const uint8 old = selected_tab[nr];
        const uint8 now = (uint8)get_tab();
        selected_tab[nr] = now;
        linehandle_t from_all = selected_line[nr][0];
        // A line picked under "All" is carried over to the tab of its own type. After picking a
        // train line there, the Train tab opens with it, while the Truck tab opens with the truck
        // line last picked.
        if (old == 0 && from_all.is_bound() && from_all->get_linetype() == now)
            selected_line[nr][now] = from_all;
        update_lineinfo(selected_line[nr][now]);
        build_line_list(tabs.get_active_tab_index());
        bt_new_line.enable(now != jorline_t::line);
    } else if (comp == &scl) {
        const int i = (int)v.i;
        // A null element or one that is not a line row gives an unbound handle, which empties the
        // right-hand part.
        const auto* item = dynamic_cast<const line_scrollitem_t*>(scl.get_element(i));
        const linehandle_t l = item ? item->get_line() : linehandle_t();
        update_lineinfo(l);
        // Stored for the current tab and for "All", so going back to "All" finds the line picked
        // last in any tab.
        selected_line[nr][selected_tab[nr]] = l;
        selected_line[nr][0] = l;
    } else if (comp == &inp_filter) {
        // draw() makes the same comparison, so whichever runs first rebuilds the list and the
        // other finds nothing to do.
        if (strcmp(old_schedule_filter, schedule_filter) != 0) {
            build_line_list(tabs.get_active_tab_index());
            snprintf(old_schedule_filter, sizeof(old_schedule_filter), "%s", schedule_filter);
        }
    } else if (comp == &inp_name) {
        rename_line();
    } else {
        for (int i = 0; i < CURVES; i++) {
            if (comp != &filterButtons[i]) continue;
            // Without a shown line the button keeps its state and the chart is not touched.
            if (line.is_bound()) {
                filterButtons[i].pressed = !filterButtons[i].pressed;
                if (filterButtons[i].pressed)
                    chart.show_curve((unsigned)i);
                else
                    chart.hide_curve((unsigned)i);
            }
        }
    }
    return true;
}

void schedule_list_gui_t::draw(scr_coord pos, scr_size size) {
    if (player && player->jorlinemgmt.get_line_count() != old_line_count) show_lineinfo(line);
    // Lets the list follow the filter while it is being typed, without waiting for the field to
    // report an action.
    if (strcmp(old_schedule_filter, schedule_filter) != 0) {
        build_line_list(tabs.get_active_tab_index());
        snprintf(old_schedule_filter, sizeof(old_schedule_filter), "%s", schedule_filter);
    }
    gui_frame_t::draw(pos, size);
    // display() uses the line without checking it, so an unbound one must stop here.
    if (!line.is_bound()) return;
    const schedule_t* s = line->get_schedule();
    // Refreshes the panels when the schedule differs from the kept copy or the number of convoys
    // has changed. update_lineinfo() renews both values, so one change causes one refresh. An
    // empty schedule is not compared.
    if ((s && !s->empty() && !s->matches(karte_t::world, last_schedule)) ||
        line->count_convoys() != last_vehicle_count)
        update_lineinfo(line);
    const scr_coord_val tb = title_height();
    // Keeps the texts inside the window below the title bar. Each push needs its pop, so do not
    // return between them.
    display_push_clip_wh(pos.x + 1, pos.y + tb, size.w - 2, size.h - tb);
    display(pos);
    display_pop_clip_wh();
}

// Requires a bound line. Besides drawing, it recalculates capacity, load and loadfactor, which the
// getters and the load bar read.
void schedule_list_gui_t::display(scr_coord pos) {
    const scr_coord_val L = gui_theme_t::gui_frame_left, T = gui_theme_t::gui_frame_top;
    const scr_coord_val H = gui_theme_t::gui_hspace, V = gui_theme_t::gui_vspace;
    const scr_coord_val BW = gui_theme_t::gui_button_size.w, BH = gui_theme_t::gui_button_size.h;
    const scr_coord_val X = L + 3 * BW + 4 * H;
    const scr_coord_val tb = title_height();

    // Summed in 64 bits: a long line's load times 100 overflows 32 bits.
    sint64 cap = 0, ld = 0;
    for (convoihandle_t cnv : line->get_convoys()) {
        // Convoys in state INITIAL add neither capacity nor load, though they are included in the
        // convoy count shown below.
        if (!cnv.is_bound() || cnv->get_state() == convoi_t::INITIAL) continue;
        for (uint16 i = 0; i < cnv->get_vehicle_count(); i++) {
            const vehicle_t* v = cnv->get_vehikel(i);
            if (!v) continue;
            cap += v->get_desc()->get_capacity();
            ld += v->total_freight;
        }
    }
    capacity = (sint32)std::min<sint64>(cap, 0x7FFFFFFF);
    load = (sint32)std::min<sint64>(ld, 0x7FFFFFFF);
    // Works on the 64-bit sums, not the capped fields, and rounds down: 150 of 400 gives 37. Zero
    // capacity gives 0 instead of a division by zero.
    loadfactor = cap > 0 ? (sint32)(ld * 100 / cap) : 0;

    const scr_coord_val x0 = pos.x + X;
    // The two text lines at y0 and y0 + LS() exactly fill the gap that the constructor leaves
    // above the convoy list. A third line would run into it.
    const scr_coord_val y0 = pos.y + tb + bt_withdraw_line.get_pos().y + BH + V;
    const PIXVAL text = gui_theme_t::gui_color_text;
    char buf[256];
    const uint32 n = line->count_convoys();
    if (n == 0)
        snprintf(buf, sizeof(buf), "%s", translator::translate("no convois"));
    else if (n == 1)
        snprintf(buf, sizeof(buf), "%s", translator::translate("1 convoi"));
    else
        snprintf(buf, sizeof(buf), translator::safe_format("%d convois"), (int)n);
    const int w1 = display_text_proportional_len_clip_rgb(x0, y0, buf, ALIGN_LEFT | DT_CLIP, text, true, -1);

    const int wl = display_text_proportional_len_clip_rgb(x0, (scr_coord_val)(y0 + LS()),
                                                          translator::translate("Gewinn"),
                                                          ALIGN_LEFT | DT_CLIP, text, true, -1);
    const sint64 profit = line->get_finance_history(0, LINE_PROFIT);
    char money[64];
    // Amounts are kept in hundredths: 12345 is shown as 123.45. The width wl of the label just
    // drawn places the amount right behind it.
    money_to_string(money, (double)profit / 100.0);
    const int wm = display_text_proportional_len_clip_rgb(
        (scr_coord_val)(x0 + wl), (scr_coord_val)(y0 + LS()), money, ALIGN_LEFT | DT_CLIP,
        profit < 0 ? gui_theme_t::gui_color_text_minus : gui_theme_t::gui_color_text_plus, true, -1);

    if (cap > 0) {
        char number[64];
        number_to_string(number, (double)cap, 2);
        snprintf(buf, sizeof(buf), translator::safe_format("Capacity: %s\nLoad: %d (%d%%)"), number,
                 (int)load, (int)loadfactor);
        const int half = (get_windowsize().w - X) / 2;
        // The load text starts halfway across the right-hand part, or further right if a text on
        // the left is longer: with half 250, w1 80 and wl + wm 270 it starts at 270.
        const int dx = std::max({half, w1, wl + wm});
        display_multiline_text_rgb((scr_coord_val)(x0 + dx),
                                   (scr_coord_val)(pos.y + tb + T + V + 2 * BH + 15 * LS()), buf, text);
    }
}

// Saves and loads with the same calls: the locals start with the window's values, and loading
// replaces them. The order of the calls is the record format.
void schedule_list_gui_t::rdwr(loadsave_t* file) {
    scr_size size = get_windowsize();
    file->start_tag("koord");
    sint32 w = size.w, h = size.h;
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    linehandle_t l = line;
    jorline_t::rdwr_linehandle_t(file, l);
    // Records before 112.8 hold 8 flags. Reading 9 would take the next value for a flag; the ninth
    // button keeps its state instead.
    const int flags = file->is_version_less(112, 8) ? 8 : CURVES;
    for (int i = 0; i < flags; i++) {
        bool b = filterButtons[i].pressed;
        file->rdwr_bool(b);
        filterButtons[i].pressed = b;
    }
    sint32 cx = scrolly_convois.get_scroll_x(), cy = scrolly_convois.get_scroll_y();
    sint32 hx = scrolly_haltestellen.get_scroll_x(), hy = scrolly_haltestellen.get_scroll_y();
    file->rdwr_long(cx);
    file->rdwr_long(cy);
    file->rdwr_long(hx);
    file->rdwr_long(hy);
    if (!file->is_loading()) return;
    // Judged only after the whole record has been read, so a rejected window still leaves the file
    // at the start of the next data.
    const char* bad = nullptr;
    if (file->is_error())
        bad = "broken record";
    else if (!player)
        bad = "no company in this slot";
    else if (l.get_id() != 0 && (!l.is_bound() || l->get_owner() != player))
        bad = "unknown line";
    if (!bad) {
        // The curve flags are already in the buttons here, so the chart is built with the stored
        // selection.
        update_lineinfo(l);
        if (l.is_bound() && get_tab() != jorline_t::line) {
            const int t = tab_of_type(l->get_linetype());
            if (t >= 0) tabs.set_active_tab_index(t);
        }
        build_line_list(tabs.get_active_tab_index());
        // A stored size beyond any screen is taken as the largest one; the minimum clamps below.
        set_windowsize(scr_size((scr_coord_val)std::clamp<sint32>(w, 0, 16384),
                                (scr_coord_val)std::clamp<sint32>(h, 0, 16384)));
        resize(scr_coord(0, 0));
        // The offsets can be checked only now: their limits depend on the rows filled in and the
        // sizes set above.
        if (!scroll_fits(scrolly_convois, cx, cy) || !scroll_fits(scrolly_haltestellen, hx, hy))
            bad = "scroll offsets past the content";
    }
    if (bad) {
        dbg->error("schedule_list_gui_t::rdwr()", "line management window 0x%X not restored: %s",
                   (unsigned)get_rdwr_id(), bad);
        // Nothing of the window may be used after this call, hence the immediate return.
        destroy_win(this);
        return;
    }
    scrolly_convois.set_scroll_position(cx, cy);
    scrolly_haltestellen.set_scroll_position(hx, hy);
}
