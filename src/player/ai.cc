/*
 * Gives computer players their common tools: running general tools, finding sites for stations and
 * harbours, marking those sites, and joining two of them by road. A site is a start tile and a
 * signed span, and the searches, markers and road building hand these on to each other. The
 * searches change their reference arguments only when they succeed. Road building flattens both
 * ends first, then looks for a usable existing road, and after that plans and pays for a new one.
 * Most methods take the world from karte_t::world and give up when there is none.
 */
#include "player/ai.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/ribi.h"
#include "dataobj/route.h"
#include "dataobj/search_reads.h"
#include "dataobj/settings.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/finance.h"
#include "vehicle/road_vehicle.h"

namespace {

sint16 sign_of(sint32 v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The rectangle from place spanning size (negative sizes extend the other way), corners included.
template <class F>
void for_rect(koord place, koord size, F f) {
    // The size is a span, not a number of tiles: place.x = 10 with size.x = -3 covers 7 to 10,
    // four tiles, and size (0,0) covers just the place itself.
    const sint16 x0 = size.x < 0 ? (sint16)(place.x + size.x) : place.x;
    const sint16 y0 = size.y < 0 ? (sint16)(place.y + size.y) : place.y;
    const sint16 w = (sint16)std::abs(size.x), h = (sint16)std::abs(size.y);
    for (sint16 y = y0; y <= y0 + h; y++) {
        for (sint16 x = x0; x <= x0 + w; x++) f(koord(x, y));
    }
}

} // namespace

// A cheap test ahead of a full route search: if the car may not enter the destination tile, no
// route can end there.
bool ai_t::road_search_can_arrive(const karte_t* welt, const road_vehicle_t& car, koord3d end) {
    // A recorded search must still read what it reads.
    if (search_reads_t::recording()) return true;
    const grund_t* gr = welt->lookup(end);
    return gr && car.check_next_tile(gr);
}

ai_t::ai_t(uint8 nr) : player_t(nr), construction_speed((sint32)env_t::default_ai_construction_speed) {}

void ai_t::rdwr(loadsave_t* file) {
    player_t::rdwr(file);
    // Older savegames hold none of these fields, so the values from construction stay. The order
    // below is the file format for loading and saving alike.
    if (file->is_version_less(111, 1)) return;
    file->rdwr_long(construction_speed);
    file->rdwr_bool(road_transport);
    file->rdwr_bool(rail_transport);
    file->rdwr_bool(air_transport);
    file->rdwr_bool(ship_transport);
}

void ai_t::report_vehicle_problem(convoihandle_t cnv, koord3d target) {
    if (!cnv.is_bound()) return;
    // Other problems are reported as for any player. A convoy without a route is removed after its
    // report, so an AI company does not keep vehicles that cannot run.
    if (cnv->get_state() != convoi_t::NO_ROUTE) {
        player_t::report_vehicle_problem(cnv, target);
        return;
    }
    const karte_t* welt = karte_t::world;
    // The normal report is used while this company is the active player; otherwise a log line is
    // enough.
    if (welt && welt->get_active_player() == this) {
        player_t::report_vehicle_problem(cnv, target);
    } else {
        dbg->message("ai_t::report_vehicle_problem", "Vehicle %s can't find a route to (%i,%i)!",
                     cnv->get_name(), target.x, target.y);
    }
    // Comes last, because the reports above still use the convoy.
    cnv->self_destruct();
}

// Returns null on success, an empty string for a failure without a reason or an unknown tool, and
// otherwise the tool's error text. Callers must therefore test for null and not for an empty text.
const char* ai_t::work_general_tool(int tool_id, koord k, const char* param) {
    if (tool_id < 0 || (uint32)tool_id >= tool_t::general_tool.get_count() ||
        !tool_t::general_tool[(uint32)tool_id]) {
        dbg->error("ai_t::call_general_tool()", "no general tool %i", tool_id);
        return "";
    }
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
    const koord3d pos = gr ? gr->get_pos() : koord3d::invalid;
    tool_t* tool = tool_t::general_tool[(uint32)tool_id];
    // The tool object is shared through general_tool, so its own parameter is kept here and put
    // back after the call, whether the work succeeded or not.
    const std::string old_param = tool->get_default_param();
    tool->set_default_param(param);
    const char* err = tool->work(this, pos);
    tool->set_default_param(old_param.c_str());
    if (!err) return nullptr;
    if (*err) {
        dbg->message("ai_t::call_general_tool()", "failed for tool %i at (%s) because of \"%s\"", tool_id,
                     pos.get_str(), err);
    } else {
        dbg->message("ai_t::call_general_tool()", "not successful for tool %i at (%s)", tool_id,
                     pos.get_str());
    }
    return err;
}

bool ai_t::call_general_tool(int tool_id, koord k, const char* param) {
    return work_general_tool(tool_id, k, param) == nullptr;
}

halthandle_t ai_t::get_halt(koord pos) const {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(pos) : nullptr;
    return gr ? haltestelle_t::get_halt(gr->get_pos(), this) : halthandle_t();
}

// Asks the route search whether one unit of the goods could travel from the stops listed at the
// start tile to dest. Without such a stop, or without goods, the answer is false.
bool ai_t::is_connected(koord start, koord dest, const goods_desc_t* goods) const {
    const karte_t* welt = karte_t::world;
    const planquadrat_t* pl = welt ? welt->access(start) : nullptr;
    if (!pl || pl->get_haltlist_count() == 0 || !goods) return false;
    ware_t ware(goods);
    ware.set_amount(1);
    ware.set_zielpos(dest);
    return haltestelle_t::search_route(pl->get_haltlist(), pl->get_haltlist_count(), false, ware) !=
           haltestelle_t::NO_ROUTE;
}

// Tests a straight strip from pos, first along dirs[0] and then along dirs[1], and writes the
// first that fits to size as a signed span. With n = 3 the strip has four tiles, and a fit along
// (-1,0) gives size (-3,0).
bool ai_t::suche_platz(koord pos, koord& size, const koord* dirs) const {
    karte_t* welt = karte_t::world;
    const grund_t* base = welt ? welt->lookup_kartenboden(pos) : nullptr;
    if (!base) return false;
    const sint32 n = std::abs((sint32)size.x + (sint32)size.y);
    const sint8 h = base->get_hoehe();
    // A strip of one tile is the same in both directions, so one round is enough.
    for (int r = 0; r < (n == 0 ? 1 : 2); r++) {
        const koord d = dirs[r];
        bool ok = true;
        for (sint32 j = 0; ok && j <= n; j++) {
            const koord t(pos.x + (sint16)(d.x * j), pos.y + (sint16)(d.y * j));
            const grund_t* gr = welt->lookup_kartenboden(t);
            // Every tile must be natural ground without a stop, clearable by this player, not
            // below its water level, and able to be flattened to the height of the first tile. One
            // bad tile ends the strip.
            ok = gr && !gr->is_halt() && welt->can_flatten_tile(const_cast<ai_t*>(this), t, h) &&
                 gr->ist_natur() && gr->kann_alle_obj_entfernen(this) == nullptr &&
                 gr->get_hoehe() >= welt->get_water_hgt(t);
        }
        if (ok) {
            size = koord((sint16)(d.x * n), (sint16)(d.y * n));
            return true;
        }
    }
    return false;
}

// Scans the area around start, widened by the station coverage, for the fitting strip nearest to
// target. start and size are overwritten on success and left alone otherwise.
bool ai_t::suche_platz(koord& start, koord& size, koord target, koord area_size) const {
    karte_t* welt = karte_t::world;
    if (!welt) return false;
    const sint32 dx = (sint32)target.x - start.x, dy = (sint32)target.y - start.y;
    koord dirs[2];
    // The strip is tried along the longer axis towards the target first: from (10,10) to (30,15)
    // the order is (1,0), then (0,1).
    if (std::abs(dx) < std::abs(dy)) {
        dirs[0] = koord(0, sign_of(dy));
        dirs[1] = koord(sign_of(dx), 0);
    } else {
        dirs[0] = koord(sign_of(dx), 0);
        dirs[1] = koord(0, sign_of(dy));
    }
    dbg->message("ai_t::suche_platz()", "at (%i,%i) for size (%i,%i)", start.x, start.y, area_size.x,
                 area_size.y);
    const sint32 c = welt->get_settings().get_station_coverage();
    const sint32 xmin = std::max<sint32>(start.x - c, 0), ymin = std::max<sint32>(start.y - c, 0);
    // The end is exclusive: start.x = 10, width 2 and coverage 2 scan x = 8 to 13, two tiles on
    // either side of the area.
    const sint32 xend = std::min<sint32>(start.x + area_size.x + c, welt->get_size().x);
    const sint32 yend = std::min<sint32>(start.y + area_size.y + c, welt->get_size().y);
    sint32 best = 0x7FFFFFFF;
    koord found = koord::invalid, found_size;
    auto try_at = [&](koord k) {
        const sint32 dist = std::abs((sint32)k.x - target.x) + std::abs((sint32)k.y - target.y);
        koord s = size;
        // The distance is compared first, since testing a strip is the costly part. The comparison
        // is strict, so among equally near places the first one scanned stays. s starts from the
        // requested size each time, not from an earlier find.
        if (dist < best && suche_platz(k, s, dirs)) {
            best = dist;
            found = k;
            found_size = s;
            return true;
        }
        return false;
    };
    for (sint32 y = ymin; y < yend; y++) {
        for (sint32 x = xmin; x < xend; x++) {
            const koord k((sint16)x, (sint16)y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            // Water and flooded tiles never take a station.
            if (!gr || welt->get_water_hgt(k) >= gr->get_hoehe()) continue;
            if (try_at(k)) continue;
            // A tile with a stop cannot take the strip itself, but the tiles beside it may, which
            // lets a new station join a stop that is already there. These neighbours can lie one
            // tile outside the scanned area.
            if (haltestelle_t::get_halt(gr->get_pos(), this).is_bound()) {
                dbg->message("ai_t::suche_platz()", "Search around stop at (%i,%i)", x, y);
                try_at(koord((sint16)(x - 1), (sint16)y));
                try_at(koord((sint16)x, (sint16)(y - 1)));
                try_at(koord((sint16)(x + 1), (sint16)y));
                try_at(koord((sint16)x, (sint16)(y + 1)));
            }
        }
    }
    if (found == koord::invalid) return false;
    start = found;
    size = found_size;
    return true;
}

// Walks the line from start to end and returns the last land tile met, even if water was crossed
// before it, or start if no land was met.
koord ai_t::find_shore(koord start, koord end) {
    const karte_t* welt = karte_t::world;
    const sint32 dx = (sint32)end.x - start.x, dy = (sint32)end.y - start.y;
    const sint32 steps = std::max<sint32>(1, std::max(std::abs(dx), std::abs(dy)));
    // Positions have 16 fraction bits. From (0,0) to (4,2) there are 4 steps of 65536 in x and
    // 32768 in y, which visits (0,0), (1,0), (2,1), (3,1) and (4,2).
    const sint64 step_x = (sint64)dx * 65536 / steps, step_y = (sint64)dy * 65536 / steps;
    sint64 x = (sint64)start.x * 65536, y = (sint64)start.y * 65536;
    koord last = start;
    for (sint32 i = 0; i <= steps; i++, x += step_x, y += step_y) {
        // Arithmetic shift rounds down for negative positions too.
        const koord k((sint16)(x >> 16), (sint16)(y >> 16));
        const grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
        if (gr && !gr->is_water()) last = k;
    }
    return last;
}

bool ai_t::find_harbour(koord& start, koord& size, koord target) const {
    karte_t* welt = karte_t::world;
    if (!welt) return false;
    // The walk goes from the target towards start, so it ends on the land nearest to start along
    // that line.
    const koord shore = find_shore(target, start);
    // The window reaches five tiles to each side of the shore tile, kept off the map's edge:
    // shore.y = 8 gives 3 to 13, shore.y = 4 begins at 1.
    const sint32 ymin = shore.y < 6 ? 1 : shore.y - 5, xmin = shore.x < 6 ? 1 : shore.x - 5;
    const sint32 ymax = std::min<sint32>(shore.y + 5, welt->get_size().y - 3);
    const sint32 xmax = std::min<sint32>(shore.x + 5, welt->get_size().x - 3);
    if (ymin > ymax) return false;
    sint32 best = 0x7FFFFFFF;
    bool any = false;
    for (sint32 y = ymin; y <= ymax; y++) {
        for (sint32 x = xmin; x <= xmax; x++) {
            const koord k((sint16)x, (sint16)y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            if (!gr) continue;
            const slope_t::type sl = gr->get_grund_hang();
            // A harbour tile is a natural slope that can carry a way, lies exactly at the water
            // level and holds no stop.
            if (!slope_t::is_way(sl) || !gr->ist_natur() || gr->get_hoehe() != welt->get_water_hgt(k) ||
                gr->is_halt())
                continue;
            const koord d = koord::from_hang[sl];
            const grund_t* sea = welt->lookup_kartenboden(k - d);
            // The tile on the low side must be water that ships can use, so it needs a water way
            // with at least one direction.
            if (!sea || !sea->is_water() || sea->get_weg_ribi(water_wt) == 0) continue;
            const sint32 dist = std::abs(x - target.x) + std::abs(y - target.y);
            if (dist >= best) continue;
            // The strip on land starts behind the slope and runs straight inland or, failing that,
            // along the shore: d = (0,1) gives (1,0) as the second direction.
            const koord dirs[2] = {d, koord(d.y, d.x)};
            koord s = size;
            if (suche_platz(k + d, s, dirs)) {
                best = dist;
                // start is the slope tile, while size describes the strip that begins one tile
                // further inland, at k + d.
                start = k;
                size = s;
                any = true;
            }
        }
    }
    return any;
}

void ai_t::set_marker(koord place, koord size) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    const skin_desc_t* skin = skinverwaltung_t::belegtzeiger;
    for_rect(place, size, [&](koord k) {
        grund_t* gr = welt->lookup_kartenboden(k);
        if (!gr) return;
        auto* z = new zeiger_t(gr->get_pos(), this);
        // Without this the marker would count as managed by its maker and would not be deleted
        // with its ground.
        z->hand_to_ground();
        z->set_image(skin ? skin->get_image_id(0) : IMG_EMPTY);
        if (!gr->obj_add(z)) {
            // Set before deletion, so the marker's destructor does not try to remove it from a
            // ground it never joined.
            z->set_flag(obj_t::not_on_map);
            delete z;
        }
    });
}

// Takes one marker off each tile, so it needs the same place and size that set_marker was given.
void ai_t::clean_marker(koord place, koord size) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    for_rect(place, size, [&](koord k) {
        grund_t* gr = welt->lookup_kartenboden(k);
        if (!gr) return;
        if (obj_t* z = gr->suche_obj(obj_t::zeiger)) gr->delete_obj(z);
    });
}

// Keeps a site from staying under water after flattening. The tile's water level goes one below
// the ground, from -2 to -3 for ground at -2, and the climate passed in is set again. The caller
// must have made sure that a world exists.
void ai_t::keep_site_dry(koord k, climate cl) {
    karte_t* welt = karte_t::world;
    planquadrat_t* pl = welt->access(k);
    const grund_t* gr = welt->lookup_kartenboden(k);
    if (!pl || !gr || !gr->is_water()) return;
    welt->set_water_hgt(k, (sint8)(gr->get_hoehe() - 1));
    pl->correct_water();
    pl->set_climate(cl);
    // The transitions of a tile depend on its neighbours, so the whole 3x3 block is recalculated
    // as far as it lies on the map.
    for (sint16 y = -1; y <= 1; y++) {
        for (sint16 x = -1; x <= 1; x++) {
            if (welt->is_within_limits(k + koord(x, y))) welt->recalc_transitions(k + koord(x, y));
        }
    }
}

// Returns true when a road was built or a short enough one is there already. A failure after the
// first steps leaves the markers removed and any flattened ground as it is.
bool ai_t::create_simple_road_transport(koord platz1, koord size1, koord platz2, koord size2,
                                        const way_desc_t* road) {
    karte_t* welt = karte_t::world;
    if (!road || !welt) {
        dbg->warning("ai_t::create_simple_road_transport()", "called without valid way.");
        return false;
    }
    clean_marker(platz1, size1);
    clean_marker(platz2, size2);
    for (koord k : {platz1, platz2}) {
        planquadrat_t* pl = welt->access(k);
        grund_t* gr = welt->lookup_kartenboden(k);
        if (!pl || !gr) return false;
        // Read before flattening, so that keep_site_dry can restore it.
        const climate cl = pl->get_climate();
        if (!welt->flatten_tile(this, k, gr->get_hoehe())) return false;
        keep_site_dry(k, cl);
    }
    // Looked up after flattening, because the grounds may have changed height by then.
    const koord3d start = welt->lookup_kartenboden(platz1)->get_pos();
    const koord3d end = welt->lookup_kartenboden(platz2)->get_pos();
    {
        // A stand-in car that only asks the route search which roads it could use.
        vehicle_desc_t test_desc(road_wt, 25, vehicle_desc_t::diesel);
        // The car points to test_desc, so the description is declared first and outlives it. The
        // flag tells the car's destructor that it stands on no ground.
        road_vehicle_t test_car(start, &test_desc, this, nullptr);
        test_car.set_flag(obj_t::not_on_map);
        route_t verbindung;
        const sint32 manhattan = (sint32)koord_distance(platz1, platz2);
        // An existing road is good enough if its route has fewer than twice as many tiles as the
        // direct distance: for sites 30 apart, up to 59.
        if (road_search_can_arrive(welt, test_car, end) &&
            verbindung.calc_route(welt, start, end, &test_car, 25, 1) != route_t::no_route &&
            (sint32)verbindung.get_count() < 2 * manhattan) {
            dbg->message("ai_t::create_simple_road_transport()",
                         "Already connection between %d,%d to %d,%d is only %i", platz1.x, platz1.y, platz2.x,
                         platz2.y, (int)verbindung.get_count());
            return true;
        }
    }
    const uint16 month = welt->get_timeline_year_month();
    const bridge_desc_t* bridge = bridge_builder_t::find_bridge(road_wt, road->get_topspeed(), month);
    const tunnel_desc_t* tunnel = tunnel_builder_t::get_tunnel_desc(road_wt, road->get_topspeed(), month);
    // The same road is planned twice, once following the ground and once with terraforming
    // allowed, so that the two lengths can be compared.
    way_builder_t plain(this), steep(this);
    plain.init_builder(way_builder_t::strasse, road, tunnel, bridge);
    steep.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road, tunnel, bridge);
    for (way_builder_t* b : {&plain, &steep}) {
        b->set_keep_existing_faster_ways(true);
        b->set_keep_city_roads(true);
        b->set_maximum(10000);
    }
    plain.calc_route(start, end);
    // The plain plan has to be affordable before the terraformed one is even calculated.
    if (!way_affordable(plain.calc_costs(), platz1, platz2, "ai_t::create_simple_road_transport()"))
        return false;
    steep.calc_route(start, end);
    const uint32 p = plain.get_count(), t = steep.get_count();
    // Terraforming has to pay off in length and also fit the budget; if either fails, the plain
    // plan is used.
    if (terraforming_pays(p, t) && way_budget() >= steep.calc_costs()) {
        dbg->message("ai_t::create_simple_road_transport()",
                     "building not so simple road from %d,%d to %d,%d", platz1.x, platz1.y, platz2.x,
                     platz2.y);
        steep.build();
    } else if (p > 2) {
        dbg->message("ai_t::create_simple_road_transport()", "building simple road from %d,%d to %d,%d",
                     platz1.x, platz1.y, platz2.x, platz2.y);
        plain.build();
    } else {
        dbg->message("ai_t::create_simple_road_transport()",
                     "building simple road from %d,%d to %d,%d failed", platz1.x, platz1.y, platz2.x,
                     platz2.y);
        return false;
    }
    return true;
}

