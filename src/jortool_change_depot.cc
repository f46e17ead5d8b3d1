/*
 * Runs the depot window's commands, which assemble, copy, start, sell and take apart convoys or
 * create a line. The text goes through parse into a command_t, apply finds the depot and checks
 * its owner, and run checks the convoy and branches on the letter. The vehicle letters a, i and s
 * share the tail of run, where vehicle_group widens the named vehicle to those that must go with
 * it. Null means the command was carried out, an empty string that it was refused.
 */
#include "jortool_change_depot.h"

#include <cstdlib>
#include <cstring>

#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/settings.h"
#include "descriptor/vehicle_desc.h"
#include "dataobj/schedule.h"
#include "gui/depot_frame.h"
#include "gui/line_management_gui.h"
#include "gui/jorwin.h"
#include "gui/schedule_list.h"
#include "jorline.h"
#include "gui/messagebox.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "tpl/vector_tpl.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {

constexpr const char* WHO = "tool_change_depot_t::init";

// Reads a decimal number at *p into [lo, hi] and moves *p past it; false without digits or
// outside the range. Digits are summed in 64 bits and stop growing past hi, so no text
// overflows.
bool read_number(const char*& p, sint64 lo, sint64 hi, sint64& out) {
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    sint64 v = 0;
    bool too_big = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (!too_big) v = v * 10 + (*p - '0');
        // The cut-off lies above the largest limit used here, 65535, so it refuses nothing that
        // the range check would accept. With "1234567" the sum stops at 123456 and the last digit
        // is only stepped over, leaving p behind the number.
        if (v > 100000) too_big = true;
    }
    if (too_big) return false;
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool expect_comma(const char*& p) {
    if (*p != ',') return false;
    p++;
    return true;
}

// The descriptors one a/i/s command moves: the named one with the vehicles fixed to it (its
// only leader for i and s, its chain of only trailers for a and s).
vector_tpl<const vehicle_desc_t*> vehicle_group(const vehicle_desc_t* desc, char letter) {
    vector_tpl<const vehicle_desc_t*> list;
    // Only a sole possible leader is fixed; with several to choose from, none is added.
    if (letter != 'a' && desc->get_leader_count() == 1) {
        const vehicle_desc_t* leader = desc->get_leader(0);
        if (leader && leader != &vehicle_desc_t::any_vehicle) list.append(leader);
    }
    // The list runs from front to rear: leader, named vehicle, trailers. Later code relies on this
    // order when it inserts vehicles.
    list.append(desc);
    if (letter != 'i') {
        while (list.back()->get_trailer_count() == 1) {
            const vehicle_desc_t* trailer = list.back()->get_trailer(0);
            // The containment test ends circular chains: if A requires B and B requires A, the
            // list stops at A, B instead of growing without end.
            if (!trailer || trailer == &vehicle_desc_t::any_vehicle || list.is_contained(trailer)) break;
            list.append(trailer);
        }
    }
    return list;
}

void news(const char* text) {
    create_win(new news_img(text), w_time_delete, magic_none);
}

} // namespace

// "a,10,20,0,7,Name" gives letter a, position (10,20,0), convoy 7 and argument "Name". The
// argument is the whole rest of the text, so it may contain commas itself. On false, out may be
// partly filled and must not be used.
bool tool_change_depot_t::parse(const char* text, command_t& out) {
    if (!text) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') p++;
    if (!*p) return false;
    out.letter = *p++;
    sint64 x, y, z, id;
    if (!expect_comma(p) || !read_number(p, -32768, 32767, x) || !expect_comma(p) ||
        !read_number(p, -32768, 32767, y) || !expect_comma(p) || !read_number(p, -128, 127, z) ||
        !expect_comma(p) || !read_number(p, 0, 65535, id)) {
        return false;
    }
    out.pos = koord3d((sint16)x, (sint16)y, (sint8)z);
    out.convoy_id = (uint16)id;
    // Tells a command ending in a comma, which has an empty argument, from one without any
    // argument.
    out.has_argument = *p == ',';
    if (out.has_argument) {
        out.argument = p + 1;
    } else if (*p) {
        return false;
    } else {
        out.argument.clear();
    }
    return true;
}

bool tool_change_depot_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_change_depot_t::work(player_t* player, koord3d) {
    return apply(player);
}

