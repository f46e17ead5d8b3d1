/*
 * Carries out one-letter commands on a convoy. Both init and work call apply, which splits the
 * parameter, checks that the convoy exists and that the player may act on it, and then branches on
 * the letter. A refusal returns false, upon which the caller also ends a depot search that windows
 * may be waiting for. Windows and messages are tied to the local flag, while the change to the
 * convoy itself does not depend on it.
 */
#include "jortool_change_convoi.h"

#include <cstdlib>
#include <cstring>

#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "gui/convoi_info.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorconvoi.h"
#include "jortool_command_reader.h"
#include "jortool_scenario_permission.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorline.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

const char* const WHO = "tool_change_convoi_t::init()";

using jortool_command_reader::read_unsigned;

// A convoy standing in its depot shows its new schedule or line in the depot's window.
void refresh_depot_window(convoihandle_t cnv) {
    if (!cnv.is_bound() || cnv->get_state() != convoi_t::INITIAL || !karte_t::world) return;
    const grund_t* gr = karte_t::world->lookup(cnv->get_home_depot());
    if (depot_t* dep = gr ? gr->get_depot() : nullptr) dep->update_win();
}

bool refuse(const char* why, const char* param) {
    return jortool_command_reader::refuse(WHO, why, param);
}

// A refused depot search never runs: the convoy windows must not keep waiting for it.
void end_refused_search(const char* param) {
    // Looks at the raw text, because apply may have refused it before the id was checked. "d,17"
    // ends the search of convoy 17. Testing the first character first keeps an empty text from
    // being read past its end.
    if (param[0] != 'd' || param[1] != ',') return;
    convoi_info_t::end_route_search((uint16)std::strtoul(param + 2, nullptr, 10));
}

} // namespace

bool tool_change_convoi_t::init(player_t* player) {
    if (!apply(player)) end_refused_search(default_param.c_str());
    return false;
}

const char* tool_change_convoi_t::work(player_t* player, koord3d) {
    if (apply(player)) return nullptr;
    end_refused_search(default_param.c_str());
    return "";
}

bool tool_change_convoi_t::apply(player_t* player) {
    const char* param = default_param.c_str();
    const char* p = param;
    if (!p[0] || p[1] != ',') return refuse("malformed command", param);
    const char letter = p[0];
    p += 2;
    uint32 id = 0;
    // "g,12,abc" gives letter g, id 12 and extra "abc". The limit is the largest 16-bit value, so
    // the cast to the handle's id cuts nothing off.
    if (!read_unsigned(p, 0xFFFFu, id)) return refuse("convoy id missing or too large", param);
    const char* extra = "";
    if (*p == ',') {
        extra = p + 1;
    } else if (*p) {
        return refuse("malformed command", param);
    }
    convoihandle_t cnv;
    cnv.set_id((uint16)id);
    // Id 0 passes the number check but names no convoy.
    if (id == 0 || !cnv.is_bound()) return refuse("no such convoy", param);
    if (!player_t::check_owner(cnv->get_owner(), player)) return refuse("convoy of another company", param);
    const bool local = (flags & WFL_LOCAL) != 0;

    switch (letter) {
    case 'd': {
        const char* msg = cnv->send_to_depot(local);
        // Only the machine that gave the command shows the answer; the others run the same search
        // silently.
        if (local && msg && *msg) create_win(new news_img(msg), w_time_delete, magic_none);
        return true;
    }
    case 'f':
        cnv->open_schedule_window(local && !(flags & WFL_SCRIPT));
        return true;
    case 'g': {
        schedule_t* own = cnv->create_schedule();
        if (!own) return refuse("convoy without vehicles has no schedule", param);
        // The text is read into a copy, so a malformed or forbidden schedule leaves the convoy's
        // own one untouched. The copy belongs to this block until set_schedule accepts it, which
        // is why each refusal below deletes it.
        schedule_t* f = own->copy();
        if (!f->sscanf_schedule(extra)) {
            delete f;
            return refuse("malformed schedule", param);
        }
        if (!scenario_check_schedule(karte_t::world, player, f, local && !(flags & WFL_SCRIPT))) {
            delete f;
            return refuse("the scenario refuses the schedule", param);
        }
        f->finish_editing();
        // False means the schedule was not taken over, so it must be deleted here; after true it
        // must not be touched again.
        if (!cnv->set_schedule(f)) {
            delete f;
            return refuse("convoy is being removed", param);
        }
        refresh_depot_window(cnv);
        return true;
    }
    case 'l': {
        const char* q = extra;
        uint32 line_id = 0, stop = 0;
        if (!read_unsigned(q, 0xFFFFu, line_id)) return refuse("line id missing or too large", param);
        bool has_stop = false;
        if (*q == ',') {
            q++;
            if (!read_unsigned(q, 0xFFFFu, stop)) return refuse("current stop missing or too large", param);
            has_stop = true;
        }
        if (*q) return refuse("malformed line text", param);
        linehandle_t line;
        line.set_id((uint16)line_id);
        if (line_id == 0 || !line.is_bound() || !line->get_schedule()) return refuse("no such line", param);
        if (!player_t::check_owner(line->get_owner(), player))
            return refuse("line of another company", param);
        const schedule_t* own = cnv->create_schedule();
        // Compared before set_line, so a convoy is not put on a line whose schedule is of another
        // type.
        if (!own || own->get_type() != line->get_schedule()->get_type()) {
            dbg->warning(WHO, "types of convoi and line do not match");
            return false;
        }
        cnv->set_line(line);
        schedule_t* s = cnv->get_schedule();
        // The stop is held in 8 bits, so a larger number is capped instead of wrapping: 300
        // becomes 255, not 44. Without a number the line's own current stop is used.
        s->set_current_stop(has_stop ? (uint8)(stop > 255 ? 255 : stop)
                                     : line->get_schedule()->get_current_stop());
        s->finish_editing();
        refresh_depot_window(cnv);
        return true;
    }
    case 'n':
        cnv->set_no_load(!cnv->get_no_load());
        // Withdrawing goes together with not loading (see 'w'), so allowing loading again also
        // calls off the withdrawal.
        if (!cnv->get_no_load()) cnv->set_withdraw(false);
        return true;
    case 'r':
        // Without a convoy behind it changes nothing.
        cnv->uncouple_convoi();
        return true;
    case 's': {
        const char* q = extra;
        uint32 state = 0;
        // The lower bound keeps state 0 from being set by command; the upper one keeps the value
        // inside the state list.
        if (!read_unsigned(q, 0xFFFFu, state) || *q || state < 1 || state >= convoi_t::MAX_STATES)
            return refuse("state outside 1 to 18", param);
        cnv->set_state((uint16)state);
        // The schedule is put into editing along with the state, so that the two agree.
        if (state == convoi_t::EDIT_SCHEDULE && cnv->get_schedule()) cnv->get_schedule()->start_editing();
        return true;
    }
    case 'w': {
        // Withdrawing an empty convoy may remove it at once, so it comes last.
        const bool withdraw = !cnv->get_withdraw();
        cnv->set_no_load(withdraw);
        cnv->set_withdraw(withdraw);
        return true;
    }
    case 'x':
        cnv->remove_on_command();
        return true;
    default:
        return refuse("unknown command", param);
    }
}
