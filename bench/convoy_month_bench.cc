// One simulated month of 5,000 one-bus road convoys serving 1,000 stops (500 loops of 16 x 16
// tiles on a 512 x 512 map, two stops and ten buses a loop, passengers waiting at every stop),
// and the month of the same map without convoys and stops in the same run. Counters: the CPU
// milliseconds of the month split into sync steps (the frame clock, driving), convoy steps (the
// state machines with loading at stops: the world step beyond the empty world's and the stop
// pass) and the stop pass (timed alone over as many steps); "ms_per_convoy" (target at most 2),
// "allocs_per_step" in the steady month (target 0), "ratio_to_wall" (the month's CPU time over
// the wall time of a month at normal speed) and "ratio_to_empty" (over the empty month). The
// label "end_state" is a digest of every convoy's record after the month: a change that only
// speeds up must leave it as it was.
#include <benchmark/benchmark.h>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "bench_stop_descs.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/building_reader.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/tile_reader.h"
#include "descriptor/reader/vehicle_reader.h"
#include "descriptor/text_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "sim_clock.h"
#include "obj/gebaeude.h"
#include "pakwriter/pak_bytes.h"
#include "vehicle/private_car.h"
#include "vehicle/road_vehicle.h"

// Counted in convoy_bench.cc, which replaces the allocation functions of the program.
uint64_t bench_allocation_count();

namespace {

constexpr sint16 SIZE = 512;
constexpr sint16 LOOP = 16;
constexpr int LOOPS = 500;
constexpr int BUSES_PER_LOOP = 10;
using sim_clock::cpu_ms;
using sim_clock::FRAME_MS;
using sim_clock::FRAMES_PER_STEP;

using bench_descs::read_node;
using bench_descs::text;

// The month's own registries, whatever an earlier benchmark of the run registered (a loaded
// pak set): passengers, mail and "None" as this benchmark makes them (the pak set's passengers
// weigh and pay otherwise), and no vehicle kinds or city cars (the month change would average
// the pak set's engines into the reference speed of the revenue, and list its city cars).
// Restores what it found when it ends; with no goods registered before, its own stay for
// later benchmarks.
class registry_scope_t {
public:
    registry_scope_t() {
        for (uint32 i = 0; i < goods_manager_t::get_count(); i++)
            goods.push_back(const_cast<goods_desc_t*>(goods_manager_t::get_info((uint16)i)));
        static const std::vector<goods_desc_t*> own = make_own_goods();
        if (goods != own) {
            goods_manager_t::clear();
            for (goods_desc_t* g : own) goods_manager_t::register_desc(g);
            goods_manager_t::successfully_loaded();
        }
        for (waytype_t wt :
             {road_wt, track_wt, water_wt, air_wt, monorail_wt, maglev_wt, tram_wt, narrowgauge_wt})
            for (const vehicle_desc_t* v : vehicle_builder_t::get_info(wt, vehicle_builder_t::sb_name))
                if (std::find(vehicles.begin(), vehicles.end(), v) == vehicles.end()) vehicles.push_back(v);
        vehicle_builder_t::clear_descs();
        private_car_t::build_timeline_list(0);
        const auto& cars = private_car_t::get_timeline_list();
        for (uint32 i = 0; i < cars.get_count(); i++) citycars.push_back(cars[i]);
        private_car_t::clear_descs();
    }
    registry_scope_t(const registry_scope_t&) = delete;
    registry_scope_t& operator=(const registry_scope_t&) = delete;
    ~registry_scope_t() {
        for (const citycar_desc_t* c : citycars) private_car_t::register_desc(c);
        for (const vehicle_desc_t* v : vehicles) vehicle_builder_t::register_desc(v);
        vehicle_builder_t::successfully_loaded();
        if (goods.empty()) return;
        goods_manager_t::clear();
        // The special goods first, as a pak set's loading registers them; the others sort by
        // name again, so every index comes back as it was.
        for (goods_desc_t* g : goods) goods_manager_t::register_desc(g);
        goods_manager_t::successfully_loaded();
    }

private:
    static std::vector<goods_desc_t*> make_own_goods() {
        std::vector<goods_desc_t*> own;
        for (const char* name : {"Passagiere", "Post", "None"}) {
            obj_desc_t* g =
                read_node(goods_reader_t::the_instance, obj_good,
                          pak_bytes_t().version(3).u16(100).u8(0).u16(10).u16(10).u8(255).take(), 1);
            g->children[0] = text(name);
            own.push_back(static_cast<goods_desc_t*>(g));
        }
        return own;
    }
    std::vector<goods_desc_t*> goods;
    std::vector<const vehicle_desc_t*> vehicles;
    std::vector<const citycar_desc_t*> citycars;
};

// A bus stop building and a bus of 40 seats carrying the month's passengers, made once (inside
// the goods scope).
struct descs_t {
    const building_tile_desc_t* stop = nullptr;
    const vehicle_desc_t* bus = nullptr;
    descs_t() {
        stop = bench_descs::make_stop_tile("MonthBusStop");
        const std::vector<uint8> v = pak_bytes_t()
                                         .version(11)
                                         .u32(10000)
                                         .u16(40)
                                         .u16(2000)
                                         .u16(100)
                                         .u32(10000)
                                         .u16(0)
                                         .u32(100)
                                         .u16(10)
                                         .u32(0)
                                         .u16(0)
                                         .u16(0)
                                         .u16(64)
                                         .u8((uint8)road_wt)
                                         .s8(-1)
                                         .u8(vehicle_desc_t::diesel)
                                         .u8(8)
                                         .u8(0)
                                         .u8(0)
                                         .u8(0)
                                         .take();
        obj_desc_t* d = read_node(vehicle_reader_t::the_instance, obj_vehicle, v, 6);
        d->children[0] = text("MonthBus");
        d->children[2] = const_cast<goods_desc_t*>(goods_manager_t::passengers);
        bus = static_cast<vehicle_desc_t*>(d);
    }
};

const descs_t& descs() {
    static const descs_t d;
    return d;
}

bool on_loop(sint16 x, sint16 y) {
    const sint16 lx = x % LOOP, ly = y % LOOP;
    return (lx == 1 || lx == LOOP - 2 || ly == 1 || ly == LOOP - 2) && lx >= 1 && lx <= LOOP - 2 && ly >= 1 &&
           ly <= LOOP - 2;
}

struct month_world_t {
    std::unique_ptr<karte_t> world;
    std::vector<convoi_t*> convoys;
    std::vector<halthandle_t> stops;

