// A newcomer's first bus line in worlds of the new-world dialog's defaults (256 x 256, 16 towns,
// the program's configuration, computer players), one world a seed of the game's generator: the
// player's tools build two stops on the roads of the biggest town where most of its houses lie in
// reach, a road to the nearest town and a stop there (or, with argument 1, three stops in the
// biggest town), all on roads joined to the town hall's, a depot and one bus, which runs three
// months at normal speed. Prints per seed the towns, the stops' round trip in squares, what the
// stops' houses sent (routed, walked, no route, and of those the destinations in reach of the
// line and those with no stop at all), what the bus carried and earned, its running cost and the
// upkeep of the stops and depot and of the player's road, and before that the shape of the
// biggest town (town_shape_t). JOR_FIRST_LINE_SEEDS sets the number of seeds (12);
// JOR_FIRST_LINE_STATE=1 prints where each bus stands at the end. Counters:
// "paying_share", the share of the lines whose bus profit exceeds the stops' and depot's upkeep,
// "paying_with_road_share" the same with the road's upkeep, "built", and over the biggest towns
// "town_roads_per_building" and "town_straight_share".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "descriptor/building_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "genre_world.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jortool.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "search_route_recorder.h"
#include "sim_clock.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"

namespace {

uint32 seed_count() {
    const char* v = getenv("JOR_FIRST_LINE_SEEDS");
    const int n = v ? atoi(v) : 0;
    return (uint32)(n >= 1 && n <= 200 ? n : 12);
}

// The road squares joined by road to from, as a bus could reach them.
std::vector<bool> joined_roads(const karte_t& world, koord3d from) {
    const sint16 w = (sint16)world.get_size().x;
    std::vector<bool> seen_square((size_t)w * world.get_size().y, false);
    std::vector<const grund_t*> todo;
    if (const grund_t* gr = world.lookup(from)) todo.push_back(gr);
    while (!todo.empty()) {
        const grund_t* gr = todo.back();
        todo.pop_back();
        const koord k = gr->get_pos().get_2d();
        if (seen_square[(size_t)k.y * w + k.x]) continue;
        seen_square[(size_t)k.y * w + k.x] = true;
        const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
        for (ribi_t::ribi dir : ribi_t::nsew) {
            grund_t* to = nullptr;
            if ((r & dir) && gr->get_neighbour(to, road_wt, dir)) todo.push_back(to);
        }
    }
    return seen_square;
}

// The straight flat road square of town joined to the roads of reach with the most of the town's
// buildings in reach that holds no stop or depot and lies at least 5 squares from every square of
// taken; invalid when none.
koord3d stop_site(const karte_t& world, const stadt_t* town, const std::vector<koord3d>& taken,
                  const std::vector<bool>& reach) {
    const sint16 c = (sint16)world.get_settings().get_station_coverage();
    koord3d best = koord3d::invalid;
    int most = 0;
    for (sint16 y = town->get_linksoben().y; y <= town->get_rechtsunten().y; y++) {
        for (sint16 x = town->get_linksoben().x; x <= town->get_rechtsunten().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (!gr || gr->get_typ() != grund_t::boden || !gr->hat_weg(road_wt) || gr->has_two_ways() ||
                gr->is_halt() || gr->get_depot() || gr->get_weg_hang() != slope_t::flat)
                continue;
            const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
            if (!ribi_t::is_straight(r) || ribi_t::is_single(r)) continue;
            if (!reach[(size_t)y * world.get_size().x + x]) continue;
            bool apart = true;
            for (const koord3d& t : taken) apart &= koord_distance(t.get_2d(), koord(x, y)) >= 5;
            if (!apart) continue;
            int houses = 0;
            for (sint16 dy = (sint16)-c; dy <= c; dy++) {
                for (sint16 dx = (sint16)-c; dx <= c; dx++) {
                    const grund_t* g = world.lookup_kartenboden(koord(x, y) + koord(dx, dy));
                    const obj_t* o = g ? g->first_obj() : nullptr;
                    houses += o && o->get_typ() == obj_t::gebaeude &&
                              static_cast<const gebaeude_t*>(o)->get_stadt() == town;
                }
            }
            if (houses > most) {
                most = houses;
                best = gr->get_pos();
            }
        }
    }
    return best;
}

// A free flat square beside one of roads that touches no other way, for a depot at a road end;
// from is set to the road square it joins.
koord3d depot_site(const karte_t& world, const player_t* player, const std::vector<koord3d>& roads,
                   const std::vector<bool>& reach, koord3d& from) {
    for (const koord3d& k : roads) {
        if (!reach[(size_t)k.y * world.get_size().x + k.x]) continue;
        const grund_t* on = world.lookup(k);
        if (!on || on->get_grund_hang() != slope_t::flat || on->get_weg_hang() != slope_t::flat ||
            on->is_halt())
            continue;
        for (ribi_t::ribi dir : ribi_t::nsew) {
            const grund_t* gr = world.lookup_kartenboden(k.get_2d() + koord(dir));
            if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                gr->get_pos().z != k.z || gr->hat_wege() || gr->kann_alle_obj_entfernen(player))
                continue;
            bool lonely = true;
            for (ribi_t::ribi d2 : ribi_t::nsew) {
                const grund_t* n = world.lookup_kartenboden(gr->get_pos().get_2d() + koord(d2));
                if (n && n->get_pos() != k && (n->hat_wege() || n->is_halt())) lonely = false;
            }
            if (!lonely) continue;
            from = k;
            return gr->get_pos();
        }
    }
    return koord3d::invalid;
}

