// The passenger player's road and water work: bus lines, local lines that cover a town's
// houses, dock sites and ferry lines.
#include <cstdlib>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/marker.h"
#include "dataobj/ribi.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/ai_passenger.h"
#include "vehicle/water_vehicle.h"

namespace {

// Distance in squares along the two axes, not the straight line: (2,3) and (5,1) give 3 + 2 = 5.
// The first operand is widened to sint32, so the difference is formed and made positive in that
// type.
uint32 manhattan(koord a, koord b) {
    return (uint32)(std::abs((sint32)a.x - b.x) + std::abs((sint32)a.y - b.y));
}

// Whether the stop has a passenger connection to a dock.
bool connected_to_dock(halthandle_t h) {
    // Only direct connections are looked at: a dock that needs a change at another stop is not
    // found. Handles that are no longer bound are passed over before they are followed. The
    // station type is a set of bits, so a stop that is a dock and something else besides also
    // counts.
    for (const haltestelle_t::connection_t& c : h->get_connections(goods_manager_t::INDEX_PAS)) {
        if (c.halt.is_bound() && (c.halt->get_station_type() & haltestelle_t::dock)) return true;
    }
    return false;
}

} // namespace

// Builds one truck line over the given stops and puts up to anz_vehikel convoys on it, all
// starting at startpos2d. The vehicle is the member road_vehicle, not a parameter. stops must hold
// at least count entries. Without a world, a ground at the start or a positive count nothing is
// created.
void ai_passenger_t::create_bus_transport_vehikel(koord startpos2d, int anz_vehikel, const koord* stops,
                                                  int count, bool do_wait) {
    karte_t* welt = karte_t::world;
    dbg->message("ai_passenger_t::create_bus_transport_vehikel()", "bus at (%i,%i)", startpos2d.x,
                 startpos2d.y);
    const grund_t* start = welt ? welt->lookup_kartenboden(startpos2d) : nullptr;
    if (!start || count <= 0) return;
    truck_schedule_t schedule;
    for (int i = 0; i < count; i++) {
        const grund_t* gr = welt->lookup_kartenboden(stops[i]);
        // A stop without ground is left out of the schedule. With do_wait the second argument is
        // 10 for every stop but the first: three stops get 0, 10 and 10. Without it all of them
        // get 0.
        if (gr) schedule.append(gr, (uint8)(i > 0 && do_wait ? 10 : 0));
    }
    // A convoy that starts on the first stop is already there, so it heads for index 1. One that
    // starts anywhere else goes to index 0 first.
    schedule.set_current_stop(startpos2d == stops[0] && count >= 2 ? 1 : 0);
    schedule.finish_editing();
    const linehandle_t line = jorlinemgmt.create_line(jorline_t::truckline, this, &schedule);
    for (int i = 0; i < anz_vehikel; i++) {
        // The first failure ends the loop, as the next try would use the same vehicle, place and
        // line. Convoys added before it stay on the line.
        if (!add_convoy_on_line(road_vehicle, start->get_pos(), line)) break;
    }
}

namespace {

// Counts, in the square of radius c around k, the squares a passenger stop of player covers
// and the house tiles.
void count_coverage(const karte_t* welt, const player_t* player, koord k, sint16 c, int& covered,
                    int& houses) {
    // Both results are reset here, so the caller need not clear them. The square has (2c + 1) *
    // (2c + 1) places, 25 for c = 2; places off the map are skipped, so a position at the border
    // counts fewer.
    covered = houses = 0;
    for (sint16 dy = (sint16)-c; dy <= c; dy++) {
        for (sint16 dx = (sint16)-c; dx <= c; dx++) {
            const koord q(k.x + dx, k.y + dy);
            const planquadrat_t* pl = welt->access(q);
            if (!pl) continue;
            for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
                const halthandle_t h = pl->get_haltlist()[i];
                if (h.is_bound() && h->get_owner() == player && h->is_enabled(goods_manager_t::passengers)) {
                    covered++;
                    // One matching stop is enough: a square reached by several stops of the player
                    // still counts once.
                    break;
                }
            }
            const grund_t* gr = pl->get_kartenboden();
            // The type of the ground decides alone; the building that stands on it is not looked
            // at.
            if (gr && gr->get_typ() == grund_t::fundament) houses++;
        }
    }
}

} // namespace

