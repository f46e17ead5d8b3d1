/*
 * Runs the depot window, where convoys are put together, given schedules or lines, started, copied
 * and sold. The index icnv names the selected convoy, and a negative value stands for a new one.
 * Input passes through infowin_event to action_triggered, which changes the selection, a filter or
 * the line, or hands a command to the depot; most branches end in refresh. update_data refills the
 * selectors from the depot, and the positions it gives their entries are what action_triggered
 * decodes. While the depot has a command pending, actions are swallowed.
 */
#include "gui/depot_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "display/viewport.h"
#include "gui/convoy_item.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/line_item.h"
#include "gui/line_management_gui.h"
#include "gui/messagebox.h"
#include "gui/schedule_list.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorevent.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log.h"

// These three settings are static and so common to all depot windows; that is why a change to one
// of them is followed by depot_t::update_all_win.
bool depot_frame_t::show_retired_vehicles = false;
bool depot_frame_t::show_all = true;
char depot_frame_t::name_filter_value[64] = "";

namespace {

// update_data indexes this table with veh_action, so its order must match the va_ constants.
const char* const txt_veh_action[] = {"anhaengen", "voranstellen", "verkaufen", "set offset",
                                      "cancel offset"};

// The position in this table is the number kept in the depot's selected_sort_by; moving an entry
// changes what a stored choice means.
const char* const txt_sort_by[] = {"Vehicle Name", "Capacity",      "Price",  "Cost",        "Cost per unit",
                                   "Max. speed",   "Vehicle Power", "Weight", "Intro. date", "Retire date"};

typedef gui_scrolled_list_t::const_text_scrollitem_t text_item_t;

} // namespace

