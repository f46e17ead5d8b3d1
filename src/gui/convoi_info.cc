/*
 * Shows one convoy live and passes its owner's commands on. init builds the layout for a bound
 * convoy, called from the constructor or, for a restored window, from rdwr. Each draw first sets
 * which buttons are usable, then refreshes the labels and the members that the bars were given by
 * address. Schedule, depot, loading and release commands go out through call_convoi_tool and a new
 * name through a rename tool. One static route search mark is shared by all these windows and
 * holds back depot and loading commands while a search is pending.
 */
#include "gui/convoi_info.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/viewport.h"
#include "gui/components/gui_button_to_chart.h"
#include "gui/components/gui_label.h"
#include "gui/convoi_detail.h"
#include "gui/gui_theme.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jortool.h"
#include "jortool_rename.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

bool convoi_info_t::route_search_in_progress = false;
uint16 convoi_info_t::route_search_convoy = 0;

namespace {
// The index is the freight sort mode, as held by the convoy and by env_t::default_sortmode.
const char* const sort_text[4] = {"Zielort", "via", "via Menge", "Menge"};

struct curve_t {
    const char* text;
    uint8 colour;
    bool money;
};
// The index is also the column of the convoy's finance history that init hands to the chart, so
// the order must follow the cost types of convoi_t.
const curve_t curves[convoi_t::MAX_CONVOI_COST] = {
    {"Free Capacity", 157, false}, {"Transported", 171, false}, {"Revenue", 142, true},
    {"Operation", 132, true},      {"Profit", 6, true},         {"Distance", 87, false},
    {"Maxspeed", 53, false},       {"Way toll", 157, true},
};

// Keeps the mode within the four texts; a value of 4 or more becomes 0.
uint8 sort_mode(uint8 m) {
    return m < 4 ? m : 0;
}

// Internal speed units to quarter km/h.
sint32 quarter_kmh(sint32 v) {
    // Four times the factor used in kmh, 20/64 instead of 5/64, with 31 added to round to the
    // nearest. For 1024 this is (20480 + 31) >> 6 = 320 quarters, or 80 km/h. The 64-bit product
    // cannot overflow.
    return (sint32)(((sint64)v * 20 + 31) >> 6);
}

sint32 kmh(sint32 v) {
    return (sint32)(((sint64)v * 5 + 31) >> 6);
}

// As wide as a map tile and 7/8 as high, but at least 64 by 56: a tile width of 128 gives 128 by
// 112.
scr_size view_size() {
    const sint16 w = get_tile_raster_width();
    return scr_size(std::max<sint16>(64, w), std::max<sint16>(56, (sint16)((w * 7) / 8)));
}

// Null when there is no world or it has no view, so callers test the result.
viewport_t* main_view() {
    const karte_t* welt = karte_t::world;
    return welt ? welt->get_viewport() : nullptr;
}
} // namespace

// Ends the pending search only for the convoy that began it. Zero on either side matches anything:
// with a search pending for convoy 7, a call with 5 changes nothing, while 7 or 0 clears it.
void convoi_info_t::end_route_search(uint16 id) {
    if (id == 0 || route_search_convoy == 0 || id == route_search_convoy) {
        route_search_in_progress = false;
        route_search_convoy = 0;
    }
}

convoi_info_t::convoi_info_t(convoihandle_t c)
    : gui_frame_t("", nullptr), text(&freight_info), view(nullptr, view_size()),
      scroll_freight(&container_freight, true, true) {
    // Both names start empty, so the destructor's rename_cnv finds nothing to send if init never
    // ran. With a null handle the window stays bare until rdwr supplies a convoy.
    cnv_name[0] = 0;
    old_cnv_name[0] = 0;
    if (c.is_bound()) init(c);
}

convoi_info_t::~convoi_info_t() {
    // A name typed but not yet confirmed is still sent when the window closes.
    rename_cnv();
    remove_all();
}

void convoi_info_t::open_for(convoihandle_t c) {
    // The number includes the convoy's id, so every convoy's window has its own. rdwr gives a
    // restored window the same number.
    if (c.is_bound()) create_win(new convoi_info_t(c), w_info, magic_convoi_info + c.get_id());
}

