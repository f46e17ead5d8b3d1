/*
 * Applies one sign command: apply reads a position, a value and a final letter, finds the sign or
 * signal on that ground, checks the owner and sets the value. An open window of the same object is
 * then refreshed; the object's address is its window key.
 */
#include "jortool_change_roadsign.h"

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "gui/onewaysign_info.h"
#include "gui/signal_info.h"
#include "jordebug.h"
#include "jortool_command_text.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "obj/roadsign.h"
#include "obj/signal.h"
namespace {
const char* const WHO = "tool_change_roadsign_t::init()";
using text_t = jortool_command_text_t;
} // namespace

bool tool_change_roadsign_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_change_roadsign_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

bool tool_change_roadsign_t::apply(player_t* player) {
    karte_t* welt = karte_t::world;
    const char* p = text_t::skip_blanks(default_param.c_str());
    koord3d pos;
    sint64 value = 0;
    // The reads move p along, so their order is that of the text: "5,6,0,1,r" leaves p at ",r".
    // Testing p[0] and p[1] first keeps p[2] within the string.
    if (!welt || !text_t::read_pos(p, pos) || !text_t::read_field(p, -32768, 32767, value) || p[0] != ',' ||
        (p[1] != 'r' && p[1] != 's') || p[2]) {
        dbg->warning(WHO, "malformed command '%s'", default_param.c_str());
        return false;
    }
    grund_t* gr = welt->lookup(pos);
    if (!gr) return false;
    if (p[1] == 'r') {
        roadsign_t* rs = static_cast<roadsign_t*>(gr->suche_obj(obj_t::roadsign));
        if (!rs || rs->get_typ() != obj_t::roadsign || !player_t::check_owner(rs->get_owner(), player))
            return false;
        // A sign without an intersection has no use for a lane affinity and is refused.
        if (rs->get_intersection() == koord3d::invalid) return false;
        // The value is cut to eight bits: -1 is stored as 255.
        rs->set_lane_affinity((uint8)value);
        if (auto* win = dynamic_cast<onewaysign_info_t*>(win_get_magic((ptrdiff_t)rs))) win->update_data();
        return true;
    }
    signal_t* sig = static_cast<signal_t*>(gr->suche_obj(obj_t::signal));
    if (!sig || !player_t::check_owner(sig->get_owner(), player)) return false;
    sig->set_guide_signal(value != 0);
    if (auto* win = dynamic_cast<signal_info_t*>(win_get_magic((ptrdiff_t)sig))) win->update_data();
    return true;
}
