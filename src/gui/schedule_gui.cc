/*
 * Edits a private copy of a convoy's schedule and sends the outcome as a convoy command on
 * closing. init makes the copy and builds the controls; after that, clicks arrive in
 * action_triggered, the add and insert map tools hold a pointer to the copy, and draw picks up
 * what changed in between. Tool, stop list and controls share this one copy, so the tool has to
 * let go of it before it is replaced or deleted. The line in new_line stays chosen only while its
 * schedule matches the copy. Closing takes off the marks, disarms the tool, cleans up the copy and
 * then sends it.
 */
#include "gui/schedule_gui.h"

#include "gui/reliefkarte.h"

#include <algorithm>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "display/text.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "gui/line_item.h"
#include "gui/reliefkarte.h"
#include "gui/schedule_gui_stats.h"
#include "gui/waiting_time_item.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorevent.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jortool_change_line.h"
#include "jortool_query.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"

namespace {

// The open convoy editors by the number promote sends.
vector_tpl<schedule_gui_t*> open_editors;
// Incremented before use in init, so the first editor gets 1 and 0 stays free for windows without
// a convoy.
uint32 last_number = 0;

// For these waytypes init leaves out the two coupling buttons.
bool without_coupling(waytype_t wt) {
    return wt == road_wt || wt == air_wt || wt == water_wt;
}

} // namespace

// The pointer holds only until that window's destructor takes it off open_editors, so look it up
// again by number instead of storing it.
schedule_gui_t* schedule_gui_t::find_open(uint32 n) {
    if (n == 0) return nullptr;
    for (schedule_gui_t* w : open_editors) {
        if (w->number == n) return w;
    }
    return nullptr;
}

// The saved entries are read into a truck schedule, so the convoy's own schedule has to judge each
// ground. An entry without ground passes, and so does an empty schedule; without a world the
// answer is false.
bool schedule_gui_t::fits(const schedule_t* kind, const schedule_t* read) {
    karte_t* welt = karte_t::world;
    if (!welt) return false;
    for (uint8 i = 0; i < read->get_count(); i++) {
        const grund_t* gr = welt->lookup(read->get_entry(i).pos);
        if (gr && !kind->is_stop_allowed(gr)) return false;
    }
    return true;
}

// With a null schedule the controls are set up but placed in no table; init does the placing.
schedule_gui_t::schedule_gui_t(schedule_t* schedule, player_t* player, convoihandle_t cnv)
    : gui_frame_t(translator::translate("Fahrplan")), line_selector(line_scrollitem_t::compare),
      stats(new schedule_gui_stats_t()), scrolly(stats, true, true) {
    bt_promote_to_line.init(button_t::roundbox, "promote to line");
    bt_promote_to_line.set_tooltip("Create a new line based on this schedule");
    bt_promote_to_line.add_listener(this);
    line_selector.add_listener(this);
    lb_load.set_text("Full load");
    lb_wait.set_text("month wait time");
    numimp_load.init(0, 0, 200, gui_numberinput_t::PROGRESS, false);
    numimp_load.add_listener(this);
    // The box holds shift 0 and the shifts 7 to 16, eleven items. Index and shift differ (shift 7
    // is item 1), so items are looked up by their shift.
    wait_load.new_component<gui_waiting_time_item_t>(sint8(0));
    for (sint8 w = 7; w <= 16; w++) wait_load.new_component<gui_waiting_time_item_t>(w);
    wait_load.set_rigid(true);
    wait_load.add_listener(this);
    bt_wait_for_child.init(button_t::square_state, "Wait for coupling");
    bt_wait_for_child.set_tooltip("A convoy waits for other convoy to couple.");
    bt_wait_for_child.disable();
    bt_wait_for_child.add_listener(this);
    bt_find_parent.init(button_t::square_state, "Try coupling");
    bt_find_parent.set_tooltip("A convoy tries to find a waiting convoy to couple with.");
    bt_find_parent.disable();
    bt_find_parent.add_listener(this);
    bt_return.init(button_t::roundbox, "return ticket");
    bt_return.set_tooltip("Add stops for backward travel");
    bt_return.add_listener(this);
    const button_t::type mode_button = button_t::type(button_t::roundbox_state | button_t::flexible);
    bt_add.init(mode_button, "Add Stop");
    bt_add.set_tooltip("Appends stops at the end of the schedule");
    bt_add.add_listener(this);
    bt_insert.init(mode_button, "Ins Stop");
    bt_insert.set_tooltip("Insert stop before the current stop");
    bt_insert.add_listener(this);
    bt_remove.init(mode_button, "Del Stop");
    bt_remove.set_tooltip("Delete the current stop");
    bt_remove.add_listener(this);
    stats->add_listener(this);
    scrolly.set_scroll_amount_y(large_font_total_height + 1);
    if (schedule) init(schedule, player, cnv);
}

