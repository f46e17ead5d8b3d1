/*
 * Finds the route between the two clicks, checks it and then takes the ways off it tile by tile.
 * Preview and action both go through calc_route, so tiles are marked only where the route check
 * would let the removal start. That check leaves its refusal in calc_route_error, which do_work
 * reads straight afterwards. Trams are searched for as tracks throughout, while the removal calls
 * still get the tram type itself. Grounds that exist only for their way, such as tunnels and
 * elevated ways, are deleted when the way is gone.
 */
#include "jortool_wayremover.h"

#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/route.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "descriptor/vehicle_desc.h"
#include "jordebug.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jortool_electron.h"
#include "jortool_scenario_checker.h"
#include "jorworld.h"
#include "obj/bruecke.h"
#include "obj/leitung2.h"
#include "obj/zeiger.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/vehicle.h"

namespace {

// Takes the power line off gr unless it keeps a direction in rem; a tunnel ground it leaves
// empty goes too (the portal becomes land).
void remove_power_line(player_t* player, grund_t* gr, ribi_t::ribi rem) {
    auto* line = static_cast<leitung_t*>(gr->get_leitung());
    // rem holds the directions to keep, so one shared direction is enough to leave the line
    // standing.
    if (!line || (line->get_ribi() & rem)) return;
    line->cleanup(player);
    gr->delete_obj(line);
    if (!gr->ist_tunnel()) return;
    karte_t* welt = karte_t::world;
    // The position is copied first because the ground is about to be replaced or deleted.
    const koord3d pos = gr->get_pos();
    gr->obj_loesche_alle(player);
    gr->mark_image_dirty();
    if (gr->ist_karten_boden()) {
        grund_t* land = new boden_t(pos, gr->get_grund_hang());
        // A portal is part of the surface, which may not have a hole, so land of the same slope
        // takes its place; its image is worked out once it is on the map.
        welt->access(pos.get_2d())->boden_ersetzen(gr, land);
        land->calc_image();
    } else {
        // The ground leaves its square before it is deleted, so the square never points to freed
        // memory.
        welt->access(pos.get_2d())->boden_entfernen(gr);
        delete gr;
    }
}

} // namespace

bool tool_route_for_waytype(route_t& route, player_t* player, waytype_t wt, const koord3d& start,
                            const koord3d& end, const tool_t* tool, waytype_t vehicle_wt) {
    karte_t* welt = karte_t::world;
    route.clear();
    if (!welt) return false;
    const waytype_t search = wt == tram_wt ? track_wt : wt;
    // One tile needs no search. The result is true even when the tile has no such way, and the
    // route is then empty, so callers must allow for a count of 0.
    if (start == end) {
        const grund_t* gr = welt->lookup(start);
        if (gr && (search == powerline_wt ? gr->get_leitung() != nullptr : gr->hat_weg(search)))
            route.append(start);
        return true;
    }
    // The vehicle's descriptor must outlive the vehicle; neither enters the map.
    vehicle_desc_t desc(vehicle_wt == invalid_wt ? search : vehicle_wt, 500, vehicle_desc_t::diesel);
    test_driver_t* driver;
    if (search == powerline_wt) {
        driver = new electron_t();
    } else {
        vehicle_t* vehicle = vehicle_builder_t::build(start, player, nullptr, &desc);
        vehicle->set_flag(obj_t::not_on_map);
        driver = vehicle;
    }
    // From here on only the pointer that apply returns is used, for the search as well as for the
    // delete.
    driver = scenario_checker_t::apply(driver, player, tool);
    route.calc_route(welt, start, end, driver, 0, 0);
    delete driver;
    // Start and end differ here, so a real route has at least two tiles; the count decides, not
    // what calc_route returns.
    return route.get_count() >= 2;
}

waytype_t tool_wayremover_t::get_waytype() const {
    const char* p = get_default_param();
    return tool_t::waytype_param(p);
}

image_id tool_wayremover_t::get_icon(player_t*) const {
    const char* p = get_default_param();
    // Without a parameter there is no way type to offer; without a world the month is 0.
    if (!p || !*p) return IMG_EMPTY;
    const uint16 month = karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
    return way_builder_t::waytype_available(get_waytype(), month) ? icon : IMG_EMPTY;
}

