// Trains behind signals on a 512 x 512 map: 500 one-vehicle trains driving along 250 tracks
// with a plain signal every 32 tiles, each frame one entry test and hop per train
// ("ns_per_train_step"); and the worst case of 50 trains queued at choose signals whose every
// platform is taken, so each searches the rail lattice behind its signal every world step
// ("nodes_per_train_step", target at most max_choose_route_steps; "ns_per_node" against
// "baseline_ns_per_node", the route search of a plain driver over the same lattices in the
// same run, target "node_cost_ratio" at most 1.5; "search_only_ns_per_node" is the platform search
// without the signal's reservation attempt around it).
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/signal.h"
#include "pakwriter/pak_bytes.h"
#include "vehicle/rail_vehicle.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr sint16 SIZE = 512;

// Counts the nodes its searches take from the open list.
class counting_train_t : public rail_vehicle_t {
public:
    using rail_vehicle_t::rail_vehicle_t;
    // Each call counts as one node, so the figures rest on the route search asking once per node
    // it takes. The answer itself still comes from the rail vehicle.
    bool is_target(const grund_t* gr, const grund_t* prev) override {
        nodes++;
        return rail_vehicle_t::is_target(gr, prev);
    }
    // Shared by all trains of this type, so a measurement has to reset it or take differences.
    static inline uint64 nodes = 0;
};

// The plain driver of the baseline: any track, cost 1, no target.
class plain_driver_t : public test_driver_t {
public:
    bool check_next_tile(const grund_t* gr) const override { return gr->hat_weg(track_wt); }
    ribi_t::ribi get_ribi(const grund_t* gr) const override { return gr->get_weg_ribi(track_wt); }
    waytype_t get_waytype() const override { return track_wt; }
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    // No tile is ever the target, so the search cannot end early at a platform.
    bool is_target(const grund_t*, const grund_t*) override {
        nodes++;
        return false;
    }
    uint64 nodes = 0;
};

// Builds a signal type by writing its node bytes in memory and passing them through the real
// reader. The caller owns the result; rail_bench_world_t deletes both of its types.
const roadsign_desc_t* make_signal_type(uint16 flags) {
    pak_bytes_t b;
    b.version(5).u16(0).s32(500).u16(flags).s8(0).u8((uint8)track_wt).u16(0).u16(65535);
    const std::vector<uint8> bytes = b.take();
    obj_node_info_t info;
    info.type = roadsign_reader_t::the_instance.get_type();
    info.children = 0;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "bench.pak");
    return static_cast<roadsign_desc_t*>(roadsign_reader_t::the_instance.read_node(data));
}

// A flat map with one player, built up in a fixed order: mark the tiles, call build once, then add
// the signals, which need track under them.
struct rail_bench_world_t {
    std::unique_ptr<karte_t> world;
    vehicle_desc_t desc{track_wt, 100, vehicle_desc_t::diesel};
    const roadsign_desc_t* plain = make_signal_type(roadsign_desc_t::SIGN_SIGNAL);
    const roadsign_desc_t* choose =
        make_signal_type(roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::CHOOSE_SIGN);
    std::vector<bool> rail;