// player is null in a window that was never bound or that rdwr gave up; there is then no tool to
// disarm. Otherwise the tool has to drop the copy before it is deleted below.
schedule_gui_t::~schedule_gui_t() {
    if (player) {
        update_tool(false);
        reliefkarte_t::get_karte()->set_current_cnv(convoihandle_t());
    }
    open_editors.remove(this);
    delete schedule;
    delete stats;
}

// May run again on a bound window. s must not be the window's own copy, because that one is
// deleted before s->copy() runs. s is not owned here, only the copy is.
void schedule_gui_t::init(schedule_t* s, player_t* p, convoihandle_t c) {
    // The copy this replaces must not stay in a schedule tool.
    if (schedule && player) update_tool(false);
    player = p;
    set_owner(p);
    cnv = c;
    old_schedule = s;
    old_schedule->start_editing();
    delete schedule;
    schedule = s->copy();
    if (cnv.is_bound()) {
        reliefkarte_t::get_karte()->set_current_cnv(cnv);
        new_line = old_line = cnv->get_line();
        // A second init keeps the number, so a promote already sent still finds this window, and
        // open_editors holds it only once.
        if (number == 0) {
            number = ++last_number;
            open_editors.append(this);
        }
    } else {
        new_line = old_line = linehandle_t();
    }
    old_line_count = 0;
    // The list points at the deleted copy until set_schedule runs. Both setters must come before
    // update_schedule, which hands the company to the new rows.
    stats->set_player(player);
    stats->set_schedule(schedule);
    stats->update_schedule();

    remove_all();
    set_table_layout(1, 0);
    if (cnv.is_bound()) {
        add_table(2, 1);
        new_component<gui_label_t>("Serves Line:");
        add_component(&bt_promote_to_line);
        end_table();
        add_component(&line_selector);
        init_line_selector();
    }
    add_table(2, 2);
    add_component(&lb_load);
    add_component(&numimp_load);
    add_component(&lb_wait);
    add_component(&wait_load);
    end_table();
    const bool plain = without_coupling(schedule->get_waytype());
    add_table(2, 0);
    bt_wait_for_child.set_visible(!plain);
    bt_find_parent.set_visible(!plain);
    if (!plain) {
        add_component(&bt_wait_for_child);
        add_component(&bt_find_parent);
    }
    end_table();
    // Road, air and water offer the return button in every case, the other waytypes only while
    // hide_rail_return_ticket is off.
    bt_return.set_visible(plain || !env_t::hide_rail_return_ticket);
    if (bt_return.is_visible()) add_component(&bt_return);
    add_table(3, 1)->set_force_equal_columns(true);
    add_component(&bt_add);
    add_component(&bt_insert);
    add_component(&bt_remove);
    end_table();
    add_component(&scrolly);

    // Set directly and not through set_mode, so the map tool is not armed yet; the window's open
    // or top event does that.
    mode = adding;
    bt_add.pressed = true;
    bt_insert.pressed = bt_remove.pressed = false;
    update_selection();
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Chooses new_line if its schedule matches the copy, else the convoy's old line, else the first
// matching line. If neither of the first two matches, the list starts with "<no line>" and offset
// is 1, otherwise 0. Both counts are stored at the end, so that draw comes back here when lines or
// entries are added or removed.
void schedule_gui_t::init_line_selector() {
    if (!player || !schedule) return;
    karte_t* welt = karte_t::world;
    line_selector.clear_elements();
    vector_tpl<linehandle_t> lines;
    player->jorlinemgmt.get_lines(schedule->get_type(), &lines);
    auto matches = [&](linehandle_t l) {
        return l.is_bound() && l->get_schedule() && l->get_schedule()->matches(welt, schedule);
    };
    if (!matches(new_line)) new_line = matches(old_line) ? old_line : linehandle_t();
    int offset = 0;
    if (!new_line.is_bound()) {
        line_selector.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translator::translate("<no line>"), gui_theme_t::gui_color_text);
        offset = 1;
        for (linehandle_t l : lines) {
            if (matches(l)) {
                new_line = l;
                break;
            }
        }
    }
    for (linehandle_t l : lines) line_selector.new_component<line_scrollitem_t>(l);
    line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_NAME;
    line_selector.sort(offset);
    // Searched after sorting, because sorting changes the indices. With "<no line>" first and the
    // lines A, B and C behind it, a chosen B gives 2; with no line bound it stays 0.
    int selection = 0;
    for (int i = offset; i < line_selector.count_elements(); i++) {
        const line_scrollitem_t* item = dynamic_cast<const line_scrollitem_t*>(line_selector.get_element(i));
        if (item && new_line.is_bound() && item->get_line() == new_line) selection = i;
    }
    line_selector.set_selection(selection);
    old_line_count = player->jorlinemgmt.get_line_count();
    last_schedule_count = schedule->get_count();
}