// Starts with the depot's last convoy selected: three convoys give icnv = 2, none gives -1, the
// new convoy. The picture lists are handed the addresses of the entry vectors, which the frame
// owns and refills.
depot_frame_t::depot_frame_t(depot_t* d)
    : gui_frame_t(translator::translate(d->get_name()), d->get_owner()), depot(d),
      icnv((int)d->convoi_count() - 1), convoi(&convoi_pics), scrolly_convoi(&cont_convoi, true, false),
      pas(&pas_vec), electrics(&electrics_vec), loks(&loks_vec), waggons(&waggons_vec), scrolly_pas(&pas),
      scrolly_electrics(&electrics), scrolly_loks(&loks), scrolly_waggons(&waggons),
      last_selected_line(d->get_last_selected_line()) {
    set_table_layout(0, 0);
    dbg->message("depot_frame_t::depot_frame_t()", "get_max_convoi_length()=%i",
                 (int)depot->get_max_convoi_length());
    no_schedule_text = translator::translate("<no schedule set>");
    clear_schedule_text = translator::translate("<clear schedule>");
    unique_schedule_text = translator::translate("<individual schedule>");
    new_line_text = translator::translate("<create new line>");
    line_seperator = translator::translate("--------------------------------");
    new_convoy_text = translator::translate("new convoi");
    promote_to_line_text = translator::translate("<promote to line>");

    lb_convois.set_color(gui_theme_t::gui_color_text);
    lb_convois.set_align(gui_label_t::left);
    add_component(&lb_convois);
    convoy_selector.add_listener(this);
    add_component(&convoy_selector);
    line_selector.add_listener(this);
    line_selector.set_wrapping(false);
    add_component(&line_selector);
    line_button.init(button_t::posbutton, nullptr);
    line_button.add_listener(this);
    add_component(&line_button);

    // A depot without an owner uses player number 0 for the vehicle pictures.
    const sint8 player_nr = depot->get_owner() ? (sint8)depot->get_owner()->get_player_nr() : 0;
    lb_convoi_number.set_color(color_idx_to_rgb(COL_WHITE));
    cont_convoi.add_component(&lb_convoi_number);
    convoi.set_player_nr(player_nr);
    convoi.add_listener(this);
    cont_convoi.add_component(&convoi);
    // The length bar is left out where a convoy can have one vehicle only. Its base is one less
    // than eight times the maximum, 31 for four vehicles. The bar receives the addresses of the
    // length fields, so these must exist as long as it does.
    if (depot->get_max_convoi_length() > 1) {
        sb_convoi_length.set_base((sint32)(8 * depot->get_max_convoi_length() - 1));
        sb_convoi_length.add_color_value(&convoi_tile_length_sb, color_idx_to_rgb(189));
        sb_convoi_length.add_color_value(&new_vehicle_length_sb, color_idx_to_rgb(136));
        sb_convoi_length.add_color_value(&convoi_length_ok_sb, color_idx_to_rgb(140));
        sb_convoi_length.add_color_value(&convoi_length_slower_sb, color_idx_to_rgb(155));
        sb_convoi_length.add_color_value(&convoi_length_too_slow_sb, color_idx_to_rgb(131));
        cont_convoi.add_component(&sb_convoi_length);
    }

    add_component(&lb_convoi_count);
    add_component(&lb_convoi_speed);
    add_component(&lb_convoi_cost);
    add_component(&lb_convoi_value);
    lb_convoi_line.set_text("Serves Line:");
    add_component(&lb_convoi_line);
    add_component(&lb_convoi_power);
    add_component(&lb_convoi_weight);
    add_component(&cont_convoi_capacity);
    for (gui_scrollpane_t* p :
         {&scrolly_convoi, &scrolly_pas, &scrolly_electrics, &scrolly_loks, &scrolly_waggons}) {
        p->set_scrollbar_mode(scrollbar_t::show_disabled);
        p->set_size_corner(false);
    }
    scrolly_convoi.set_show_scroll_y(false);
    add_component(&scrolly_convoi);

    bt_start.init(button_t::roundbox, "Start");
    bt_start.set_tooltip("Start the selected vehicle(s)");
    bt_schedule.init(button_t::roundbox, "Fahrplan");
    bt_schedule.set_tooltip("Give the selected vehicle(s) an individual schedule");
    bt_copy_convoi.init(button_t::roundbox, "Copy Convoi");
    bt_copy_convoi.set_tooltip("Copy the selected convoi and its schedule or line");
    bt_sell.init(button_t::roundbox, "verkaufen");
    bt_sell.set_tooltip("Sell the selected vehicle(s)");
    for (button_t* b : {&bt_start, &bt_schedule, &bt_copy_convoi, &bt_sell}) {
        b->add_listener(this);
        add_component(b);
    }

    for (gui_image_list_t* l : {&pas, &electrics, &loks, &waggons}) {
        l->set_player_nr(player_nr);
        l->add_listener(this);
    }
    add_component(&tabs);
    add_component(&div_tabbottom);
    lb_veh_action.set_text("Fahrzeuge:");
    lb_veh_action.set_align(gui_label_t::right);
    add_component(&lb_veh_action);
    lb_sort_by.set_text("Sort by:");
    lb_sort_by.set_align(gui_label_t::right);
    add_component(&lb_sort_by);
    lb_name_filter_input.set_text("Search:");
    lb_name_filter_input.set_align(gui_label_t::right);
    add_component(&lb_name_filter_input);
    lb_vehicle_filter.set_text("Filter:");
    lb_vehicle_filter.set_align(gui_label_t::right);
    add_component(&lb_vehicle_filter);
    add_component(&div_action_bottom);

    // Must have a value before the first update_data, which uses it as an index into the action
    // texts.
    veh_action = va_append;
    bt_veh_action.init(button_t::roundbox, nullptr);
    bt_veh_action.set_tooltip("Choose operation executed on clicking stored/new vehicles");
    bt_veh_action.add_listener(this);
    add_component(&bt_veh_action);

    bt_show_all.init(button_t::square_state, "Show all");
    bt_show_all.set_tooltip("Show also vehicles that do not match for current action.");
    bt_show_all.pressed = show_all;
    bt_show_all.add_listener(this);
    add_component(&bt_show_all);

    bt_obsolete.init(button_t::square_state, "Show obsolete");
    bt_obsolete.pressed = show_retired_vehicles;
    // Without this permission the button is neither added nor listened to, so the flag cannot be
    // switched from this window.
    if (welt && welt->get_settings().is_allow_buying_obsolete_vehicles()) {
        bt_obsolete.set_tooltip("Show also vehicles no longer in production.");
        bt_obsolete.add_listener(this);
        add_component(&bt_obsolete);
    }

    sort_by.add_listener(this);
    add_component(&sort_by);
    vehicle_filter.add_listener(this);
    add_component(&vehicle_filter);
    // The search field works with the shared buffer; the limit of 60 stays within its 64 bytes.
    name_filter_input.set_text(name_filter_value, 60);
    name_filter_input.add_listener(this);
    add_component(&name_filter_input);

    build_vehicle_lists();

    lb_convois.set_text_pointer(txt_convois, false);
    lb_convoi_count.set_text_pointer(txt_convoi_count, false);
    lb_convoi_speed.set_text_pointer(txt_convoi_speed, false);
    lb_convoi_cost.set_text_pointer(txt_convoi_cost, false);
    lb_convoi_value.set_text_pointer(txt_convoi_value, false);
    lb_convoi_power.set_text_pointer(txt_convoi_power, false);
    lb_convoi_weight.set_text_pointer(txt_convoi_weight, false);
    lb_convoi_number.set_text_pointer(txt_convoi_number, false);
    add_component(&img_bolt);

    // A zero size goes in by address, and what layout leaves there becomes the window's size. The
    // base class method is named explicitly because this class's own set_windowsize would run
    // update_data and layout once more.
    scr_size size(0, 0);
    layout(&size);
    gui_frame_t::set_windowsize(size);
    set_resizemode(diagonal_resize);
    // A mark left over from an earlier command would make action_triggered swallow all input in
    // the new window.
    depot->clear_command_pending();
}

