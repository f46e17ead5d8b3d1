// Ships and aircraft in steady motion on a 512 x 512 map: 2,000 ships sailing to and fro along
// the rows of a wide lake, and 500 aircraft flying between 20 airports whose landing runways
// are held, so that they fly and then circle without end. Counters: "ns_per_vehicle" of one
// convoy sync step, "ns_per_bare_drive" (the bare do_drive of the same vehicles over the
// distance of their speed, in the same run), "ratio" (target at most 2; also per kind as
// "ship_ratio" and "aircraft_ratio"), "allocs_per_frame" in steady flight and sailing (target
// 0), and "aircraft_routes_per_s" of calc_route from a stand to the stand of another airport
// (taxi path, takeoff run, flight, pattern and landing).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/runway.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/vehicle_reader.h"
#include "descriptor/reader/way_reader.h"
#include "descriptor/text_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jorplan.h"
#include "jorworld.h"
#include "pakwriter/pak_bytes.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/water_vehicle.h"

// This thread's allocations so far (counted by the convoy benchmark's operator new).
uint64_t bench_allocation_count();

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIZE = 512;
constexpr sint16 LAKE_ROWS = 100;
constexpr int SHIPS = 2000;
constexpr int AIRCRAFT = 500;
constexpr int AIRPORTS_X = 5, AIRPORTS_Y = 4;

// A named way descriptor of a version 4 node (price, maintenance, speed, max weight, intro,
// retire, way type, system type, draw-as-object, clip), without images; never freed.
const way_desc_t* make_way(const char* name, waytype_t wt, uint8 styp, sint32 speed) {
    pak_bytes_t b;
    b.version(4).s32(1000).s32(0).s32(speed).u32(0).u16(0).u16(0).u8((uint8)wt).u8(styp).u8(0).s8(0);
    const std::vector<uint8> bytes = b.take();
    obj_node_info_t info;
    info.type = way_reader_t::the_instance.get_type();
    info.children = 0;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "bench.pak");
    obj_desc_t* d = way_reader_t::the_instance.read_node(data);
    d->node_type = info.type;
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(name) + 1);
    strcpy(t->get_text(), name);
    t->node_type = obj_text;
    delete[] d->children;
    d->child_count = 6;
    d->children = new obj_desc_t* [6] { t, nullptr, nullptr, nullptr, nullptr, nullptr };
    return static_cast<const way_desc_t*>(d);
}

// A vehicle descriptor of a version 11 node: price, capacity, loading time, speed, weight,
// axle load, power, running cost, fixed cost, intro, retire, gear, way type, sound, engine,
// length, leaders, trailers, freight images; never freed.
const vehicle_desc_t* make_vehicle(waytype_t wt, uint16 kmh, uint32 power, uint32 weight) {
    pak_bytes_t b;
    b.version(11).u32(10000).u16(0).u16(1000).u16(kmh).u32(weight).u16(0).u32(power).u16(10).u32(0).u16(0);
    b.u16(0).u16(64).u8((uint8)wt).s8(-1).u8(vehicle_desc_t::diesel).u8(8).u8(0).u8(0).u8(0);
    const std::vector<uint8> bytes = b.take();
    obj_node_info_t info;
    info.type = obj_vehicle;
    info.children = 0;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "bench.pak");
    obj_desc_t* d = vehicle_reader_t::the_instance.read_node(data);
    d->node_type = obj_vehicle;
    text_desc_t* t = obj_desc_t::create<text_desc_t>(6);
    strcpy(t->get_text(), "bench");
    t->node_type = obj_text;
    delete[] d->children;
    d->child_count = 3;
    d->children = new obj_desc_t* [3] { t, nullptr, nullptr };
    return static_cast<const vehicle_desc_t*>(d);
}

struct air_ship_world_t {
    std::unique_ptr<karte_t> world;
    const vehicle_desc_t* ferry = make_vehicle(water_wt, 30, 500, 200000);
    const vehicle_desc_t* plane = make_vehicle(air_wt, 250, 2000, 30000);
    const way_desc_t* runway = make_way("runway", air_wt, type_runway, 500);
    const way_desc_t* taxiway = make_way("taxiway", air_wt, type_flat, 60);
    std::vector<convoi_t*> convoys;
    std::vector<koord> stands;
    convoi_t* holder = nullptr;
    double routes_per_s = 0;