// What the line's stops' route searches found, by result, and of the failed ones how many had
// their destination in reach of one of the line's stops.
struct searches_t {
    std::vector<halthandle_t> line;
    sint64 routed = 0, walked = 0, crowded = 0, none = 0, none_to_line = 0, none_no_stop = 0;
};
searches_t seen;

void observe_search(const halthandle_t* starts, uint16 n, const ware_t& w,
                    haltestelle_t::routing_result_flags r) {
    if (n == 0 || w.get_desc() != goods_manager_t::passengers) return;
    bool ours = false;
    for (uint16 i = 0; i < n; i++)
        for (halthandle_t h : seen.line) ours |= starts[i] == h;
    if (!ours) return;
    const sint64 a = (sint64)w.get_amount();
    switch (r) {
    case haltestelle_t::ROUTE_OK:
        seen.routed += a;
        break;
    case haltestelle_t::ROUTE_WALK:
        seen.walked += a;
        break;
    case haltestelle_t::ROUTE_OVERCROWDED:
        seen.crowded += a;
        break;
    default: {
        seen.none += a;
        const planquadrat_t* pl = karte_t::world->access(w.get_zielpos());
        bool any = false, line = false;
        for (uint8 i = 0; pl && i < pl->get_haltlist_count(); i++) {
            const halthandle_t h = pl->get_haltlist()[i];
            if (!h.is_bound() || !h->is_enabled(w.get_desc())) continue;
            any = true;
            for (halthandle_t l : seen.line) line |= h == l;
        }
        if (line) seen.none_to_line += a;
        if (!any) seen.none_no_stop += a;
        break;
    }
    }
}

bool program_settings(settings_t& s) {
    s = settings_t();
    s.set_default_climates();
    tabfile_t config;
    if (!config.open(JOR_BUILD_DIR "/config/jorvconf.tab")) return false;
    sint16 width = 0, height = 0, fullscreen = 0;
    std::string pak;
    s.parse_jorvconf(config, width, height, fullscreen, pak);
    return true;
}

sint64 halt_sum(const haltestelle_t& h, int what) {
    sint64 n = 0;
    for (int m = 0; m < haltestelle_t::MAX_MONTHS; m++) n += h.get_finance_history(m, what);
    return n;
}
sint64 convoy_sum(const convoi_t& c, int what) {
    sint64 n = 0;
    for (int m = 0; m < convoi_t::MAX_MONTHS; m++) n += c.get_finance_history(m, what);
    return n;
}

// One line's figures.
struct line_t {
    bool built = false;
    std::string why;
    int months = 0, town_a = 0, town_b = 0, houses_a = 0, houses_b = 0, dist = 0, road_tiles = 0;
    sint64 sent = 0, happy = 0, no_route = 0, walked = 0, unhappy = 0, carried = 0, revenue = 0, running = 0,
           profit = 0, stop_upkeep = 0, road_upkeep = 0;
    searches_t searches;
};