const char* tool_change_depot_t::apply(player_t* player) {
    command_t cmd;
    if (!parse(default_param.c_str(), cmd)) {
        dbg->warning(WHO, "malformed depot command '%s'", default_param.c_str());
        return "";
    }
    karte_t* welt = karte_t::world;
    grund_t* gr = welt ? welt->lookup(cmd.pos) : nullptr;
    depot_t* depot = gr ? gr->get_depot() : nullptr;
    if (!depot) {
        dbg->warning(WHO, "no depot found at (%s)", cmd.pos.get_str());
        return "";
    }
    if (!player_t::check_owner(depot->get_owner(), player)) {
        dbg->warning(WHO, "depot at (%s) belongs to another player", cmd.pos.get_str());
        return "";
    }
    const bool local = (flags & WFL_LOCAL) != 0;
    const char* result = run(cmd, depot, player, local);
    // Reached whether run succeeded or refused, so a refused command does not leave the depot
    // waiting.
    depot->clear_command_pending();
    return result;
}

const char* tool_change_depot_t::new_line(const command_t& cmd, depot_t* depot, player_t* player,
                                          bool local) {
    // The line goes to the depot's owner, who need not be the acting player; a depot without an
    // owner cannot have one.
    player_t* owner = depot->get_owner();
    if (!owner) {
        dbg->warning(WHO, "the depot at (%s) has no company for a line", cmd.pos.get_str());
        return "";
    }
    const linehandle_t line = owner->jorlinemgmt.create_line(depot->get_line_type(), owner);
    // A schedule text that cannot be read leaves no line behind.
    if (!cmd.argument.empty() && !line->get_schedule()->sscanf_schedule(cmd.argument.c_str())) {
        owner->jorlinemgmt.delete_line(line);
        dbg->warning(WHO, "no schedule in '%s'", cmd.argument.c_str());
        return "";
    }
    // Windows are found by the depot's address. If the depot's window is closed, the line is still
    // created, but it is neither selected nor opened for editing.
    if (depot_frame_t* win = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)depot))) {
        if (local) {
            // The machine that asked edits the new line's schedule at once.
            karte_t* welt = karte_t::world;
            // The editor opens only if the acting player is also the one active on this machine.
            if (welt && player == welt->get_active_player())
                create_win(new line_management_gui_t(line, owner), w_info, (ptrdiff_t)line.get_rep());
            depot->set_last_selected_line(line);
            win->set_selected_line(line);
            win->apply_line();
        }
        win->update_data();
    }
    // The acting company's line management updates for the new line, when it is open.
    if (player) {
        gui_frame_t* list_win = win_get_magic(magic_line_management_t + player->get_player_nr());
        if (schedule_list_gui_t* list = dynamic_cast<schedule_list_gui_t*>(list_win)) list->update_data(line);
    }
    dbg->message("depot_frame_t::new_line()", "id=%d", (int)line.get_id());
    return nullptr;
}

