// The goods route search on networks of 1k, 5k and 20k stops joined by lines of 10 to 50 stops,
// beside a plain breadth-first walk over the same connection arrays from the same starts to the
// same destinations. Each reports searches per second and the connections it looked at per
// search; the cost per connection should not grow with the number of stops.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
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
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "pakwriter/pak_bytes.h"

namespace {

using bench_descs::read_node;
using bench_descs::text;

// The three special goods, and a bus stop building serving all goods, made once.
const building_tile_desc_t* stop_tile() {
    static const building_tile_desc_t* tile = nullptr;
    if (tile) return tile;
    bench_descs::ensure_special_goods();
    tile = bench_descs::make_stop_tile("BusStop");
    return tile;
}

// A world of n one-tile stops on a square map: a chain of lines through every stop in order,
// each sharing its last stop with the next, and n / 20 lines over stops drawn at random.
struct network_t {
    std::unique_ptr<karte_t> world;
    std::vector<halthandle_t> stops;
    // Start stops and destination stops of the searches, drawn once.
    std::vector<std::pair<halthandle_t, halthandle_t>> pairs;
    int n = 0;

    void build(int count) {
        if (n == count) return;
        const building_tile_desc_t* tile = stop_tile();
        stops.clear();
        pairs.clear();
        world.reset();
        world = std::make_unique<karte_t>();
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
        uint32 seed = 12345;
        auto rnd = [&seed](uint32 m) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % m;
        };
        auto add_line = [&](const std::vector<int>& members) {
            convoi_t* cnv = new convoi_t(nullptr, "line");
            schedule_t* s = new truck_schedule_t();
            for (int m : members) {
                schedule_entry_t e;
                e.pos = stops[(size_t)m]->get_basis_pos3d();
                s->get_entries().append(e);
            }
            cnv->set_schedule(s);
            cnv->add_goods_catg_index(0);
            convoihandle_t c(cnv);
            world->add_convoi(c);
            for (int m : members) stops[(size_t)m]->register_convoy(c);
        };
        for (int first = 0; first < count - 1;) {
            const int len = 10 + (int)rnd(41);
            std::vector<int> members;
            for (int i = first; i < first + len && i < count; i++) members.push_back(i);
            add_line(members);
            first += len - 1;
        }
        for (int l = 0; l < count / 20; l++) {
            const int len = 10 + (int)rnd(41);
            std::vector<int> members;
            for (int i = 0; i < len; i++) members.push_back((int)rnd((uint32)count));
            add_line(members);
        }
        for (halthandle_t h : stops) h->rebuild_connections();
        haltestelle_t::rebuild_connected_components();
        for (int i = 0; i < 1024; i++)
            pairs.push_back({stops[rnd((uint32)count)], stops[rnd((uint32)count)]});
        n = count;
    }
};

network_t& network() {
    static network_t net;
    return net;
}

// Deletes the network's world with its stops: a world kept past its benchmark holds stops under
// handles the next benchmark's world gives out again.
void release(network_t& net) {
    net.stops.clear();
    net.pairs.clear();
    net.world.reset();
    net.n = 0;
}

void BM_search_route(benchmark::State& state) {
    network_t& net = network();
    net.build((int)state.range(0));
    size_t next = 0;
    const uint64 before = haltestelle_t::get_search_route_connections();
    for (auto _ : state) {
        const auto& p = net.pairs[next];
        next = (next + 1) % net.pairs.size();
        ware_t w(goods_manager_t::passengers);
        w.set_zielpos(p.second->get_basis_pos());
        benchmark::DoNotOptimize(haltestelle_t::search_route(&p.first, 1, false, w));
    }
    const double searches = (double)state.iterations();
    state.counters["connections_per_search"] =
        (double)(haltestelle_t::get_search_route_connections() - before) / searches;
    state.SetItemsProcessed(state.iterations());
    release(net);
}

// Breadth first from the start until the destination is taken from the queue, over every stop.
void BM_plain_walk(benchmark::State& state) {
    network_t& net = network();
    net.build((int)state.range(0));
    std::vector<uint32> seen(65536, 0);
    std::vector<halthandle_t> queue;
    queue.reserve(65536);
    uint32 run = 0;
    uint64 visited = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto& p = net.pairs[next];
        next = (next + 1) % net.pairs.size();
        run++;
        queue.clear();
        queue.push_back(p.first);
        seen[p.first.get_id()] = run;
        for (size_t head = 0; head < queue.size(); head++) {
            const halthandle_t h = queue[head];
            if (h == p.second) break;
            const vector_tpl<haltestelle_t::connection_t>& conns = h->get_connections(0);
            visited += conns.get_count();
            for (const haltestelle_t::connection_t& c : conns) {
                if (seen[c.halt.get_id()] == run) continue;
                seen[c.halt.get_id()] = run;
                queue.push_back(c.halt);
            }
        }
        benchmark::DoNotOptimize(queue.size());
    }
    state.counters["connections_per_search"] = (double)visited / (double)state.iterations();
    state.SetItemsProcessed(state.iterations());
    release(net);
}

} // namespace

BENCHMARK(BM_search_route)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_plain_walk)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