const char* tool_wayremover_t::get_tooltip(const player_t*) const {
    const char* key = nullptr;
    switch ((int)get_waytype()) {
    case road_wt:
        key = "remove roads";
        break;
    case track_wt:
    case tram_wt:
        key = "remove tracks";
        break;
    case water_wt:
        key = "remove channels";
        break;
    case monorail_wt:
        key = "remove monorails";
        break;
    case maglev_wt:
        key = "remove maglev tracks";
        break;
    case narrowgauge_wt:
        key = "remove narrowgauge tracks";
        break;
    case air_wt:
        key = "remove airstrips";
        break;
    case powerline_wt:
        key = "remove powerlines";
        break;
    default:
        return nullptr;
    }
    return translator::translate(key);
}

// The result is 0 or 2, never the one-click bit, so the first click only sets the start. A missing
// way refuses without a text, a depot or a scenario rule with one.
uint8 tool_wayremover_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                      const koord3d&) {
    error = nullptr;
    karte_t* welt = karte_t::world;
    const grund_t* gr = tool_intern_koord_to_weg_grund(player, welt, pos, get_waytype());
    if (!gr) {
        dbg->message("tool_wayremover_t::is_valid_pos()", "no ground on %i,%i", pos.x, pos.y);
        return 0;
    }
    if (gr->get_depot()) {
        error = "No suitable ground!";
        return 0;
    }
    const scenario_t* scenario = welt->get_scenario();
    if (scenario && scenario->is_scripted()) {
        error = scenario->is_work_allowed_here(player, get_id(), (sint16)get_waytype(), pos);
        if (error) {
            dbg->warning("tool_wayremover_t::is_within_limits()", "%s", error);
            return 0;
        }
    }
    return 2;
}

bool tool_wayremover_t::calc_route(route_t& route, player_t* player, const koord3d& start_pos,
                                   const koord3d& end_pos) {
    const karte_t* welt = karte_t::world;
    const waytype_t wt = get_waytype();
    const waytype_t search = wt == tram_wt ? track_wt : wt;
    const bool found = tool_route_for_waytype(route, player, wt, start_pos, end_pos, this);
    dbg->message("tool_wayremover_t::calc_route()", "route with %d tile found", (int)route.get_count());
    // Cleared after each search, so a route that was not found leaves null and do_work reports
    // unconnected ways instead of an older refusal.
    calc_route_error = nullptr;
    if (!found) return false;
    bool ok = true;
    for (uint32 i = 0; ok && i < route.get_count(); i++) {
        const grund_t* gr = welt->lookup(route.get_route()[i]);
        if (!gr) {
            ok = false;
            break;
        }
        // For power lines only the line itself must be deletable; other objects on the tile do not
        // matter.
        if (search == powerline_wt) {
            obj_t* line = gr->get_leitung();
            calc_route_error = line ? line->is_deletable(player) : nullptr;
            ok = line && !calc_route_error;
            continue;
        }
        if (!gr->hat_weg(search)) {
            ok = false;
            break;
        }
        const weg_t* first = gr->get_weg_nr(0);
        // True off the surface where the searched way is the first of two. do_work may delete such
        // a ground with both ways, so every object on it has to be deletable, not just those of
        // the searched type.
        const bool check_all =
            !gr->ist_karten_boden() && gr->has_two_ways() && first && first->get_waytype() == search;
        for (uint8 j = 0; ok && j < gr->get_top(); j++) {
            obj_t* obj = gr->obj_bei(j);
            // Power lines and pillars do not hinder the removal of a way, nor do aircraft that are
            // merely flying over the tile.
            if (!obj || obj->get_typ() == obj_t::leitung || obj->get_typ() == obj_t::pillar) continue;
            if (obj->get_typ() == obj_t::air_vehicle && !static_cast<air_vehicle_t*>(obj)->is_on_ground())
                continue;
            const waytype_t owt = obj->get_waytype();
            // Objects without a way type and those of the searched type count. On a level crossing
            // where the road is removed, a road vehicle is checked and a train is not.
            bool check = owt == invalid_wt || owt == search || check_all;
            // Buildings count whatever their type, except on a surface tile with two ways, where
            // the type test above decides.
            if (obj->get_typ() == obj_t::gebaeude && !(gr->has_two_ways() && !check_all)) check = true;
            if (!check) continue;
            calc_route_error = obj->is_deletable(player);
            if (calc_route_error) ok = false;
        }
    }
    dbg->message("tool_wayremover_t::calc_route()", "route search returned %d", (int)ok);
    return ok;
}

void tool_wayremover_t::mark_tiles(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    route_t route;
    if (!calc_route(route, player, start_pos, end_pos)) return;
    for (const koord3d& k : route.get_route()) {
        zeiger_t* marker = new zeiger_t(k, nullptr);
        // The preview shows the tool's own cursor image on each tile; add_marker takes over the
        // marker.
        marker->set_image(cursor);
        add_marker(marker);
    }
}

