#include "jortool_wayremover.h"

#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/route.h"
#include "descriptor/vehicle_desc.h"
#include "jordebug.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "obj/bruecke.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/vehicle.h"

bool tool_route_for_waytype(route_t& route, player_t* player, waytype_t wt, const koord3d& start,
                            const koord3d& end) {
    karte_t* welt = karte_t::world;
    route.clear();
    if (!welt) return false;
    const waytype_t search = wt == tram_wt ? track_wt : wt;
    if (start == end) {
        const grund_t* gr = welt->lookup(start);
        if (gr && gr->hat_weg(search)) route.append(start);
        return true;
    }
    // The search needs a vehicle of the way type's rules; it never enters the map.
    vehicle_desc_t desc(search, 500, vehicle_desc_t::diesel);
    vehicle_t* driver = vehicle_builder_t::build(start, player, nullptr, &desc);
    driver->set_flag(obj_t::not_on_map);
    route.calc_route(welt, start, end, driver, 0, 0);
    delete driver;
    return route.get_count() >= 2;
}

waytype_t tool_wayremover_t::get_waytype() const {
    const char* p = get_default_param();
    return p && *p ? (waytype_t)std::atoi(p) : invalid_wt;
}

uint8 tool_wayremover_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                      const koord3d&) {
    const grund_t* gr = tool_intern_koord_to_weg_grund(player, karte_t::world, pos, get_waytype());
    if (!gr) {
        dbg->message("tool_wayremover_t::is_valid_pos()", "no ground on %i,%i", pos.x, pos.y);
        error = nullptr;
        return 0;
    }
    if (gr->get_depot()) {
        error = "No suitable ground!";
        return 0;
    }
    error = nullptr;
    return 2;
}

bool tool_wayremover_t::calc_route(route_t& route, player_t* player, const koord3d& start,
                                   const koord3d& end) {
    const karte_t* welt = karte_t::world;
    const waytype_t wt = get_waytype();
    const waytype_t search = wt == tram_wt ? track_wt : wt;
    calc_route_error = nullptr;
    const bool found = tool_route_for_waytype(route, player, wt, start, end);
    dbg->message("tool_wayremover_t::calc_route()", "route with %d tile found", (int)route.get_count());
    if (!found) return false;
    bool ok = true;
    for (uint32 i = 0; ok && i < route.get_count(); i++) {
        const grund_t* gr = welt->lookup(route.get_route()[i]);
        if (!gr || !gr->hat_weg(search)) {
            ok = false;
            break;
        }
        const weg_t* first = gr->get_weg_nr(0);
        const bool check_all =
            !gr->ist_karten_boden() && gr->has_two_ways() && first && first->get_waytype() == search;
        for (uint8 j = 0; ok && j < gr->get_top(); j++) {
            obj_t* obj = gr->obj_bei(j);
            if (!obj || obj->get_typ() == obj_t::leitung || obj->get_typ() == obj_t::pillar) continue;
            if (obj->get_typ() == obj_t::air_vehicle && !static_cast<air_vehicle_t*>(obj)->is_on_ground())
                continue;
            const waytype_t owt = obj->get_waytype();
            bool check = owt == invalid_wt || owt == search || check_all;
            if (obj->get_typ() == obj_t::gebaeude && !(gr->has_two_ways() && !check_all)) check = true;
            if (!check) continue;
            calc_route_error = obj->is_deletable(player);
            if (calc_route_error) ok = false;
        }
    }
    dbg->message("tool_wayremover_t::calc_route()", "route search returned %d", (int)ok);
    return ok;
}

const char* tool_wayremover_t::do_work(player_t* player, const koord3d& start, const koord3d& end) {
    karte_t* welt = karte_t::world;
    const waytype_t wt = get_waytype();
    route_t route;
    if (!calc_route(route, player, start, end)) {
        dbg->message("tool_wayremover_t::do_work()", "no route found");
        return calc_route_error && *calc_route_error ? calc_route_error : "Ways not connected";
    }
    if (route.get_count() == 0) return nullptr;
    bool all_ok = true;
    const koord3d_vector_t& tiles = route.get_route();
    for (uint32 i = 0; i < tiles.get_count(); i++) {
        grund_t* gr = welt->lookup(tiles[i]);
        if (!gr || gr->is_water()) continue;
        if (gr->ist_bruecke()) {
            const auto* br = static_cast<const bruecke_t*>(gr->suche_obj(obj_t::bruecke));
            if (br && br->get_waytype() == wt) {
                if (!bridge_builder_t::is_start_of_bridge(gr)) continue;
                if (const char* err = bridge_builder_t::remove(player, tiles[i], wt)) return err;
                gr = welt->lookup(tiles[i]);
                if (!gr) continue;
            }
        }
        const ribi_t::ribi rem = tiles.get_count() == 1 ? (ribi_t::ribi)ribi_t::none
                                                        : (ribi_t::ribi)(~tiles.get_ribi(i) & ribi_t::all);
        if (gr->ist_karten_boden() || !gr->ist_tunnel()) {
            if (!gr->remove_everything_from_way(player, wt, rem)) all_ok = false;
            continue;
        }
        // An underground tunnel ground goes when its last way went.
        if (!gr->remove_everything_from_way(player, wt, rem)) {
            all_ok = false;
            continue;
        }
        if (gr->hat_weg(wt)) continue;
        if (const weg_t* other = gr->get_weg_nr(0))
            gr->remove_everything_from_way(player, other->get_waytype(), 0);
        gr->obj_loesche_alle(player);
        if (!gr->hat_wege() && gr->obj_count() == 0) {
            welt->access(tiles[i].get_2d())->boden_entfernen(gr);
            delete gr;
        }
    }
    return all_ok ? nullptr : "";
}