    rail_bench_world_t() : rail((size_t)SIZE * SIZE, false) {
        world = std::make_unique<karte_t>();
        world->init_tiles(SIZE, SIZE);
        world->init_new_player(0, player_t::HUMAN);
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                planquadrat_t* plan = world->access_nocheck(koord(x, y));
                plan->set_climate(temperate_climate);
                plan->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
    }
    ~rail_bench_world_t() {
        // Signals on the map were made from plain and choose, so the world is torn down before
        // those types are deleted.
        world.reset();
        delete plain;
        delete choose;
    }
    // There is no range check, so callers must stay on the map. Tiles are stored row by row: (3,
    // 2) is index 2 * 512 + 3 = 1027.
    void mark(sint16 x, sint16 y) { rail[(size_t)y * SIZE + x] = true; }
    // Off the map counts as no rail, so build can ask about neighbours at the edge. Without the
    // range test (512, 0) would read index 512, which is tile (0, 1).
    bool is_rail(sint16 x, sint16 y) const {
        return x >= 0 && y >= 0 && x < SIZE && y < SIZE && rail[(size_t)y * SIZE + x];
    }
    grund_t* gr(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y)); }
    // Lays track on every marked tile, joined to its marked neighbours.
    void build() {
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                if (!is_rail(x, y)) continue;
                // Directions come from the marks and not from ways already laid, so the laying
                // order does not matter: (0, 0) is joined to (1, 0) before that tile has its
                // track.
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(d);
                    if (is_rail(n.x, n.y)) r |= d;
                }
                weg_t* weg = weg_t::alloc(track_wt);
                weg->set_max_speed(100);
                gr(x, y)->neuen_weg_bauen(weg, r, nullptr);
            }
    }
    void put_signal(sint16 x, sint16 y, const roadsign_desc_t* d) {
        grund_t* g = gr(x, y);
        signal_t* s =
            new signal_t(world->get_player(0), g->get_pos(), g->get_weg(track_wt)->get_ribi_unmasked(), d);
        g->obj_add(s);
        s->finish_rd();
    }
    template <class V>
    convoi_t* train(const std::vector<koord3d>& pts) {
        // Puts a one-vehicle train on pts[0] with pts as its route. At least two tiles are needed,
        // because pts[1] becomes the next position. No track is reserved here; the benchmarks call
        // block_reserver afterwards and end the convoi with destroy.
        convoi_t* cnv = new convoi_t(world->get_player(0));
        V* v = new V(pts.front(), &desc, world->get_player(0), nullptr);
        cnv->add_vehikel(v);
        world->lookup(pts.front())->obj_add(v);
        route_t* r = cnv->access_route();
        for (const koord3d& k : pts) r->append(k);
        v->route_index = 1;
        v->pos_next = pts[1];
        cnv->set_state(convoi_t::DRIVING);
        return cnv;
    }
};

// One entry test and hop; a train at its route's end stays.
bool hop(karte_t* world, convoi_t* c) {
    rail_vehicle_t* v = static_cast<rail_vehicle_t*>(c->front());
    const route_t* r = c->get_route();
    if (v->route_index >= r->get_count()) return false;
    grund_t* g = world->lookup(r->at(v->route_index));
    sint32 restart = -1;
    if (!v->can_enter_tile(g, restart, 0)) {
        // On refusal the vehicle keeps its tile and route_index, so the next call tries the same
        // tile again.
        c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
        return false;
    }
    c->set_state(convoi_t::DRIVING);
    // The vehicle leaves its old tile while its position still names it, and enters g only after
    // position, index and pos_next have moved on. On the last tile pos_next keeps its old value.
    v->leave_tile();
    v->set_pos(g->get_pos());
    v->route_index++;
    if (v->route_index < r->get_count()) v->pos_next = r->at(v->route_index);
    v->enter_tile(g);
    return true;
}