const char* tool_wayremover_t::do_work(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    karte_t* welt = karte_t::world;
    const waytype_t wt = get_waytype();
    route_t route;
    if (!calc_route(route, player, start_pos, end_pos == koord3d::invalid ? start_pos : end_pos)) {
        dbg->message("tool_wayremover_t::do_work()", "no route found");
        // An empty refusal text is replaced too, so the player gets a reason.
        return calc_route_error && *calc_route_error ? calc_route_error : "Ways not connected";
    }
    // An empty route comes from a single tile without the way: nothing to do, and no error.
    if (route.get_count() == 0) return nullptr;
    const koord3d_vector_t& tiles = route.get_route();
    // Every bridge the route removes is checked first, so a refused one leaves all in place.
    for (uint32 i = 0; i < tiles.get_count(); i++) {
        const grund_t* gr = welt->lookup(tiles[i]);
        if (!gr || !gr->ist_bruecke() || !bridge_builder_t::is_start_of_bridge(gr)) continue;
        const auto* br = static_cast<const bruecke_t*>(gr->suche_obj(obj_t::bruecke));
        if (!br || br->get_waytype() != wt) continue;
        if (const char* err = bridge_builder_t::check_removal(player, tiles[i], wt)) return err;
    }
    bool all_ok = true;
    for (uint32 i = 0; i < tiles.get_count(); i++) {
        grund_t* gr = welt->lookup(tiles[i]);
        // Removing a bridge takes its other tiles along, so a later tile of the route may have no
        // ground left.
        if (!gr || gr->is_water()) continue;
        if (gr->ist_bruecke()) {
            const auto* br = static_cast<const bruecke_t*>(gr->suche_obj(obj_t::bruecke));
            if (br && br->get_waytype() == wt) {
                // Tiles between the ends are left alone, as they go with the bridge when the route
                // passes one of its ends.
                if (!bridge_builder_t::is_start_of_bridge(gr)) continue;
                if (const char* err = bridge_builder_t::remove(player, tiles[i], wt)) return err;
                // The removal may have put another ground here, so the old pointer must not be
                // used again.
                gr = welt->lookup(tiles[i]);
                if (!gr) continue;
            }
        }
        // The directions to keep are those the route does not use. On a tile crossed from west to
        // east, north and south are kept, so a branch to the north survives; on an eastern end
        // tile east is kept too. A single tile keeps nothing.
        const ribi_t::ribi rem = tiles.get_count() == 1 ? (ribi_t::ribi)ribi_t::none
                                                        : (ribi_t::ribi)(~tiles.get_ribi(i) & ribi_t::all);
        if (wt == powerline_wt) {
            remove_power_line(player, gr, rem);
            continue;
        }
        // Tunnel and elevated grounds off the surface may vanish with their way; everything else
        // goes through the plain removal below, which leaves the ground in place.
        const bool upper =
            !gr->ist_karten_boden() && (gr->ist_tunnel() || gr->get_typ() == grund_t::monorailboden);
        const weg_t* first = gr->get_weg_nr(0);
        if (!upper || !first || first->get_waytype() != (wt == tram_wt ? track_wt : wt)) {
            // A failure does not stop the loop: the remaining tiles are still cleared, and only
            // the final result tells of it.
            if (!gr->remove_everything_from_way(player, wt, rem)) all_ok = false;
            continue;
        }
        if (!gr->remove_everything_from_way(player, wt, rem)) {
            all_ok = false;
            continue;
        }
        // A side branch kept the way alive, so its ground has to stay.
        if (gr->hat_weg(wt == tram_wt ? track_wt : wt)) continue;
        // The ground is going, so a second way on it goes as well, with no direction kept.
        if (const weg_t* other = gr->get_weg_nr(0))
            gr->remove_everything_from_way(player, other->get_waytype(), 0);
        gr->obj_loesche_alle(player);
        gr->mark_image_dirty();
        if (gr->ist_tunnel() && i > 0 && gr->is_visible()) {
            // The surface at the previous route tile may show the tunnel's mouth, so its image is
            // worked out again.
            if (grund_t* prev = welt->lookup_kartenboden(tiles[i - 1].get_2d())) {
                prev->calc_image();
                prev->set_flag(grund_t::dirty);
            }
        }
        welt->access(tiles[i].get_2d())->boden_entfernen(gr);
        delete gr;
    }
    // The empty text is not null, so the caller sees a failure, but one without a message of its
    // own.
    return all_ok ? nullptr : "";
}
