// Goods distribution of 2,000 factories, each served by 10 stops and shipping to 20 consumers
// over a network of lines, beside the route searches those distributions made, replayed alone
// from a record of the same run. Reports distributions per second, searches per distribution
// and the allocations counted after warm-up.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "bauer/goods_manager.h"
#include "bench_stop_descs.h"
#include "bench_world.h"
#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/reader/building_reader.h"
#include "descriptor/reader/factory_product_reader.h"
#include "descriptor/reader/factory_reader.h"
#include "descriptor/reader/factory_supplier_reader.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/tile_reader.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "pakwriter/pak_bytes.h"

// This thread's allocations so far, counted by the program's replaced operator new.
uint64_t bench_allocation_count();

namespace {

using bench_descs::read_node;
using bench_descs::text;

constexpr int PRODUCERS = 2000;
constexpr int STOPS_PER_PRODUCER = 10;
constexpr int CONSUMERS_PER_PRODUCER = 20;
constexpr int CONSUMERS = 200;
constexpr int PRODUCER_STOPS = 1000;
constexpr int CONSUMER_STOPS = 200;

const goods_desc_t* bench_goods() {
    static const goods_desc_t* coal = nullptr;
    if (coal) return coal;
    bench_descs::ensure_special_goods();
    // The registry indexes goods once; make it again with the special goods kept.
    goods_desc_t* specials[3] = {const_cast<goods_desc_t*>(goods_manager_t::passengers),
                                 const_cast<goods_desc_t*>(goods_manager_t::mail),
                                 const_cast<goods_desc_t*>(goods_manager_t::none)};
    goods_manager_t::clear();
    for (goods_desc_t* g : specials) goods_manager_t::register_desc(g);
    obj_desc_t* g = read_node(goods_reader_t::the_instance, obj_good,
                              pak_bytes_t().version(3).u16(100).u8(3).u16(10).u16(10).u8(255).take(), 1);
    g->children[0] = text("BenchCoal");
    goods_manager_t::register_desc(static_cast<goods_desc_t*>(g));
    goods_manager_t::successfully_loaded();
    coal = goods_manager_t::get_info("BenchCoal");
    return coal;
}

// A one-tile stop serving every goods kind with room for 65535 units.
const building_tile_desc_t* stop_tile() {
    static const building_tile_desc_t* tile = bench_descs::make_stop_tile("BenchFreightStop", 65535);
    return tile;
}

// A one-tile factory kind with one input (consumer) or one output (producer) of goods.
// The building tile of a factory kind made by factory_kind.
const building_tile_desc_t* factory_tile(const factory_desc_t* d) {
    return d->get_building()->get_tile(0u);
}

const factory_desc_t* factory_kind(const char* name, const goods_desc_t* goods, bool producer) {
    pak_bytes_t b;
    b.version(8).u8(3).u8(building_desc_t::factory).u16(1).u32(0).s16(1).s16(1).u8(1);
    b.u16(0xFFFE).u8(0).u8(0).u8(10).u16(0).u16(65535).u16(100);
    b.u16(0).s32(building_desc_t::PRICE_MAGIC).s32(building_desc_t::PRICE_MAGIC).u8(2);
    building_reader_t building_reader;
    obj_desc_t* building = read_node(building_reader, obj_building, b.take(), 3);
    building->children[0] = text(name);
    tile_reader_t tile_reader;
    building_tile_desc_t* t = static_cast<building_tile_desc_t*>(
        read_node(tile_reader, obj_tile, pak_bytes_t().version(2).u16(1).u16(0).u8(1).take(), 2));
    t->set_desc(static_cast<building_desc_t*>(building));
    building->children[2] = t;

    pak_bytes_t f;
    f.version(4).u16(factory_desc_t::Land).u16(100).u16(0).u16(1).u8(0).u8(0);
    f.u16(producer ? 0 : 1).u16(producer ? 1 : 0).u16(0);
    for (int i = 0; i < 10; i++) f.u16(0);
    f.u32(0).s8(-1);
    obj_desc_t* node = read_node(factory_reader_t::the_instance, obj_factory, f.take(), 3);
    node->children[0] = building;
    node->children[1] = nullptr;
    if (producer) {
        obj_desc_t* prod = read_node(factory_product_reader_t::the_instance, obj_fproduct,
                                     pak_bytes_t().version(1).u16(1000).u16(256).take(), 1);
        prod->children[0] = const_cast<goods_desc_t*>(goods);
        node->children[2] = prod;
    } else {
        obj_desc_t* sup = read_node(factory_supplier_reader_t::the_instance, obj_fsupplier,
                                    pak_bytes_t().u16(1000).u16(0).u16(256).take(), 1);
        sup->children[0] = const_cast<goods_desc_t*>(goods);
        node->children[2] = sup;
    }
    return static_cast<const factory_desc_t*>(node);
}

struct distribution_world_t {
    std::unique_ptr<karte_t> world;
    std::vector<fabrik_t*> producers;
    std::vector<halthandle_t> stops;
    // The searches distribution made in the recording pass: start stop and packet.
    std::vector<std::pair<halthandle_t, ware_t>> searches;
    bool built = false;

