// The freight player's construction: station sites, the railway with its stations and train,
// the road stops with their trucks, and the dock with its ships.
#include <algorithm>
#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/wayobj.h"
#include "player/ai_goods.h"
#include "player/finance.h"
#include "vehicle/rail_vehicle.h"
#include "vehicle/vehicle.h"

namespace {

sint16 sgn(sint32 v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The step from one station tile to the next.
koord step_of(koord size) {
    // A strip's size is an offset along one axis, so (0,-4) gives (0,-1). A zero size gives (0,0),
    // and a walk by that would stay on the spot.
    return koord(sgn(size.x), sgn(size.y));
}

// Counts a strip's tiles whichever way it points: (-4,0) and (4,0) both give 4. A zero size gives
// 0, so loops over it do nothing.
sint32 tiles_of(koord size) {
    return std::abs((sint32)size.x) + std::abs((sint32)size.y);
}

// Asked before a convoy is created, since each convoy takes a handle and the supply of them is
// finite.
bool convoy_handles_exhausted() {
    return convoihandle_t::is_exhausted();
}

} // namespace

// Grows the list by a square of the given radius around each entry; a single tile well inside the
// map becomes nine with radius 1. The former entries stay in front in their order, less duplicates
// and tiles off the map, and the new ones follow. Without a world the list stays as it was.
void ai_goods_t::add_neighbourhood(vector_tpl<koord>& list, uint16 radius) {
    const karte_t* welt = karte_t::world;
    if (!welt) return;
    const koord size = welt->get_size();
    // A mark per map tile keeps the list unique without searching it.
    std::vector<bool> seen((size_t)size.x * (size_t)size.y, false);
    // Holds for tiles on the map alone, so is_within_limits is tested before each use; a negative
    // coordinate would index outside seen.
    auto index = [&](koord k) { return (size_t)k.y * (size_t)size.x + (size_t)k.x; };
    vector_tpl<koord> result;
    for (koord k : list) {
        if (welt->is_within_limits(k) && !seen[index(k)]) {
            seen[index(k)] = true;
            result.append(k);
        }
    }
    const uint32 n = list.get_count();
    // Walks the list as it was passed in, not result, so that added tiles do not spread in turn.
    for (uint32 i = 0; i < n; i++) {
        const koord t = list[i];
        for (sint32 dx = -(sint32)radius; dx <= (sint32)radius; dx++) {
            for (sint32 dy = -(sint32)radius; dy <= (sint32)radius; dy++) {
                const koord k((sint16)(t.x + dx), (sint16)(t.y + dy));
                if (!welt->is_within_limits(k) || seen[index(k)]) continue;
                seen[index(k)] = true;
                result.append(k);
            }
        }
    }
    list.clear();
    for (koord k : result) list.append(k);
}

// Looks for a building site near each factory and stores the pair in platz1, size1, platz2 and
// size2. A length of 0 asks for a road link and first tries one route search over both sides;
// another length asks for strips of that many tiles. The old markers are cleared first, while the
// members still name the old sites. On false the four members keep their former values, but the
// markers are gone.
bool ai_goods_t::suche_platz1_platz2(fabrik_t* qfab, fabrik_t* zfab, int length) {
    karte_t* welt = karte_t::world;
    clean_marker(platz1, size1);
    clean_marker(platz2, size2);
    if (!welt || !qfab || !zfab) return false;
    koord start_site = qfab->get_pos().get_2d(), start_size(length, 0);
    koord end_site = zfab->get_pos().get_2d(), end_size(length, 0);
    bool ok = false;
    bool have_start = false;
    // A supplier on water starts at a harbour or nowhere.
    const bool on_water = qfab->get_desc() && qfab->get_desc()->get_placement() == factory_desc_t::Water;
    // If this fails, have_start stays false and on_water bars the land search below, so the whole
    // search fails.
    if (on_water) {
        have_start = find_harbour(start_site, start_size, end_site);
    } else if (length == 0) {
        const uint16 cover = welt->get_settings().get_station_coverage();
        vector_tpl<koord> candidates[2];
        fabrik_t* fabs[2] = {qfab, zfab};
        // Index 0 is the supplier's side and index 1 the consumer's, in fabs as in candidates.
        for (int f = 0; f < 2; f++) {
            vector_tpl<koord> catchment;
            fabs[f]->get_tile_list(catchment);
            add_neighbourhood(catchment, cover);
            // One ring wider than the catchment, so that a stop just outside it is noticed too.
            vector_tpl<koord> area = catchment;
            add_neighbourhood(area, 1);
            vector_tpl<koord> collected;
            vector_tpl<halthandle_t> seen;
            for (koord k : area) {
                const halthandle_t h = get_halt(k);
                if (!h.is_bound() || seen.is_contained(h)) continue;
                seen.append(h);
                // A stop that already lists the factory counts with all its tiles, any other stop
                // with just those inside the catchment.
                const bool serves = h->get_fab_list().is_contained(fabs[f]);
                for (const auto& t : h->get_tiles()) {
                    const koord tk = t.grund->get_pos().get_2d();
                    if (serves || catchment.is_contained(tk)) collected.append_unique(tk);
                }
            }
            // The added ring offers tiles right beside an existing stop. The stops' own tiles are
            // still in the list and have to pass the same filter.
            add_neighbourhood(collected, 1);
            // Admits flat ground without a way or a power line. Every admitted tile has ground,
            // which is why the lookups for starts and ends below need no null test.
            auto filter = [&](const vector_tpl<koord>& from) {
                for (koord k : from) {
                    const grund_t* gr = welt->lookup_kartenboden(k);
                    if (!gr || gr->get_grund_hang() != slope_t::flat || gr->hat_wege() || gr->get_leitung())
                        continue;
                    candidates[f].append_unique(gr->get_pos().get_2d());
                }
            };
            filter(collected);
            // The bare catchment is the fallback when no tile at an existing stop passed the
            // filter.
            if (candidates[f].empty()) filter(catchment);
        }
        way_builder_t bauigel(this);
        const uint16 month = welt->get_timeline_year_month();
        const sint32 speed = road_weg ? road_weg->get_topspeed() : 0;
        bauigel.init_builder(way_builder_t::strasse, road_weg,
                             tunnel_builder_t::get_tunnel_desc(road_wt, speed, month),
                             bridge_builder_t::find_bridge(road_wt, speed, month));
        bauigel.set_keep_existing_faster_ways(true);
        bauigel.set_keep_city_roads(true);
        bauigel.set_maximum(10000);
        vector_tpl<koord3d> starts, ends;
        for (koord k : candidates[0]) starts.append(welt->lookup_kartenboden(k)->get_pos());
        for (koord k : candidates[1]) ends.append(welt->lookup_kartenboden(k)->get_pos());
        if (road_weg && !starts.empty() && !ends.empty()) {
            bauigel.calc_route(starts, ends);
            // A route of two tiles or fewer is not taken; ok stays false and the general search
            // below gets its turn.
            if (bauigel.get_count() > 2) {
                koord a = bauigel.get_route()[0].get_2d();
                koord b = bauigel.get_route().back().get_2d();
                // The route may run from either side. If its first tile is no candidate of the
                // supplier, the ends are swapped so that a becomes platz1.
                if (!candidates[0].is_contained(a)) std::swap(a, b);
                // A road the company cannot pay is refused here, before the road step searches
                // it again only to be refused.
                if (!way_affordable(bauigel.calc_costs(), a, b, "ai_goods_t::suche_platz1_platz2()")) {
                    searches_interrupt_check("ai_goods_t::suche_platz1_platz2()");
                    return false;
                }
                start_site = a;
                end_site = b;
                start_size = end_size = koord(0, 0);
                ok = true;
            }
        }
    }
    if (!ok) {
        if (!have_start && !on_water) {
            koord area = qfab->get_desc() && qfab->get_desc()->get_building()
                             ? qfab->get_desc()->get_building()->get_size()
                             : koord(1, 1);
            // An odd rotation is a quarter turn, so a building of 2 by 3 tiles covers 3 by 2.
            if (qfab->get_rotate() & 1) area = koord(area.y, area.x);
            have_start = suche_platz(start_site, start_size, end_site, area);
        }
        bool have_end = false;
        if (have_start) {
            koord area = zfab->get_desc() && zfab->get_desc()->get_building()
                             ? zfab->get_desc()->get_building()->get_size()
                             : koord(1, 1);
            if (zfab->get_rotate() & 1) area = koord(area.y, area.x);
            // Has to follow the supplier's search, because it takes the start site found there as
            // its opposite end.
            have_end = suche_platz(end_site, end_size, start_site, area);
        }
        if (!have_start || !have_end) {
            dbg->message("ai_goods_t::suche_platz1_platz2()", "no suitable locations found");
            searches_interrupt_check("ai_goods_t::suche_platz1_platz2()");
            return false;
        }
    }
    // The members are written here and nowhere earlier, so a failed search cannot leave a new site
    // paired with an old one.
    platz1 = start_site;
    size1 = start_size;
    platz2 = end_site;
    size2 = end_size;
    dbg->message("ai_goods_t::suche_platz1_platz2()", "platz1=%d,%d platz2=%d,%d", platz1.x, platz1.y,
                 platz2.x, platz2.y);
    set_marker(platz1, size1);
    set_marker(platz2, size2);
    searches_interrupt_check("ai_goods_t::suche_platz1_platz2()");
    return true;
}

// Levels both strips, lays the station tracks, searches the line once over the ground as it is and
// once with terraforming, builds one of the two and joins it to the stations. Afterwards platz1
// and platz2 name the station ends away from the line, which suits the walk in baue_bahnhof. It
// returns false if a site cannot be levelled or no line is acceptable.
bool ai_goods_t::create_simple_rail_transport() {
    karte_t* welt = karte_t::world;
    clean_marker(platz1, size1);
    clean_marker(platz2, size2);
    if (!welt || !rail_weg || !rail_engine) return false;
    const uint16 month = welt->get_timeline_year_month();
    const sint32 speed = rail_engine->get_topspeed();
    const tunnel_desc_t* tunnel = tunnel_builder_t::get_tunnel_desc(track_wt, speed, month);
    const bridge_desc_t* bridge = bridge_builder_t::find_bridge(track_wt, speed, month);
    way_builder_t bauigel(this), bauigel2(this), plain(this), steep(this);
    bauigel.init_builder(way_builder_t::schiene | way_builder_t::bot_flag, rail_weg, tunnel, bridge);
    bauigel2.init_builder(way_builder_t::schiene | way_builder_t::bot_flag, rail_weg, tunnel, bridge);
    plain.init_builder(way_builder_t::schiene | way_builder_t::bot_flag, rail_weg, tunnel, bridge);
    steep.init_builder(way_builder_t::schiene | way_builder_t::bot_flag | way_builder_t::terraform_flag,
                       rail_weg, tunnel, bridge);
    for (way_builder_t* b : {&bauigel, &bauigel2, &plain, &steep}) b->set_keep_existing_ways(false);

    // Level both sites.
    sint8 z[2] = {0, 0};
    const koord sites[2] = {platz1, platz2}, sizes[2] = {size1, size2};
    for (int s = 0; s < 2; s++) {
        const grund_t* base = welt->lookup_kartenboden(sites[s]);
        if (!base) return false;
        // The track has to lie above the water: with the water at 2 and the ground at 1 the strip
        // goes to 3, while ground at 5 keeps it at 5.
        z[s] = std::max<sint8>((sint8)(welt->get_water_hgt(sites[s]) + 1), base->get_hoehe());
        if (sizes[s] == koord(0, 0)) continue;
        const koord d = step_of(sizes[s]);
        for (sint32 i = 0; i < tiles_of(sizes[s]); i++) {
            const koord t(sites[s].x + (sint16)(d.x * i), sites[s].y + (sint16)(d.y * i));
            planquadrat_t* pl = welt->access(t);
            if (!pl) return false;
            // Read before the terrain changes, so that the tile can be given its climate back
            // after correct_water.
            const climate cl = pl->get_climate();
            if (!welt->flatten_tile(this, t, z[s], false, false, false)) return false;
            const grund_t* gr = welt->lookup_kartenboden(t);
            // A levelled tile that still counts as water gets a water level one below its ground,
            // such as 2 for ground at 3, so that it can turn into land.
            if (gr && gr->is_water()) {
                welt->set_water_hgt(t, (sint8)(gr->get_hoehe() - 1));
                pl->correct_water();
                pl->set_climate(cl);
            }
        }
    }
    const koord step1 = step_of(size1), step2 = step_of(size2);
    // The size points one tile past the strip, hence the step back: platz1 (10,10) with size1
    // (4,0) has the step (1,0) and ends at last1 (13,10).
    const koord last1 = platz1 + size1 - step1, last2 = platz2 + size2 - step2;
    bauigel.calc_route(koord3d(platz1, z[0]), koord3d(last1, z[0]));
    bauigel2.calc_route(koord3d(platz2, z[1]), koord3d(last2, z[1]));
    bauigel.build();
    bauigel2.build();

    vector_tpl<koord3d> starts, ends;
    // The line may leave a station at either end, so the tiles beyond both ends are offered. For a
    // strip from (10,10) to (13,10) these are (14,10) and (9,10).
    for (koord k : {platz1 + size1, platz1 - step1}) {
        if (const grund_t* gr = welt->lookup_kartenboden(k)) starts.append(gr->get_pos());
    }
    for (koord k : {platz2 + size2, platz2 - step2}) {
        if (const grund_t* gr = welt->lookup_kartenboden(k)) ends.append(gr->get_pos());
    }
    const sint64 budget = way_budget();
    plain.calc_route(starts, ends);
    const bool ok_plain =
        plain.get_count() > 4 &&
        way_affordable(plain.calc_costs(), platz1, platz2, "ai_goods_t::create_simple_rail_transport()");
    steep.calc_route(starts, ends);
    way_builder_t* built = nullptr;
    // The terraformed line is taken if terraformed_track_pays favours it and its cost stays within
    // the budget. Otherwise the plain line is used if it passed its own test, and with neither
    // built stays null.
    if (terraformed_track_pays(plain.get_count(), steep.get_count()) && steep.calc_costs() <= budget) {
        built = &steep;
    } else if (ok_plain) {
        built = &plain;
    }
    if (!built) {
        // The station tracks are already on the map at this point, so they are taken up again. The
        // cost of removal is booked as an expense, hence the minus: 300 becomes -300.
        for (int s = 0; s < 2; s++) {
            const koord d = step_of(sizes[s]);
            for (sint32 i = 0; i < tiles_of(sizes[s]); i++) {
                const koord t(sites[s].x + (sint16)(d.x * i), sites[s].y + (sint16)(d.y * i));
                if (grund_t* gr = welt->lookup_kartenboden(t)) {
                    const sint32 cost = gr->weg_entfernen(track_wt, true);
                    player_t::book_construction_costs(this, -cost, t, track_wt);
                }
            }
        }
        return false;
    }
    built->build();
    dbg->message("ai_goods_t::create_simple_rail_transport()", "building simple track from %d,%d to %d,%d",
                 platz1.x, platz1.y, platz2.x, platz2.y);
    // The route may have been found in either direction; after the swap c1 lies at the first site
    // and c2 at the second.
    koord3d c1 = built->get_route()[0], c2 = built->get_route().back();
    if (!starts.is_contained(c1)) std::swap(c1, c2);
    // The builder is set up afresh for the connections, this time without bot_flag. The line
    // begins outside the strips, so without these straight pieces from each site to the line's end
    // tile the stations would not be joined to it.
    bauigel.init_builder(way_builder_t::schiene, rail_weg, tunnel, bridge);
    bauigel.set_keep_existing_ways(false);
    bauigel.calc_straight_route(koord3d(platz1, z[0]), c1);
    bauigel.build();
    bauigel.calc_straight_route(koord3d(platz2, z[1]), c2);
    bauigel.build();
    // Turns the first site round if the line leaves on the side of platz1. With (10,10), size
    // (4,0) and c1 at (9,10), platz1 becomes (13,10) and size1 (-4,0). In both cases platz1 +
    // size1 is then the tile where the line begins, and create_rail_transport_vehikel counts on
    // that to place the train.
    if (c1.get_2d() != platz1 + size1) {
        platz1 = last1;
        size1 = koord((sint16)-size1.x, (sint16)-size1.y);
    }
    if (c2.get_2d() != platz2 + size2) platz2 = last2;
    return true;
}

// Builds a freight station along the track that begins at p and returns how many of the wanted
// cars it can take together with the engine, which may be fewer than asked. It returns 0, with
// nothing built, if there is no direction to follow from p, fewer than two usable tiles or no
// station building.
int ai_goods_t::baue_bahnhof(const koord* p, int anz_vehikel) {
    karte_t* welt = karte_t::world;
    if (!welt || !rail_vehicle || !rail_engine) return 0;
    const sint32 car_len = rail_vehicle->get_length(), engine_len = rail_engine->get_length();
    const sint32 length = station_tiles(anz_vehikel, car_len, engine_len);
    const grund_t* base = welt->lookup_kartenboden(*p);
    if (!base) return 0;
    // The mask keeps the four direction bits and so the index within 0 to 15. A result of (0,0) is
    // refused because a walk by it would never leave p.
    const koord d = koord::from_ribi[base->get_weg_ribi(track_wt) & 15];
    if (d == koord(0, 0)) return 0;
    // Counts the tiles from p that can hold the station.
    sint32 n = 0;
    for (koord t = *p; n < length; t = t + d) {
        const grund_t* gr = welt->lookup_kartenboden(t);
        // The walk ends at the first unsuitable tile, so the n tiles counted are contiguous.
        if (!gr || gr->has_two_ways() || gr->get_weg_hang() != slope_t::flat) break;
        n++;
    }
    if (n < 2) return 0;
    const building_desc_t* station = hausbauer_t::get_random_station(
        building_desc_t::generic_stop, track_wt, welt->get_timeline_year_month(), haltestelle_t::WARE);
    if (!station) return 0;
    const koord last = *p + koord((sint16)(d.x * (n - 1)), (sint16)(d.y * (n - 1)));
    bool joined = false;
    // Walks from the far end towards p and starts building at the first tile with a stop diagonal
    // to it, so that the first piece set down is the one touching that stop. With four tiles and a
    // stop diagonal to number 2, counted from 0, tiles 2 and 1 are built here and the loop below
    // adds 0 and 3.
    for (koord t = last; t != *p; t = t - d) {
        if (!joined) {
            for (koord diag : {koord(-1, -1), koord(1, -1), koord(-1, 1), koord(1, 1)}) {
                if (get_halt(t + diag).is_bound()) joined = true;
            }
        }
        if (joined) call_general_tool(tool_t::TOOL_BUILD_STATION, t, station->get_name());
        searches_interrupt_check("ai_goods_t::baue_bahnhof()");
    }
    for (sint32 i = 0; i < n; i++) {
        const koord t = *p + koord((sint16)(d.x * i), (sint16)(d.y * i));
        if (!get_halt(t).is_bound()) call_general_tool(tool_t::TOOL_BUILD_STATION, t, station->get_name());
    }
    // The platform may have come out shorter than length, so the number of cars is worked out
    // again from the n tiles found.
    return std::min<sint32>(anz_vehikel, cars_in_station(n, car_len, engine_len));
}

// Creates one train of an engine and up to anz_vehikel cars, gives it a schedule between p1 and p2
// and starts it. It waits at p1 for minimum_loading and at p2 for no load at all.
void ai_goods_t::create_rail_transport_vehikel(koord p1, koord p2, int anz_vehikel, int minimum_loading) {
    karte_t* welt = karte_t::world;
    if (!welt || !rail_engine || !rail_vehicle || convoy_handles_exhausted()) return;
    if (rail_engine->get_engine_type() == vehicle_desc_t::electric) {
        const way_obj_desc_t* line = wayobj_t::get_overhead_line(track_wt, welt->get_timeline_year_month());
        if (line && (uint32)tool_t::TOOL_BUILD_WAYOBJ < tool_t::general_tool.get_count() &&
            tool_t::general_tool[(uint32)tool_t::TOOL_BUILD_WAYOBJ]) {
            tool_t* tool = tool_t::general_tool[(uint32)tool_t::TOOL_BUILD_WAYOBJ];
            // The wire is drawn by two calls to the same tool, first p1 and then p2. The init
            // before the pair gives it a fresh start and the one after it leaves no selection
            // behind, so the order matters.
            tool->init(this);
            call_general_tool(tool_t::TOOL_BUILD_WAYOBJ, p1, line->get_name());
            call_general_tool(tool_t::TOOL_BUILD_WAYOBJ, p2, line->get_name());
            tool->init(this);
        }
    }
    // The tile just past the station on the side of the line. With p1 at (13,10) and size1 (-4,0)
    // the train is set up at (9,10).
    const koord at = std::abs(size1.y) < std::abs(size1.x) ? p1 + koord(size1.x, 0) : p1 + koord(0, size1.y);
    const grund_t* gr = welt->lookup_kartenboden(at);
    const grund_t* g1 = welt->lookup_kartenboden(p1);
    const grund_t* g2 = welt->lookup_kartenboden(p2);
    // All three tiles are checked before anything is allocated, so that no half-made convoy has to
    // be undone.
    if (!gr || !g1 || !g2) return;
    convoi_t* cnv = new convoi_t(this);
    vehicle_t* engine = vehicle_builder_t::build(gr->get_pos(), this, nullptr, rail_engine);
    cnv->set_name(engine->get_desc()->get_name());
    cnv->add_vehikel(engine);
    dbg->message("ai_goods_t::create_rail_transport_vehikel()", "for %i cars", anz_vehikel);
    for (int i = 0; i < anz_vehikel; i++) {
        vehicle_t* car = vehicle_builder_t::build(gr->get_pos(), this, nullptr, rail_vehicle);
        if (!cnv->add_vehikel(car)) {
            // The convoy did not take this car, so it is deleted here. It was never placed on a
            // tile, and the flag says so before the destructor runs.
            car->set_flag(obj_t::not_on_map);
            delete car;
            break;
        }
    }
    const rail_vehicle_t* front = dynamic_cast<const rail_vehicle_t*>(cnv->front());
    schedule_t* s = front ? front->generate_new_schedule() : new train_schedule_t();
    s->set_current_stop(0);
    s->append(g1, (uint8)minimum_loading);
    s->append(g2, 0);
    s->finish_editing();
    // The schedule is handed on to the convoy and not deleted here, unlike the road and ship
    // schedules, which serve to create a line and are then freed.
    cnv->set_schedule(s);
    cnv->start();
}

// Builds a stop at each site and puts up to anz_vehikel trucks on one new line between them. The
// stop nearer to qfab is the loading stop, whichever of the two sites that is.
void ai_goods_t::create_road_transport_vehikel(fabrik_t* qfab, int anz_vehikel) {
    karte_t* welt = karte_t::world;
    if (!welt || !qfab || !road_vehicle) return;
    const building_desc_t* stop = hausbauer_t::get_random_station(
        building_desc_t::generic_stop, road_wt, welt->get_timeline_year_month(), haltestelle_t::WARE);
    if (!stop || !call_general_tool(tool_t::TOOL_BUILD_STATION, platz1, stop->get_name()) ||
        !call_general_tool(tool_t::TOOL_BUILD_STATION, platz2, stop->get_name()))
        return;
    const koord q = qfab->get_pos().get_2d();
    // Squared distances are enough for a comparison, and 64 bits hold them without overflow.
    auto dist2 = [q](koord k) {
        const sint64 dx = (sint64)k.x - q.x, dy = (sint64)k.y - q.y;
        return dx * dx + dy * dy;
    };
    // At equal distance platz1 is the loading stop.
    const bool first_loads = !(dist2(platz2) < dist2(platz1));
    const koord loading = first_loads ? platz1 : platz2;
    const grund_t* lg = welt->lookup_kartenboden(loading);
    const grund_t* g1 = welt->lookup_kartenboden(platz1);
    const grund_t* g2 = welt->lookup_kartenboden(platz2);
    if (!lg || !g1 || !g2) return;
    // The trucks are set up one tile along the road from the loading stop, not on the stop itself,
    // unless the direction maps to (0,0).
    const koord off = koord::from_ribi[lg->get_weg_ribi_unmasked(road_wt) & 15];
    const grund_t* sg = welt->lookup_kartenboden(loading + off);
    if (!sg) return;
    truck_schedule_t* s = new truck_schedule_t();
    s->append(g1, first_loads ? 100 : 0);
    s->append(g2, first_loads ? 0 : 100);
    // The trucks head for the loading stop first, which is entry 0 or 1 depending on the side.
    s->set_current_stop(first_loads ? 0 : 1);
    s->finish_editing();
    const linehandle_t line = jorlinemgmt.create_line(jorline_t::truckline, this, s);
    delete s;
    // Asked again for every truck, because each one is a convoy of its own and uses up a handle.
    for (int i = 0; i < anz_vehikel && !convoy_handles_exhausted(); i++) {
        vehicle_t* v = vehicle_builder_t::build(sg->get_pos(), this, nullptr, road_vehicle);
        convoi_t* cnv = new convoi_t(this);
        cnv->set_name(v->get_desc()->get_name());
        cnv->add_vehikel(v);
        cnv->set_line(line);
        cnv->start();
    }
}

// Builds a dock at platz1 and sends up to anz_vehikel ships between it and the supplier on the
// water. True means that the line was set up; if the handles run out on the way, it means that at
// least one ship sails.
bool ai_goods_t::create_ship_transport_vehikel(fabrik_t* qfab, int anz_vehikel) {
    karte_t* welt = karte_t::world;
    if (!welt || !qfab || !ship_vehicle) return false;
    const vehicle_desc_t* second = nullptr;
    // A ship without power needs a partner. If it names a leader, the leader takes its place in
    // ship_vehicle and the ship itself follows as second; otherwise its first trailer follows it.
    // With neither there is no convoy to build.
    if (ship_vehicle->get_power() == 0) {
        if (ship_vehicle->get_leader_count() > 0 && ship_vehicle->get_leader(0)) {
            second = ship_vehicle;
            ship_vehicle = ship_vehicle->get_leader(0);
        } else if (ship_vehicle->get_trailer_count() > 0 && ship_vehicle->get_trailer(0)) {
            second = ship_vehicle->get_trailer(0);
        } else {
            return false;
        }
    }
    dbg->message("ai_goods_t::create_ship_transport_vehikel()", "for %i ships", anz_vehikel);
    if (convoy_handles_exhausted()) return false;
    grund_t* site = welt->lookup_kartenboden(platz1);
    if (!site) return false;
    site->obj_loesche_alle(this);
    const building_desc_t* dock = hausbauer_t::get_random_station(
        building_desc_t::dock, water_wt, welt->get_timeline_year_month(), haltestelle_t::WARE);
    if (!dock || !call_general_tool(tool_t::TOOL_BUILD_STATION, platz1, dock->get_name())) return false;
    // The ground is looked up again after the construction instead of trusting the earlier
    // pointer.
    site = welt->lookup_kartenboden(platz1);
    const halthandle_t halt = site ? haltestelle_t::get_halt(site->get_pos(), this) : halthandle_t();
    // Without the dock's stop there is nothing to sail from.
    if (!halt.is_bound()) return false;
    // Steps from the shore tile towards the water by the length of the dock. With platz1 (20,20),
    // a slope direction of (0,1) and a length of 2, pos is (20,18).
    const koord pos = platz1 - koord::from_hang[site->get_grund_hang()] * dock->get_size().y;
    const sint16 cover = (sint16)welt->get_settings().get_station_coverage();
    koord best = pos;
    sint32 best_dist = koord_distance(pos, platz2);
    bool water_found = false;
    for (sint16 y = (sint16)(pos.y - cover); y <= pos.y + cover; y++) {
        for (sint16 x = (sint16)(pos.x - cover); x <= pos.x + cover; x++) {
            const koord k(x, y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            // A berth has to be open water without a depot and belong to the new dock's stop.
            if (!gr || !gr->is_water() || gr->get_depot() || get_halt(k) != halt) continue;
            const sint32 d = koord_distance(k, platz2);
            // The first berth found is taken whatever its distance, since best_dist still belongs
            // to pos, and after that the one farthest from platz2 wins. With pos at 12 and berths
            // at 9 and 11, first 9 and then 11 is taken.
            if (!water_found || d > best_dist) {
                best = k;
                best_dist = d;
                water_found = true;
            }
        }
    }
    const grund_t* water = welt->lookup_kartenboden(best);
    const grund_t* fab_ground = welt->lookup(qfab->get_pos());
    if (!water || !fab_ground) return false;
    ship_schedule_t* s = new ship_schedule_t();
    s->append(water, 0);
    s->append(fab_ground, 100);
    // The ships are set up at the supplier, so their first stop is entry 1, where they wait for a
    // full load.
    s->set_current_stop(1);
    s->finish_editing();
    const linehandle_t line = jorlinemgmt.create_line(jorline_t::shipline, this, s);
    delete s;
    int made = 0;
    for (int i = 0; i < anz_vehikel; i++) {
        if (convoy_handles_exhausted()) return made > 0;
        vehicle_t* v = vehicle_builder_t::build(qfab->get_pos(), this, nullptr, ship_vehicle);
        convoi_t* cnv = new convoi_t(this);
        cnv->set_name(v->get_desc()->get_name());
        cnv->add_vehikel(v);
        if (second) cnv->add_vehikel(vehicle_builder_t::build(qfab->get_pos(), this, nullptr, second));
        cnv->set_line(line);
        cnv->start();
        made++;
    }
    clean_marker(platz1, size1);
    clean_marker(platz2, size2);
    // Moves platz1 one tile off the shore slope, opposite to the step towards the water above:
    // (20,20) with the direction (0,1) becomes (20,21).
    if (const grund_t* gr = welt->lookup_kartenboden(platz1))
        platz1 = platz1 + koord::from_hang[gr->get_grund_hang()];
    return true;
}
