// Liquidating a company on a flat 2048 x 2048 world whose every 16th row carries 2048 tiles of
// its road and every 16th column (offset by 8) 2048 tiles of its rail, beside a baseline in the
// same run: one walk over every ground's objects that only reads their owners (counter
// "ratio"; the liquidation walks the map once and touches each of the company's ways).
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

#include "bauer/wegbauer.h"
#include "bench_screen.h"
#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIZE = 2048;

double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

void lay(karte_t& world, const way_desc_t* desc, player_t* owner, koord k, ribi_t::ribi r) {
    weg_t* w = weg_t::alloc(desc->get_waytype());
    w->set_desc(desc);
    world.lookup_kartenboden(k)->neuen_weg_bauen(w, r, owner);
}

std::unique_ptr<karte_t> make_world(const way_desc_t* road, const way_desc_t* rail) {
    auto world = std::make_unique<karte_t>();
    world->init_tiles(SIZE, SIZE);
    for (sint16 y = 0; y < SIZE; y++)
        for (sint16 x = 0; x < SIZE; x++)
            world->access_nocheck(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    world->set_player(1, new player_t(1));
    player_t* company = new player_t(3);
    world->set_player(3, company);
    company->get_finance()->set_account_balance(1000000);
    for (sint16 y = 0; y < SIZE; y += 16)
        for (sint16 x = 0; x < SIZE; x++) lay(*world, road, company, koord(x, y), ribi_t::eastwest);
    for (sint16 x = 8; x < SIZE; x += 16)
        for (sint16 y = 1; y < SIZE; y++) {
            if (y % 16 == 0) continue;
            lay(*world, rail, company, koord(x, y), ribi_t::northsouth);
        }
    return world;
}

// Reads the owner of every object of every ground.
uint64_t owner_walk(karte_t& world, const player_t* company) {
    uint64_t mine = 0;
    for (sint16 y = 0; y < SIZE; y++)
        for (sint16 x = 0; x < SIZE; x++) {
            const planquadrat_t* pl = world.access_nocheck(koord(x, y));
            for (uint8 b = 0; b < pl->get_boden_count(); b++) {
                const grund_t* gr = pl->get_boden_bei(b);
                for (uint8 i = 0; i < gr->get_top(); i++) mine += gr->obj_bei(i)->get_owner() == company;
            }
        }
    return mine;
}

void BM_liquidation_2048(benchmark::State& state) {
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const way_desc_t* road = way_builder_t::weg_search(road_wt, 100, 0, type_flat);
    const way_desc_t* rail = way_builder_t::weg_search(track_wt, 100, 0, type_flat);
    if (!road || !rail) {
        state.SkipWithError("no road or rail in the demo set");
        return;
    }
    double liquidate_s = 0, walk_s = 0;
    uint64_t seen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = make_world(road, rail);
        player_t* company = world->get_player(3);
        state.ResumeTiming();
        auto t0 = clock_type::now();
        seen += owner_walk(*world, company);
        walk_s += seconds_since(t0);
        t0 = clock_type::now();
        company->ai_bankrupt();
        liquidate_s += seconds_since(t0);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(seen);
    state.counters["liquidation_ms"] = liquidate_s * 1e3 / (double)state.iterations();
    state.counters["walk_ms"] = walk_s * 1e3 / (double)state.iterations();
    state.counters["ratio"] = walk_s > 0 ? liquidate_s / walk_s : 0;
}
BENCHMARK(BM_liquidation_2048)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
