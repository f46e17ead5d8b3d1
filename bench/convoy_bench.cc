// The convoys' frame step: 5,000 one-vehicle road convoys driving round square loops of 16 x 16
// tiles on a 512 x 512 map, against the bare do_drive of the same vehicles over the same
// distance without the convoy's wait count, acceleration and chain handling, in the same run.
// Counters: "ns_per_convoy" of one convoy sync step, "ns_per_bare_drive", "ratio" (convoy over
// bare, target at most 2) and "allocs_per_frame" in steady driving (target 0). The state
// machine (re-routing at the end of each lap) runs between the timed frames.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorplan.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"

// Counts this thread's C++ allocations (everything of the game allocates through new). The
// replacements pair malloc with free, which the compiler cannot see through inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static thread_local uint64_t convoy_bench_news = 0;
// This thread's allocations so far, for the other benchmarks of the program.
uint64_t bench_allocation_count() {
    return convoy_bench_news;
}
void* operator new(size_t n) {
    convoy_bench_news++;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    convoy_bench_news++;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIZE = 512;
constexpr sint16 LOOP = 16;
constexpr int CONVOYS = 5000;

// A road vehicle that may enter every road tile.
class bench_vehicle_t : public vehicle_t {
public:
    bench_vehicle_t(koord3d pos, const vehicle_desc_t* desc) : vehicle_t(pos, desc, nullptr) {}
    typ get_typ() const override { return road_vehicle; }
    waytype_t get_waytype() const override { return road_wt; }
    using vehicle_t::check_next_tile;
    bool check_next_tile(const grund_t* gr) const override { return gr->hat_weg(road_wt); }
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
};

bool on_loop(sint16 x, sint16 y) {
    const sint16 lx = x % LOOP, ly = y % LOOP;
    return (lx == 1 || lx == LOOP - 2 || ly == 1 || ly == LOOP - 2) && lx >= 1 && lx <= LOOP - 2 && ly >= 1 &&
           ly <= LOOP - 2;
}

struct bench_world_t {
    std::unique_ptr<karte_t> world;
    vehicle_desc_t desc{road_wt, 100, vehicle_desc_t::diesel};
    std::vector<convoi_t*> convoys;

    bench_world_t() {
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
                if (!on_loop(x, y)) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(d);
                    if (n.x >= 0 && n.y >= 0 && n.x < SIZE && n.y < SIZE && on_loop(n.x, n.y) &&
                        (n.x / LOOP == x / LOOP) && (n.y / LOOP == y / LOOP))
                        r |= d;
                }
                weg_t* weg = weg_t::alloc(road_wt);
                weg->set_max_speed(100);
                world->lookup_kartenboden(koord(x, y))->neuen_weg_bauen(weg, r, nullptr);
            }
        // Five convoys a loop, spread over its sides, each driving round through two waypoints
        // on opposite corners.
        const sint16 loops = SIZE / LOOP;
        const koord starts[5] = {koord(1, 3), koord(5, 1), koord(LOOP - 2, 6), koord(9, LOOP - 2),
                                 koord(1, 12)};
        for (int i = 0; i < CONVOYS; i++) {
            const int loop = i / 5;
            const koord base((sint16)((loop % loops) * LOOP), (sint16)((loop / loops) * LOOP));
            const koord3d pos = world->lookup_kartenboden(base + starts[i % 5])->get_pos();
            convoi_t* cnv = new convoi_t(nullptr);
            vehicle_t* v = new bench_vehicle_t(pos, &desc);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
            schedule_t* s = new truck_schedule_t();
            s->append(world->lookup_kartenboden(base + koord(LOOP - 2, LOOP - 2)));
            s->append(world->lookup_kartenboden(base + koord(1, 1)));
            s->finish_editing();
            cnv->set_schedule(s);
            cnv->start();
            convoys.push_back(cnv);
        }
        // Route, start and reach full speed.
        for (int frame = 0; frame < 400; frame++) {
            step_machines();
            for (convoi_t* c : convoys) c->sync_step(50);
        }
    }
    ~bench_world_t() {
        for (convoi_t* c : convoys) c->destroy();
        convoys.clear();
        world.reset();
    }
    void step_machines() {
        for (convoi_t* c : convoys)
            if (c->get_wait_lock() <= 0 && c->get_state() != convoi_t::DRIVING) c->step();
    }
};

void BM_convoy_sync_step(benchmark::State& state) {
    bench_world_t bw;
    const uint32 dt = 20;
    double convoy_ns = 0, bare_ns = 0;
    uint64_t convoy_steps = 0, bare_steps = 0, allocs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bw.step_machines();
        state.ResumeTiming();
        const uint64_t news_before = convoy_bench_news;
        const auto t0 = clock_type::now();
        for (convoi_t* c : bw.convoys) c->sync_step(dt);
        const auto t1 = clock_type::now();
        allocs += convoy_bench_news - news_before;
        frames++;
        convoy_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        convoy_steps += bw.convoys.size();

        // The same vehicles drive the distance of their current speed, nothing else.
        state.PauseTiming();
        bw.step_machines();
        state.ResumeTiming();
        const auto t2 = clock_type::now();
        for (convoi_t* c : bw.convoys) {
            if (c->get_state() != convoi_t::DRIVING) continue;
            const uint32 driven = c->front()->do_drive((uint32)c->get_akt_speed() * dt);
            for (uint8 i = 1; i < c->get_vehicle_count(); i++) c->get_vehikel(i)->do_drive(driven);
        }
        const auto t3 = clock_type::now();
        bare_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
        bare_steps += bw.convoys.size();
    }
    const double per_convoy = convoy_ns / (double)convoy_steps;
    const double per_bare = bare_ns / (double)bare_steps;
    state.counters["ns_per_convoy"] = per_convoy;
    state.counters["ns_per_bare_drive"] = per_bare;
    state.counters["ratio"] = per_convoy / per_bare;
    state.counters["allocs_per_frame"] = (double)allocs / (double)frames;
    uint32 driving = 0;
    for (convoi_t* c : bw.convoys) driving += c->get_state() == convoi_t::DRIVING;
    state.counters["driving"] = driving;
}
BENCHMARK(BM_convoy_sync_step)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