// The frame owns the entries of all five vectors, and the picture lists only refer to the vectors.
depot_frame_t::~depot_frame_t() {
    clear_entries(convoi_pics);
    clear_entries(pas_vec);
    clear_entries(electrics_vec);
    clear_entries(loks_vec);
    clear_entries(waggons_vec);
}

// Deletes the entries and then empties the vector, so that no dangling pointer stays behind and a
// second call does nothing.
void depot_frame_t::clear_entries(vector_tpl<image_data_t*>& v) {
    for (image_data_t* e : v) delete e;
    v.clear();
}

// Gives an unbound handle for a new convoy, so callers have to test is_bound before using the
// result.
convoihandle_t depot_frame_t::selected_convoy() const {
    return icnv < 0 ? convoihandle_t() : depot->get_convoi((unsigned)icnv);
}

// Without a world the month is 0.
uint16 depot_frame_t::month_now() const {
    return welt ? welt->get_timeline_year_month() : 0;
}

// Searches by handle, because the index of a convoy depends on its place in the depot's list. A
// convoy that is not found leaves -1 and so selects the new convoy.
void depot_frame_t::activate_convoi(convoihandle_t cnv) {
    icnv = -1;
    for (unsigned i = 0; i < depot->convoi_count(); i++) {
        if (depot->get_convoi(i) == cnv) icnv = (int)i;
    }
    build_vehicle_lists();
}

// The size is a local copy that layout may alter through the pointer before the base class takes
// it over.
void depot_frame_t::set_windowsize(scr_size size) {
    update_data();
    layout(&size);
    gui_frame_t::set_windowsize(size);
}

koord3d depot_frame_t::get_weltpos(bool) {
    return depot->get_pos();
}

// Compares the map position only and ignores the height; without a world or viewport the answer is
// false.
bool depot_frame_t::is_weltpos() {
    viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    return vp && vp->get_world_position() == depot->get_pos().get_2d();
}

// ---------------------------------------------------------------- update_data

