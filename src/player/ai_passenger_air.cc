// The passenger player's airports: a 3 x 3 site near a town, a small airport with crossing
// taxiways, a runway along one side, stands and a bus stop joined by road to the town, and
// an air line with bus feeders.
#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "dataobj/schedule.h"
#include "descriptor/building_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/ai_passenger.h"

namespace {

uint32 manhattan(koord a, koord b) {
    return (uint32)(std::abs((sint32)a.x - b.x) + std::abs((sint32)a.y - b.y));
}

// The stop's airport among itself and its passenger connections, else unbound.
halthandle_t airport_of(halthandle_t h) {
    // The stop itself wins over its connections; otherwise the first passenger connection with an
    // airstop is taken, so a hub whose feeder already reaches an airport leads to that airport. An
    // unbound handle yields an unbound result.
    if (!h.is_bound()) return halthandle_t();
    if (h->get_station_type() & haltestelle_t::airstop) return h;
    for (const haltestelle_t::connection_t& c : h->get_connections(goods_manager_t::INDEX_PAS)) {
        if (c.halt.is_bound() && (c.halt->get_station_type() & haltestelle_t::airstop)) return c.halt;
    }
    return halthandle_t();
}

} // namespace

// Each candidate k is tested as the corner of a 3 x 3 square in any climate. The search's map
// margins agree with the limits that build_airport checks again.
koord find_airport_pos(karte_t* welt, const stadt_t* s) {
    return nearest_site_around_town(
        welt, s, [welt](koord k) { return welt->square_is_free(k, 3, 3, nullptr, ALL_CLIMATES); });
}

// Visits the four arms of the taxiway cross and then its centre. The corners are left out because
// build_airport calls this only while no runway exists: a runway that fails is refused before
// anything of it is built.
void ai_passenger_t::remove_airport_ways(koord centre) const {
    karte_t* welt = karte_t::world;
    player_t* me = const_cast<ai_passenger_t*>(this);
    for (koord d : {koord(0, -1), koord(0, 1), koord(-1, 0), koord(1, 0)}) {
        if (grund_t* gr = welt->lookup_kartenboden(centre + d))
            gr->remove_everything_from_way(me, air_wt, ribi_t::none);
    }
    if (grund_t* gr = welt->lookup_kartenboden(centre))
        gr->remove_everything_from_way(me, air_wt, ribi_t::all);
}

// Mirroring changes the starting corner, not the nine tiles. With pos (10,40) and lo (20,30) the x
// test holds and the y test does not: the result is (12,40) with size (-2,2), which still covers x
// 10 to 12 and y 40 to 42, the site that was found free.
koord ai_passenger_t::airport_square(koord pos, koord lo, koord& size) {
    size = koord(2, 2);
    if (pos.x < lo.x) {
        pos.x += 2;
        size.x = -2;
    }
    if (pos.y < lo.y) {
        pos.y += 2;
        size.y = -2;
    }
    return pos;
}