// Fills the controls from the entry and never the other way round. The wait controls start
// disabled and come back below only if the entry can use them.
void schedule_gui_t::update_selection() {
    lb_wait.set_color(gui_theme_t::gui_color_button_text_disabled);
    wait_load.disable();
    if (!schedule || schedule->empty()) return;
    schedule->set_current_stop(schedule->get_current_stop());
    const schedule_entry_t& e = schedule->get_current_entry();
    // Load, wait and coupling can be set only where the player has a stop to use. At a plain
    // waypoint the load box shows 0, but nothing is written to the entry.
    if (!haltestelle_t::get_halt(e.pos, player).is_bound()) {
        numimp_load.disable();
        numimp_load.set_value(0);
        lb_load.set_color(gui_theme_t::gui_color_button_text_disabled);
        bt_find_parent.disable();
        bt_wait_for_child.disable();
        return;
    }
    numimp_load.enable();
    numimp_load.set_value(e.minimum_loading);
    lb_load.set_color(gui_theme_t::gui_color_text);
    sint8 shown = 0;
    // A wait needs something to wait for: a minimum load above 0 or a coupling point. With both at
    // 0 the box shows shift 0, whatever shift the entry holds.
    if (e.minimum_loading > 0 || e.coupling_point != 0) {
        lb_wait.set_color(gui_theme_t::gui_color_text);
        wait_load.enable();
        shown = e.waiting_time_shift;
    }
    for (int i = 0; i < wait_load.count_elements(); i++) {
        const auto* item = dynamic_cast<const gui_waiting_time_item_t*>(wait_load.get_element(i));
        if (item && item->get_wait_shift() == shown) {
            wait_load.set_selection(i);
            break;
        }
    }
    bt_find_parent.enable();
    bt_wait_for_child.enable();
    bt_find_parent.pressed = e.coupling_point == 2;
    bt_wait_for_child.pressed = e.coupling_point == 1;
}