// Follows the road net from start, builds stops where houses are poorly covered and appends them
// to the line's schedule. The member marker must be set by the caller, otherwise nothing happens.
// limit is compared with the number of schedule entries, and that includes whatever the caller put
// in first: with the hub appended and a limit of 6, the walk starts with one of the six used.
void ai_passenger_t::walk_city(linehandle_t line, grund_t* start, int limit) {
    karte_t* welt = karte_t::world;
    if (!welt || !start || !marker || !line.is_bound() || !line->get_schedule()) return;
    schedule_t* schedule = line->get_schedule();
    if (schedule->get_count() >= limit) return;
    const sint16 c = (sint16)welt->get_settings().get_station_coverage();
    // Number of squares one stop can cover, the measure for the threshold below. A coverage of 2
    // gives 5 * 5 = 25.
    const int area = (2 * c + 1) * (2 * c + 1);
    const uint16 month = welt->get_timeline_year_month();

    // The walk is depth first: each frame is a ground and the next direction to look at.
    struct frame_t {
        grund_t* gr;
        // Index into ribi_t::nsew; 4 means that all directions have been looked at and the frame
        // can go.
        uint8 next;
    };
    // The open grounds are kept in this vector rather than in nested calls, so a long road cannot
    // use up the call stack.
    vector_tpl<frame_t> stack;
    stack.append(frame_t{start, 0});
    while (!stack.empty()) {
        // f refers to an element of the stack, so it must not be used after a pop_back or an
        // append. Each of these is the last thing done in its pass of the loop.
        frame_t& f = stack.back();
        if (f.next == 4) {
            stack.pop_back();
            continue;
        }
        // The direction is advanced before any test, so each continue below moves on to the next
        // one and the loop is bound to end.
        const ribi_t::ribi dir = ribi_t::nsew[f.next++];
        if (!(f.gr->get_weg_ribi(road_wt) & dir)) continue;
        grund_t* to = nullptr;
        // Marked grounds have been judged already. Without this test a ring road would be walked
        // round for ever.
        if (!f.gr->get_neighbour(to, road_wt, dir) || !to || marker->is_marked(to)) continue;
        if (const obj_t* first = to->obj_bei(0)) {
            // Only the first object on the ground is asked for its owner. A ground refused here is
            // not marked.
            if (!check_owner(first->get_owner(), this)) continue;
        }
        // Marked before it is judged, so a ground is tested for a stop once, whatever the result
        // and however many roads lead to it.
        marker->mark(to);
        const ribi_t::ribi r = to->get_weg_ribi(road_wt);
        // Only dead ends and straight pieces come into question for a stop. Bends and junctions
        // skip the count and the walk simply goes on through them.
        if (ribi_t::is_single(r) || ribi_t::is_straight(r)) {
            int covered = 0, houses = 0;
            count_coverage(welt, this, to->get_pos().get_2d(), c, covered, houses);
            // With a coverage of 2 the area is 25 and a third of it 8, so a stop is built where at
            // most 7 squares are covered and at least 3 house tiles lie in reach.
            if (covered < area / 3 && houses > 2) {
                const building_desc_t* bs = hausbauer_t::get_random_station(
                    building_desc_t::generic_stop, road_wt, month, haltestelle_t::PAX);
                if (bs &&
                    call_general_tool(tool_t::TOOL_BUILD_STATION, to->get_pos().get_2d(), bs->get_name())) {
                    // Appended only after the tool has reported success, so the line is not sent
                    // to a place without a stop.
                    schedule->append(to, 0);
                }
            } else if (houses == 0) {
                // No houses here: the walk from this ground ends.
                stack.pop_back();
                // The frame removed is that of the ground the step came from, so its remaining
                // directions are dropped as well; the houseless ground itself was never pushed.
                continue;
            }
        }
        if (schedule->get_count() < limit) stack.append(frame_t{to, 0});
    }
}

