// City traffic on a town grid: 20,000 city cars, 2,000 pedestrians and 2,000 one-vehicle road
// convoys on the two-way streets of a 512 x 512 map (a street every 8 tiles both ways). Each
// frame first steps every mover with its road rules, then drives the same movers by their bare
// do_drive with their entry tests answering yes (the movers are kinds whose rules can be
// switched off, so both runs share the world and its caches). Counters:
// "ns_per_mover" of the full sync step, "ns_per_bare_drive", "ratio" (full over bare, target
// at most 3), "allocs_per_frame" in steady traffic (target 0) and "p99_frame_ms" of the full
// frames. Pedestrians and cars whose lifetime ends get a new one, so the traffic stays steady.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "bench_stop_descs.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/schedule.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/pedestrian_desc.h"
#include "descriptor/reader/citycar_reader.h"
#include "descriptor/reader/pedestrian_reader.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/jorrandom.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"
#include "vehicle/road_vehicle.h"

// This thread's allocations so far (counted by the convoy benchmark's replacement of new).
uint64_t bench_allocation_count();

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIZE = 512;
constexpr sint16 BLOCK = 8;
constexpr int CARS = 20000;
constexpr int PEDESTRIANS = 2000;
constexpr int CONVOYS = 2000;
constexpr uint32 DT = 20;
constexpr int WARM_FRAMES = 300;
constexpr int FRAMES = 200;

bool is_street(sint16 x, sint16 y) {
    return x % BLOCK == 0 || y % BLOCK == 0;
}

// Whether the entry tests of the movers below apply the road rules or answer yes.
bool road_rules_on = true;

// A road vehicle whose entry test answers yes while the rules are off.
class switch_road_vehicle_t : public road_vehicle_t {
public:
    using road_vehicle_t::road_vehicle_t;
    using vehicle_t::can_enter_tile;
    bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) override {
        return !road_rules_on || road_vehicle_t::can_enter_tile(gr, restart_speed, second_check_count);
    }
};

// A city car that, while the rules are off, plans its tiles as usual but enters every one.
class switch_car_t : public private_car_t {
public:
    using private_car_t::private_car_t;
    grund_t* hop_check() override {
        if (road_rules_on) return private_car_t::hop_check();
        grund_t* from = welt->lookup(pos_next);
        if (!from) return nullptr;
        const uint8 l = get_look_forward();
        for (uint8 i = 1; i < l; i++) {
            const uint8 idx = (uint8)((route_index + i) % l);
            if (route[idx] != koord3d::invalid) continue;
            const koord3d dest = find_destination(idx);
            if (dest == koord3d::invalid) break;
            route[idx] = dest;
        }
        return from;
    }
};

// The kinds of the pak set: one city car type and one pedestrian type, registered once.
void register_kinds() {
    static bool done = false;
    if (done) return;
    done = true;
    obj_desc_t* car =
        bench_descs::read_node(citycar_reader_t::the_instance, obj_citycar,
                               pak_bytes_t().version(2).u16(1).u16(60 * 16).u16(0).u16(65535).take(), 3);
    car->children[0] = bench_descs::text("Bench car");
    private_car_t::register_desc(static_cast<citycar_desc_t*>(car));
    private_car_t::build_timeline_list(0);
    obj_desc_t* walker = bench_descs::read_node(pedestrian_reader_t::the_instance, obj_pedestrian,
                                                pak_bytes_t().version(1).u16(1).u16(0).u16(20).take(), 3);
    walker->children[0] = bench_descs::text("Bench walker");
    pedestrian_t::register_desc(static_cast<pedestrian_desc_t*>(walker));
    pedestrian_t::successfully_loaded();
}

struct traffic_world_t {
    std::unique_ptr<karte_t> world;
    vehicle_desc_t desc{road_wt, 60, vehicle_desc_t::diesel};
    std::vector<private_car_t*> cars;
    std::vector<pedestrian_t*> walkers;
    std::vector<convoi_t*> convoys;