// Unlimited for the public service and in free play. Otherwise an eighth of the starting money is
// held back: a balance of 1000000 and starting money of 800000 leave 900000. The result can be
// negative, and then no way with a cost is affordable.
sint64 ai_t::way_budget() const {
    const karte_t* welt = karte_t::world;
    if (is_public_service() || (welt && welt->get_settings().is_freeplay())) return INT64_MAX;
    // Net wealth counts the vehicles too: a company that spent its cash on a road hundreds of
    // tiles long had nothing left for its trucks and went bankrupt on their running costs.
    return get_finance()->get_account_balance() - get_finance()->get_starting_money() / 8;
}

// A cost equal to the budget still passes. The amounts are divided by 100 for the message, and a
// negative budget is shown as 0.
bool ai_t::way_affordable(sint64 cost, koord a, koord b, const char* caller) const {
    const sint64 budget = way_budget();
    if (cost <= budget) return true;
    dbg->message(caller, "way from %d,%d to %d,%d refused: it costs %.2f, the plan may spend %.2f", a.x, a.y,
                 b.x, b.y, (double)cost / 100.0, (double)std::max<sint64>(0, budget) / 100.0);
    return false;
}

const vehicle_desc_t* ai_t::vehikel_search(waytype_t wt, uint32 target_power, sint32 target_speed,
                                           const goods_desc_t* goods, bool include_electric) const {
    const karte_t* welt = karte_t::world;
    if (!welt) return nullptr;
    const bool not_obsolete = !welt->get_settings().is_allow_buying_obsolete_vehicles();
    return vehicle_builder_t::vehikel_search(wt, welt->get_timeline_year_month(), target_power, target_speed,
                                             goods, include_electric, not_obsolete);
}