// The biggest town's road squares in its rectangle and how many of them are straight (two
// opposite directions: neither a junction, a bend nor a road end), with its buildings, and the
// sums over all towns of the citizens shown, the citizens counted, their homes and jobs and the
// buildings, so that the shape and growth of the generated towns can be followed from seed to
// seed; JOR_FIRST_LINE_TOWN_MAP=1 also draws the biggest town in letters.
struct town_shape_t {
    int roads = 0, straight = 0, buildings = 0;
    sint64 citizens = 0, counted = 0, homes_jobs = 0, buildings_all = 0;
};
town_shape_t town_shape(const karte_t& world) {
    town_shape_t out;
    if (world.get_cities().empty()) return out;
    const stadt_t* a = world.get_cities()[0];
    for (const stadt_t* t : world.get_cities())
        if (t->get_buildings().get_count() > a->get_buildings().get_count()) a = t;
    out.buildings = (int)a->get_buildings().get_count();
    for (const stadt_t* t : world.get_cities()) {
        out.citizens += t->get_einwohner();
        out.counted += t->get_bev();
        out.homes_jobs += t->get_arb() + t->get_won();
        out.buildings_all += t->get_buildings().get_count();
    }
    for (sint16 y = a->get_linksoben().y; y <= a->get_rechtsunten().y; y++) {
        for (sint16 x = a->get_linksoben().x; x <= a->get_rechtsunten().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (!gr || !gr->hat_weg(road_wt)) continue;
            out.roads++;
            const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
            out.straight += ribi_t::is_straight(r) && !ribi_t::is_single(r);
        }
    }
    if (getenv("JOR_FIRST_LINE_TOWN_MAP")) {
        // '-' and '|' straight roads, '+' any other road square, 'h' a building, '.' the rest.
        for (sint16 y = a->get_linksoben().y; y <= a->get_rechtsunten().y; y++) {
            std::string row;
            for (sint16 x = a->get_linksoben().x; x <= a->get_rechtsunten().x; x++) {
                const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                const obj_t* o = gr ? gr->first_obj() : nullptr;
                if (gr && gr->hat_weg(road_wt)) {
                    const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
                    row += r == ribi_t::northsouth ? '|' : r == ribi_t::eastwest ? '-' : '+';
                } else
                    row += o && o->get_typ() == obj_t::gebaeude ? 'h' : '.';
            }
            printf("    %s\n", row.c_str());
        }
    }
    return out;
}

