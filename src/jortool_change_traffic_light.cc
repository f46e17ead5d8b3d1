/*
 * Applies one setting to a traffic light or private-road sign. apply parses the whole text first,
 * then finds the sign and checks its kind and owner, and only then writes the field, so a refusal
 * leaves the sign untouched. An open window of the sign is refreshed last.
 */
#include "jortool_change_traffic_light.h"

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "gui/privatesign_info.h"
#include "gui/trafficlight_info.h"
#include "jordebug.h"
#include "jortool_command_text.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "descriptor/roadsign_desc.h"
#include "obj/roadsign.h"
namespace {
const char* const WHO = "tool_change_traffic_light_t::init()";
using text_t = jortool_command_text_t;
} // namespace

bool tool_change_traffic_light_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_change_traffic_light_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

bool tool_change_traffic_light_t::apply(player_t* player) {
    karte_t* welt = karte_t::world;
    const char* p = text_t::skip_blanks(default_param.c_str());
    koord3d pos;
    sint64 field = 0, value = 0;
    if (!welt || !text_t::read_pos(p, pos) || !text_t::read_field(p, 0, 3, field) ||
        !text_t::read_field(p, -32768, 32767, value) || *p) {
        dbg->warning(WHO, "malformed command '%s'", default_param.c_str());
        return false;
    }
    grund_t* gr = welt->lookup(pos);
    roadsign_t* rs = gr ? static_cast<roadsign_t*>(gr->suche_obj(obj_t::roadsign)) : nullptr;
    // A null desc covers missing ground, a missing sign and a missing descriptor alike, so rs is
    // used below only when it exists.
    const roadsign_desc_t* desc = rs ? rs->get_desc() : nullptr;
    if (!desc || (desc->get_count() <= 4 && !desc->is_private_way()) ||
        !player_t::check_owner(rs->get_owner(), player)) {
        dbg->warning(WHO, "no traffic light of the company at (%s)", pos.get_str());
        return false;
    }
    // Both phases together fit in one 8-bit cycle.
    const uint8 v = (uint8)value;
    switch (field) {
    case 1:
        rs->set_ticks_ns(v);
        // The other phase shrinks only when the sum would pass 256. With v = 200 there is room for
        // 56: a phase of 100 is cut to 56, one of 40 stays.
        if (256 - v < rs->get_ticks_ow()) rs->set_ticks_ow((uint8)(256 - v));
        break;
    case 0:
        rs->set_ticks_ow(v);
        if (256 - v < rs->get_ticks_ns()) rs->set_ticks_ns((uint8)(256 - v));
        break;
    case 2:
        rs->set_ticks_offset(v);
        break;
    default:
        rs->set_open_direction(v);
        break;
    }
    gui_frame_t* win = win_get_magic((ptrdiff_t)rs);
    if (auto* light = dynamic_cast<trafficlight_info_t*>(win)) light->update_data();
    if (auto* priv = dynamic_cast<privatesign_info_t*>(win)) priv->update_data();
    return true;
}