    // A factory of kind d standing on its (imageless) building tile at k, sized from prodbase 100.
    fabrik_t* add_factory(const factory_desc_t* d, koord k) {
        fabrik_t* fab = new fabrik_t(koord3d(k, 0), nullptr, d, 100);
        fab->build(0, false, false);
        grund_t* gr = world->lookup_kartenboden(k.x, k.y);
        gebaeude_t* gb = new gebaeude_t(gr->get_pos(), nullptr, factory_tile(d));
        gb->set_fab(fab);
        gr->obj_add(gb);
        fab->set_base_production(100);
        world->add_fab(fab);
        return fab;
    }

    halthandle_t add_stop(koord k) {
        grund_t* gr = world->lookup_kartenboden(k.x, k.y);
        gr->obj_add(new gebaeude_t(gr->get_pos(), nullptr, stop_tile()));
        halthandle_t h = haltestelle_t::create(k, nullptr);
        h->add_grund(gr, false);
        stops.push_back(h);
        return h;
    }

    // Deletes the world with its factories and stops: a world kept past its benchmark holds stops
    // under handles the next benchmark's world gives out again.
    void release() {
        producers.clear();
        stops.clear();
        searches.clear();
        world.reset();
        built = false;
    }

    void build() {
        if (built) return;
        built = true;
        const goods_desc_t* coal = bench_goods();
        const factory_desc_t* mine = factory_kind("BenchMine", coal, true);
        const factory_desc_t* plant = factory_kind("BenchPlant", coal, false);
        world = std::make_unique<karte_t>();
        const sint16 side = 160;
        world->init_tiles(side, side);
        world->get_settings().set_station_coverage(0);
        world->get_settings().set_just_in_time(0);
        bench_world::flat_ground(*world, side, side);
        // Rows 0..49: producers; rows 60..69: consumers; rows 80..: stops.
        std::vector<koord> consumer_pos;
        for (int i = 0; i < CONSUMERS; i++) {
            const koord k((sint16)(i % side), (sint16)(60 + i / side));
            consumer_pos.push_back(add_factory(plant, k)->get_pos().get_2d());
        }
        std::vector<halthandle_t> producer_stops, consumer_stops;
        for (int i = 0; i < PRODUCER_STOPS + CONSUMER_STOPS; i++) {
            const koord k((sint16)(i % side), (sint16)(80 + i / side));
            (i < PRODUCER_STOPS ? producer_stops : consumer_stops).push_back(add_stop(k));
        }
        uint32 seed = 4711;
        auto rnd = [&seed](uint32 m) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % m;
        };
        // Consumers are served by two consumer-side stops each.
        for (int i = 0; i < CONSUMERS; i++) {
            planquadrat_t* pl = world->access(consumer_pos[(size_t)i]);
            pl->add_to_haltlist(consumer_stops[(size_t)i % CONSUMER_STOPS]);
            pl->add_to_haltlist(consumer_stops[((size_t)i * 7 + 3) % CONSUMER_STOPS]);
        }
        for (int i = 0; i < PRODUCERS; i++) {
            const koord k((sint16)(i % side), (sint16)(i / side));
            fabrik_t* fab = add_factory(mine, k);
            for (int s = 0; s < STOPS_PER_PRODUCER; s++) fab->link_halt(producer_stops[rnd(PRODUCER_STOPS)]);
            for (int c = 0; c < CONSUMERS_PER_PRODUCER; c++)
                fab->add_lieferziel(consumer_pos[rnd(CONSUMERS)]);
            producers.push_back(fab);
        }
        // Lines of 10 to 30 stops, mixing both sides, carrying the goods' category.
        for (int l = 0; l < 150; l++) {
            std::vector<halthandle_t> members;
            const int len = 10 + (int)rnd(21);
            for (int i = 0; i < len; i++) {
                members.push_back(i % 5 == 4 ? consumer_stops[rnd(CONSUMER_STOPS)]
                                             : producer_stops[rnd(PRODUCER_STOPS)]);
            }
            bench_world::add_line(*world, members, {coal->get_catg_index()});
        }
        for (halthandle_t h : stops) h->rebuild_connections();
        haltestelle_t::rebuild_connected_components();
        // Every stop's store grown once to a packet per consumer, as a long-running game has it.
        for (halthandle_t h : producer_stops) {
            for (koord k : consumer_pos) {
                ware_t w(coal);
                w.set_amount(1);
                w.set_zielpos(k);
                w.set_to_factory(true);
                h->add_ware_to_halt(w);
            }
        }
        refill();
    }