// Works in a fixed order: level the square, cross the taxiways, find the corner with the shortest
// road to town, build road and bus stop there, lay the runway along a side away from that corner,
// then add stands. Failures before the levelling change nothing; later ones take back only the air
// ways, so levelled ground and a finished road remain.
halthandle_t ai_passenger_t::build_airport(const stadt_t* city, koord pos, int) {
    karte_t* welt = karte_t::world;
    if (!welt || !city) return halthandle_t();
    // On a map 256 tiles wide pos.x may run from 6 to 246, which leaves room for the square and
    // its surroundings.
    if (pos.x < 6 || pos.y < 6 || pos.x + 9 >= welt->get_size().x || pos.y + 9 >= welt->get_size().y) {
        return halthandle_t();
    }
    const uint16 month = welt->get_timeline_year_month();
    const way_desc_t* taxiway = way_builder_t::weg_search(air_wt, 25, month, type_flat);
    const way_desc_t* runway = way_builder_t::weg_search(air_wt, 250, month, type_elevated);
    // The style tells the two kinds of air way apart, flat for taxiways and elevated for runways,
    // so the result of each search is checked for it as well as for null.
    if (!taxiway || !runway || taxiway->get_styp() != type_flat || runway->get_styp() != type_elevated) {
        return halthandle_t();
    }
    koord size;
    pos = airport_square(pos, city->get_linksoben(), size);
    // One step along each axis from the starting corner into the square, with the sign of size.
    // For pos (12,40) and size (-2,2) this is (-1,1), which puts the centre at (11,41).
    const koord dx(size.x / 2, size.y / 2);
    const koord centre = pos + dx;
    const halthandle_t hub = get_our_hub(city);
    // The road's far end: the existing hub, or the place where a hub could go. In the second case
    // connect_hub builds the hub after the airport stands.
    const koord town_road = hub.is_bound() ? hub->get_basis_pos() : find_place_for_hub(city);
    if (town_road == koord::invalid || !welt->lookup_kartenboden(town_road)) return halthandle_t();

    const grund_t* base = welt->lookup_kartenboden(pos);
    if (!base) return halthandle_t();
    // The whole square gets one height, that of its starting corner, but at least one level above
    // the water there.
    const sint8 h = std::max<sint8>((sint8)(welt->get_water_hgt(pos) + 1), base->get_hoehe());
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            const koord k(pos.x + j * dx.x, pos.y + i * dx.y);
            planquadrat_t* pl = welt->access(k);
            if (!pl) return halthandle_t();
            // Read before the tile is flattened, so that keep_site_dry receives the climate the
            // tile had before the levelling.
            const climate cl = pl->get_climate();
            if (!welt->flatten_tile(this, k, h, false, false, false)) return halthandle_t();
            keep_site_dry(k, cl);
        }
    }
    auto top = [welt](koord k) {
        // Looked up anew at each call, because the levelling may have changed the height and a
        // stored position would then miss the ground.
        const grund_t* gr = welt->lookup_kartenboden(k);
        return gr ? gr->get_pos() : koord3d::invalid;
    };
    // Straight air ways over the levelled square; false when one would be too short to use.
    auto straight = [&](const way_desc_t* desc, koord from, koord to) {
        way_builder_t b(this);
        b.init_builder(way_builder_t::luft, desc);
        b.calc_straight_route(top(from), top(to));
        // A side or an arm pair of the square is exactly three tiles long, so a smaller count
        // means the route was not found in full. Returning before build() leaves the map as it
        // was.
        if (b.get_count() < 3) return false;
        b.build();
        return true;
    };
    if (!straight(taxiway, centre + koord(0, -1), centre + koord(0, 1)) ||
        !straight(taxiway, centre + koord(-1, 0), centre + koord(1, 0))) {
        remove_airport_ways(centre);
        return halthandle_t();
    }

    const way_desc_t* road = way_builder_t::weg_search(road_wt, 25, month, type_flat);
    // The bus's top speed selects tunnel and bridge; without a bus the road's own speed stands in.
    // Without a road the corner loop below does not run, chosen stays -1 and the attempt ends
    // there.
    const sint32 speed = road_vehicle ? road_vehicle->get_topspeed() : (road ? road->get_topspeed() : 0);
    way_builder_t b(this);
    if (road) {
        b.init_builder(way_builder_t::strasse, road, tunnel_builder_t::get_tunnel_desc(road_wt, speed, month),
                       bridge_builder_t::find_bridge(road_wt, speed, month));
        b.set_keep_existing_faster_ways(true);
        b.set_keep_city_roads(true);
        b.set_maximum(10000);
    }
    // The order matters to the runway below: entries 0 and 3 are diagonal opposites, as are 1 and
    // 2.
    const koord trypos[4] = {koord(0, 0), koord(size.x, 0), koord(0, size.y), size};
    int chosen = -1;
    uint32 best = 9999;
    for (int i = 0; road && i < 4; i++) {
        b.calc_route(top(pos + trypos[i]), top(town_road));
        const uint32 n = b.get_count();
        // A usable route has at least two tiles, and n - 1 is its length in steps. The strict
        // comparison keeps the earlier corner when two are equally far.
        if (n >= 2 && n - 1 < best) {
            chosen = i;
            best = n - 1;
        }
    }
    if (chosen < 0) {
        remove_airport_ways(centre);
        return halthandle_t();
    }
    const koord corner = pos + trypos[chosen];
    // The builder still holds the route of the last corner tried, so the chosen one is calculated
    // again before building.
    b.calc_route(top(corner), top(town_road));
    b.build();
    const building_desc_t* bus_stop =
        hausbauer_t::get_random_station(building_desc_t::generic_stop, road_wt, month, haltestelle_t::PAX);
    if (!bus_stop || !call_general_tool(tool_t::TOOL_BUILD_STATION, corner, bus_stop->get_name())) {
        remove_airport_ways(centre);
        return halthandle_t();
    }
    if (halthandle_t stop = get_halt(corner); stop.is_bound()) {
        // create_name hands over an allocated array, which is released here once the name has been
        // set.
        char* name = stop->create_name(corner, "Airport");
        stop->set_name(name);
        delete[] name;
    }
    // Picks a side that does not contain the bus stop's corner. For chosen 0 it runs from entry 3
    // to 1, for 1 from 0 to 2, for 2 from 0 to 1 and for 3 from 0 to 2. The side's middle tile is
    // the end of one taxiway, which links the runway to the cross.
    if (!straight(runway, pos + trypos[chosen == 0 ? 3 : 0], pos + trypos[1 + (chosen & 1)])) {
        remove_airport_ways(centre);
        return halthandle_t();
    }
    // Stands on the dead ends of the taxiways, those beside the bus stop first.
    if (const building_desc_t* stand =
            hausbauer_t::get_random_station(building_desc_t::generic_stop, air_wt, month, 0)) {
        for (int pass = 0; pass < 2; pass++) {
            for (koord d : koord::nsew) {
                const koord k = centre + d;
                const grund_t* gr = welt->lookup_kartenboden(k);
                // Pass 0 takes the ends directly beside the bus stop's corner, pass 1 the others.
                // The order matters because create_air_transport_vehikel later asks the stop at
                // this corner for an air position.
                if (!gr || (manhattan(k, corner) == 1) != (pass == 0)) continue;
                // The taxiway end that meets the runway has more than one direction and is
                // skipped, as is a tile without an air way; a stand there would block the way to
                // the runway.
                if (!ribi_t::is_single(gr->get_weg_ribi_unmasked(air_wt))) continue;
                call_general_tool(tool_t::TOOL_BUILD_STATION, k, stand->get_name());
            }
        }
    }
    return get_halt(corner);
}

