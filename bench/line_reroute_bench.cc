// A line's schedule changes in a world of 5k and 10k stops with 500 lines (one of them driven by
// 200 convoys) and 10k waiting packets: world steps and milliseconds until the stops' pass has
// rebuilt every connection and rerouted every packet, and the longest single step. Doubling the
// stops should cost at most 2.2 times as much (nothing quadratic in the stops).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bauer/goods_manager.h"
#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "bench_stop_descs.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/building_reader.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/tile_reader.h"
#include "descriptor/text_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "pakwriter/pak_bytes.h"

namespace {

using bench_descs::read_node;
using bench_descs::text;

// The three special goods and a bus stop building serving all goods, made once (the goods
// registry may already hold them from another benchmark).
const building_tile_desc_t* stop_tile() {
    static const building_tile_desc_t* tile = nullptr;
    if (tile) return tile;
    bench_descs::ensure_special_goods();
    tile = bench_descs::make_stop_tile("RerouteStop");
    return tile;
}

constexpr int LINES = 500;
constexpr int CONVOYS = 200;
constexpr int PACKETS = 10000;

struct figures_t {
    double steps = 0, ms = 0, longest_ms = 0;
};

// Stops on a square map; line i runs through a stretch of stops from i * n / 500 long enough to
// meet line i + 1, so every stop is reachable. Line 0 has 200 convoys, the others one each.
struct network_t {
    std::unique_ptr<karte_t> world;
    std::vector<halthandle_t> stops;
    std::vector<jorline_t*> lines;
    std::vector<convoi_t*> convoys;
    jorlinemgmt_t mgmt;
    int n = 0;
    bool turned = false;

    ~network_t() { clear(); }
    void clear() {
        for (convoi_t* c : convoys) delete c;
        convoys.clear();
        for (jorline_t* l : lines) delete l;
        lines.clear();
        haltestelle_t::destroy_all();
        stops.clear();
        world.reset();
        n = 0;
    }
    schedule_t* stretch(int first, int len, bool reversed) const {
        schedule_t* s = new truck_schedule_t();
        for (int i = 0; i < len; i++) {
            const int m = (first + (reversed ? len - 1 - i : i)) % n;
            schedule_entry_t e;
            e.pos = stops[(size_t)m]->get_basis_pos3d();
            s->get_entries().append(e);
        }
        s->finish_editing();
        return s;
    }
    void build(int count) {
        if (n == count) return;
        clear();
        const building_tile_desc_t* tile = stop_tile();
        world = std::make_unique<karte_t>();
        n = count;
        const sint16 side = (sint16)std::ceil(std::sqrt((double)count));
        world->init_tiles(side, side);
        world->get_settings().set_station_coverage(0);
        for (int i = 0; i < count; i++) {
            const koord k((sint16)(i % side), (sint16)(i / side));
            planquadrat_t* pl = world->access(k);
            pl->kartenboden_setzen(new boden_t(koord3d(k, 0), slope_t::flat), true);
            pl->set_climate(temperate_climate);
            grund_t* gr = pl->get_kartenboden();
            gr->obj_add(new gebaeude_t(gr->get_pos(), nullptr, tile));
            halthandle_t h = haltestelle_t::create(k, nullptr);
            h->add_grund(gr, false);
            stops.push_back(h);
        }
        uint32 seed = 4711;
        auto rnd = [&seed](uint32 m) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % m;
        };
        const int step = count / LINES;
        for (int i = 0; i < LINES; i++) {
            jorline_t* l = new jorline_t(nullptr, jorline_t::truckline);
            l->set_schedule(stretch(i * step, step + 1 + (int)rnd(40), false));
            lines.push_back(l);
        }
        // The lines' goods come from their convoys: one each, and line 0 the rest.
        for (int i = 0; i < LINES + CONVOYS - 1; i++) {
            jorline_t* l = lines[(size_t)(i < LINES ? i : 0)];
            convoi_t* c = new convoi_t(nullptr);
            c->add_goods_catg_index(0);
            c->set_schedule(l->get_schedule()->copy());
            c->set_state(convoi_t::DRIVING);
            c->set_line(l->get_handle());
            convoys.push_back(c);
        }
        for (int i = 0; i < PACKETS; i++) {
            const halthandle_t from = stops[rnd((uint32)count)], to = stops[rnd((uint32)count)];
            ware_t w(goods_manager_t::passengers);
            w.set_amount(1 + rnd(20));
            w.set_zielpos(to->get_basis_pos());
            w.set_ziel(to);
            w.set_zwischenziel(to);
            from->add_ware_to_halt(w);
        }
        world->set_schedule_counter();
        settle();
    }
    // Steps the world until the stops' pass has finished; the figures of that.
    figures_t settle() {
        figures_t f;
        const auto start = std::chrono::steady_clock::now();
        do {
            const auto t0 = std::chrono::steady_clock::now();
            world->step();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ms > f.longest_ms) f.longest_ms = ms;
            f.steps++;
        } while (haltestelle_t::get_rerouting_status() != 0 && f.steps < 1e6);
        f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return f;
    }
    // Line 0 turns round (or back), as the line editor's new schedule does.
    figures_t change_line() {
        turned = !turned;
        jorline_t* l = lines[0];
        const schedule_t* s = l->get_schedule();
        const int first = (int)(s->get_entry(0).pos.x + s->get_entry(0).pos.y * world->get_size().x);
        const int len = s->get_count();
        l->set_schedule(stretch(turned ? first : first - len + 1 + n, len, turned));
        mgmt.update_line(l->get_handle());
        return settle();
    }
};

network_t& network() {
    static network_t net;
    return net;
}

std::map<int, figures_t>& results() {
    static std::map<int, figures_t> r;
    return r;
}

void BM_line_reroute(benchmark::State& state) {
    network_t& net = network();
    const int count = (int)state.range(0);
    net.build(count);
    figures_t sum;
    for (auto _ : state) {
        const figures_t f = net.change_line();
        sum.steps += f.steps;
        sum.ms += f.ms;
        if (f.longest_ms > sum.longest_ms) sum.longest_ms = f.longest_ms;
    }
    const double it = (double)state.iterations();
    const figures_t mean{sum.steps / it, sum.ms / it, sum.longest_ms};
    results()[count] = mean;
    state.counters["steps"] = mean.steps;
    state.counters["ms"] = mean.ms;
    state.counters["longest_step_ms"] = mean.longest_ms;
    const auto base = results().find(5000);
    if (count != 5000 && base != results().end() && base->second.ms > 0) {
        state.counters["ms_ratio_to_5k"] = mean.ms / base->second.ms;
        state.counters["steps_ratio_to_5k"] = mean.steps / base->second.steps;
    }
    // A world kept past its benchmark holds stops under handles the next benchmark's world gives
    // out again.
    net.clear();
}

} // namespace

BENCHMARK(BM_line_reroute)->Arg(5000)->Arg(10000)->Iterations(4)->Unit(benchmark::kMillisecond);