    traffic_world_t() {
        register_kinds();
        setjorrand(20261227, 0xFFFFFFFF);
        world = std::make_unique<karte_t>();
        world->init_tiles(SIZE, SIZE);
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                planquadrat_t* plan = world->access_nocheck(koord(x, y));
                plan->set_climate(temperate_climate);
                plan->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        std::vector<grund_t*> streets;
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                if (!is_street(x, y)) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(d);
                    if (n.x >= 0 && n.y >= 0 && n.x < SIZE && n.y < SIZE && is_street(n.x, n.y)) r |= d;
                }
                weg_t* weg = weg_t::alloc(road_wt);
                weg->set_max_speed(50);
                grund_t* gr = world->lookup_kartenboden(koord(x, y));
                gr->neuen_weg_bauen(weg, r, nullptr);
                streets.push_back(gr);
            }
        // Cars and walkers on streets drawn by the game's generator (the same in both worlds).
        for (int i = 0; i < CARS; i++) {
            grund_t* gr = streets[jorrand((uint32)streets.size())];
            private_car_t* c = new switch_car_t(gr);
            gr->obj_add(c);
            cars.push_back(c);
        }
        for (int i = 0; i < PEDESTRIANS; i++) {
            grund_t* gr = streets[jorrand((uint32)streets.size())];
            pedestrian_t* p = new pedestrian_t(gr);
            gr->obj_add(p);
            walkers.push_back(p);
        }
        // Convoys shuttle between two street corners 64 tiles apart.
        for (int i = 0; i < CONVOYS; i++) {
            const koord a((sint16)(jorrand(SIZE / BLOCK - 8) * BLOCK),
                          (sint16)(jorrand(SIZE / BLOCK - 8) * BLOCK));
            const koord b = a + koord(64, 64);
            const koord3d pos = world->lookup_kartenboden(a)->get_pos();
            convoi_t* cnv = new convoi_t(nullptr);
            vehicle_t* v = new switch_road_vehicle_t(pos, &desc, nullptr, nullptr);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
            schedule_t* s = new truck_schedule_t();
            s->append(world->lookup_kartenboden(b));
            s->append(world->lookup_kartenboden(a));
            s->finish_editing();
            cnv->set_schedule(s);
            cnv->start();
            convoys.push_back(cnv);
        }
        for (int frame = 0; frame < WARM_FRAMES; frame++) full_frame();
    }
    ~traffic_world_t() {
        for (convoi_t* c : convoys) c->destroy();
        convoys.clear();
        world.reset();
    }
    void step_machines() {
        for (convoi_t* c : convoys)
            if (c->get_wait_lock() <= 0 && c->get_state() != convoi_t::DRIVING) c->step();
    }
    // Every mover's sync step; ended lifetimes start again.
    void full_frame() {
        for (private_car_t* c : cars)
            if (c->sync_step(DT) == SYNC_DELETE) c->set_time_to_life(1 << 30);
        for (pedestrian_t* p : walkers)
            if (p->sync_step(DT) == SYNC_DELETE) p->set_time_to_life(pedestrian_t::strecke[7]);
        for (convoi_t* c : convoys) c->sync_step(DT);
    }
    // The movers' bare drive over the distance of their current speed.
    void bare_frame() {
        for (private_car_t* c : cars)
            if (c->get_current_speed()) c->do_drive((uint32)c->get_current_speed() * DT);
        for (pedestrian_t* p : walkers) p->do_drive(pedestrian_t::WALK_SPEED * DT);
        for (convoi_t* c : convoys)
            if (c->get_state() == convoi_t::DRIVING) c->front()->do_drive((uint32)c->get_akt_speed() * DT);
    }
    size_t movers() const { return cars.size() + walkers.size() + convoys.size(); }
};

void BM_road_traffic(benchmark::State& state) {
    double full_ns = 0, bare_ns = 0, p99 = 0;
    uint64_t allocs = 0, steps = 0, bare_steps = 0;
    uint32 waiting_cars = 0, driving_convoys = 0;
    for (auto _ : state) {
        traffic_world_t tw;
        std::vector<double> frames;
        for (int f = 0; f < FRAMES; f++) {
            tw.step_machines();
            const uint64_t before = bench_allocation_count();
            const auto t0 = clock_type::now();
            tw.full_frame();
            const auto t1 = clock_type::now();
            allocs += bench_allocation_count() - before;
            const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
            frames.push_back(ns);
            full_ns += ns;
            steps += tw.movers();

            road_rules_on = false;
            const auto t2 = clock_type::now();
            tw.bare_frame();
            const auto t3 = clock_type::now();
            road_rules_on = true;
            bare_ns += std::chrono::duration<double, std::nano>(t3 - t2).count();
            bare_steps += tw.movers();
        }
        for (private_car_t* c : tw.cars) waiting_cars += c->get_current_speed() == 0;
        for (convoi_t* c : tw.convoys) driving_convoys += c->get_state() == convoi_t::DRIVING;
        std::sort(frames.begin(), frames.end());
        p99 = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    }
    const double per_mover = full_ns / (double)steps;
    const double per_bare = bare_ns / (double)bare_steps;
    state.counters["ns_per_mover"] = per_mover;
    state.counters["ns_per_bare_drive"] = per_bare;
    state.counters["ratio"] = per_mover / per_bare;
    state.counters["allocs_per_frame"] = (double)allocs / FRAMES;
    state.counters["p99_frame_ms"] = p99 / 1e6;
    state.counters["waiting_cars"] = waiting_cars;
    state.counters["driving_convoys"] = driving_convoys;
}
BENCHMARK(BM_road_traffic)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