void depot_frame_t::update_data() {
    // The selectors are emptied and filled anew on each call, so their entries must not be held on
    // to across it.
    if (!welt) return;
    bt_veh_action.set_text(txt_veh_action[veh_action]);

    const unsigned n = depot->convoi_count();
    txt_convois.clear();
    if (n == 0) {
        txt_convois.append(translator::translate("no convois"));
    } else if (icnv < 0) {
        if (n == 1) {
            txt_convois.append(translator::translate("1 convoi"));
        } else {
            txt_convois.printf(translator::safe_format("%d convois"), (int)n);
        }
    } else {
        // The shown number counts from one: icnv = 2 among five convoys reads as 3 of 5.
        txt_convois.printf(translator::safe_format("convoi %d of %d"), icnv + 1, (int)n);
    }

    const convoihandle_t cnv = selected_convoy();
    convoy_selector.clear_elements();
    // The new convoy takes entry 0, which puts the depot's convoy i at entry i + 1.
    // action_triggered undoes this by subtracting one, so entry 0 turns into icnv = -1.
    convoy_selector.new_component<text_item_t>(new_convoy_text, gui_theme_t::gui_color_text);
    convoy_selector.set_selection(0);
    for (unsigned i = 0; i < n; i++) {
        const convoihandle_t c = depot->get_convoi(i);
        convoy_selector.new_component<convoy_scrollitem_t>(c);
        if (cnv.is_bound() && c == cnv) convoy_selector.set_selection((int)i + 1);
    }

    update_bars_and_counts();
    rebuild_line_selector();

    const vector_tpl<const goods_desc_t*>& goods = welt->get_goods_list();
    vehicle_filter.clear_elements();
    // Two fixed entries come first, so the goods at index 3 of the world's list are entry 5. The
    // depot stores this entry number.
    vehicle_filter.new_component<text_item_t>(translator::translate("All"), gui_theme_t::gui_color_text);
    vehicle_filter.new_component<text_item_t>(translator::translate("Relevant"), gui_theme_t::gui_color_text);
    for (const goods_desc_t* g : goods) {
        // Without a pak set the special goods may be missing; their entries keep the indices.
        vehicle_filter.new_component<text_item_t>(g ? translator::translate(g->get_name()) : "",
                                                  gui_theme_t::gui_color_text);
    }
    // The stored choice belongs to the depot and may not fit the list just built; it then falls
    // back to entry 1, the relevant vehicles.
    if (depot->selected_filter < 0 || depot->selected_filter >= vehicle_filter.count_elements()) {
        depot->selected_filter = 1;
    }
    vehicle_filter.set_selection(depot->selected_filter);

    sort_by.clear_elements();
    for (const char* s : txt_sort_by) {
        sort_by.new_component<text_item_t>(translator::translate(s), gui_theme_t::gui_color_text);
    }
    // An unusable sort choice falls back to the first entry, the vehicle name.
    if (depot->selected_sort_by < 0 || depot->selected_sort_by >= sort_by.count_elements()) {
        depot->selected_sort_by = 0;
    }
    sort_by.set_selection(depot->selected_sort_by);

    update_convoy_summary();
    sb_convoi_length.set_visible(cnv.is_bound());
    cont_convoi_capacity.set_visible(cnv.is_bound());
}

