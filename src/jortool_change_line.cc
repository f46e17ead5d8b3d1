/*
 * Carries out one line command per call. apply takes the letter and line id off the default
 * parameter, turns the id into a line handle and refuses a missing or foreign line before the
 * switch, so the cases that need a line can use it unchecked. Each case reads its own arguments
 * from the rest of the text and must find them valid before a change is kept. init and work differ
 * only in how they report the result. trim_lines and unite_convoys do the bulk work of 't' and 'u'
 * and need no command text.
 */
#include "jortool_change_line.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "descriptor/vehicle_desc.h"
#include "gui/jorwin.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_gui.h"
#include "gui/schedule_list.h"
#include "jorconvoi.h"
#include "jortool_command_reader.h"
#include "jortool_command_text.h"
#include "jortool_scenario_permission.h"
#include "jordebug.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

namespace {

const char* const WHO = "tool_change_line_t::init()";

using jortool_command_reader::read_unsigned;

bool refuse(const char* why, const char* param) {
    return jortool_command_reader::refuse(WHO, why, param);
}

// Adds up the capacities in the vehicle descriptors; a vehicle without a descriptor counts as
// nothing. trim_lines weighs the convoys of a line with it.
sint64 convoy_capacity(convoihandle_t cnv) {
    sint64 k = 0;
    for (uint16 i = 0; i < cnv->get_vehicle_count(); i++) {
        const vehicle_t* v = cnv->get_vehikel(i);
        if (v && v->get_desc()) k += v->get_desc()->get_capacity();
    }
    return k;
}

// Agrees with schedule_t::matches: equal schedules have equal sequences of entries that are not
// depots, so they hash alike.
uint64 schedule_hash(karte_t* welt, const schedule_t* s) {
    // Multiplying after each entry makes the order count: A,B and B,A normally differ. Only
    // positions enter the hash, and different schedules may still collide, so unite_convoys
    // confirms a candidate with matches.
    uint64 h = 1469598103934665603ull;
    for (uint8 i = 0; i < s->get_count(); i++) {
        const koord3d& k = s->get_entry(i).pos;
        const grund_t* gr = welt->lookup(k);
        if (gr && gr->get_depot()) continue;
        // z takes bits 0 to 7, y bits 8 to 23 and x bits 24 to 39: (2,3,1) gives 33554432 + 768 +
        // 1 = 33555201. The unsigned casts keep a negative coordinate from spreading its sign bits
        // over the other fields.
        const uint64 v = ((uint64)(uint16)k.x << 24) ^ ((uint64)(uint16)k.y << 8) ^ (uint8)k.z;
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

// The player's line management window shows the line, when it is open.
void show_in_line_management(player_t* player, linehandle_t line) {
    gui_frame_t* w = win_get_magic(magic_line_management_t + player->get_player_nr());
    if (schedule_list_gui_t* list = dynamic_cast<schedule_list_gui_t*>(w)) list->show_lineinfo(line);
}

// A line made from a schedule editor shows in the line management; made elsewhere, its own
// schedule editor opens too.
void show_new_line(player_t* player, linehandle_t line, bool from_editor) {
    show_in_line_management(player, line);
    if (from_editor) return;
    create_win(new line_management_gui_t(line, player), w_info, (ptrdiff_t)line.get_rep());
}

} // namespace

bool tool_change_line_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_change_line_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

uint32 tool_change_line_t::trim_lines(player_t* player, int type, uint32 percent) {
    if (!player || percent == 0) return 0;
    vector_tpl<linehandle_t> lines;
    player->jorlinemgmt.get_lines(type, &lines);
    uint32 removed_total = 0;
    for (linehandle_t line : lines) {
        if (!line.is_bound() || line->get_linetype() != type) continue;
        const uint32 n = line->count_convoys();
        // One or two convoys are already the minimum: (1 + 2) / 2 = 1 and (2 + 2) / 2 = 2.
        if (n <= 2) continue;
        sint64 c = 0, l = 0;
        for (int m = 0; m < 6; m++) {
            c += line->get_finance_history(m, LINE_CAPACITY);
            l += line->get_finance_history(m, LINE_TRANSPORTED_GOODS);
        }
        // Testing c first keeps the division from hitting zero when nothing was offered. The share
        // is a whole percentage: 50 carried of 1000 offered is 5, so the line is trimmed at a
        // limit of 10 and left alone at 5.
        if (c <= 0 || l * 100 / c >= (sint64)percent) continue;
        // A copy: convoys standing in a depot leave the line at once.
        const vector_tpl<convoihandle_t> convoys = line->get_convoys();
        sint64 k = 0;
        for (convoihandle_t cnv : convoys) k += convoy_capacity(cnv);
        // The capacity that would bring the load up to percent if the goods stayed the same. With
        // l = 50, c = 1000, k = 400 and percent = 10 this is 20000000 / 100000 = 200, half of the
        // present capacity.
        const sint64 goal = l * 1000 * k / (c * (sint64)percent * 10);
        // With five convoys at least three stay, with six at least four, however low the goal is.
        const uint32 keep = (n + 2) / 2;
        uint32 left = n;
        // The first pass runs from the end of the list and takes only convoys in INITIAL or in a
        // state after WAITING_FOR_CLEARANCE, so it depends on the order of the states enum.
        // Testing i before lowering it lets the unsigned index reach 0 without wrapping.
        for (uint32 i = convoys.get_count(); i-- > 0 && left > keep && k > goal;) {
            convoihandle_t cnv = convoys[i];
            if (!cnv.is_bound()) continue;
            const convoi_t::states st = cnv->get_state();
            if (st != convoi_t::INITIAL && st <= convoi_t::WAITING_FOR_CLEARANCE) continue;
            // The capacity is read before self_destruct, while the convoy is certain to exist.
            k -= convoy_capacity(cnv);
            cnv->self_destruct();
            left--;
        }
        // If the first pass did not reach the goal, the other convoys follow from the front. Those
        // already gone or marked SELF_DESTRUCT are passed over, so none is subtracted twice.
        for (uint32 i = 0; i < convoys.get_count() && left > keep && k > goal; i++) {
            convoihandle_t cnv = convoys[i];
            if (!cnv.is_bound() || cnv->get_state() == convoi_t::SELF_DESTRUCT) continue;
            k -= convoy_capacity(cnv);
            cnv->self_destruct();
            left--;
        }
        if (left < n) {
            dbg->message("tool_change_line_t::init", "trim line %s: Reduced from %d to %d convois",
                         line->get_name(), (int)n, (int)left);
            removed_total += n - left;
        }
    }
    return removed_total;
}

uint32 tool_change_line_t::unite_convoys(player_t* player) {
    karte_t* welt = karte_t::world;
    if (!player || !welt) return 0;
    std::vector<std::vector<convoihandle_t>> groups;
    // Maps a schedule hash to indices into groups. Indices stay valid when groups grows and moves
    // its elements, which pointers would not.
    std::unordered_map<uint64, std::vector<uint32>> buckets;
    // All convoys are sorted into groups before the first line is made, so giving convoys a line
    // cannot disturb this loop or its test for lineless ones.
    for (convoihandle_t cnv : welt->convoys()) {
        if (!cnv.is_bound() || cnv->get_owner() != player || cnv->get_line().is_bound()) continue;
        const schedule_t* s = cnv->get_schedule();
        // An empty schedule matches nothing.
        if (!s || s->empty()) continue;
        std::vector<uint32>& bucket = buckets[schedule_hash(welt, s)];
        bool joined = false;
        for (uint32 g : bucket) {
            // One matching member is enough to join a group, and the first group found wins.
            for (convoihandle_t member : groups[g]) {
                if (member->get_schedule()->matches(welt, s)) {
                    groups[g].push_back(cnv);
                    joined = true;
                    break;
                }
            }
            if (joined) break;
        }
        if (!joined) {
            bucket.push_back((uint32)groups.size());
            groups.push_back({cnv});
        }
    }
    uint32 made = 0;
    for (const std::vector<convoihandle_t>& g : groups) {
        // A convoy without a partner stays lineless.
        if (g.size() < 2) continue;
        // The first convoy's schedule supplies both the type and the contents of the new line. A
        // group whose type is not a concrete line type is left as it was.
        schedule_t* first = g[0]->get_schedule();
        const int type = (int)first->get_type();
        if (type <= jorline_t::line || type >= jorline_t::MAX_LINE_TYPE) continue;
        linehandle_t line = player->jorlinemgmt.create_line(type, player, first);
        for (convoihandle_t cnv : g) {
            line->add_convoy(cnv);
            cnv->set_line(line);
        }
        made++;
    }
    return made;
}

bool tool_change_line_t::apply(player_t* player) {
    const char* param = default_param.c_str();
    const char* p = param;
    while (*p >= 1 && *p <= 32) p++;
    const char letter = *p;
    const char* comma = letter ? strchr(p, ',') : nullptr;
    if (!comma || !comma[1]) {
        dbg->warning(WHO, "too short command \"%s\"", param);
        return false;
    }
    p = comma + 1;
    uint32 id = 0;
    if (!read_unsigned(p, 0xFFFFu, id)) return refuse("line id missing or too large", param);
    if (*p && *p != ',') return refuse("malformed line id", param);
    const char* args = *p == ',' ? p + 1 : "";
    linehandle_t line;
    line.set_id((uint16)id);
    // Id 0 stands for no line, so "u,0" is a complete command. If 'c', 't' or 'u' does name an
    // existing line, the ownership check below still applies to it.
    const bool exists = id != 0 && line.is_bound();
    if (!exists && letter != 'c' && letter != 't' && letter != 'u') return refuse("no such line", param);
    if (exists && !player_t::check_owner(line->get_owner(), player))
        return refuse("line of another company", param);
    // True only for a command given on this machine by hand; it decides whether windows open and
    // is passed on to the scenario check.
    const bool local = (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT);

    switch (letter) {
    case 'c': {
        const char* q = args;
        uint32 type = 0;
        if (!player || !read_unsigned(q, jorline_t::MAX_LINE_TYPE, type) || type == jorline_t::line ||
            type >= jorline_t::MAX_LINE_TYPE || *q != ',')
            return refuse("unknown line type", param);
        q++;
        // The number of the issuing machine's schedule editor (0: none); others ignore it.
        uint32 editor = 0;
        if (!read_unsigned(q, 0xFFFFFFu, editor) || *q != ',') return refuse("window number missing", param);
        // The line is made first because its own schedule object has to parse the text. Each
        // refusal after this point must therefore delete the line again, or an unfinished one
        // would remain.
        linehandle_t made = player->jorlinemgmt.create_line((int)type, player);
        if (!made->get_schedule()->sscanf_schedule(q + 1)) {
            player->jorlinemgmt.delete_line(made);
            return refuse("malformed schedule", param);
        }
        if (!scenario_check_schedule(karte_t::world, player, made->get_schedule(), local)) {
            player->jorlinemgmt.delete_line(made);
            return refuse("the scenario refuses the schedule", param);
        }
        made->get_schedule()->finish_editing();
        if (local) {
            schedule_gui_t* editor_window = schedule_gui_t::find_open(editor);
            if (editor_window) editor_window->init_line_selector();
            show_new_line(player, made, editor_window != nullptr);
        }
        return true;
    }
    case 'd':
        if (line->count_convoys() != 0) return refuse("line still has convoys", param);
        // The window is found by the handle's rep, the same key show_new_line opens it under, so
        // it is closed while the line still exists.
        destroy_win((ptrdiff_t)line.get_rep());
        line->get_owner()->jorlinemgmt.delete_line(line);
        return true;
    case 'g': {
        // The text is parsed into a copy, so a refusal leaves the line's schedule as it was. The
        // copy is deleted on refusal and handed to the line on success.
        schedule_t* f = line->get_schedule()->copy();
        if (!f->sscanf_schedule(args)) {
            delete f;
            return refuse("malformed schedule", param);
        }
        if (!scenario_check_schedule(karte_t::world, player, f, local)) {
            delete f;
            return refuse("the scenario refuses the schedule", param);
        }
        f->finish_editing();
        line->set_schedule(f);
        line->get_owner()->jorlinemgmt.update_line(line);
        return true;
    }
    case 't': {
        const char* q = args;
        // The percentage may be left out: "t,0,2" trims type 2 at 10 percent, "t,0,2,25" at 25.
        // Zero is accepted but trims nothing.
        uint32 type = 0, percent = 10;
        if (!player || !read_unsigned(q, jorline_t::MAX_LINE_TYPE, type) || type >= jorline_t::MAX_LINE_TYPE)
            return refuse("unknown line type", param);
        if (*q == ',') {
            q++;
            if (!read_unsigned(q, 0xFFFFu, percent)) return refuse("malformed percentage", param);
        }
        if (*q) return refuse("malformed trim command", param);
        trim_lines(player, (int)type, percent);
        return true;
    }
    case 'u':
        if (!player) return refuse("no company", param);
        unite_convoys(player);
        return true;
    case 'w': {
        const char* q = args;
        uint32 v = 0;
        // The upper limit of 1 rejects larger numbers, and the test of *q rejects trailing text.
        if (!read_unsigned(q, 1, v) || *q) return refuse("withdraw flag is not 0 or 1", param);
        line->set_withdraw(v != 0);
        return true;
    }
    default:
        return refuse("unknown command", param);
    }
}
