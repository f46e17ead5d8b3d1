#include "jortool_build_wayobj.h"

#include "dataobj/route.h"
#include "descriptor/way_obj_desc.h"
#include "jordebug.h"
#include "jortool_build_way.h"
#include "jortool_wayremover.h"
#include "jorworld.h"
#include "obj/wayobj.h"

const way_obj_desc_t* tool_build_wayobj_t::default_electric = nullptr;

const way_obj_desc_t* tool_build_wayobj_t::get_desc() const {
    if (const way_obj_desc_t* named = wayobj_t::find_desc(get_default_param())) return named;
    if (default_electric) return default_electric;
    const uint16 month = karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
    return wayobj_t::get_overhead_line(track_wt, month);
}

waytype_t tool_build_wayobj_t::get_waytype() const {
    const way_obj_desc_t* desc = get_desc();
    return desc ? desc->get_waytype() : invalid_wt;
}

uint8 tool_build_wayobj_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                        const koord3d&) {
    error = nullptr;
    if (!tool_intern_koord_to_weg_grund(player, karte_t::world, pos, get_waytype())) {
        dbg->message("tool_build_wayobj_t::is_valid_pos()", "no ground on %s", pos.get_str());
        return 0;
    }
    return 2;
}

const char* tool_build_wayobj_t::do_work(player_t* player, const koord3d& start, const koord3d& end) {
    const way_obj_desc_t* desc = get_desc();
    if (!desc) return "";
    default_electric = desc;
    route_t route;
    const bool found = tool_route_for_waytype(route, player, desc->get_waytype(), start, end);
    dbg->message("tool_build_wayobj_t::do_work()", "route search returned %d", (int)found);
    if (!found || route.get_count() == 0) return "Ways not connected";
    const koord3d_vector_t& tiles = route.get_route();
    for (uint32 i = 0; i < tiles.get_count(); i++) {
        wayobj_t::extend_wayobj(tiles[i], player, tiles.get_ribi(i), desc, !(flags & WFL_CTRL));
    }
    return nullptr;
}