// Builds the list in a fixed order: two schedule commands, the last selected line if there is one,
// a separator, and then the company's lines. action_triggered relies on entries 0, 1 and 2 having
// these places.
void depot_frame_t::rebuild_line_selector() {
    line_selector.clear_elements();
    const convoihandle_t cnv = selected_convoy();
    // Has to come before selected_line is overwritten with the convoy's line further down, or the
    // earlier choice would be lost.
    if (!last_selected_line.is_bound()) last_selected_line = selected_line;
    // Else the line the company last looked at in the line management window, of this type or
    // on its "All" tab when that line is of this type.
    player_t* const owner = depot->get_owner();
    // The line type is checked against MAX_LINE_TYPE first because it serves as an array index
    // below.
    if (!last_selected_line.is_bound() && owner && depot->get_line_type() < jorline_t::MAX_LINE_TYPE) {
        const uint8 nr = owner->get_player_nr();
        const jorline_t::linetype lt = depot->get_line_type();
        last_selected_line = schedule_list_gui_t::selected_line[nr][lt];
        if (!last_selected_line.is_bound()) {
            last_selected_line = schedule_list_gui_t::selected_line[nr][0];
            if (last_selected_line.is_bound() && last_selected_line->get_linetype() != lt) {
                last_selected_line = linehandle_t();
            }
        }
    }

    const schedule_t* sched = cnv.is_bound() ? cnv->get_schedule() : nullptr;
    const PIXVAL tc = gui_theme_t::gui_color_text;
    // The wording depends on the convoy: on a line it can drop its schedule, with stops of its own
    // it can be promoted to a line, and with no stops it can only be given a new line.
    if (sched && sched->get_count() > 0) {
        if (cnv->get_line().is_bound()) {
            line_selector.new_component<text_item_t>(clear_schedule_text, tc);
            line_selector.new_component<text_item_t>(new_line_text, tc);
        } else {
            line_selector.new_component<text_item_t>(unique_schedule_text, tc);
            line_selector.new_component<text_item_t>(promote_to_line_text, tc);
        }
    } else {
        line_selector.new_component<text_item_t>(no_schedule_text, tc);
        line_selector.new_component<text_item_t>(new_line_text, tc);
    }
    if (last_selected_line.is_bound()) line_selector.new_component<line_scrollitem_t>(last_selected_line);
    if (!selected_line.is_bound()) line_selector.set_selection(0);
    line_selector.new_component<text_item_t>(line_seperator, tc);
    // With a convoy selected its own line decides, even if that is unbound; without one the former
    // choice stays for now.
    if (cnv.is_bound()) selected_line = cnv->get_line();

    vector_tpl<linehandle_t> lines;
    if (owner) owner->jorlinemgmt.get_lines(depot->get_line_type(), &lines);
    line_selector.set_selection(0);
    for (linehandle_t line : lines) {
        line_selector.new_component<line_scrollitem_t>(line);
        if (selected_line.is_bound() && selected_line == line) {
            line_selector.set_selection(line_selector.count_elements() - 1);
        }
    }
    // Selection 0 after the loop means that the line was not among the company's lines of this
    // type, so it is forgotten.
    if (line_selector.get_selection() == 0) selected_line = linehandle_t();
    // The argument is the number of fixed entries at the head that keep their places: two commands
    // and the separator make 3, and the last selected line makes it 4.
    line_selector.sort(last_selected_line.is_bound() ? 4 : 3);
}

// ---------------------------------------------------------------- actions

bool depot_frame_t::refresh() {
    build_vehicle_lists();
    layout(nullptr);
    return true;
}

// Writes the convoy's stops only if it has a schedule and no line is selected, which is the case
// of promoting to a line. Otherwise the buffer stays as it was, and the callers, who pass an empty
// one, ask for a line without stops.
void depot_frame_t::new_line_schedule_text(cbuffer_t& buf) const {
    const convoihandle_t cnv = selected_convoy();
    if (cnv.is_bound() && !selected_line.is_bound() && cnv->get_schedule()) {
        cnv->get_schedule()->sprintf_schedule(buf);
    }
}