    // The airport whose runway runs east from (x, y): as the tests' airports.
    void put_airport(sint16 x, sint16 y) {
        static const char* const rows[4] = {"rrrrrrrrr", ".t.....t.", ".ttttttt.", "..t.t...."};
        auto is_air = [&](sint16 px, sint16 py) {
            const sint16 dx = (sint16)(px - x), dy = (sint16)(py - y);
            return dx >= 0 && dx < 9 && dy >= 0 && dy < 4 && rows[dy][dx] != '.';
        };
        for (sint16 dy = 0; dy < 4; dy++)
            for (sint16 dx = 0; dx < 9; dx++) {
                if (!is_air((sint16)(x + dx), (sint16)(y + dy))) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord((sint16)(x + dx), (sint16)(y + dy)) + koord(d);
                    if (is_air(n.x, n.y)) r |= d;
                }
                weg_t* w = weg_t::alloc(air_wt);
                w->set_desc(rows[dy][dx] == 'r' ? runway : taxiway);
                world->lookup_kartenboden(koord((sint16)(x + dx), (sint16)(y + dy)))
                    ->neuen_weg_bauen(w, r, nullptr);
            }
        stands.push_back(koord((sint16)(x + 2), (sint16)(y + 3)));
    }
    koord airport(int i) const {
        return koord((sint16)(40 + (i % AIRPORTS_X) * 95), (sint16)(170 + (i / AIRPORTS_X) * 90));
    }

    air_ship_world_t() {
        world = std::make_unique<karte_t>();
        world->get_settings().set_groundwater(0);
        world->init_tiles(SIZE, SIZE);
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                planquadrat_t* plan = world->access_nocheck(koord(x, y));
                const bool water = y < LAKE_ROWS;
                plan->set_climate(water ? water_climate : temperate_climate);
                plan->kartenboden_setzen(water ? (grund_t*)new wasser_t(koord3d(x, y, 0))
                                               : (grund_t*)new boden_t(koord3d(x, y, 0), slope_t::flat),
                                         true);
            }
        for (sint16 y = 0; y < LAKE_ROWS; y++)
            for (sint16 x = 0; x < SIZE; x++) world->lookup_kartenboden(koord(x, y))->calc_image();
        for (int i = 0; i < AIRPORTS_X * AIRPORTS_Y; i++) put_airport(airport(i).x, airport(i).y);

        // Routes per second: a fresh aircraft on each stand to the stand of the airport after it.
        {
            air_vehicle_t probe(world->lookup_kartenboden(stands[0])->get_pos(), plane, nullptr, nullptr);
            probe.set_flag(obj_t::not_on_map);
            route_t r;
            int found = 0;
            const auto t0 = clock_type::now();
            for (int n = 0; n < 200; n++) {
                const koord from = stands[(size_t)n % stands.size()];
                const koord to = stands[(size_t)(n + 7) % stands.size()];
                found += probe.calc_route(world->lookup_kartenboden(from)->get_pos(),
                                          world->lookup_kartenboden(to)->get_pos(), 250, &r);
            }
            const double s = std::chrono::duration<double>(clock_type::now() - t0).count();
            routes_per_s = found > 0 ? found / s : 0;
        }

        // Every landing runway is held: arriving aircraft circle.
        holder = new convoi_t(nullptr);
        for (int i = 0; i < AIRPORTS_X * AIRPORTS_Y; i++)
            for (sint16 dx = 0; dx < 9; dx++)
                static_cast<runway_t*>(world->lookup_kartenboden(airport(i) + koord(dx, 0))->get_weg(air_wt))
                    ->reserve(holder->get_handle(), ribi_t::none);

        for (int i = 0; i < SHIPS; i++) {
            const sint16 y = (sint16)(i % LAKE_ROWS);
            const sint16 x = (sint16)(4 + (i / LAKE_ROWS) * 24);
            convoi_t* cnv = new convoi_t(nullptr);
            vehicle_t* v = new water_vehicle_t(world->lookup_kartenboden(koord(x, y))->get_pos(), ferry,
                                               nullptr, nullptr);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
            schedule_t* s = new ship_schedule_t();
            s->append(world->lookup_kartenboden(koord(SIZE - 3, y)));
            s->append(world->lookup_kartenboden(koord(2, y)));
            s->finish_editing();
            cnv->set_schedule(s);
            cnv->start();
            convoys.push_back(cnv);
        }
        for (int i = 0; i < AIRCRAFT; i++) {
            const int from = i % (AIRPORTS_X * AIRPORTS_Y);
            const int to = (from + 11) % (AIRPORTS_X * AIRPORTS_Y);
            // In the air beside the airport it came from.
            const koord start = airport(from) + koord((sint16)(i / 20), -12);
            convoi_t* cnv = new convoi_t(nullptr);
            vehicle_t* v =
                new air_vehicle_t(world->lookup_kartenboden(start)->get_pos(), plane, nullptr, nullptr);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
            schedule_t* s = new airplane_schedule_t();
            s->append(world->lookup_kartenboden(stands[(size_t)to]));
            s->finish_editing();
            cnv->set_schedule(s);
            cnv->start();
            convoys.push_back(cnv);
        }
        for (int frame = 0; frame < 400; frame++) {
            step_machines();
            for (convoi_t* c : convoys) c->sync_step(50);
        }
    }
    ~air_ship_world_t() {
        for (convoi_t* c : convoys) c->destroy();
        convoys.clear();
        holder->destroy();
        world.reset();
    }
    void step_machines() {
        for (convoi_t* c : convoys)
            if (c->get_wait_lock() <= 0 && c->get_state() != convoi_t::DRIVING) c->step();
    }
};

