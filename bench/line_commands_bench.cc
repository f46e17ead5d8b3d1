// The line commands over many convoys: uniting 10k and 20k lineless convoys of 100 different
// schedules (doubling should cost at most 2.2 times as much), and trimming 500 lines of 20
// convoys beside one pass summing the same convoys' capacities (target at most 3 times).
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/vehicle_reader.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorplan.h"
#include "jortool_change_line.h"
#include "jorworld.h"
#include "pakwriter/pak_bytes.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

namespace {

// A road vehicle kind of capacity 10, read from its node bytes as a pak set would give it.
vehicle_desc_t* make_desc() {
    const std::vector<uint8> bytes = pak_bytes_t()
                                         .version(11)
                                         .u32(1000)
                                         .u16(10)
                                         .u16(1000)
                                         .u16(100)
                                         .u32(1000)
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
    obj_node_info_t info;
    info.type = obj_vehicle;
    info.children = 0;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "bench.pak");
    return static_cast<vehicle_desc_t*>(vehicle_reader_t::the_instance.read_node(data));
}

class bench_vehicle_t : public vehicle_t {
public:
    bench_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* p) : vehicle_t(pos, desc, p) {}
    typ get_typ() const override { return road_vehicle; }
    waytype_t get_waytype() const override { return road_wt; }
};

struct fleet_t {
    std::unique_ptr<karte_t> world;
    std::unique_ptr<vehicle_desc_t> desc{make_desc()};
    player_t* owner = nullptr;
    std::vector<convoihandle_t> convoys;

    fleet_t() {
        world = std::make_unique<karte_t>();
        world->init_tiles(20, 20);
        for (sint16 y = 0; y < 20; y++)
            for (sint16 x = 0; x < 20; x++)
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        world->init_new_player(0, player_t::HUMAN);
        owner = world->get_player(0);
    }
    ~fleet_t() {
        for (convoihandle_t c : convoys)
            if (c.is_bound()) c->unset_line();
        while (owner->jorlinemgmt.get_line_count())
            owner->jorlinemgmt.delete_line(owner->jorlinemgmt.get_line_list()[0]);
        for (convoihandle_t c : convoys)
            if (c.is_bound()) c->destroy();
        world.reset();
    }
    // Convoy i runs the i % kinds-th of the schedules between two tiles.
    void add(int n, int kinds) {
        for (int i = 0; i < n; i++) {
            convoi_t* cnv = new convoi_t(owner);
            vehicle_t* v = new bench_vehicle_t(koord3d(0, 0, 0), desc.get(), owner);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
            schedule_t* s = new truck_schedule_t();
            const int k = i % kinds;
            s->append(world->lookup_kartenboden(koord((sint16)(k % 20), (sint16)(k / 20))));
            s->append(world->lookup_kartenboden(koord(19, 19)));
            s->finish_editing();
            cnv->set_schedule(s);
            cnv->set_state(convoi_t::DRIVING);
            convoys.push_back(cnv->get_handle());
        }
    }
};

void BM_unite_convoys(benchmark::State& state) {
    for (auto _ : state) {
        fleet_t fleet;
        fleet.add((int)state.range(0), 100);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tool_change_line_t::unite_convoys(fleet.owner));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_unite_convoys)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 500 lines of 20 convoys that carried nothing of what they offered.
struct trim_world_t : fleet_t {
    std::vector<linehandle_t> lines;
    trim_world_t() {
        add(10000, 100);
        for (int l = 0; l < 500; l++) {
            linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
            line->book(1000, LINE_CAPACITY);
            for (int i = 0; i < 20; i++) convoys[(size_t)(l * 20 + i)]->set_line(line);
            lines.push_back(line);
        }
    }
};

void BM_trim_lines(benchmark::State& state) {
    trim_world_t w;
    for (auto _ : state) {
        for (convoihandle_t c : w.convoys) c->set_state(convoi_t::DRIVING);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tool_change_line_t::trim_lines(w.owner, jorline_t::truckline, 10));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_trim_lines)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The baseline: one pass over the lines' convoys summing their vehicles' capacities.
void BM_trim_baseline_capacity_pass(benchmark::State& state) {
    trim_world_t w;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sint64 sum = 0;
        for (linehandle_t line : w.lines)
            for (convoihandle_t c : line->get_convoys())
                for (uint16 i = 0; i < c->get_vehicle_count(); i++)
                    sum += c->get_vehikel(i)->get_desc()->get_capacity();
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_trim_baseline_capacity_pass)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
