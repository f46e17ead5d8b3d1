// The searches a computer player runs when it links two places by road, on the generated
// 1024 x 1024 world of the computer-player world-step benchmark (500 factories, 100 towns): for
// each of the first 24 towns and its nearest neighbour, the vehicle route over existing roads
// (the "already connected" check) and the plain and the terraforming way search with bridges and
// tunnels, as a player's road builder asks them. Each round runs every search once; the fastest
// of ten rounds counts. Counters: "way_us_per_search" and "way_nodes_per_search" of the way
// searches, "vehicle_us_per_search" of the route searches, "found" the way routes found.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_world.h"
#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/settings.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "jorcity.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "vehicle/road_vehicle.h"

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

void BM_ai_way_search(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const bench_world::generated_world_settings_t settings;
    double way_ms = 1e30, vehicle_ms = 1e30, way_nodes = 0, found = 0, way_searches = 0, vehicle_searches = 0;
    for (auto _ : state) {
        karte_t world;
        bench_world::init_player_world(world, 1024);
        // A freight company that never acts: the searches see the grounds as its builders would.
        world.init_new_player(2, player_t::AI_GOODS);
        player_t* player = world.get_player(2);

        // Each of the first towns with its nearest other town, from townhall road to townhall road.
        std::vector<std::pair<koord3d, koord3d>> pairs;
        const auto& cities = world.get_cities();
        for (uint32 i = 0; i < cities.get_count() && pairs.size() < 24; i++) {
            const koord a = cities[i]->get_townhall_road();
            koord best = koord::invalid;
            uint32 best_d = ~0u;
            for (uint32 j = 0; j < cities.get_count(); j++) {
                const koord b = cities[j]->get_townhall_road();
                const uint32 d = koord_distance(a, b);
                if (j != i && d < best_d) {
                    best_d = d;
                    best = b;
                }
            }
            const grund_t* ga = world.lookup_kartenboden(a);
            const grund_t* gb = best == koord::invalid ? nullptr : world.lookup_kartenboden(best);
            if (ga && gb) pairs.emplace_back(ga->get_pos(), gb->get_pos());
        }

        const way_desc_t* road = way_builder_t::weg_search(road_wt, 100, 0, type_flat);
        const bridge_desc_t* bridge =
            road ? bridge_builder_t::find_bridge(road_wt, road->get_topspeed(), 0) : nullptr;
        const tunnel_desc_t* tunnel =
            road ? tunnel_builder_t::get_tunnel_desc(road_wt, road->get_topspeed(), 0) : nullptr;
        if (!road || pairs.empty()) {
            state.SkipWithError("no road or no towns");
            break;
        }
        vehicle_desc_t test_desc(road_wt, 25, vehicle_desc_t::diesel);
        road_vehicle_t test_car(pairs[0].first, &test_desc, player, nullptr);
        test_car.set_flag(obj_t::not_on_map);
        for (int round = 0; round < 10; round++) {
            double w_ms = 0, v_ms = 0, nodes = 0, hits = 0;
            for (const auto& [from, to] : pairs) {
                route_t verbindung;
                auto t0 = clock_type::now();
                verbindung.calc_route(&world, from, to, &test_car, 25, 1);
                v_ms += ms_since(t0);
                for (uint32 kind : {(uint32)way_builder_t::strasse,
                                    (uint32)(way_builder_t::strasse | way_builder_t::terraform_flag)}) {
                    way_builder_t b(player);
                    b.init_builder(kind, road, tunnel, bridge);
                    b.set_keep_existing_faster_ways(true);
                    b.set_keep_city_roads(true);
                    b.set_maximum(10000);
                    t0 = clock_type::now();
                    b.calc_route(from, to);
                    w_ms += ms_since(t0);
                    nodes += b.get_search_nodes();
                    hits += b.get_count() > 1;
                }
            }
            way_ms = std::min(way_ms, w_ms);
            vehicle_ms = std::min(vehicle_ms, v_ms);
            way_nodes = nodes;
            found = hits;
        }
        way_searches = 2.0 * (double)pairs.size();
        vehicle_searches = (double)pairs.size();
    }
    if (way_searches > 0) {
        state.counters["way_us_per_search"] = 1000.0 * way_ms / way_searches;
        state.counters["way_nodes_per_search"] = way_nodes / way_searches;
        state.counters["vehicle_us_per_search"] = 1000.0 * vehicle_ms / vehicle_searches;
        state.counters["found"] = found;
    }
}

BENCHMARK(BM_ai_way_search)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