// Times the convoy sync step and the bare drive of the convoys [first, last) of the world.
struct kind_timing_t {
    double convoy_ns = 0, bare_ns = 0;
    uint64_t steps = 0;
    void convoys(const std::vector<convoi_t*>& all, size_t first, size_t last, uint32 dt) {
        const auto t0 = clock_type::now();
        for (size_t i = first; i < last; i++) all[i]->sync_step(dt);
        convoy_ns += std::chrono::duration<double, std::nano>(clock_type::now() - t0).count();
        steps += last - first;
    }
    void bare(const std::vector<convoi_t*>& all, size_t first, size_t last, uint32 dt) {
        const auto t0 = clock_type::now();
        for (size_t i = first; i < last; i++) {
            convoi_t* c = all[i];
            if (c->get_state() != convoi_t::DRIVING) continue;
            c->front()->do_drive((uint32)c->get_akt_speed() * dt);
        }
        bare_ns += std::chrono::duration<double, std::nano>(clock_type::now() - t0).count();
    }
};

void BM_air_ship_sync_step(benchmark::State& state) {
    air_ship_world_t bw;
    const uint32 dt = 20;
    kind_timing_t ships, aircraft;
    uint64_t allocs = 0, frames = 0;
    const size_t n = bw.convoys.size();
    for (auto _ : state) {
        state.PauseTiming();
        bw.step_machines();
        state.ResumeTiming();
        const uint64_t before = bench_allocation_count();
        ships.convoys(bw.convoys, 0, SHIPS, dt);
        aircraft.convoys(bw.convoys, SHIPS, n, dt);
        allocs += bench_allocation_count() - before;
        frames++;

        // The same vehicles drive the distance of their current speed, nothing else.
        state.PauseTiming();
        bw.step_machines();
        state.ResumeTiming();
        ships.bare(bw.convoys, 0, SHIPS, dt);
        aircraft.bare(bw.convoys, SHIPS, n, dt);
    }
    const double steps = (double)(ships.steps + aircraft.steps);
    const double per_vehicle = (ships.convoy_ns + aircraft.convoy_ns) / steps;
    const double per_bare = (ships.bare_ns + aircraft.bare_ns) / steps;
    state.counters["ns_per_vehicle"] = per_vehicle;
    state.counters["ns_per_bare_drive"] = per_bare;
    state.counters["ratio"] = per_vehicle / per_bare;
    state.counters["ship_ratio"] = ships.convoy_ns / ships.bare_ns;
    state.counters["aircraft_ratio"] = aircraft.convoy_ns / aircraft.bare_ns;
    state.counters["ns_per_ship"] = ships.convoy_ns / (double)ships.steps;
    state.counters["ns_per_aircraft"] = aircraft.convoy_ns / (double)aircraft.steps;
    state.counters["allocs_per_frame"] = (double)allocs / (double)frames;
    state.counters["aircraft_routes_per_s"] = bw.routes_per_s;
    uint32 driving = 0, in_air = 0;
    for (convoi_t* c : bw.convoys) {
        driving += c->get_state() == convoi_t::DRIVING;
        in_air += c->front()->is_flying();
    }
    state.counters["driving"] = driving;
    state.counters["aircraft_in_air"] = in_air;
}
BENCHMARK(BM_air_ship_sync_step)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace
