// Pedestrians' frame step: 2,000 walkers on a 512 x 512 town grid (a street every 8 tiles each
// way, so walkers meet junctions, straight tiles and the map's dead ends), against the bare
// do_drive of the same walkers over the same distance, in the same run. Counters:
// "ns_per_walker" of one sync step, "ns_per_bare_drive", "ratio" (walker over bare, target at
// most 3), "allocs_per_frame" in steady walking (target 0) and "p99_frame_us"; and the walkers
// on the frame clock, asleep between hops, against the same walkers stepped every frame.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/pedestrian_desc.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/pedestrian_reader.h"
#include "descriptor/text_desc.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/jorrandom.h"
#include "vehicle/pedestrian.h"

// This thread's allocations so far (counted by the convoy benchmark's operator new).
uint64_t bench_allocation_count();

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIZE = 512;
constexpr sint16 BLOCK = 8;
constexpr int WALKERS = 2000;

bool is_street(sint16 x, sint16 y) {
    return x % BLOCK == 0 || y % BLOCK == 0;
}

// An animated walker type, made once for the program.
const pedestrian_desc_t* walker_type() {
    static const pedestrian_desc_t* desc = nullptr;
    if (desc) return desc;
    uint8 bytes[8] = {1, 0x80, 1, 0, 16, 0, 20, 0};
    obj_node_info_t info;
    info.type = obj_pedestrian;
    info.children = 2;
    info.size = sizeof(bytes);
    obj_node_data_t data(info, bytes, "bench.pak");
    obj_desc_t* d = pedestrian_reader_t::the_instance.read_node(data);
    d->node_type = obj_pedestrian;
    text_desc_t* name = obj_desc_t::create<text_desc_t>(7);
    strcpy(name->get_text(), "Walker");
    name->node_type = obj_text;
    d->children = new obj_desc_t* [2] { name, nullptr };
    d->child_count = 2;
    desc = static_cast<const pedestrian_desc_t*>(d);
    return desc;
}

struct walk_world_t {
    std::unique_ptr<karte_t> world;
    std::vector<pedestrian_t*> walkers;

    walk_world_t() {
        pedestrian_t::clear_descs();
        pedestrian_t::register_desc(walker_type());
        pedestrian_t::successfully_loaded();
        setjorrand(42, 0xFFFFFFFF);
        world = std::make_unique<karte_t>();
        world->init_tiles(SIZE, SIZE);
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                planquadrat_t* plan = world->access_nocheck(koord(x, y));
                plan->set_climate(temperate_climate);
                plan->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                if (!is_street(x, y)) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(d);
                    if (n.x >= 0 && n.y >= 0 && n.x < SIZE && n.y < SIZE && is_street(n.x, n.y)) r |= d;
                }
                world->lookup_kartenboden(koord(x, y))->neuen_weg_bauen(weg_t::alloc(road_wt), r, nullptr);
            }
        // Groups of four at the stops' tiles, spread over the town.
        for (int i = 0; (int)walkers.size() < WALKERS; i++) {
            const koord k((sint16)((i * 37) % (SIZE / BLOCK) * BLOCK), (sint16)((i * 11) % SIZE));
            const uint32 before = world->get_sync_list().get_count();
            int count = 4;
            pedestrian_t::generate_pedestrians_at(world->lookup_kartenboden(k)->get_pos(), count);
            for (uint32 j = before; j < world->get_sync_list().get_count(); j++)
                walkers.push_back(static_cast<pedestrian_t*>(world->get_sync_list()[j]));
        }
        // Nobody leaves during the run.
        for (pedestrian_t* p : walkers) p->set_time_to_life(INT32_MAX);
        for (int frame = 0; frame < 50; frame++)
            for (pedestrian_t* p : walkers) p->sync_step(20);
    }
    ~walk_world_t() {
        walkers.clear();
        world.reset();
        pedestrian_t::clear_descs();
    }
};

void BM_pedestrian_sync_step(benchmark::State& state) {
    walk_world_t ww;
    const uint32 dt = 20;
    double walk_ns = 0, bare_ns = 0;
    uint64_t walk_steps = 0, bare_steps = 0, allocs = 0, frames = 0;
    std::vector<double> frame_us;
    // The bare drive keeps its own budget per walker, as the walker keeps weg_next.
    std::vector<uint32> budget(ww.walkers.size(), 0);
    for (auto _ : state) {
        const uint64_t news_before = bench_allocation_count();
        const auto t0 = clock_type::now();
        for (pedestrian_t* p : ww.walkers) p->sync_step(dt);
        const auto t1 = clock_type::now();
        allocs += bench_allocation_count() - news_before;
        frames++;
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        frame_us.push_back(ns / 1000.0);
        walk_ns += ns;
        walk_steps += ww.walkers.size();

        // The same walkers drive the distance of one step, nothing else.
        const auto t2 = clock_type::now();
        for (size_t i = 0; i < ww.walkers.size(); i++) {
            budget[i] += pedestrian_t::WALK_SPEED * dt;
            budget[i] -= ww.walkers[i]->do_drive(budget[i]);
        }
        const auto t3 = clock_type::now();
        bare_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
        bare_steps += ww.walkers.size();
    }
    std::sort(frame_us.begin(), frame_us.end());
    const double per_walker = walk_ns / (double)walk_steps;
    const double per_bare = bare_ns / (double)bare_steps;
    state.counters["ns_per_walker"] = per_walker;
    state.counters["ns_per_bare_drive"] = per_bare;
    state.counters["ratio"] = per_walker / per_bare;
    state.counters["allocs_per_frame"] = (double)allocs / (double)frames;
    state.counters["p99_frame_us"] = frame_us.empty() ? 0 : frame_us[frame_us.size() * 99 / 100];
    state.counters["walkers"] = (double)ww.walkers.size();
}
BENCHMARK(BM_pedestrian_sync_step)->Unit(benchmark::kMillisecond)->Iterations(500);

// The same walkers on the world's frame clock, where they sleep between hops, against the same
// walkers stepped one by one every frame (the first such step wakes them), alternating in one run.
// Counters: "ns_per_walker_asleep", "ns_per_walker_awake", "ratio" (asleep over awake) and
// "allocs_per_frame".
void BM_pedestrian_frame_clock(benchmark::State& state) {
    walk_world_t ww;
    double ns[2] = {0, 0};
    uint64_t frames[2] = {0, 0}, allocs = 0;
    for (auto _ : state) {
        for (int awake = 0; awake < 2; awake++) {
            const uint64_t news_before = bench_allocation_count();
            const auto t0 = clock_type::now();
            for (int f = 0; f < 64; f++) {
                if (awake) {
                    for (pedestrian_t* p : ww.walkers) p->sync_step(20);
                } else {
                    ww.world->sync_step(20, true, false);
                }
            }
            const auto t1 = clock_type::now();
            allocs += bench_allocation_count() - news_before;
            ns[awake] += std::chrono::duration<double, std::nano>(t1 - t0).count();
            frames[awake] += 64;
        }
    }
    const double walkers = (double)ww.walkers.size();
    state.counters["ns_per_walker_asleep"] = ns[0] / (double)frames[0] / walkers;
    state.counters["ns_per_walker_awake"] = ns[1] / (double)frames[1] / walkers;
    state.counters["ratio"] = ns[0] / ns[1];
    state.counters["allocs_per_frame"] = (double)allocs / (double)(frames[0] + frames[1]);
}
BENCHMARK(BM_pedestrian_frame_clock)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