// In removing mode a call with true takes the disarming path as well, because entries are removed
// by clicks in the stop list and not on the map.
void schedule_gui_t::update_tool(bool set) {
    karte_t* welt = karte_t::world;
    if (!welt || !player || !schedule) return;
    // The tool table may be too short or hold a tool of another class at this index; both give
    // null.
    auto schedule_tool = [](int n) -> tool_schedule_aux_t* {
        return n < (int)tool_t::general_tool.get_count()
                   ? dynamic_cast<tool_schedule_aux_t*>(tool_t::general_tool[n])
                   : nullptr;
    };
    tool_schedule_aux_t* add = schedule_tool(tool_t::TOOL_SCHEDULE_ADD);
    tool_schedule_aux_t* ins = schedule_tool(tool_t::TOOL_SCHEDULE_INS);
    if (set && (mode == adding || mode == inserting)) {
        tool_schedule_aux_t* tool = mode == adding ? add : ins;
        if (!tool) return;
        tool->schedule = schedule;
        welt->set_tool(tool, player);
        return;
    }
    tool_t* current = welt->get_tool(player->get_player_nr());
    // Only a tool that holds this very copy is exchanged for the query tool. One that serves
    // another editor, or does something else, stays selected.
    const tool_schedule_aux_t* armed = dynamic_cast<const tool_schedule_aux_t*>(current);
    if (armed && armed->schedule == schedule && tool_t::general_tool.get_count() > tool_t::TOOL_QUERY) {
        welt->set_tool(tool_t::general_tool[tool_t::TOOL_QUERY], player);
    }
    // A tool left pointing at this copy would write into freed memory after the window goes.
    for (tool_schedule_aux_t* t : {add, ins}) {
        // Both tools are checked, since going from adding to inserting can leave the first one
        // with the pointer.
        if (t && t->schedule == schedule) t->schedule = nullptr;
    }
}

// mode has to be set before update_tool, which reads it to pick the tool.
void schedule_gui_t::set_mode(mode_t m) {
    mode = m;
    bt_add.pressed = m == adding;
    bt_insert.pressed = m == inserting;
    bt_remove.pressed = m == removing;
    update_tool(m != removing);
}

// Goes by matching schedules, not by what was clicked. An edit that makes the copy differ from
// new_line drops the choice; once the copy matches old_line again, that line is taken back.
void schedule_gui_t::follow_line() {
    karte_t* welt = karte_t::world;
    if (new_line.is_bound() && !new_line->get_schedule()->matches(welt, schedule)) {
        new_line = linehandle_t();
        line_selector.set_selection(0);
    }
    if (new_line.is_bound()) return;
    if (old_line.is_bound() && old_line->get_schedule()->matches(welt, schedule)) {
        new_line = old_line;
        init_line_selector();
    }
}

