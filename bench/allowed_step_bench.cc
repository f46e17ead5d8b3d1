// The way builder's step rule alone, as the bus line script's planner asks it: on the bus line
// benchmark's generated 512 x 512 world of 32 towns and 100 factories, every surface tile with
// each of its four neighbours, for a road planner set up like the script's way_planner_x, a
// computer player's terraforming road builder and a track builder. Counters: "ns_per_step" of
// one is_allowed_step call (all three builders), "allowed" the steps allowed, and "digest_hi" /
// "digest_lo" a hash of every answer and cost, which a speed change must keep.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "../tests/script/town_world.h"
#include "bauer/wegbauer.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "descriptor/way_desc.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

// The fastest road of the world's month, as the script's road_desc() picks it.
const way_desc_t* fastest(waytype_t wt) {
    const way_desc_t* best = nullptr;
    for (const way_desc_t* w : way_builder_t::get_way_list(wt, type_flat))
        if (!best || w->get_topspeed() > best->get_topspeed()) best = w;
    return best;
}

void BM_allowed_step(benchmark::State& state) {
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const bench_world::generated_world_settings_t settings;
    karte_t world;
    town_world::make(world, 512, 32, 100, 4711);
    if (!world.get_player(3)) world.init_new_player(3, player_t::AI_SCRIPTED);
    player_t* company = world.get_player(3);
    const way_desc_t* road = fastest(road_wt);
    const way_desc_t* track = fastest(track_wt);
    if (!company || !road || !track) {
        state.SkipWithError("no company or no ways");
        return;
    }
    way_builder_t planner(company), bot(company), rail(company);
    planner.set_keep_existing_faster_ways(true);
    planner.set_keep_city_roads(true);
    planner.init_builder(road->get_waytype(), road);
    bot.init_builder(way_builder_t::strasse | way_builder_t::bot_flag | way_builder_t::terraform_flag, road);
    rail.init_builder(way_builder_t::schiene, track);
    const way_builder_t* builders[] = {&planner, &bot, &rail};

    // Every pair of surface grounds the script's get_neighbour can hand over.
    std::vector<std::pair<const grund_t*, const grund_t*>> pairs;
    const koord size = world.get_size();
    for (sint16 y = 0; y < size.y; y++)
        for (sint16 x = 0; x < size.x; x++) {
            const grund_t* gr = world.lookup_kartenboden(x, y);
            if (!gr) continue;
            for (ribi_t::ribi d : ribi_t::nsew) {
                grund_t* to = nullptr;
                if (gr->get_neighbour(to, invalid_wt, d)) pairs.emplace_back(gr, to);
            }
        }

    uint64 digest = 0;
    double allowed = 0, best_ns = 1e30;
    for (auto _ : state) {
        digest = 0xcbf29ce484222325ull;
        allowed = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const way_builder_t* b : builders)
            for (const auto& [from, to] : pairs) {
                sint32 cost = -1;
                const bool ok = b->is_allowed_step(from, to, &cost, false);
                allowed += ok;
                digest = (digest ^ (uint64)(ok ? (uint32)cost : 0xFFFFFFFFu)) * 0x100000001b3ull;
            }
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        best_ns = std::min(best_ns, ns / (double)(3 * pairs.size()));
    }
    state.counters["ns_per_step"] = best_ns;
    state.counters["allowed"] = allowed;
    state.counters["digest_hi"] = (double)(digest >> 32);
    state.counters["digest_lo"] = (double)(digest & 0xFFFFFFFFu);
    char label[32];
    snprintf(label, sizeof label, "%016" PRIx64, digest);
    state.SetLabel(label);
}

BENCHMARK(BM_allowed_step)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
