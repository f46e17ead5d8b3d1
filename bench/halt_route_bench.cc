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

obj_desc_t* read_node(obj_reader_t& reader, uint32 type, const std::vector<uint8>& bytes, uint16 children) {
    obj_node_info_t info;
    info.type = type;
    info.children = children;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "bench.pak");
    obj_desc_t* d = reader.read_node(data);
    d->node_type = type;
    delete[] d->children;
    d->children = children ? new obj_desc_t*[children]() : nullptr;
    d->child_count = children;
    return d;
}

text_desc_t* text(const char* s) {
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(s) + 1);
    strcpy(t->get_text(), s);
    t->node_type = obj_text;
    return t;
}

// The three special goods, and a bus stop building serving all goods, made once.
const building_tile_desc_t* stop_tile() {
    static const building_tile_desc_t* tile = nullptr;
    if (tile) return tile;
    for (const char* name : {"Passagiere", "Post", "None"}) {
        obj_desc_t* g = read_node(goods_reader_t::the_instance, obj_good,
                                  pak_bytes_t().version(3).u16(100).u8(0).u16(10).u16(10).u8(255).take(), 1);
        g->children[0] = text(name);
        goods_manager_t::register_desc(static_cast<goods_desc_t*>(g));
    }
    goods_manager_t::successfully_loaded();
    pak_bytes_t b;
    b.version(8).u8(3).u8(building_desc_t::generic_stop).u16(1).u32(road_wt).s16(1).s16(1).u8(1);
    b.u16(0xFFFE).u8(7).u8(0).u8(10).u16(0).u16(65535).u16(100);
    b.u16(32).s32(building_desc_t::PRICE_MAGIC).s32(building_desc_t::PRICE_MAGIC).u8(2);
    building_reader_t building_reader;
    obj_desc_t* building = read_node(building_reader, obj_building, b.take(), 3);
    building->children[0] = text("BusStop");
    tile_reader_t tile_reader;
    building_tile_desc_t* t = static_cast<building_tile_desc_t*>(
        read_node(tile_reader, obj_tile, pak_bytes_t().version(2).u16(1).u16(0).u8(1).take(), 2));
    t->set_desc(static_cast<building_desc_t*>(building));
    building->children[2] = t;
    tile = t;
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
}

} // namespace

BENCHMARK(BM_search_route)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_plain_walk)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