    explicit month_world_t(bool traffic) {
        env_t::autosave = 0;
        world = std::make_unique<karte_t>();
        world->init_tiles(SIZE, SIZE);
        world->get_settings().set_station_coverage(0);
        // No pedestrians leave the buses (only a loaded pak set has them): they would allocate
        // and take frames of their own.
        world->get_settings().set_show_pax(0);
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                planquadrat_t* plan = world->access_nocheck(koord(x, y));
                plan->set_climate(temperate_climate);
                plan->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        if (!traffic) return;
        const descs_t& d = descs();
        const sint16 loops_a_row = SIZE / LOOP;
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                if (!on_loop(x, y) || (y / LOOP) * loops_a_row + x / LOOP >= LOOPS) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi dir : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(dir);
                    if (n.x >= 0 && n.y >= 0 && n.x < SIZE && n.y < SIZE && on_loop(n.x, n.y) &&
                        (n.x / LOOP == x / LOOP) && (n.y / LOOP == y / LOOP))
                        r |= dir;
                }
                weg_t* weg = weg_t::alloc(road_wt);
                weg->set_max_speed(100);
                world->lookup_kartenboden(koord(x, y))->neuen_weg_bauen(weg, r, nullptr);
            }
        world->set_schedule_counter();
        for (int loop = 0; loop < LOOPS; loop++) {
            const koord base((sint16)((loop % loops_a_row) * LOOP), (sint16)((loop / loops_a_row) * LOOP));
            halthandle_t pair[2];
            const koord corners[2] = {koord(LOOP - 2, LOOP - 2), koord(1, 1)};
            for (int i = 0; i < 2; i++) {
                grund_t* gr = world->lookup_kartenboden(base + corners[i]);
                gr->obj_add(new gebaeude_t(gr->get_pos(), nullptr, d.stop));
                pair[i] = haltestelle_t::create(gr->get_pos().get_2d(), nullptr);
                pair[i]->add_grund(gr, false);
                stops.push_back(pair[i]);
            }
            // Passengers for the other stop, more than a month of buses can carry.
            for (int i = 0; i < 2; i++) {
                ware_t w(goods_manager_t::passengers);
                w.set_amount(1000000);
                w.set_ziel(pair[1 - i]);
                w.set_zwischenziel(pair[1 - i]);
                w.set_zielpos(pair[1 - i]->get_basis_pos());
                pair[i]->add_ware_to_halt(w);
            }
            const koord starts[5] = {koord(1, 3), koord(5, 1), koord(LOOP - 2, 6), koord(9, LOOP - 2),
                                     koord(1, 12)};
            for (int i = 0; i < BUSES_PER_LOOP; i++) {
                const koord3d pos = world->lookup_kartenboden(base + starts[i % 5])->get_pos();
                convoi_t* cnv = new convoi_t(nullptr);
                vehicle_t* v = new road_vehicle_t(pos, d.bus, nullptr, nullptr);
                v->set_flag(obj_t::not_on_map);
                cnv->add_vehikel(v);
                schedule_t* s = new truck_schedule_t();
                s->append(world->lookup_kartenboden(base + corners[0]));
                s->append(world->lookup_kartenboden(base + corners[1]));
                s->finish_editing();
                cnv->set_schedule(s);
                // The stops route their passengers over the buses' schedules.
                for (halthandle_t h : pair) h->register_convoy(cnv->get_handle());
                cnv->start();
                convoys.push_back(cnv);
            }
        }
    }
    ~month_world_t() {
        for (convoi_t* c : convoys) c->destroy();
        convoys.clear();
        for (halthandle_t h : stops) haltestelle_t::destroy(h);
        stops.clear();
        world.reset();
    }

    struct split_t {
        double sync_ms = 0, step_ms = 0, stop_ms = 0;
        uint64_t allocs = 0, steps = 0;
        // The first frame (from 1) that allocated, 0 when none did.
        uint32 first_alloc_frame = 0;
        double total() const { return sync_ms + step_ms; }
    };
    // frames frames of the frame clock with a world step every FRAMES_PER_STEP frames.
    split_t run(uint32 frames) {
        split_t s;
        for (uint32 f = 1; f <= frames; f++) {
            const uint64_t a0 = bench_allocation_count();
            double t = cpu_ms();
            world->sync_step(FRAME_MS, true, false);
            double u = cpu_ms();
            s.sync_ms += u - t;
            if (f % FRAMES_PER_STEP == 0) {
                world->step();
                s.step_ms += cpu_ms() - u;
                s.steps++;
            }
            const uint64_t a = bench_allocation_count() - a0;
            if (a != 0 && s.first_alloc_frame == 0) s.first_alloc_frame = f;
            s.allocs += a;
        }
        return s;
    }
    // FNV-1a over every convoy's record at the end: the same drive gives the same figure.
    uint64_t end_digest() {
        char path[] = "/tmp/jor_month_XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return 0;
        close(fd);
        {
            loadsave_t f;
            if (!f.wr_open(path, loadsave_t::binary, "pak/", env_t::savegame_version_str)) return 0;
            for (convoi_t* c : convoys) c->rdwr(&f);
            f.close();
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unlink(path);
        uint64_t h = 14695981039346656037ull;
        for (char c : bytes) h = (h ^ (uint8)c) * 1099511628211ull;
        return h;
    }
    // The stop pass of steps world steps on its own, in the state the month left.
    double stop_pass_ms(uint64_t steps) {
        const double t = cpu_ms();
        for (uint64_t i = 0; i < steps; i++) haltestelle_t::step_all();
        return cpu_ms() - t;
    }
};