// Builds the newcomer's line in world with the player's tools and runs it three months.
line_t play_line(karte_t& world, bool one_town) {
    line_t out;
    player_t* player = world.get_player(0);
    stadt_t* a = world.get_cities()[0];
    for (stadt_t* t : world.get_cities())
        if (t->get_buildings().get_count() > a->get_buildings().get_count()) a = t;
    stadt_t* b = nullptr;
    for (stadt_t* t : world.get_cities()) {
        if (t != a &&
            (!b || koord_distance(t->get_pos(), a->get_pos()) < koord_distance(b->get_pos(), a->get_pos())))
            b = t;
    }
    if (one_town) b = a;
    out.town_a = a->get_einwohner();
    out.houses_a = (int)a->get_buildings().get_count();
    out.town_b = b->get_einwohner();
    out.houses_b = (int)b->get_buildings().get_count();
    const way_desc_t* road =
        way_builder_t::weg_search(road_wt, 50, world.get_timeline_year_month(), type_flat);
    tool_build_way_t road_tool;
    road_tool.set_default_param(road->get_name());
    road_tool.flags = tool_t::WFL_LOCAL;
    std::vector<koord3d> roads;
    const auto build_road = [&](koord3d from, koord3d to) {
        road_tool.init(player);
        road_tool.work(player, from);
        const char* err = road_tool.work(player, to);
        way_builder_t builder(player);
        builder.init_builder(way_builder_t::strasse, road);
        builder.calc_route(from, to);
        int tiles = 0;
        for (const koord3d& k : builder.get_route()) {
            roads.push_back(k);
            const weg_t* w = world.lookup(k) ? world.lookup(k)->get_weg(road_wt) : nullptr;
            tiles += w && w->get_owner() == player;
        }
        out.road_tiles += tiles;
        return err == nullptr || *err == 0;
    };
    if (!one_town) {
        const koord3d ra = world.lookup_kartenboden(a->get_townhall_road())->get_pos();
        const koord3d rb = world.lookup_kartenboden(b->get_townhall_road())->get_pos();
        build_road(ra, rb);
    }
    // A player puts the stops where the bus can go: on roads joined to the first town's centre.
    const std::vector<bool> reach =
        joined_roads(world, world.lookup_kartenboden(a->get_townhall_road())->get_pos());
    std::vector<koord3d> sites;
    for (const stadt_t* t : {a, a, b}) {
        const koord3d k = stop_site(world, t, sites, reach);
        if (k == koord3d::invalid) {
            out.why = "no stop site";
            return out;
        }
        sites.push_back(k);
    }
    out.dist = koord_distance(sites[0].get_2d(), sites[1].get_2d()) +
               koord_distance(sites[1].get_2d(), sites[2].get_2d()) +
               koord_distance(sites[2].get_2d(), sites[0].get_2d());
    const building_desc_t* stop_desc = hausbauer_t::get_desc("BusStop");
    const building_desc_t* depot_desc = hausbauer_t::get_desc("CarDepot");
    std::vector<halthandle_t> stops;
    for (const koord3d& k : sites) {
        tool_t* t = stop_desc->get_builder();
        t->init(player);
        const char* err = t->work(player, k);
        const halthandle_t h = haltestelle_t::get_halt(k, player);
        if (!h.is_bound()) {
            out.why = std::string("stop refused: ") + (err ? err : "");
            return out;
        }
        stops.push_back(h);
    }
    for (sint16 y = a->get_linksoben().y; y <= a->get_rechtsunten().y; y++) {
        for (sint16 x = a->get_linksoben().x; x <= a->get_rechtsunten().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (gr && gr->hat_weg(road_wt)) roads.push_back(gr->get_pos());
        }
    }
    koord3d from = koord3d::invalid;
    const koord3d site = depot_site(world, player, roads, reach, from);
    if (site == koord3d::invalid) {
        out.why = "no depot site";
        return out;
    }
    build_road(from, site);
    {
        tool_t* t = depot_desc->get_builder();
        t->init(player);
        t->work(player, site);
    }
    depot_t* depot = world.lookup(site)->get_depot();
    if (!depot) {
        out.why = "no depot";
        return out;
    }
    const vehicle_desc_t* bus = vehicle_builder_t::get_info("Bus");
    const convoihandle_t cnv = depot->add_convoi(true);
    depot->append_vehicle(cnv, depot->buy_vehicle(bus), false, true);
    // As the schedule editor hands it over: a new schedule, which registers the bus at its stops.
    schedule_t* sch = (cnv->get_schedule() ? cnv->get_schedule() : cnv->create_schedule())->copy();
    for (const koord3d& k : sites) sch->append(world.lookup(k));
    sch->set_current_stop(0);
    cnv->set_schedule(sch);
    if (!depot->start_convoi(cnv, true)) {
        out.why = std::string("bus did not start, stops");
        for (const koord3d& k : sites) out.why += std::string(" ") + k.get_str();
        out.why += std::string(", depot ") + site.get_str();
        return out;
    }
    out.built = true;

    seen = searches_t();
    seen.line = stops;
    search_route_recorder::set_observer(observe_search);
    const uint32 month0 = world.get_current_month();
    const uint32 end = world.get_ticks() + 3 * world.ticks_per_world_month();
    for (uint64 frame = 1; world.get_ticks() < end; frame++) {
        world.sync_step(sim_clock::FRAME_MS, true, false);
        if (frame % sim_clock::FRAMES_PER_STEP == 0) world.step();
    }
    search_route_recorder::set_observer(nullptr);
    out.searches = seen;
    out.months = world.get_current_month() - month0;
    if (getenv("JOR_FIRST_LINE_STATE")) {
        printf("    bus state %d at %s, stops", (int)cnv->get_state(), cnv->get_pos().get_str());
        for (const koord3d& k : sites) printf(" %s", k.get_str());
        printf(", depot %s; speed %d, route %u squares\n", site.get_str(), (int)cnv->get_akt_speed(),
               (unsigned)cnv->get_route()->get_count());
        const koord3d at = cnv->front()->get_pos();
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                const grund_t* gr = world.lookup_kartenboden(at.get_2d() + koord((sint16)dx, (sint16)dy));
                if (!gr) continue;
                printf("      %s ribi %d:", gr->get_pos().get_str(), (int)gr->get_weg_ribi_unmasked(road_wt));
                for (uint8 i = 0; i < gr->get_top(); i++) {
                    const obj_t* o = gr->obj_bei(i);
                    printf(" %d%s", (int)o->get_typ(), o->get_owner() == player ? "(p)" : "");
                }
                printf("\n");
            }
        }
    }

    for (halthandle_t h : stops) {
        out.happy += halt_sum(*h, haltestelle_t::HALT_STAT_HAPPY);
        out.no_route += halt_sum(*h, haltestelle_t::HALT_STAT_NO_ROUTE);
        out.unhappy += halt_sum(*h, haltestelle_t::HALT_STAT_UNHAPPY);
        out.walked += halt_sum(*h, haltestelle_t::HALT_STAT_WALKED);
    }
    out.sent = out.happy + out.no_route + out.unhappy + out.walked;
    out.carried = convoy_sum(*cnv, convoi_t::CONVOI_TRANSPORTED_GOODS);
    out.revenue = convoy_sum(*cnv, convoi_t::CONVOI_REVENUE);
    out.running = convoy_sum(*cnv, convoi_t::CONVOI_OPERATIONS);
    out.profit = convoy_sum(*cnv, convoi_t::CONVOI_PROFIT);
    const settings_t& rules = world.get_settings();
    out.stop_upkeep =
        3 * world.scale_with_month_length((sint64)stops.size() * stop_desc->get_maintenance(rules) +
                                          depot_desc->get_maintenance(rules));
    out.road_upkeep = 3 * world.scale_with_month_length((sint64)out.road_tiles * road->get_maintenance());
    return out;
}