bool depot_frame_t::action_triggered(gui_action_creator_t* comp, value_t p) {
    // Pretends to have handled the action, so a second click cannot send another command before
    // the first is done.
    if (depot->is_command_pending()) return true;
    // A call without a component asks for a full update of texts, tabs and layout.
    if (!comp) {
        update_data();
        update_tabs();
        layout(nullptr);
        return true;
    }
    const convoihandle_t cnv = selected_convoy();
    if (comp == &bt_start) {
        if (cnv.is_bound()) {
            // Schedule windows are keyed by the address of the schedule, the same key
            // open_schedule_editor looks for. The window is closed before the convoy is told to
            // start.
            destroy_win((ptrdiff_t)cnv->get_schedule());
            depot->call_depot_tool(event_get_last_control_shift() == 2 ? 'B' : 'b', cnv, nullptr);
        }
        return refresh();
    }
    if (comp == &bt_schedule) {
        // With the second entry chosen and the list closed, this button creates the line; while
        // the list is open, the selector's own branch does it.
        if (line_selector.get_selection() == 1 && !line_selector.is_dropped()) {
            cbuffer_t buf;
            new_line_schedule_text(buf);
            depot->call_depot_tool('l', convoihandle_t(), buf);
        } else {
            open_schedule_editor();
        }
        return true;
    }
    if (comp == &line_button) {
        if (cnv.is_bound()) {
            jorlinemgmt_t::show_lineinfo(cnv->get_owner(), cnv->get_line());
            welt->set_dirty();
        }
        return refresh();
    }
    if (comp == &bt_sell) {
        depot->call_depot_tool('v', cnv, nullptr);
        return refresh();
    }
    if (comp == &convoi) {
        image_from_convoi_list((unsigned)p.i, last_meta_event_get_class() == EV_DOUBLE_PRESS);
        return refresh();
    }
    // The four vehicle lists share one treatment, each paired with the vector its index refers to.
    for (auto [list, vec] : {std::pair{&pas, &pas_vec}, std::pair{&electrics, &electrics_vec},
                             std::pair{&loks, &loks_vec}, std::pair{&waggons, &waggons_vec}}) {
        if (comp != list) continue;
        // The second press of a double click is not acted on here, so it does not move another
        // vehicle.
        if (last_meta_event_get_class() == EV_DOUBLE_PRESS) return false;
        // An index outside the vector, such as a negative one, is ignored and leads only to the
        // refresh.
        if (p.i >= 0 && (uint32)p.i < vec->get_count()) image_from_storage_list((*vec)[(uint32)p.i]);
        return refresh();
    }
    if (comp == &bt_obsolete || comp == &bt_show_all) {
        // The reference picks the shared flag that belongs to the clicked button; flag and button
        // state then change together.
        bool& flag = comp == &bt_obsolete ? show_retired_vehicles : show_all;
        flag = !flag;
        static_cast<button_t*>(comp)->pressed = flag;
        depot_t::update_all_win();
        return refresh();
    }
    if (comp == &name_filter_input) {
        depot_t::update_all_win();
        return refresh();
    }
    if (comp == &bt_veh_action) {
        // The click cycles through the actions and goes back to va_append after va_sell. Only at a
        // raster width of 128 does it run on through the offset actions.
        const uint8 last = base_tile_raster_width == 128 ? va_cancel_offset : va_sell;
        veh_action = veh_action >= last ? va_append : veh_action + 1;
        return refresh();
    }
    if (comp == &sort_by) {
        depot->selected_sort_by = sort_by.get_selection();
        return refresh();
    }
    if (comp == &vehicle_filter) {
        depot->selected_filter = vehicle_filter.get_selection();
        return refresh();
    }
    if (comp == &bt_copy_convoi) {
        if (!cnv.is_bound()) return true;
        // Copying is refused when the timeline is in use, obsolete vehicles may not be bought and
        // the depot's check of this convoy fails.
        if (welt->get_settings().get_use_timeline() &&
            !welt->get_settings().is_allow_buying_obsolete_vehicles() &&
            !depot->check_obsolete_inventory(cnv)) {
            create_win(new news_img("Can't buy obsolete vehicles!"), w_time_delete, magic_none);
            return true;
        }
        depot->call_depot_tool('c', cnv, nullptr);
        return true;
    }
    if (comp == &convoy_selector) {
        icnv = (int)p.i - 1;
        return refresh();
    }
    if (comp == &line_selector) {
        const int v = (int)p.i;
        if (v == 0) {
            // Picking the first entry matters only if a line was selected; apply_line then sends
            // an empty schedule in its place.
            if (selected_line.is_bound()) {
                selected_line = linehandle_t();
                apply_line();
            }
        } else if (v == 1) {
            // Acts only on a choice made in the open list. The remembered line is dropped, so it
            // no longer takes up entry 2 on its own account.
            if (line_selector.is_dropped()) {
                last_selected_line = linehandle_t();
                cbuffer_t buf;
                new_line_schedule_text(buf);
                depot->call_depot_tool('l', convoihandle_t(), buf);
            }
        } else if (v == 2 && last_selected_line.is_bound()) {
            selected_line = last_selected_line;
            apply_line();
        } else if (const line_scrollitem_t* item =
                       dynamic_cast<line_scrollitem_t*>(line_selector.get_element(v))) {
            selected_line = item->get_line();
            // Also stored in the depot, from which the constructor takes it when the window is
            // opened again.
            depot->set_last_selected_line(selected_line);
            last_selected_line = selected_line;
            apply_line();
        } else if (line_selector.get_element(v)) {
            return refresh();
        }
        return true;
    }
    return false;
}