// Creates a line with the hub as its first entry, lets walk_city add the stops and then puts one
// convoy on it. A full convoy table is checked first, before a line or a stop is made.
void ai_passenger_t::cover_city_with_bus_route(koord start_pos, int number_of_stops) {
    karte_t* welt = karte_t::world;
    if (!welt || convoihandle_t::is_exhausted()) return;
    grund_t* gr = welt->lookup_kartenboden(start_pos);
    // A hub off the road (a dock, an airport) starts no bus line: its ground would be refused
    // by the schedule, whose message window would open on the human player's screen.
    if (!gr || !gr->hat_weg(road_wt)) return;
    // walk_city reads the marker through this member. It is set only for the length of this call;
    // every path from here on reaches the reset at the end.
    marker = &marker_t::instance(welt->get_size().x, welt->get_size().y);
    const linehandle_t line = jorlinemgmt.create_line(jorline_t::truckline, this);
    line->get_schedule()->append(gr, 0);
    walk_city(line, gr, number_of_stops);
    line->get_schedule()->finish_editing();
    // Replaces the member road_vehicle, which create_bus_transport_vehikel also uses.
    road_vehicle = usable_vehicle(vehikel_search(road_wt, 1, 50, goods_manager_t::passengers, false));
    // A single entry means that the walk added no stop to the hub, so there is nowhere to drive
    // and the line is removed again. A line with stops but no usable vehicle is kept without a
    // convoy.
    if (line->get_schedule()->get_count() < 2) {
        jorlinemgmt.delete_line(line);
    } else if (road_vehicle) {
        add_convoy_on_line(road_vehicle, gr->get_pos(), line);
    }
    marker = nullptr;
}

// The search order lies in nearest_site_around_town; the lambda only says whether one square will
// do. The caller takes koord::invalid as no site found.
koord ai_passenger_t::find_harbour_pos(karte_t* welt, const stadt_t* s) {
    return nearest_site_around_town(welt, s, [welt](koord k) {
        const grund_t* gr = welt->lookup_kartenboden(k);
        // The shore square must be natural ground at exactly the water height of its place.
        if (!gr || !gr->ist_natur() || gr->get_hoehe() != welt->get_water_hgt(k)) return false;
        const slope_t::type sl = gr->get_grund_hang();
        if (!slope_t::is_way(sl)) return false;
        // o is the step from the shore to its land side. For a shore at (10,10) and o = (0,1), the
        // water must be at (10,9) and (10,8) and the land at (10,11).
        const koord o = koord::from_hang[sl];
        // Open water: two squares of water in front of the shore, away from the land.
        if (o == koord(0, 0) || !welt->is_water(k - o, koord(1, 1)) ||
            !welt->is_water(k - o - o, koord(1, 1))) {
            return false;
        }
        // The square behind the shore has to be free nature too, because the bus stop that feeds
        // the dock is built there.
        const grund_t* land = welt->lookup_kartenboden(k + o);
        return land && land->ist_natur();
    });
}

namespace {

// The harbour side of a ferry line: the dock if there is one, its site, and the bus hub to feed it.
struct ferry_end_t {
    // Bound from the start when an existing dock is reused; otherwise filled in after the dock has
    // been built.
    halthandle_t dock;
    // The square of the dock. The land and the water square of this end are derived from it and
    // its slope.
    koord harbour = koord::invalid;
    halthandle_t hub;
    // Stays null when the target is an existing stop on the water; such an end gets no road, no
    // hub and no buses.
    const stadt_t* city = nullptr;
};

} // namespace

