// The road searches a freight company runs when it links a factory with one it supplies, on the
// generated 1024 x 1024 world of the computer-player benchmarks (500 factories, 100 towns): for
// the first 40 supplier and consumer pairs, the search from every free flat square around the
// supplier to every one around the consumer, and the plain and the terraforming search between
// the two factories' first squares, with bridges and tunnels, as the company's builders ask them.
// Each round runs every search once; the fastest of five rounds counts. Counters:
// "way_us_per_search", "way_nodes_per_search", "found" the routes found; the label's route_digest
// sums up the routes' squares and lengths, which must not change with the search's speed.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "descriptor/way_desc.h"
#include "jorfab.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

using clock_type = std::chrono::steady_clock;

// The free flat squares beside the factory's tiles, where the company may put a stop.
vector_tpl<koord3d> sites_around(const karte_t& world, const fabrik_t* fab) {
    vector_tpl<koord> tiles;
    fab->get_tile_list(tiles);
    vector_tpl<koord3d> sites;
    for (koord t : tiles)
        for (sint16 dy = -1; dy <= 1; dy++)
            for (sint16 dx = -1; dx <= 1; dx++) {
                const grund_t* gr = world.lookup_kartenboden(t + koord(dx, dy));
                if (!gr || gr->get_grund_hang() != slope_t::flat || gr->hat_wege() || gr->get_leitung() ||
                    gr->is_water() || gr->find_building())
                    continue;
                if (!sites.is_contained(gr->get_pos())) sites.append(gr->get_pos());
            }
    return sites;
}

void BM_ai_factory_way_search(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const bench_world::generated_world_settings_t settings;
    double best_ms = 1e30, nodes = 0, found = 0, searches = 0;
    uint64 digest = 0;
    for (auto _ : state) {
        karte_t world;
        bench_world::init_player_world(world, 1024);
        world.init_new_player(2, player_t::AI_GOODS);
        player_t* player = world.get_player(2);

        struct pair_t {
            vector_tpl<koord3d> from, to;
        };
        std::vector<pair_t> pairs;
        for (const fabrik_t* fab : world.get_fab_list()) {
            if (pairs.size() >= 40) break;
            for (koord k : fab->get_lieferziele()) {
                const fabrik_t* to = fabrik_t::get_fab(k);
                if (!to || pairs.size() >= 40) continue;
                pair_t p{sites_around(world, fab), sites_around(world, to)};
                if (!p.from.empty() && !p.to.empty()) pairs.push_back(std::move(p));
            }
        }
        const way_desc_t* road = way_builder_t::weg_search(road_wt, 100, 0, type_flat);
        const bridge_desc_t* bridge =
            road ? bridge_builder_t::find_bridge(road_wt, road->get_topspeed(), 0) : nullptr;
        const tunnel_desc_t* tunnel =
            road ? tunnel_builder_t::get_tunnel_desc(road_wt, road->get_topspeed(), 0) : nullptr;
        if (!road || pairs.empty()) {
            state.SkipWithError("no road or no factory pairs");
            break;
        }
        for (int round = 0; round < 5; round++) {
            double ms = 0, n = 0, hits = 0, count = 0;
            uint64 d = 0xcbf29ce484222325ull;
            auto run = [&](uint32 kind, const vector_tpl<koord3d>& from, const vector_tpl<koord3d>& to) {
                way_builder_t b(player);
                b.init_builder(kind, road, tunnel, bridge);
                b.set_keep_existing_faster_ways(true);
                b.set_keep_city_roads(true);
                b.set_maximum(10000);
                const auto t0 = clock_type::now();
                b.calc_route(from, to);
                ms += std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
                n += b.get_search_nodes();
                hits += b.get_count() > 1;
                count++;
                for (const koord3d& k : b.get_route())
                    d = (d ^ ((uint64)(uint16)k.x << 24 | (uint64)(uint16)k.y << 8 | (uint8)k.z)) *
                        0x100000001b3ull;
                d = (d ^ b.get_count()) * 0x100000001b3ull;
            };
            for (const pair_t& p : pairs) {
                run(way_builder_t::strasse, p.from, p.to);
                vector_tpl<koord3d> a, z;
                a.append(p.from[0]);
                z.append(p.to[0]);
                run(way_builder_t::strasse, a, z);
                run(way_builder_t::strasse | way_builder_t::terraform_flag, a, z);
            }
            best_ms = std::min(best_ms, ms);
            nodes = n;
            found = hits;
            searches = count;
            digest = d;
        }
    }
    if (searches > 0) {
        state.counters["way_us_per_search"] = 1000.0 * best_ms / searches;
        state.counters["way_nodes_per_search"] = nodes / searches;
        state.counters["found"] = found;
        char label[32];
        snprintf(label, sizeof label, "route_digest=%016llx", (unsigned long long)digest);
        state.SetLabel(label);
    }
}

BENCHMARK(BM_ai_factory_way_search)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