void BM_convoy_month(benchmark::State& state) {
    month_world_t::split_t busy, empty;
    uint32 frames = 0;
    size_t convoys = 0, stops = 0;
    uint32 loading = 0;
    sint64 carried = 0, arrivals = 0, departed = 0;
    uint32 states[convoi_t::MAX_STATES] = {};
    uint64_t digest = 0;
    const registry_scope_t registries;
    for (auto _ : state) {
        {
            month_world_t w(true);
            frames = w.world->ticks_per_world_month() / FRAME_MS;
            // A shorter "month" for profiling under callgrind: JOR_MONTH_FRAMES frames, with
            // as many frames of warm-up at most.
            uint32 warmup = 2000;
            if (const char* f = std::getenv("JOR_MONTH_FRAMES")) {
                frames = std::max<uint32>(1, (uint32)std::strtoul(f, nullptr, 10));
                warmup = std::min(warmup, frames);
            }
            // Start, reach the stops and drive both legs once before the month is measured:
            // each bus's route grows to its longest leg once, the only allocations it makes.
            w.run(warmup);
            busy = w.run(frames);
            digest = w.end_digest();
            busy.stop_ms = w.stop_pass_ms(busy.steps);
            convoys = w.convoys.size();
            stops = w.stops.size();
            for (halthandle_t h : w.stops)
                for (int m = 0; m < 2; m++) {
                    arrivals += h->get_finance_history(m, haltestelle_t::HALT_STAT_CONVOYS);
                    departed += h->get_finance_history(m, haltestelle_t::HALT_STAT_DEPARTED);
                }
            for (convoi_t* c : w.convoys) {
                loading += c->get_state() == convoi_t::LOADING;
                carried += c->get_finance_history(0, convoi_t::CONVOI_TRANSPORTED_GOODS) +
                           c->get_finance_history(1, convoi_t::CONVOI_TRANSPORTED_GOODS);
                states[c->get_state()]++;
            }
        }
        month_world_t e(false);
        empty = e.run(frames);
    }
    char label[40];
    snprintf(label, sizeof label, "end_state=%016llx", (unsigned long long)digest);
    state.SetLabel(label);
    state.counters["month_cpu_ms"] = busy.total();
    state.counters["sync_ms"] = busy.sync_ms;
    // The world step's convoy share: what the step costs beyond the empty world's step and
    // the stop pass.
    state.counters["convoy_step_ms"] = busy.step_ms - busy.stop_ms - empty.step_ms;
    state.counters["stop_pass_ms"] = busy.stop_ms;
    state.counters["ms_per_convoy"] = busy.total() / (double)convoys;
    state.counters["allocs_per_step"] = (double)busy.allocs / (double)busy.steps;
    state.counters["allocs"] = (double)busy.allocs;
    state.counters["first_alloc_frame"] = busy.first_alloc_frame;
    state.counters["empty_month_ms"] = empty.total();
    state.counters["ratio_to_empty"] = busy.total() / (empty.total() > 0 ? empty.total() : 1);
    // At normal speed a month takes as many milliseconds of wall time as it has ticks.
    state.counters["ratio_to_wall"] = busy.total() / ((double)frames * FRAME_MS);
    state.counters["convoys"] = (double)convoys;
    state.counters["stops"] = (double)stops;
    state.counters["loading_at_end"] = loading;
    state.counters["passengers_carried"] = (double)carried;
    state.counters["passengers_departed"] = (double)departed;
    state.counters["stop_arrivals"] = (double)arrivals;
    for (int i = 0; i < convoi_t::MAX_STATES; i++)
        if (states[i]) state.counters[std::string("state_") + convoi_t::state_names[i]] = states[i];
}
BENCHMARK(BM_convoy_month)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