// A selected line is passed to the convoy tool 'l' by its id. With no line selected, the tool 'g'
// gets the text of a schedule without stops. The new convoy has nothing to apply a line to and is
// skipped.
void depot_frame_t::apply_line() {
    if (icnv < 0) return;
    const convoihandle_t cnv = selected_convoy();
    if (!cnv.is_bound()) return;
    if (selected_line.is_bound()) {
        char id[16];
        snprintf(id, sizeof(id), "%i", (int)selected_line.get_id());
        cnv->call_convoi_tool('l', id);
        return;
    }
    // The stops are taken out of a copy, which leaves the convoy's own schedule untouched until
    // the tool acts. The copy belongs to this method and is deleted at its end.
    schedule_t* copy = cnv->create_schedule()->copy();
    while (copy->get_count() > 0) {
        copy->set_current_stop(0);
        copy->remove();
    }
    cbuffer_t buf;
    copy->sprintf_schedule(buf);
    cnv->call_convoi_tool('g', buf);
    delete copy;
}

// Needs a convoy with at least one vehicle and otherwise shows a message. With a line selected and
// the modifier state 2, it opens the line's window instead of the convoy's schedule.
void depot_frame_t::open_schedule_editor() {
    const convoihandle_t cnv = selected_convoy();
    if (!cnv.is_bound() || cnv->get_vehicle_count() == 0) {
        create_win(new news_img("Please choose vehicles first\n"), w_time_delete, magic_none);
        return;
    }
    if (selected_line.is_bound() && event_get_last_control_shift() == 2) {
        create_win(new line_management_gui_t(selected_line, depot->get_owner()), w_info,
                   (ptrdiff_t)selected_line.get_rep());
        return;
    }
    schedule_t* sched = cnv->create_schedule();
    // The schedule's address is the window's key, so an editor that is already open is brought to
    // the top and no second one is made.
    if (gui_frame_t* open = win_get_magic((ptrdiff_t)sched)) {
        top_win(open, false);
    } else {
        cnv->open_schedule_window(welt && cnv->get_owner() == welt->get_active_player());
    }
}

// ---------------------------------------------------------------- events and drawing

void depot_frame_t::enable_buttons() {
    const bool mine = welt && welt->get_active_player() == depot->get_owner();
    for (button_t* b : {&bt_start, &bt_schedule, &bt_copy_convoi, &bt_sell, &bt_obsolete, &bt_show_all,
                        &bt_veh_action, &line_button}) {
        b->enable(mine);
    }
}