bool schedule_gui_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (!schedule || !player) return true;
    const bool has_entries = !schedule->empty();
    // Points into the copy's entry list, so the branches that change the list (return way, line
    // choice, removal) must not use it afterwards.
    schedule_entry_t* current =
        has_entries ? &schedule->get_entries()[schedule->get_current_stop()] : nullptr;
    if (comp == &bt_add) {
        set_mode(adding);
    } else if (comp == &bt_insert) {
        set_mode(inserting);
    } else if (comp == &bt_remove) {
        set_mode(removing);
    } else if (comp == &bt_find_parent) {
        if (current) {
            // pressed is read as the state before the click: a pressed button clears the coupling
            // point, a raised one sets it to 2. One field holds either 1 or 2, so the two buttons
            // exclude each other, and update_selection sets both from it.
            current->coupling_point = bt_find_parent.pressed ? 0 : 2;
            bt_wait_for_child.pressed = false;
            update_selection();
        }
    } else if (comp == &bt_wait_for_child) {
        if (current) {
            current->coupling_point = bt_wait_for_child.pressed ? 0 : 1;
            bt_find_parent.pressed = false;
            update_selection();
        }
    } else if (comp == &numimp_load) {
        if (current) {
            // Clamped before the cast: 300 becomes 200, where a bare cast to uint8 would give 44.
            current->minimum_loading = (uint8)std::clamp<sint32>(numimp_load.get_value(), 0, 200);
            update_selection();
        }
    } else if (comp == &wait_load) {
        const auto* item = dynamic_cast<const gui_waiting_time_item_t*>(wait_load.get_selected_item());
        if (current && item) {
            current->waiting_time_shift = item->get_wait_shift();
            update_selection();
        }
    } else if (comp == &bt_return) {
        schedule->add_return_way();
    } else if (comp == &line_selector) {
        const sint64 i = v.i;
        const line_scrollitem_t* item =
            i >= 0 && i < line_selector.count_elements()
                ? dynamic_cast<const line_scrollitem_t*>(line_selector.get_element((sint32)i))
                : nullptr;
        if (item && item->get_line().is_bound()) {
            new_line = item->get_line();
            // The marks are found through the present entries, so they must come off before
            // copy_from replaces these. The list marks the new ones at its next draw.
            stats->highlight_schedule(false);
            schedule->copy_from(new_line->get_schedule());
            // draw acts on a copy whose editing is finished, so the copy is put back into editing
            // after the takeover.
            schedule->start_editing();
        } else {
            new_line = linehandle_t();
            line_selector.set_selection(0);
        }
    } else if (comp == &bt_promote_to_line) {
        karte_t* welt = karte_t::world;
        if (tool_t* tool = welt ? create_tool(tool_change_line_t::ID) : nullptr) {
            cbuffer_t buf;
            // The number lets the line tool find this window through find_open. Editor 3 with
            // schedule type 1 sends "c,0,1,3," followed by the schedule's text.
            buf.printf("c,0,%i,%u,", (int)schedule->get_type(), (unsigned)number);
            schedule->sprintf_schedule(buf);
            tool->set_default_param(buf.get_str());
            welt->set_tool(tool, player);
            delete tool;
        }
    } else if (comp == stats) {
        // v.i is the entry number of the clicked row. It is checked against the copy, because the
        // rows may be older than the last change to it.
        if (v.i >= 0 && v.i < schedule->get_count()) {
            schedule->set_current_stop((uint8)v.i);
            if (mode == removing) {
                // Same order as for a line choice: once the entry is removed, its tile could no
                // longer be found to clear the mark.
                stats->highlight_schedule(false);
                schedule->remove();
                // One click removes one entry; back in adding mode, the next click on a row only
                // selects it.
                set_mode(adding);
            }
            update_selection();
        }
    }
    if (cnv.is_bound()) follow_line();
    return true;
}

bool schedule_gui_t::infowin_event(const event_t* ev) {
    // A press outside the open line list closes it; the wheel is left out so that it can scroll
    // the list. ev->my includes the title bar, the component's position does not, hence the
    // subtraction. A box at x 10 with width 100 covers 10 to 109.
    if (ev->ev_class == EV_PRESS && !(ev->ev_code & (BUTTON_WHEEL_UP | BUTTON_WHEEL_DOWN)) &&
        line_selector.is_dropped()) {
        const scr_coord p = line_selector.get_pos();
        const scr_size s = line_selector.get_size();
        const sint32 x = ev->mx, y = ev->my - title_height();
        if (x < p.x || x >= p.x + s.w || y < p.y || y >= p.y + s.h) line_selector.close_box();
    }
    // All editors share the same add and insert tools, so the window that opens or comes to the
    // top points them at its own copy.
    if (ev->ev_class == EV_WINDOW && (ev->ev_code == WINCODE_OPEN || ev->ev_code == WINCODE_TOP) &&
        schedule) {
        update_tool(true);
    }
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE && player && schedule) {
        // The marks go first, while the entries they belong to are still there; cleanup may change
        // the list.
        stats->highlight_schedule(false);
        update_tool(false);
        schedule->cleanup();
        schedule->finish_editing();
        if (cnv.is_bound() && cnv->get_state() != convoi_t::SELF_DESTRUCT) {
            cbuffer_t buf;
            if (!new_line.is_bound() || new_line == cnv->get_line()) {
                schedule->sprintf_schedule(buf);
                cnv->call_convoi_tool('g', buf.get_str());
            } else {
                buf.printf("%i,%i", (int)new_line.get_id(), (int)schedule->get_current_stop());
                cnv->call_convoi_tool('l', buf.get_str());
            }
        }
        // For a convoy still in its INITIAL state, an open window of its home depot is refreshed
        // too. That window is looked up by the depot's address.
        if (cnv.is_bound() && cnv->get_state() == convoi_t::INITIAL && karte_t::world) {
            const grund_t* gr = karte_t::world->lookup(cnv->get_home_depot());
            if (const depot_t* dep = gr ? gr->get_depot() : nullptr) {
                if (auto* f = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)dep))) f->update_data();
            }
        }
    }
    return gui_frame_t::infowin_event(ev);
}