// Goes from checks to building: find both ends, test that a ship can sail between them, lay the
// roads, build the missing docks and hubs, then create the ferry line and the feeder buses. The
// result is true only when the end is reached. A false after building has begun leaves the roads
// and stops already made in place.
bool ai_passenger_t::create_water_transport_vehikel(const stadt_t* start_city, koord target_pos) {
    karte_t* welt = karte_t::world;
    if (!welt || !start_city) return false;
    const vehicle_desc_t* ferry =
        usable_vehicle(vehikel_search(water_wt, 10, 40, goods_manager_t::passengers, false));
    if (!ferry || convoihandle_t::is_exhausted()) return false;
    const grund_t* target = welt->lookup_kartenboden(target_pos);
    if (!target) return false;
    ferry_end_t ends[2];
    ends[0].city = start_city;
    halthandle_t end_halt;
    // The target may be a town hall, which stands for its town, or a stop on the water, which is
    // used as it is. Everything else is refused.
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(target->suche_obj(obj_t::gebaeude));
    if (gb && gb->is_townhall()) {
        ends[1].city = gb->get_stadt();
        if (!ends[1].city) return false;
    } else if (target->is_halt() && target->is_water()) {
        end_halt = target->get_halt();
    } else {
        return false;
    }
    for (int i = 0; i < 2; i++) {
        ferry_end_t& e = ends[i];
        const halthandle_t h = e.city ? get_our_hub(e.city) : end_halt;
        if (h.is_bound() && (h->get_station_type() & haltestelle_t::dock)) {
            e.harbour = h->get_basis_pos();
            // A bound dock makes the road loop and the building loop below pass over this end.
            e.dock = h;
        } else {
            if (h.is_bound()) {
                // A town already served by a ferry gets no second one from here.
                if (connected_to_dock(h)) return false;
                e.hub = h;
            }
            if (e.city) e.harbour = find_harbour_pos(welt, e.city);
        }
        // Also catches a water stop that is no dock: it has no town, so no harbour was searched
        // for it.
        if (e.harbour == koord::invalid) return false;
    }
    searching("ai_passenger_t::create_water_transport_vehikel()");

    // The water in front of each harbour, and whether a ship can go between them.
    koord land[2], water[2];
    for (int i = 0; i < 2; i++) {
        const grund_t* gr = welt->lookup_kartenboden(ends[i].harbour);
        if (!gr) return false;
        const koord o = koord::from_hang[gr->get_grund_hang()];
        // The same step as in find_harbour_pos: a harbour at (10,10) with o = (0,1) has its land
        // at (10,11) and its water at (10,9).
        land[i] = ends[i].harbour + o;
        water[i] = ends[i].harbour - o;
        if (!welt->is_within_limits(water[i]) || !welt->is_within_limits(land[i])) return false;
    }
    {
        // A throwaway ship for the route search. The descriptor is declared before the ship that
        // is given its address, so it outlives it.
        vehicle_desc_t test_desc(water_wt, 500, vehicle_desc_t::diesel);
        const koord3d from(water[0], welt->get_water_hgt(water[0]));
        const koord3d to(water[1], welt->get_water_hgt(water[1]));
        water_vehicle_t test_ship(from, &test_desc, this, nullptr);
        // The ship was never placed on a ground; the flag says so before it is destroyed at the
        // end of the block.
        test_ship.set_flag(obj_t::not_on_map);
        route_t r;
        // Tested before the first road or dock is paid for, since harbours on separate waters
        // would make them useless.
        if (r.calc_route(welt, to, from, &test_ship, 0, 0) == route_t::no_route) return false;
    }
    searching("ai_passenger_t::create_water_transport_vehikel()");

    const uint16 month = welt->get_timeline_year_month();
    const way_desc_t* road = way_builder_t::weg_search(road_wt, 25, month, type_flat);
    // A missing bus stop or road is no reason to give up here. Both are tested only where
    // something must be built, so two existing docks can be linked without them.
    const building_desc_t* bus_stop =
        hausbauer_t::get_random_station(building_desc_t::generic_stop, road_wt, month, haltestelle_t::PAX);
    // Road links of the new docks to their town hubs.
    for (int i = 0; i < 2; i++) {
        if (ends[i].dock.is_bound() || !ends[i].city) continue;
        const koord hub = find_place_for_hub(ends[i].city);
        if (hub == koord::invalid || !road) return false;
        // The hub would stand on the land square beside the dock, so no road is needed.
        if (hub == land[i]) continue;
        way_builder_t b(this);
        b.init_builder(way_builder_t::strasse, road,
                       tunnel_builder_t::get_tunnel_desc(
                           road_wt, road_vehicle ? road_vehicle->get_topspeed() : 0, month),
                       nullptr);
        b.set_keep_existing_faster_ways(true);
        b.set_keep_city_roads(true);
        b.set_maximum(10000);
        const grund_t* a = welt->lookup_kartenboden(land[i]);
        const grund_t* z = welt->lookup_kartenboden(hub);
        if (!a || !z) return false;
        b.calc_route(a->get_pos(), z->get_pos());
        // A result of fewer than three squares ends the attempt before this road is built.
        if (b.get_count() < 3) return false;
        b.build();
    }
    // The new docks: a bus stop on the land beside the harbour, then the dock building.
    for (int i = 0; i < 2; i++) {
        ferry_end_t& e = ends[i];
        if (e.dock.is_bound()) continue;
        if (!bus_stop || !call_general_tool(tool_t::TOOL_BUILD_STATION, land[i], bus_stop->get_name()))
            return false;
        if (halthandle_t h = get_halt(land[i]); h.is_bound()) {
            // The array returned by create_name is released here with delete[], after set_name has
            // used it.
            char* name = h->create_name(land[i], "Dock");
            h->set_name(name);
            delete[] name;
        }
        clean_marker(e.harbour, koord(0, 0));
        // A pak set with flat docks only gets one on the water in front of the harbour.
        const building_desc_t* dock =
            hausbauer_t::get_random_station(building_desc_t::dock, water_wt, month, 0);
        koord dock_at = e.harbour;
        if (!dock) {
            dock = hausbauer_t::get_random_station(building_desc_t::flat_dock, water_wt, month, 0);
            dock_at = water[i];
        }
        if (dock) call_general_tool(tool_t::TOOL_BUILD_STATION, dock_at, dock->get_name());
        const grund_t* gr = welt->lookup_kartenboden(e.harbour);
        // The dock is taken from the ground, not from the result of the tool: first from the
        // harbour square, then from the place where it was built, which is the water square for a
        // flat dock.
        e.dock = gr ? gr->get_halt() : halthandle_t();
        if (!e.dock.is_bound() && (gr = welt->lookup_kartenboden(dock_at)) != nullptr)
            e.dock = gr->get_halt();
        // Without a dock on the harbour no ferry can stop there.
        if (!e.dock.is_bound()) return false;
        if (e.city && !get_our_hub(e.city).is_bound()) {
            const koord place = find_place_for_hub(e.city);
            if (place == koord::invalid || !bus_stop ||
                !call_general_tool(tool_t::TOOL_BUILD_STATION, place, bus_stop->get_name())) {
                return false;
            }
        }
        // Asked again because a stop built just above may now be the town's hub.
        if (!e.hub.is_bound() && e.city) e.hub = get_our_hub(e.city);
        // No hub could be had for the town: the dock stays unserved by buses.
        if (e.city && !e.hub.is_bound()) return false;
    }

    // The ferry stops: the water square the dock covers first that lies nearest the far end.
    const sint16 c = (sint16)welt->get_settings().get_station_coverage();
    koord ferry_stop[2];
    for (int i = 0; i < 2; i++) {
        const koord far = ends[1 - i].harbour;
        // The square straight in front is the fallback. Others must be strictly nearer, so among
        // equals the first one found is kept. With the far harbour at (30,9), water at (10,9)
        // starts with 20, and a covered water square at (12,9) wins with 18.
        ferry_stop[i] = water[i];
        uint32 best = manhattan(water[i], far);
        for (sint16 dy = (sint16)-c; dy <= c; dy++) {
            for (sint16 dx = (sint16)-c; dx <= c; dx++) {
                const koord k(water[i].x + dx, water[i].y + dy);
                const grund_t* gr = welt->lookup_kartenboden(k);
                const planquadrat_t* pl = welt->access(k);
                // The dock must be first in the square's stop list, and squares that are
                // themselves part of a stop are left out. pl is followed only after gr has shown
                // that the square exists.
                if (!gr || !gr->is_water() || gr->is_halt() || pl->get_haltlist_count() == 0 ||
                    pl->get_haltlist()[0] != ends[i].dock) {
                    continue;
                }
                if (manhattan(k, far) < best) {
                    best = manhattan(k, far);
                    ferry_stop[i] = k;
                }
            }
        }
    }
    ship_schedule_t schedule;
    const grund_t* a = welt->lookup_kartenboden(ferry_stop[0]);
    const grund_t* z = welt->lookup_kartenboden(ferry_stop[1]);
    if (!a || !z) return false;
    schedule.append(a, 0);
    schedule.append(z, 90);
    // The ferry is placed on the first stop, index 0, so its first trip goes to index 1.
    schedule.set_current_stop(1);
    schedule.finish_editing();
    const linehandle_t line = jorlinemgmt.create_line(jorline_t::shipline, this, &schedule);
    add_convoy_on_line(ferry, a->get_pos(), line);

    for (int i = 0; i < 2; i++) {
        const ferry_end_t& e = ends[i];
        // An end whose dock existed before has no hub set here and gets no new buses. A hub that
        // is the dock itself needs none.
        if (e.hub.is_bound() && e.hub != e.dock) {
            const koord stops[2] = {land[i], e.hub->get_basis_pos()};
            // The bus starts at the hub, the second stop, so create_bus_transport_vehikel sends it
            // to the land stop first.
            create_bus_transport_vehikel(e.hub->get_basis_pos(), 1, stops, 2, false);
        }
    }
    return true;
}