bool depot_frame_t::infowin_event(const event_t* ev) {
    enable_buttons();
    const bool mine = welt && welt->get_active_player() == depot->get_owner();
    // Other players' input is turned away, but event classes from EV_WINDOW_RESIZE on still pass,
    // so the window itself can be handled by anyone.
    if (!mine && ev->ev_class < EV_WINDOW_RESIZE) return false;

    const bool swallowed = gui_frame_t::infowin_event(ev);

    if (ev->ev_class == EV_WINDOW_STEP && welt) {
        const bool forward = ev->ev_code == WINCODE_NEXT;
        depot_t* next = depot_t::find_depot(depot->get_pos(), depot->get_typ(), depot->get_owner(), forward);
        if (!next) {
            // Starts past either end of the map, so that every depot on it is reached.
            const koord3d from =
                forward ? koord3d(-1, -1, 0) : koord3d(welt->get_size().x, welt->get_size().y, 127);
            next = depot_t::find_depot(from, depot->get_typ(), depot->get_owner(), forward);
        }
        // If the search finds only this depot or none at all, the view just moves to this depot.
        if (!next || next == depot) {
            if (welt->get_viewport()) welt->get_viewport()->change_world_position(depot->get_pos());
        } else {
            // The position and target are read before destroy_win, since the window this method
            // runs on may be gone afterwards. The next depot's window is then put at the same
            // place.
            const scr_coord at = win_get_pos(this);
            const koord3d target = next->get_pos();
            destroy_win(this);
            next->show_info();
            if (gui_frame_t* w = win_get_magic((ptrdiff_t)next)) win_set_pos(w, at.x, at.y);
            if (welt->get_viewport()) welt->get_viewport()->change_world_position(target);
        }
        return true;
    }
    // The search text is shared, so typing in the field has to update the other depot windows as
    // well.
    if (swallowed && get_focus() == &name_filter_input &&
        (ev->ev_class == EV_KEYBOARD || ev->ev_class == EV_TEXT)) {
        depot_t::update_all_win();
    }
    // A click on the window never reaches the map below: the vehicle lists act on the press
    // and leave the release, which would otherwise apply the map tool under the window.
    const bool click = ev->ev_class == EV_PRESS || ev->ev_class == EV_DOUBLE_PRESS ||
                       ev->ev_class == EV_TRIPLE_PRESS || ev->ev_class == EV_RELEASE ||
                       ev->ev_class == EV_DRAG || ev->ev_class == EV_REPEAT;
    return swallowed || click;
}

void depot_frame_t::draw(scr_coord pos, scr_size size) {
    enable_buttons();
    // Pictures without a selected convoy mean that the selection is out of date; the first convoy
    // is taken and the texts are refilled before anything is drawn.
    if (!selected_convoy().is_bound() && !convoi_pics.empty()) {
        icnv = 0;
        update_data();
    }
    gui_frame_t::draw(pos, size);
    // Drawn after the frame, so that the vehicle text lies on top of it.
    draw_vehicle_info_text(pos);
    if (!logged_places) log_places(pos);
}

// Writes the places of the main buttons and of the vehicles on the active tab to the debug log.
// The flag is set first, so this happens once per window even if the method returns early.
void depot_frame_t::log_places(scr_coord pos) {
    logged_places = true;
    // Component positions count from below the title bar, so its height is added to get screen
    // coordinates.
    const scr_coord client = pos + scr_coord(0, gui_theme_t::gui_titlebar_height);
    for (const button_t* b : {&bt_start, &bt_schedule, &bt_copy_convoi, &bt_sell}) {
        const scr_coord at = client + b->get_pos();
        dbg->debug("depot_frame_t", "\"%s\" at %d,%d size %dx%d", b->get_text() ? b->get_text() : "", at.x,
                   at.y, b->get_size().w, b->get_size().h);
    }
    const gui_scrollpane_t* page = dynamic_cast<const gui_scrollpane_t*>(tabs.get_aktives_tab());
    if (!page) return;
    const std::pair<const gui_image_list_t*, const vector_tpl<image_data_t*>*> lists[] = {
        {&pas, &pas_vec}, {&electrics, &electrics_vec}, {&loks, &loks_vec}, {&waggons, &waggons_vec}};
    for (const auto& [list, entries] : lists) {
        if (page->get_component() != list) continue;
        const scr_coord g = list->get_grid();
        // At least one column is assumed, because a list narrower than one cell would otherwise
        // cause a division by zero below. With 200 pixels inside the borders and cells 64 wide
        // there are 3 columns, and entry 4 lies in the second column of the second row.
        const int columns = std::max(1, (list->get_size().w - 2 * gui_image_list_t::BORDER) / g.x);
        const scr_coord origin = client + tabs.get_pos() + page->get_pos() +
                                 scr_coord(gui_image_list_t::BORDER, gui_image_list_t::BORDER);
        for (uint32 i = 0; i < entries->get_count(); i++) {
            const scr_coord at = origin + scr_coord((scr_coord_val)((int)i % columns * g.x),
                                                    (scr_coord_val)((int)i / columns * g.y));
            dbg->debug("depot_frame_t", "vehicle \"%s\" at %d,%d size %dx%d", (*entries)[i]->text, at.x, at.y,
                       g.x, g.y);
        }
    }
}