    // Fills every producer's output so that each distribution has a shipment to send, and lets
    // the stops hand out what waits there, as loading vehicles would between two sweeps.
    void refill() {
        for (fabrik_t* fab : producers) {
            ware_production_t& out = fab->access_output()[0];
            out.menge = out.max;
        }
        const uint8 catg = bench_goods()->get_catg_index();
        for (halthandle_t h : stops) {
            const vector_tpl<ware_t>* v = h->get_warray(catg);
            if (!v) continue;
            for (const ware_t& w : *v) {
                if (w.get_amount() == 0) continue;
                ware_t taken = w;
                h->recall_ware(taken, w.get_amount());
            }
        }
    }
};

distribution_world_t& dworld() {
    static distribution_world_t w;
    return w;
}

// Runs one distribution of every producer, recording the searches it made, after a few sweeps
// that let the stops' stores and the search's lists grow to their size.
void record_searches(distribution_world_t& w) {
    if (!w.searches.empty()) return;
    for (int sweep = 0; sweep < 3; sweep++) {
        w.refill();
        for (fabrik_t* fab : w.producers) fab->verteile_waren(0);
    }
    w.searches.clear();
    w.refill();
    const bool crowd = w.world->get_settings().is_no_routing_over_overcrowding();
    for (fabrik_t* fab : w.producers) {
        fab->verteile_waren(0);
        for (const fabrik_t::distribute_ware_t& c : fabrik_t::get_distribution_candidates()) {
            ware_t probe = c.ware;
            w.searches.push_back({c.halt, probe});
            const haltestelle_t::routing_result_flags r =
                haltestelle_t::search_route(&c.halt, 1, crowd, probe);
            if (r == haltestelle_t::ROUTE_OK || r == haltestelle_t::ROUTE_WALK) break;
        }
    }
}

void BM_verteile_waren(benchmark::State& state) {
    distribution_world_t& w = dworld();
    w.build();
    record_searches(w);
    size_t next = 0;
    uint64_t counted = 0;
    w.refill();
    for (auto _ : state) {
        if (next == w.producers.size()) {
            state.PauseTiming();
            w.refill();
            next = 0;
            state.ResumeTiming();
        }
        const uint64_t before = bench_allocation_count();
        w.producers[next++]->verteile_waren(0);
        counted += bench_allocation_count() - before;
    }
    state.counters["searches_per_distribution"] = (double)w.searches.size() / (double)w.producers.size();
    state.counters["allocations_after_warmup"] = (double)counted;
    state.SetItemsProcessed(state.iterations());
    w.release();
}

// The same searches alone: as many per iteration as one distribution made on average.
void BM_distribution_searches_alone(benchmark::State& state) {
    distribution_world_t& w = dworld();
    w.build();
    record_searches(w);
    const bool crowd = w.world->get_settings().is_no_routing_over_overcrowding();
    const size_t per_distribution = w.producers.size();
    size_t next = 0;
    uint64_t replayed = 0;
    for (auto _ : state) {
        // One distribution's share of the recorded searches, in record order.
        const size_t end = (next + 1) * w.searches.size() / per_distribution;
        for (size_t i = next * w.searches.size() / per_distribution; i < end; i++) {
            ware_t probe = w.searches[i].second;
            benchmark::DoNotOptimize(haltestelle_t::search_route(&w.searches[i].first, 1, crowd, probe));
            replayed++;
        }
        next = (next + 1) % per_distribution;
    }
    state.counters["searches"] = (double)replayed;
    state.SetItemsProcessed(state.iterations());
    w.release();
}

} // namespace

BENCHMARK(BM_verteile_waren)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_distribution_searches_alone)->Unit(benchmark::kMicrosecond);