// Looks up airports or sites for both towns before building anything, so a town without a site
// costs nothing. Then it builds what is lacking, start town first, and finally sets up the air
// line and the bus feeders.
bool ai_passenger_t::create_air_transport_vehikel(const stadt_t* start_city, const stadt_t* end_city) {
    karte_t* welt = karte_t::world;
    if (!welt || !start_city || !end_city) return false;
    const vehicle_desc_t* plane =
        usable_vehicle(vehikel_search(air_wt, 10, 900, goods_manager_t::passengers, false));
    if (!plane || convoihandle_t::is_exhausted()) return false;
    struct air_end_t {
        const stadt_t* city;
        halthandle_t airport;
        koord site = koord::invalid;
        halthandle_t hub;
    } ends[2] = {{start_city, {}, koord::invalid, {}}, {end_city, {}, koord::invalid, {}}};
    for (air_end_t& e : ends) {
        const halthandle_t h = get_our_hub(e.city);
        // A hub that is itself an airport leaves e.hub unbound, so no feeder is made for that
        // town. Otherwise the hub is remembered, and an airport it already connects to is used
        // again.
        if (h.is_bound() && (h->get_station_type() & haltestelle_t::airstop)) {
            e.airport = h;
            e.site = h->get_basis_pos();
        } else if (h.is_bound()) {
            e.hub = h;
            e.airport = airport_of(h);
        }
        if (!e.airport.is_bound()) {
            e.site = find_airport_pos(welt, e.city);
            if (e.site == koord::invalid) return false;
        }
        searching("ai_passenger_t::create_air_transport_vehikel()");
    }
    const building_desc_t* bus_stop = hausbauer_t::get_random_station(
        building_desc_t::generic_stop, road_wt, welt->get_timeline_year_month(), haltestelle_t::PAX);
    // After a new airport the town needs a hub to feed it.
    auto connect_hub = [&](air_end_t& e) {
        // Asked again after building, since the new airport's bus stop may itself count as the
        // town's hub; the feeder loop at the end skips that case.
        e.hub = get_our_hub(e.city);
        if (e.hub.is_bound()) return true;
        const koord place = find_place_for_hub(e.city);
        if (place == koord::invalid || !bus_stop ||
            !call_general_tool(tool_t::TOOL_BUILD_STATION, place, bus_stop->get_name())) {
            return false;
        }
        e.hub = get_our_hub(e.city);
        return e.hub.is_bound();
    };
    if (!ends[0].airport.is_bound()) {
        ends[0].airport = build_airport(start_city, ends[0].site, 1);
        if (!ends[0].airport.is_bound() || !connect_hub(ends[0])) return false;
    }
    if (!ends[1].airport.is_bound()) {
        ends[1].airport = build_airport(end_city, ends[1].site, 1);
        if (!ends[1].airport.is_bound()) {
            // An airport nobody flies to goes again.
            const halthandle_t first = ends[0].airport;
            // Passenger connections decide here, because the first airport may have existed before
            // this call: one that already has connections keeps its ways.
            if (first->get_connections(goods_manager_t::INDEX_PAS).empty()) {
                const koord at = first->get_basis_pos();
                if (grund_t* gr = welt->lookup_kartenboden(at))
                    gr->remove_everything_from_way(this, road_wt, ribi_t::none);
                for (sint16 y = -1; y <= 1; y++) {
                    for (sint16 x = -1; x <= 1; x++) {
                        grund_t* gr = welt->lookup_kartenboden(at + koord(x, y));
                        if (!gr) continue;
                        const koord k =
                            at + koord(x, y) + koord::from_ribi[gr->get_weg_ribi_unmasked(air_wt) & 15];
                        if (grund_t* g2 = welt->lookup_kartenboden(k))
                            g2->remove_everything_from_way(this, air_wt, ribi_t::none);
                    }
                }
            }
            return false;
        }
        if (!connect_hub(ends[1])) return false;
    }
    const grund_t* a = ends[0].airport->find_matching_position(air_wt);
    const grund_t* z = ends[1].airport->find_matching_position(air_wt);
    if (!a || !z) return false;
    airplane_schedule_t schedule;
    // The aircraft does not wait for a load at the start town but waits for 90 % at the other end.
    // It is placed at the first entry, so the current stop is set to 1 and it heads for the
    // second.
    schedule.append(a, 0);
    schedule.append(z, 90);
    schedule.set_current_stop(1);
    schedule.finish_editing();
    const linehandle_t line = jorlinemgmt.create_line(jorline_t::airline, this, &schedule);
    add_convoy_on_line(plane, a->get_pos(), line);
    for (const air_end_t& e : ends) {
        if (e.hub.is_bound() && e.hub != e.airport) {
            // One bus runs between airport and hub, starting at the hub, and do_wait is false so
            // that it does not wait for a load.
            const koord stops[2] = {e.airport->get_basis_pos(), e.hub->get_basis_pos()};
            create_bus_transport_vehikel(e.hub->get_basis_pos(), 1, stops, 2, false);
        }
    }
    return true;
}