const char* tool_change_depot_t::run(const command_t& cmd, depot_t* depot, player_t* player, bool local) {
    const char letter = cmd.letter;
    // strchr would also match a zero character, but parse refuses an empty text and so does not
    // deliver one.
    if (!strchr("aiRrsbBcdvl", letter)) {
        dbg->warning(WHO, "unknown depot command '%c'", letter);
        return "";
    }

    // The convoy the command names must stand in this depot and belong to its owner.
    convoihandle_t cnv;
    if (cmd.convoy_id != 0) {
        cnv.set_id(cmd.convoy_id);
        // Appending to a convoy that is gone starts a new one: scripts may hold an old id.
        if (letter == 'a' && !cnv.is_bound()) {
            // The cleared handle leads to the branch further down that creates a convoy.
            cnv = convoihandle_t();
        } else if (!cnv.is_bound() || cnv->get_owner() != depot->get_owner() ||
                   !depot->get_convoy_list().is_contained(cnv)) {
            dbg->warning(WHO, "convoy %u is not in the depot at (%s)", (unsigned)cmd.convoy_id,
                         cmd.pos.get_str());
            return "";
        }
    }
    // The letters left out, a, i, s, B and l, work without a convoy; a and i start one if none is
    // named.
    const bool needs_convoy = strchr("rRbcdv", letter) != nullptr;
    if (needs_convoy && !cnv.is_bound()) {
        dbg->warning(WHO, "depot command '%c' names no convoy", letter);
        return "";
    }

    switch (letter) {
    case 'B':
        depot->start_all_convoys();
        return nullptr;
    case 'b':
        depot->start_convoi(cnv, local);
        return nullptr;
    case 'c':
        // A copy needs a handle of its own, so this is tested before anything is copied.
        if (convoihandle_t::is_exhausted()) {
            if (local) news("Convoi handles exhausted!");
            return "";
        }
        depot->copy_convoi(cnv, local);
        return nullptr;
    case 'd':
    case 'v':
        depot->disassemble_convoi(cnv, letter == 'v');
        return nullptr;
    case 'l':
        return new_line(cmd, depot, player, local);
    case 'r':
    case 'R': {
        const char* p = cmd.argument.c_str();
        sint64 pos = 0;
        if (!cmd.has_argument || !read_number(p, 0, 65535, pos) || *p) {
            dbg->warning(WHO, "no vehicle position in '%s'", cmd.argument.c_str());
            return "";
        }
        const sint64 count = cnv->get_vehicle_count();
        // Checked before the position is used as an index or narrowed to 16 bits.
        if (pos >= count) {
            dbg->warning(WHO, "vehicle %d is past the end of convoy %u", (int)pos, (unsigned)cmd.convoy_id);
            return "";
        }
        // The vehicle with those fixed behind it, up to the first that may run alone.
        sint64 last = pos;
        // The bound is tested first, so the loop stops at the last vehicle. If only vehicle 1 of
        // four has a single fixed trailer, position 1 gives last 2 and both go together.
        while (last + 1 < count && cnv->get_vehikel((uint16)last)->get_desc() &&
               cnv->get_vehikel((uint16)last)->get_desc()->get_trailer_count() == 1) {
            last++;
        }
        // True if nothing would remain: R from the front, or r where the fixed group spans the
        // convoy, such as position 0 and last 2 in a convoy of three. The convoy is then
        // disassembled instead of being emptied one by one.
        const bool whole = pos == 0 && (letter == 'R' || last + 1 == count);
        if (whole) {
            depot->disassemble_convoi(cnv, false);
        } else if (letter == 'r') {
            // The index stays at pos because the vehicles behind move up after each removal. For
            // pos 1 and last 2 this removes at 1 twice.
            for (sint64 i = pos; i <= last; i++) depot->remove_vehicle(cnv, (int)pos);
        } else {
            depot->remove_vehicles_to_end(cnv, (int)pos);
        }
        depot->update_win();
        return nullptr;
    }
    default:
        break;
    }

    // a, i, s: a vehicle kind of the depot's way type.
    const vehicle_desc_t* desc =
        cmd.has_argument ? vehicle_builder_t::get_info(cmd.argument.c_str()) : nullptr;
    // Keeps vehicles of another way type out of the depot, and also covers a missing argument or
    // an unknown name.
    if (!desc || desc->get_waytype() != depot->get_waytype()) {
        dbg->warning(WHO, "no vehicle '%s' for the depot at (%s)", cmd.argument.c_str(), cmd.pos.get_str());
        return "";
    }
    const vector_tpl<const vehicle_desc_t*> group = vehicle_group(desc, letter);
    if (letter == 's') {
        for (const vehicle_desc_t* d : group) {
            // Takes at most one stored vehicle of each kind in the group; kinds the depot does not
            // hold are skipped.
            if (vehicle_t* v = depot->find_oldest_newest(d, false)) depot->sell_vehicle(v);
        }
        depot->update_win();
        return nullptr;
    }

    karte_t* welt = karte_t::world;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    const vehicle_desc_t* first = group[0];
    // Month 0 switches the test off. Otherwise an unavailable vehicle passes only if it is retired
    // and either the settings allow buying obsolete ones or the depot already holds one. One that
    // is not yet introduced is refused.
    if (month != 0 && !first->is_available(month)) {
        const bool may =
            first->is_retired(month) && (welt->get_settings().is_allow_buying_obsolete_vehicles() ||
                                         depot->find_oldest_newest(first, true));
        if (!may) {
            dbg->warning(WHO, "vehicle '%s' is not available", first->get_name());
            return "";
        }
    }
    depot->clear_command_pending();
    if (!cnv.is_bound()) {
        // Tested before add_convoi, which needs a free handle.
        if (convoihandle_t::is_exhausted()) {
            if (local) news("Convoi handles exhausted!");
            return "";
        }
        cnv = depot->add_convoi(local);
        cnv->set_name(first->get_name(), true);
    }
    // The group is added whole or not at all, so fixed vehicles are not separated: three more on a
    // convoy of six need a limit of at least 9.
    if (depot->get_max_convoi_length() >= group.get_count() + cnv->get_vehicle_count()) {
        const bool infront = letter == 'i';
        for (uint32 k = 0; k < group.get_count(); k++) {
            // Inserting at the front reverses the order, so the group is walked backwards. For
            // leader L and vehicle D, D goes in first and L then lands ahead of it, giving L, D.
            const vehicle_desc_t* d = group[infront ? group.get_count() - 1 - k : k];
            vehicle_t* v = depot->find_oldest_newest(d, true);
            // A vehicle standing in the depot is used first; money is spent only if there is none.
            if (!v) v = depot->buy_vehicle(d);
            depot->append_vehicle(cnv, v, infront, local);
        }
    }
    depot->update_win();
    return nullptr;
}