void BM_first_line(benchmark::State& state) {
    const bool one_town = state.range(0) == 1;
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program;
    const uint32 speed = env_t::default_ai_construction_speed;
    env_t::default_ai_construction_speed = 8000;
    const uint8 river_types = env_t::river_types;
    plainstring river_type[10];
    for (int i = 0; i < 10; i++) river_type[i] = env_t::river_type[i];
    tool_t::init_menu();
    for (auto _ : state) {
        uint32 paying = 0, paying_all = 0, built = 0;
        int roads = 0, straight = 0, buildings = 0;
        printf("%s: seed | towns citizens/buildings | stops' trip km | sent routed walked no-route (to the "
               "line, "
               "no stop) | carried | revenue running profit | upkeep stops+depot road | net\n",
               one_town ? "three stops in the biggest town"
                        : "two stops in the biggest town, one in the nearest");
        for (uint32 seed = 1; seed <= seed_count(); seed++) {
            settings_t s;
            if (!program_settings(s)) {
                state.SkipWithError("config/jorvconf.tab not found");
                return;
            }
            setjorrand(seed * 7919u, 0xFFFFFFFFu);
            karte_t world;
            world.init(&s, nullptr);
            genre_world::start_companies(world);
            const town_shape_t shape = town_shape(world);
            printf(
                "  %3u  biggest town: %d road squares, %d straight, %d buildings; all towns: %lld citizens, "
                "%lld counted, %lld homes+jobs, %lld buildings\n",
                seed, shape.roads, shape.straight, shape.buildings, (long long)shape.citizens,
                (long long)shape.counted, (long long)shape.homes_jobs, (long long)shape.buildings_all);
            roads += shape.roads;
            straight += shape.straight;
            buildings += shape.buildings;
            const line_t l = play_line(world, one_town);
            if (!l.built) {
                printf("  %3u  not built: %s\n", seed, l.why.c_str());
                continue;
            }
            built++;
            const sint64 net = l.profit - l.stop_upkeep;
            paying += net > 0;
            paying_all += net - l.road_upkeep > 0;
            printf("  %3u %dm | %5d/%-3d %5d/%-3d | %3d | %4lld %4lld %3lld %4lld (%lld, %lld) | %4lld | "
                   "%8.2f %8.2f "
                   "%8.2f | %6.2f %6.2f | %+8.2f\n",
                   seed, l.months, l.town_a, l.houses_a, l.town_b, l.houses_b, l.dist, (long long)l.sent,
                   (long long)l.happy, (long long)l.walked, (long long)l.no_route,
                   (long long)l.searches.none_to_line, (long long)l.searches.none_no_stop,
                   (long long)l.carried, l.revenue / 100.0, l.running / 100.0, l.profit / 100.0,
                   l.stop_upkeep / 100.0, l.road_upkeep / 100.0, net / 100.0);
            fflush(stdout);
        }
        state.counters["paying_share"] = built ? (double)paying / built : 0;
        state.counters["paying_with_road_share"] = built ? (double)paying_all / built : 0;
        state.counters["built"] = built;
        state.counters["town_roads_per_building"] = buildings ? (double)roads / buildings : 0;
        state.counters["town_straight_share"] = roads ? (double)straight / roads : 0;
    }
    env_t::default_ai_construction_speed = speed;
    env_t::river_types = river_types;
    for (int i = 0; i < 10; i++) env_t::river_type[i] = river_type[i];
}
BENCHMARK(BM_first_line)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