void BM_trains_with_signals(benchmark::State& state) {
    rail_bench_world_t w;
    // 250 tracks, every second row; two trains a track, the one in front at half speed, so
    // that the one behind closes up and waits at signals.
    for (sint16 y = 0; y < 500; y += 2)
        for (sint16 x = 0; x < SIZE; x++) w.mark(x, y);
    w.build();
    for (sint16 y = 0; y < 500; y += 2)
        for (sint16 x = 15; x < SIZE - 1; x += 32) w.put_signal(x, y, w.plain);
    std::vector<convoi_t*> trains;
    // The front train starts at x = 40 and is pushed first, so it has an even index in trains. The
    // frame loop relies on that to slow it down.
    for (sint16 y = 0; y < 500; y += 2)
        for (sint16 x0 : {(sint16)40, (sint16)0}) {
            std::vector<koord3d> pts;
            for (sint16 x = x0; x < SIZE; x++) pts.push_back(w.gr(x, y)->get_pos());
            convoi_t* c = w.train<rail_vehicle_t>(pts);
            uint16 sig, cr;
            rail_vehicle_t* v = static_cast<rail_vehicle_t*>(c->front());
            // The train may run up to the nearer of the two indices reported. They are used only
            // if the reservation succeeded.
            if (v->block_reserver(c->get_route(), 0, sig, cr, 0, true, false))
                c->set_next_stop_index(std::min(sig, cr));
            trains.push_back(c);
        }
    uint64 steps = 0, hops = 0, frame = 0;
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        for (size_t i = 0; i < trains.size(); i++) {
            // Front trains skip odd frames, and a skipped train is not counted as a step: two
            // frames give 500 + 250 = 750 steps.
            if (i % 2 == 0 && frame % 2 == 1) continue;
            hops += hop(w.world.get(), trains[i]);
            steps++;
        }
        ns += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - t0).count();
        frame++;
    }
    state.counters["ns_per_train_step"] = ns / (double)steps;
    state.counters["hops_per_train_step"] = (double)hops / (double)steps;
    for (convoi_t* c : trains) c->destroy();
}
// In 200 frames a rear train makes at most 200 of the 511 hops on its route and a front train 100
// of 471. None reaches its route's end, where hop returns early and would lower the average.
BENCHMARK(BM_trains_with_signals)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_trains_queued_at_choose_signals(benchmark::State& state) {
    rail_bench_world_t w;
    // 50 areas: an approach of 8 tiles, the choose signal, then a 20 x 20 lattice whose three
    // platform rows at the east end belong to a stop; every platform tile is taken.
    constexpr sint16 AREA = 30, LATTICE = 20;
    struct area_t {
        sint16 x, y;
    };
    std::vector<area_t> areas;
    // Area 17 starts at (32, 32), and the easternmost areas end at x = 452 + 28 = 480, still on
    // the map. An area is 29 tiles wide at a spacing of 30, so one empty column keeps neighbours
    // from joining.
    for (int i = 0; i < 50; i++)
        areas.push_back({(sint16)((i % 16) * AREA + 2), (sint16)((i / 16) * AREA + 2)});
    for (const area_t& a : areas) {
        for (sint16 x = 0; x < 9; x++) w.mark((sint16)(a.x + x), (sint16)(a.y + LATTICE / 2));
        // Tiles with both offsets odd stay empty, so 300 of the 400 carry track and the search
        // meets many junctions and loops.
        for (sint16 y = 0; y < LATTICE; y++)
            for (sint16 x = 0; x < LATTICE; x++)
                if (x % 2 == 0 || y % 2 == 0) w.mark((sint16)(a.x + 9 + x), (sint16)(a.y + y));
    }
    w.build();
    // Has no vehicles; it only holds the reservations of the platform tiles in all areas.
    convoi_t* blocker = new convoi_t(w.world->get_player(0));
    std::vector<convoi_t*> trains;
    std::vector<halthandle_t> halts;
    for (const area_t& a : areas) {
        // Offsets 4, 10 and 16 are even, so these rows have track along their whole length. The
        // last three tiles of each make nine platform tiles per stop.
        const sint16 ys[3] = {(sint16)(a.y + 4), (sint16)(a.y + LATTICE / 2), (sint16)(a.y + LATTICE - 4)};
        halthandle_t h =
            haltestelle_t::create(koord((sint16)(a.x + 9 + LATTICE - 1), ys[0]), w.world->get_player(0));
        halts.push_back(h);
        for (sint16 py : ys)
            for (sint16 x = LATTICE - 3; x < LATTICE; x++) {
                grund_t* g = w.gr((sint16)(a.x + 9 + x), py);
                h->add_grund(g);
                static_cast<schiene_t*>(g->get_weg(track_wt))->reserve(blocker->get_handle(), ribi_t::none);
            }
        w.put_signal((sint16)(a.x + 8), (sint16)(a.y + LATTICE / 2), w.choose);
        std::vector<koord3d> pts;
        // The route is 29 tiles along the middle row. Index 8 is the signal's tile, where the
        // separate searches further down start, and the last index is the east end of the middle
        // platform.
        for (sint16 x = 0; x < 9 + LATTICE; x++)
            pts.push_back(w.gr((sint16)(a.x + x), (sint16)(a.y + LATTICE / 2))->get_pos());
        convoi_t* c = w.train<counting_train_t>(pts);
        schedule_t* s = new train_schedule_t();
        s->append(w.gr((sint16)(a.x + 9 + LATTICE - 1), (sint16)(a.y + LATTICE / 2)));
        s->finish_editing();
        c->set_schedule(s);
        uint16 sig, cr;
        rail_vehicle_t* v = static_cast<rail_vehicle_t*>(c->front());
        v->block_reserver(c->get_route(), 0, sig, cr, 0, true, false);
        c->set_next_stop_index(std::min(sig, cr));
        // Up to the signal, where it waits.
        for (int k = 0; k < 12; k++) hop(w.world.get(), c);
        trains.push_back(c);
    }
    const uint32 limit = (uint32)w.world->get_settings().get_max_choose_route_steps();
    uint64 train_steps = 0, search_ns_total = 0;
    // The setup hops may already have run searches, so counting starts afresh here.
    counting_train_t::nodes = 0;
    uint64 max_nodes_one = 0;
    for (auto _ : state) {
        for (convoi_t* c : trains) {
            const uint64 before = counting_train_t::nodes;
            const auto t0 = clock_type::now();
            // Only the entry test is made, without the hop, so the train stays in place and asks
            // again in every world step, each time from the waiting state.
            c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
            sint32 restart = -1;
            rail_vehicle_t* v = static_cast<rail_vehicle_t*>(c->front());
            v->can_enter_tile(w.world->lookup(v->pos_next), restart, 0);
            search_ns_total +=
                (uint64)std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - t0).count();
            max_nodes_one = std::max<uint64>(max_nodes_one, counting_train_t::nodes - before);
            train_steps++;
        }
    }
    // The baseline: the same searches with a plain driver.
    plain_driver_t plain;
    uint64 base_ns = 0;
    for (int rep = 0; rep < 20; rep++)
        for (convoi_t* c : trains) {
            route_t r;
            const koord3d start = c->get_route()->at(8);
            const auto t0 = clock_type::now();
            // Starts on the signal's tile, heads east and gets the same limits as the platform
            // search below. 20 rounds of 50 trains make 1,000 searches.
            r.find_route(w.world.get(), start, &plain, 100, ribi_t::east, limit, false, limit);
            base_ns +=
                (uint64)std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - t0).count();
        }
    // The platform searches alone, without the signal's reservation attempts around them.
    const uint64 nodes_before_search = counting_train_t::nodes;
    uint64 search_only_ns = 0;
    for (int rep = 0; rep < 20; rep++)
        for (size_t i = 0; i < trains.size(); i++) {
            convoi_t* c = trains[i];
            rail_vehicle_t* v = static_cast<rail_vehicle_t*>(c->front());
            // halts[i] belongs to trains[i], because both lists get one entry per area in the same
            // loop.
            v->set_target_halt(halts[i]);
            route_t r;
            const koord3d start = c->get_route()->at(8);
            const auto t0 = clock_type::now();
            r.find_route(w.world.get(), start, v, 100, ribi_t::east, limit, false, limit);
            search_only_ns +=
                (uint64)std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - t0).count();
        }
    const double search_nodes = (double)(counting_train_t::nodes - nodes_before_search);
    counting_train_t::nodes = nodes_before_search;
    state.counters["search_only_ns_per_node"] = search_nodes > 0 ? (double)search_only_ns / search_nodes : 0;
    const double nodes = (double)counting_train_t::nodes;
    const double ns_per_node = nodes > 0 ? (double)search_ns_total / nodes : 0;
    const double base_per_node = plain.nodes ? (double)base_ns / (double)plain.nodes : 0;
    state.counters["nodes_per_train_step"] = nodes / (double)train_steps;
    state.counters["max_nodes_one_search"] = (double)max_nodes_one;
    state.counters["max_choose_route_steps"] = limit;
    state.counters["ns_per_node"] = ns_per_node;
    state.counters["baseline_ns_per_node"] = base_per_node;
    state.counters["node_cost_ratio"] = base_per_node > 0 ? ns_per_node / base_per_node : 0;
    state.counters["nodes_per_world_step"] = nodes / (double)state.iterations();
    // Convois and stops are ended while w still holds their world; w itself goes at the end of the
    // function.
    for (convoi_t* c : trains) c->destroy();
    blocker->destroy();
    for (halthandle_t h : halts) haltestelle_t::destroy(h);
}
BENCHMARK(BM_trains_queued_at_choose_signals)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