void schedule_gui_t::draw(scr_coord pos, scr_size size) {
    if (player && schedule && cnv.is_bound()) {
        // The map tool changes the copy directly and lines come and go elsewhere, so both counts
        // are polled here.
        if (player->jorlinemgmt.get_line_count() != old_line_count ||
            schedule->get_count() != last_schedule_count) {
            init_line_selector();
        }
        // rdwr leaves a restored copy finished, which leads here if the convoy is in
        // EDIT_SCHEDULE. start_editing makes the condition false again, so the command is not
        // repeated with each draw.
        if (cnv->get_state() == convoi_t::EDIT_SCHEDULE && schedule->is_editing_finished()) {
            schedule->start_editing();
            cnv->call_convoi_tool('s', "1");
        }
    }
    set_dirty();
    gui_frame_t::draw(pos, size);
}

void schedule_gui_t::set_windowsize(scr_size size) {
    gui_frame_t::set_windowsize(size);
    wait_load.set_size(scr_size(numimp_load.get_size().w, wait_load.get_size().h));
    // The pane gets the height left below its top edge: 300 less title 16, position 200 and margin
    // 4 gives 80. A window too low for that gives 0 instead of a negative height.
    const scr_coord_val h =
        get_windowsize().h - title_height() - scrolly.get_pos().y - gui_theme_t::gui_frame_bottom;
    scrolly.set_size(scr_size(scrolly.get_size().w, std::max<scr_coord_val>(h, 0)));
}

// The copy is separate from the convoy's schedule and has to be turned by itself. The stop list
// notices the changed positions at its next draw.
void schedule_gui_t::map_rotate90(sint16 y_size) {
    if (schedule) schedule->rotate90(y_size);
}

void schedule_gui_t::rdwr(loadsave_t* file) {
    scr_size size = get_windowsize();
    file->start_tag("koord");
    file->rdwr_long(size.w);
    file->rdwr_long(size.h);
    file->end_tag("koord");
    convoi_t::rdwr_convoihandle_t(file, cnv);
    if (file->is_saving()) {
        if (schedule) {
            schedule->rdwr(file);
        } else {
            // The reading side takes a schedule without asking, so an unbound window writes an
            // empty one to keep the file in step.
            truck_schedule_t empty;
            empty.rdwr(file);
        }
        return;
    }
    truck_schedule_t read;
    read.rdwr(file);
    if (file->is_error() || !cnv.is_bound() || !cnv->get_schedule() || !fits(cnv->get_schedule(), &read)) {
        dbg->error("schedule_gui_t::rdwr", "Could not restore schedule window for (%d)", (int)cnv.get_id());
        // Without a player, neither the close event nor the destructor touches the tool, the marks
        // or the convoy.
        player = nullptr;
        cnv = convoihandle_t();
        // Deletes this window: nothing may follow.
        destroy_win(this);
        return;
    }
    schedule_t* convoy_schedule = cnv->get_schedule();
    // init copies the convoy's schedule and shrinks the window to its minimum, so the saved
    // entries and the saved size are applied after it.
    init(convoy_schedule, cnv->get_owner(), cnv);
    schedule->copy_from(&read);
    update_selection();
    set_windowsize(size);
    convoy_schedule->finish_editing();
    schedule->finish_editing();
    win_set_magic(this, (ptrdiff_t)convoy_schedule);
}