// The handle must be bound, since it is followed at once and without a test.
void convoi_info_t::init(convoihandle_t c) {
    cnv = c;
    // The running average starts at the present speed; from zero the display of a moving convoy
    // would first have to climb.
    mean_convoi_speed = quarter_kmh(cnv->get_akt_speed());
    max_convoi_speed = quarter_kmh(cnv->get_min_top_speed());
    set_name(cnv->get_name());
    set_owner(cnv->get_owner());

    remove_all();
    set_table_layout(1, 0);
    input.add_listener(this);
    reset_cnv_name();
    add_component(&input);

    gui_aligned_container_t* top_row = add_table(2, 0);
    top_row->set_alignment(ALIGN_TOP);
    // Kept in a member so that update_labels can lay out this column again as its texts change.
    container_top = add_table(1, 0);
    {
        add_table(2, 1);
        add_component(&speed_label);
        add_component(&speed_bar);
        end_table();

        add_table(3, 1);
        new_component<gui_label_t>("Gewinn");
        add_component(&profit_label);
        add_component(&running_cost_label);
        end_table();

        add_table(2, 1);
        add_component(&weight_label);
        add_component(&filled_bar);
        end_table();

        add_table(2, 1);
        add_component(&target_label);
        add_component(&route_bar);
        end_table();

        container_line.remove_all();
        container_line.set_table_layout(3, 1);
        line_button.init(button_t::posbutton, nullptr);
        line_button.add_listener(this);
        container_line.add_component(&line_button);
        container_line.new_component<gui_label_t>("Serves Line:");
        container_line.add_component(&line_label);
        container_line.set_visible(true);
        add_component(&container_line);
        line_bound = false;
    }
    end_table(); // container_top
    add_table(1, 0)->set_alignment(ALIGN_TOP);
    view.set_obj(cnv->front());
    add_component(&view);
    end_table();
    end_table(); // top_row

    add_table(4, 1)->set_force_equal_columns(true);
    const button_t::type round = button_t::type(button_t::roundbox | button_t::flexible);
    button.init(round, "Fahrplan");
    button.set_tooltip("Alters a schedule.");
    go_home_button.init(round, "go home");
    go_home_button.set_tooltip("Sends the convoi to the last depot it departed from!");
    no_load_button.init(round, "no load");
    no_load_button.set_tooltip("No goods are loaded onto this convoi.");
    follow_button.init(button_t::type(button_t::roundbox_state | button_t::flexible), "follow me");
    follow_button.set_tooltip("Follow the convoi on the map.");
    for (button_t* b : {&button, &go_home_button, &no_load_button, &follow_button}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();

    switch_mode.clear();
    add_component(&switch_mode);

    // Brought into range here because it picks the sort button's text a few lines below.
    env_t::default_sortmode = sort_mode(env_t::default_sortmode);
    container_freight.remove_all();
    container_freight.set_table_layout(1, 0);
    container_freight.add_table(2, 1);
    container_freight.new_component<gui_label_t>("loaded passenger/freight");
    sort_button.init(button_t::roundbox, sort_text[env_t::default_sortmode]);
    sort_button.set_tooltip("Sort by");
    sort_button.add_listener(this);
    container_freight.add_component(&sort_button);
    container_freight.end_table();
    container_freight.add_component(&text);
    switch_mode.add_tab(&scroll_freight, translator::translate("Freight"));

    container_stats.remove_all();
    container_stats.set_table_layout(1, 0);
    chart.set_dimension(12, 10000);
    chart.set_background(gui_theme_t::gui_color_chart_background);
    chart.set_min_size(scr_size(0, 100));
    container_stats.add_component(&chart);
    container_stats.add_table(4, 2)->set_force_equal_columns(true);
    if (button_to_chart.get_count() == 0) {
        for (int i = 0; i < convoi_t::MAX_CONVOI_COST; i++) {
            const PIXVAL colour = color_idx_to_rgb(curves[i].colour);
            // The curve is given the history array itself, with MAX_CONVOI_COST values per row and
            // column i. Money curves use the money format with two decimals.
            const int id = chart.add_curve(colour, cnv->get_finance_history(), convoi_t::MAX_CONVOI_COST, i,
                                           convoi_t::MAX_MONTHS, curves[i].money ? gui_chart_t::MONEY : 0,
                                           false, true, curves[i].money ? 2 : 0);
            button_t* b = container_stats.new_component<button_t>();
            b->init(button_t::type(button_t::box_state_automatic | button_t::flexible), curves[i].text);
            b->background_color = colour;
            b->pressed = false;
            // Ties the button to the curve's id. rdwr saves and restores the buttons through this
            // same list.
            button_to_chart.append(new gui_button_to_chart_t(b, &chart, id));
        }
    }
    container_stats.end_table();
    switch_mode.add_tab(&container_stats, translator::translate("Chart"));

    container_details.remove_all();
    container_details.set_table_layout(1, 0);
    details = container_details.new_component<convoi_detail_t>(cnv);
    switch_mode.add_tab(&container_details, translator::translate("Vehicle details"));

    // The convoy takes over the general order, so that its freight text matches what the sort
    // button says.
    cnv->set_sortby(env_t::default_sortmode);

    // The bars are given the addresses of members. From here on update_labels and draw only change
    // those members and need not touch the bars' values.
    filled_bar.add_color_value(&loading_limit, color_idx_to_rgb(171));
    filled_bar.add_color_value(&loading_level, color_idx_to_rgb(140));
    // Base and value are both in quarter km/h; mixing in whole km/h would make the bar wrong by a
    // factor of four.
    speed_bar.set_base(max_convoi_speed);
    speed_bar.set_vertical(false);
    speed_bar.add_color_value(&mean_convoi_speed, color_idx_to_rgb(140));
    route_bar.add_color_value(&cnv_route_index, color_idx_to_rgb(140));

    // The labels get their texts before the minimum size is taken, so the window is measured with
    // real contents.
    update_labels();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
    set_resizemode(diagonal_resize);
}

// Sets the editable text and the remembered name to the same value. rename_cnv later compares the
// two with the convoy's name to tell an edit made here from a change made elsewhere.
void convoi_info_t::reset_cnv_name() {
    if (!cnv.is_bound()) return;
    tstrncpy(old_cnv_name, cnv->get_name(), sizeof(old_cnv_name));
    tstrncpy(cnv_name, cnv->get_name(), sizeof(cnv_name));
    input.set_text(cnv_name, sizeof(cnv_name));
}

void convoi_info_t::update_labels() {
    if (!cnv.is_bound()) return;
    // Each call moves the average half way to the present speed: from 320 towards 400 it goes 360,
    // 380, 390. Integer division lets a rising average stop at 399, and the 3 added before
    // dividing by 4 still makes that 100 km/h in the label.
    mean_convoi_speed = (mean_convoi_speed + quarter_kmh(cnv->get_akt_speed())) / 2;
    speed_label.buf().printf(translator::safe_format("%i km/h (max. %ikm/h)"),
                             (int)((mean_convoi_speed + 3) / 4), (int)kmh(cnv->get_min_top_speed()));
    speed_label.update();

    // The convoy counts money in hundredths, the label shows whole units.
    profit_label.buf().append_money((double)cnv->get_jahresgewinn() / 100.0);
    profit_label.set_color(cnv->get_jahresgewinn() >= 0 ? gui_theme_t::gui_color_text_plus
                                                        : gui_theme_t::gui_color_text_minus);
    profit_label.update();

    const sint32 cost = cnv->get_running_cost();
    running_cost_label.buf().append("(");
    running_cost_label.buf().append_money((double)cost / 100.0);
    running_cost_label.buf().append("/km)");
    running_cost_label.set_color(cost >= 0 ? gui_theme_t::gui_color_text_plus
                                           : gui_theme_t::gui_color_text_minus);
    running_cost_label.update();

    // The figure in brackets is the load alone, total minus empty weight. With 45000 total and
    // 30000 empty the label reads 45.0t (15.0t).
    const sint64 total = cnv->get_sum_gesamtweight(), empty = cnv->get_sum_weight();
    weight_label.buf().printf("%s: %.1ft (%.1ft)", translator::translate("Gewicht"), (double)total / 1000.0,
                              (double)(total - empty) / 1000.0);
    weight_label.update();

    target_label.buf().append(translator::translate("Fahrtziel"));
    if (const schedule_t* s = cnv->get_schedule())
        schedule_t::gimme_stop_name(target_label.buf(), karte_t::world, cnv->get_owner(),
                                    s->get_current_entry(), 34);
    target_label.update();

    if (cnv->get_line().is_bound()) {
        line_label.buf().append(cnv->get_line()->get_name());
        line_label.set_color(cnv->get_line()->get_state_color());
    }
    line_label.update();

    // filled_bar reads these two members by address, so setting them is all the update it needs.
    loading_limit = cnv->get_loading_limit();
    loading_level = cnv->get_loading_level();

    const size_t old_len = freight_info.len();
    cnv->get_freight_info(freight_info);
    // The text is measured again only when its length has changed. Setting the pane to the size it
    // already has makes it lay out its contents anew.
    if (freight_info.len() != old_len) {
        text.recalc_size();
        scroll_freight.set_size(scroll_freight.get_size());
    }
    // Same size again, but it makes the column place its labels for the texts just written.
    if (container_top) container_top->set_size(container_top->get_size());
}

// True only when the convoy's owner is the active player and is not locked. update_buttons uses it
// to enable buttons, and action_triggered asks again because the state may have changed since the
// last draw.
bool convoi_info_t::owner_may_act() const {
    const karte_t* welt = karte_t::world;
    player_t* owner = cnv.is_bound() ? cnv->get_owner() : nullptr;
    return welt && owner && owner == welt->get_active_player() && !owner->is_locked();
}

void convoi_info_t::draw(scr_coord pos, scr_size size) {
    if (!cnv.is_bound()) {
        // The convoy no longer exists, so the window closes itself. The return must follow at
        // once, as nothing here may use the window or the handle after that.
        destroy_win(this);
        return;
    }
    update_buttons();
    update_labels();

    // The base is the last index of the route and the value lags the front vehicle's index by one.
    // On a route of 51 tiles the base is 50, and an index of 26 gives 25, half way.
    route_bar.set_base((sint32)cnv->get_route()->get_count() - 1);
    const vehicle_t* front = cnv->front();
    cnv_route_index = front ? (sint32)front->route_index - 1 : 0;

    gui_frame_t::draw(pos, size);
}

void convoi_info_t::update_buttons() {
    if (!cnv.is_bound()) return;
    // The vehicles may have been regrouped since the last frame.
    if (view.get_obj() != cnv->front()) view.set_obj(cnv->front());
    if (owner_may_act()) {
        const bool has_line = cnv->get_line().is_bound();
        if (has_line != line_bound) {
            line_bound = has_line;
            container_line.set_visible(line_bound);
        }
        line_button.enable();
        const bool coupled = cnv->is_coupled();
        const bool behind = cnv->get_coupling_convoi().is_bound();
        // The schedule is locked for both partners of a coupling, whether another convoy hangs
        // behind this one or it is itself coupled.
        if (coupled || behind) {
            button.set_tooltip("Please decouple the other convoy to edit the schedule.");
            button.disable();
        } else {
            button.set_tooltip("Alters a schedule.");
            button.enable();
        }
        // With a convoy behind, the depot button becomes the release button. action_triggered
        // makes the same choice, so text and effect must be changed together.
        if (behind) {
            go_home_button.set_tooltip("Uncouple the back convoy now.");
            go_home_button.set_text("release back");
            go_home_button.enable();
        } else if (coupled || route_search_in_progress) {
            // Reached by a coupled convoy with none behind it, and by any convoy while a route
            // search is pending, even one started from another window.
            go_home_button.disable();
        } else {
            go_home_button.set_tooltip("Sends the convoi to the last depot it departed from!");
            go_home_button.set_text("go home");
            go_home_button.enable();
        }
        const schedule_t* s = cnv->get_schedule();
        const grund_t* gr =
            s && karte_t::world ? karte_t::world->lookup(s->get_current_entry().pos) : nullptr;
        // Pressed while the current schedule entry lies in a depot. action_triggered uses the same
        // test to decide whether a click starts the depot trip or calls it off.
        if (gr) go_home_button.pressed = gr->get_depot() != nullptr;
        no_load_button.pressed = cnv->get_no_load();
        no_load_button.enable();
    } else {
        if (line_bound) {
            line_button.disable();
            line_bound = false;
        }
        button.disable();
        go_home_button.disable();
        no_load_button.disable();
    }
    viewport_t* vp = main_view();
    // Stands outside the owner test, as following is open to any viewer. It is read anew each time
    // because other windows can change which convoy is followed.
    follow_button.pressed = vp && vp->get_follow_convoi() == cnv;
}

// Has two uses: without going it reports the convoy's position; with going it switches following
// on or off and returns no position. is_weltpos tells whether following is on.
koord3d convoi_info_t::get_weltpos(bool going) {
    if (!cnv.is_bound()) return koord3d::invalid;
    if (!going) return cnv->get_pos();
    if (viewport_t* vp = main_view())
        vp->set_follow_convoi(vp->get_follow_convoi() == cnv ? convoihandle_t() : cnv);
    return koord3d::invalid;
}

bool convoi_info_t::is_weltpos() {
    viewport_t* vp = main_view();
    return cnv.is_bound() && vp && vp->get_follow_convoi() == cnv;
}

void convoi_info_t::rename_cnv() {
    karte_t* welt = karte_t::world;
    if (!welt || !cnv.is_bound() || !cnv_name[0]) return;
    const char* now = cnv->get_name();
    // Sends nothing if the text equals the present name, or if the convoy was renamed elsewhere in
    // the meantime. With "A" remembered and "B" typed, the command goes out while the convoy is
    // still called "A", but not once it is called "C".
    if (std::strcmp(cnv_name, now) == 0 || std::strcmp(old_cnv_name, now) != 0) return;
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    // Appended piece by piece: g++ 12 warns falsely on the chained operator+ here.
    std::string param = "c";
    // The parameter is the letter, the convoy's number, a comma and the name: convoy 12 with the
    // name "Express" gives "c12,Express".
    param += std::to_string(cnv.get_id());
    param += ',';
    param += cnv_name;
    tool->set_default_param(param.c_str());
    welt->set_tool(tool, cnv->get_owner());
    delete tool;
    // Remembered at once, even if the command has yet to take effect. Until it does, the convoy's
    // name differs from this one, so a further call, such as the destructor's, does not send the
    // name twice.
    tstrncpy(old_cnv_name, cnv_name, sizeof(old_cnv_name));
}

bool convoi_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (!cnv.is_bound()) return true;
    if (comp == &follow_button) {
        if (viewport_t* vp = main_view())
            vp->set_follow_convoi(vp->get_follow_convoi() == cnv ? convoihandle_t() : cnv);
        return true;
    }
    if (comp == &line_button) {
        jorlinemgmt_t::show_lineinfo(cnv->get_owner(), cnv->get_line());
        if (karte_t* welt = karte_t::world) welt->set_dirty();
    }
    if (comp == &input) rename_cnv();
    if (comp == &sort_button) {
        // Steps through the four orders, from 3 back to 0. The choice is stored in the convoy and
        // also as the default that the next opened window starts with.
        const uint8 mode = (uint8)((sort_mode(cnv->get_sortby()) + 1) % 4);
        env_t::default_sortmode = mode;
        sort_button.set_text(sort_text[mode]);
        cnv->set_sortby(mode);
    }
    // Following, the line window and sorting are handled above and work for any viewer. The
    // commands below need the convoy's owner to be the active player.
    if (!owner_may_act()) return true;

    if (comp == &button) {
        cnv->call_convoi_tool('f');
    } else if (comp == &no_load_button) {
        if (!route_search_in_progress) cnv->call_convoi_tool('n');
    } else if (comp == &go_home_button) {
        // No new trip or release while a search is pending or the schedule is being edited.
        if (route_search_in_progress || cnv->get_state() == convoi_t::EDIT_SCHEDULE) return true;
        // Tested before the depot trip, because the button offers the release whenever a convoy
        // hangs behind.
        if (cnv->get_coupling_convoi().is_bound()) {
            cnv->call_convoi_tool('r');
            return true;
        }
        schedule_t* s = cnv->get_schedule();
        const grund_t* gr =
            s && karte_t::world ? karte_t::world->lookup(s->get_current_entry().pos) : nullptr;
        if (gr && !gr->get_depot()) {
            const uint16 id = cnv.get_id();
            // Mark and number are set before the command goes out, since it may already run inside
            // the call. Set afterwards, they could mark a search that is over. In a network game
            // the mark stays until end_route_search is called for this convoy.
            route_search_in_progress = true;
            route_search_convoy = id;
            cnv->call_convoi_tool('d');
            // Without a network the command has run by now, or was refused before it ran (a
            // scenario's rules): either way nothing is pending any more.
            if (!env_t::networkmode) end_route_search(id);
        } else if (s) {
            // Off the depot trip: the schedule without its depot entry.
            schedule_t* copy = s->copy();
            // Only a copy is changed here. The convoy's own schedule changes through the command,
            // which carries the copy in its text form.
            copy->remove();
            cbuffer_t buf;
            copy->sprintf_schedule(buf);
            delete copy;
            cnv->call_convoi_tool('g', buf.get_str());
        }
    }
    return true;
}

