// Moving a stop served by 10,000 convoys without a line and 1,000 lines, beside a plain loop
// that reads every schedule entry of the same convoys and lines. The move should cost at most
// 3 times the plain loop (the "ratio" counter of the move).
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "bench_world.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jortool_build_station.h"
#include "jortool_stop_mover.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

constexpr int CONVOYS = 10000;
constexpr int LINES = 1000;

// A road along row 2 with bus stops on (2, 2) and (10, 2) and one on (20, 2) that every
// schedule also calls at.
struct served_stop_t {
    std::unique_ptr<karte_t> world;
    std::vector<convoi_t*> convoys;
    player_t* player = nullptr;

    served_stop_t() {
        world = std::make_unique<karte_t>();
        world->init_tiles(32, 8);
        bench_world::flat_ground(*world, 32, 8);
        world->init_new_player(0, player_t::HUMAN);
        player = world->get_player(0);
        player->get_finance()->set_account_balance(1000000000);
        const way_desc_t* road = way_builder_t::weg_search(road_wt, 50, 0, type_flat);
        for (sint16 x = 0; x < 32; x++) {
            weg_t* w = weg_t::alloc(road_wt);
            w->set_desc(road);
            const ribi_t::ribi r = (ribi_t::ribi)((x > 0 ? ribi_t::west : 0) | (x < 31 ? ribi_t::east : 0));
            world->lookup_kartenboden(koord(x, 2))->neuen_weg_bauen(w, r, player);
        }
        tool_build_station_t station;
        station.set_default_param("BusStop");
        for (sint16 x : {2, 10, 20}) station.process(player, at(x));
        for (int i = 0; i < CONVOYS; i++) {
            convoi_t* cnv = new convoi_t(player, "bench");
            cnv->set_schedule(schedule());
            convoihandle_t h(cnv);
            world->add_convoi(h);
            convoys.push_back(cnv);
        }
        for (int i = 0; i < LINES; i++) {
            std::unique_ptr<schedule_t> s(schedule());
            player->jorlinemgmt.create_line(jorline_t::truckline, player, s.get());
        }
    }
    ~served_stop_t() {
        for (convoi_t* c : convoys) {
            world->rem_convoi(c->get_handle());
            delete c;
        }
        haltestelle_t::destroy_all();
    }
    koord3d at(sint16 x) const { return world->lookup_kartenboden(koord(x, 2))->get_pos(); }
    schedule_t* schedule() const {
        schedule_t* s = new truck_schedule_t();
        s->append(world->lookup(at(2)));
        s->append(world->lookup(at(20)));
        s->finish_editing();
        return s;
    }
};

served_stop_t& served() {
    static served_stop_t* s = nullptr;
    if (!s) {
        bench_world::load_demo_set();
        s = new served_stop_t();
    }
    return *s;
}

// Reads every schedule entry of the convoys and lines, counting those at from.
uint32 read_every_schedule(served_stop_t& s, koord3d from) {
    uint32 hits = 0;
    for (convoihandle_t cnv : s.world->convoys()) {
        const schedule_t* sch = cnv->get_schedule();
        for (uint8 i = 0; i < sch->get_count(); i++) hits += sch->get_entry(i).pos == from;
    }
    for (linehandle_t line : s.player->jorlinemgmt.get_line_list()) {
        const schedule_t* sch = line->get_schedule();
        for (uint8 i = 0; i < sch->get_count(); i++) hits += sch->get_entry(i).pos == from;
    }
    return hits;
}

// Each iteration moves the stop there and back; the plain loop runs twice beside it.
void BM_MoveServedStop(benchmark::State& state) {
    served_stop_t& s = served();
    tool_stop_mover_t mover;
    double move_s = 0, plain_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int back = 0; back < 2; back++) {
            mover.init(s.player);
            mover.work(s.player, s.at(back ? 10 : 2));
            mover.work(s.player, s.at(back ? 2 : 10));
        }
        auto t1 = std::chrono::steady_clock::now();
        uint32 hits = read_every_schedule(s, s.at(2)) + read_every_schedule(s, s.at(10));
        benchmark::DoNotOptimize(hits);
        auto t2 = std::chrono::steady_clock::now();
        move_s += std::chrono::duration<double>(t1 - t0).count();
        plain_s += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["plain_ms"] = 1e3 * plain_s / (double)state.iterations();
    state.counters["ratio"] = plain_s > 0 ? move_s / plain_s : 0;
}

} // namespace

BENCHMARK(BM_MoveServedStop)->UseManualTime()->Unit(benchmark::kMillisecond);