// Looks at the first way of the surface ground; a tile without ground or way is no road.
bool ai_building_place_with_road_finder::is_road_at(sint16 x, sint16 y) const {
    const grund_t* gr = welt->lookup_kartenboden(koord(x, y));
    const weg_t* w = gr ? gr->get_weg_nr(0) : nullptr;
    return w && w->get_waytype() == road_wt;
}

// Accepts an area that passes the base class test, has no road inside and touches a road along at
// least one side.
bool ai_building_place_with_road_finder::is_area_ok(koord pos, sint16 w_, sint16 h_, climate_bits cl) const {
    if (!building_placefinder_t::is_area_ok(pos, w_, h_, cl)) return false;
    for (sint16 y = pos.y; y < pos.y + h_; y++) {
        for (sint16 x = pos.x; x < pos.x + w_; x++) {
            if (is_road_at(x, y)) return false;
        }
    }
    // Tiles that meet the area just at a corner do not count. For pos (5,5), width 2 and height 3,
    // these are columns 4 and 7 for y = 5 to 7, then rows 4 and 8 for x = 5 to 6, but not (4,4).
    for (sint16 y = pos.y; y < pos.y + h_; y++) {
        if (is_road_at((sint16)(pos.x - 1), y) || is_road_at((sint16)(pos.x + w_), y)) return true;
    }
    for (sint16 x = pos.x; x < pos.x + w_; x++) {
        if (is_road_at(x, (sint16)(pos.y - 1)) || is_road_at(x, (sint16)(pos.y + h_))) return true;
    }
    return false;
}