// The order of the reads and writes is the stored format: convoy, sort mode, window size, freight
// scroll offsets, tab, chart buttons, details. Loading goes through all of them even if the convoy
// is gone, so that whatever follows in the stream is read from the right place.
void convoi_info_t::rdwr(loadsave_t* file) {
    // Read into a local handle, so that on loading cnv stays unbound until init takes over the
    // convoy.
    convoihandle_t c = cnv;
    convoi_t::rdwr_convoihandle_t(file, c);
    const uint16 stored_id = c.get_id();
    uint8 mode = env_t::default_sortmode;
    file->rdwr_byte(mode);
    // A byte from an unknown source: anything but the four orders sorts by destination.
    if (file->is_loading()) env_t::default_sortmode = sort_mode(mode);
    sint32 w = get_windowsize().w, h = get_windowsize().h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    const bool loading = file->is_loading();
    if (loading && !cnv.is_bound() && c.is_bound() && !file->is_error()) {
        init(c);
        reset_min_windowsize();
        // Comes after init, which sets the window to its minimum size and would overwrite the
        // stored one.
        set_windowsize(scr_size((scr_coord_val)w, (scr_coord_val)h));
    }

    scroll_freight.rdwr(file);
    sint32 tab = switch_mode.get_active_tab_index();
    file->rdwr_long(tab);
    // init has added three tabs, so the index is held between 0 and 2; a stored 7 selects the last
    // one.
    if (loading && cnv.is_bound()) switch_mode.set_active_tab_index(std::clamp<sint32>(tab, 0, 2));
    button_to_chart.rdwr(file);
    if (details) {
        details->rdwr(file);
    } else {
        // The details panel's scroll offsets, read to keep the stream aligned.
        convoi_detail_t(convoihandle_t()).rdwr(file);
    }

    if (loading) {
        // The window is given up only after its whole record has been read. The stored number is
        // kept for the message because the handle itself leads to no convoy.
        if (!cnv.is_bound()) {
            dbg->error("convoi_info_t::rdwr()", "Could not restore convoi info window of (%d)",
                       (int)stored_id);
            destroy_win(this);
            return;
        }
        // The same number that open_for uses, so a restored window is found like one opened by
        // hand.
        win_set_magic(this, magic_convoi_info + cnv.get_id());
    }
}
