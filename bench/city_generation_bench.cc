// Passenger and mail generation of 16 towns of houses on a 128 x 128 map with 1024 stops joined
// by a line along every row and every column of stops, beside the route searches the same
// steps make, replayed alone (same building, start stops and destination draw). The target:
// generation costs at most 1.5 x its route searches.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "bench_stop_descs.h"
#include "bench_world.h"
#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

namespace {

// A one-tile residential building of level 8.
const building_tile_desc_t* house_tile() {
    static const building_tile_desc_t* tile =
        bench_descs::make_building_tile("BenchHouse", building_desc_t::city_res, 8, 0, 0, 0);
    return tile;
}

struct towns_t {
    static constexpr sint16 SIDE = 128;
    static constexpr sint16 STOP_EVERY = 4;
    std::unique_ptr<karte_t> world;
    std::vector<stadt_t*> towns;

    void build() {
        if (world) return;
        bench_descs::ensure_special_goods();
        const building_tile_desc_t* stop = bench_descs::make_stop_tile("BusStop");
        const building_tile_desc_t* house = house_tile();
        world = std::make_unique<karte_t>();
        world->init_tiles(SIDE, SIDE);
        settings_t& s = world->get_settings();
        s.set_station_coverage(2);
        s.set_random_pedestrians(false);
        std::vector<std::vector<halthandle_t>> grid(SIDE / STOP_EVERY,
                                                    std::vector<halthandle_t>(SIDE / STOP_EVERY));
        bench_world::flat_ground(*world, SIDE, SIDE);
        for (sint16 y = 0; y < SIDE; y++) {
            for (sint16 x = 0; x < SIDE; x++) {
                grund_t* gr = world->lookup_kartenboden(koord(x, y));
                if (x % STOP_EVERY == 1 && y % STOP_EVERY == 1) {
                    gr->obj_add(new gebaeude_t(gr->get_pos(), nullptr, stop));
                    halthandle_t h = haltestelle_t::create(koord(x, y), nullptr);
                    h->add_grund(gr, true);
                    grid[(size_t)(y / STOP_EVERY)][(size_t)(x / STOP_EVERY)] = h;
                }
            }
        }
        const size_t n = grid.size();
        for (size_t i = 0; i < n; i++) {
            std::vector<halthandle_t> row, column;
            for (size_t j = 0; j < n; j++) {
                row.push_back(grid[i][j]);
                column.push_back(grid[j][i]);
            }
            bench_world::add_line(*world, row, {0, 1});
            bench_world::add_line(*world, column, {0, 1});
        }
        for (halthandle_t h : haltestelle_t::alle_haltestellen) h->rebuild_connections();
        haltestelle_t::rebuild_connected_components();

        // Sixteen towns of 32 x 32 squares, a house on every square without a stop.
        for (sint16 ty = 0; ty < 4; ty++) {
            for (sint16 tx = 0; tx < 4; tx++) {
                stadt_t* town = new stadt_t(koord((sint16)(tx * 32 + 16), (sint16)(ty * 32 + 16)), "Town");
                for (sint16 y = (sint16)(ty * 32); y < ty * 32 + 32; y++) {
                    for (sint16 x = (sint16)(tx * 32); x < tx * 32 + 32; x++) {
                        grund_t* gr = world->lookup_kartenboden(koord(x, y));
                        if (gr->get_halt().is_bound()) continue;
                        gebaeude_t* gb = new gebaeude_t(gr->get_pos(), nullptr, house);
                        gr->obj_add(gb);
                        town->add_gebaeude_to_stadt(gb);
                    }
                }
                world->add_city(town);
                towns.push_back(town);
            }
        }
        setjorrand(4711, 0xFFFFFFFFu);
    }

    // Deletes the world with its stops, towns and lines: a world kept past its benchmark holds
    // stops under handles the next benchmark's world gives out again.
    void release() {
        towns.clear();
        world.reset();
    }
};

towns_t& towns() {
    static towns_t t;
    return t;
}

// Takes every waiting passenger and letter back out of the stops, so that their storage stays
// small over the run, as convoys would keep it.
void drain_stops() {
    bench_world::drain_stops(
        {goods_manager_t::passengers->get_catg_index(), goods_manager_t::mail->get_catg_index()});
}

void BM_city_generation(benchmark::State& state) {
    towns_t& t = towns();
    t.build();
    setjorrand(4711, 0xFFFFFFFFu);
    uint32 step = 0;
    const uint64 before = haltestelle_t::get_search_route_connections();
    for (auto _ : state) {
        stadt_t* town = t.towns[step % t.towns.size()];
        town->set_step_count(step / (uint32)t.towns.size());
        town->step_passagiere();
        step++;
        if ((step & 1023) == 0) {
            state.PauseTiming();
            drain_stops();
            state.ResumeTiming();
        }
    }
    drain_stops();
    state.counters["connections_per_step"] =
        (double)(haltestelle_t::get_search_route_connections() - before) / (double)state.iterations();
    state.SetItemsProcessed(state.iterations());
    t.release();
}

// The searches of the same steps: the kind draw, the building, its start stops and one search
// per group of at most 7 to a destination drawn as generation draws it.
void BM_city_generation_searches(benchmark::State& state) {
    towns_t& t = towns();
    t.build();
    setjorrand(4711, 0xFFFFFFFFu);
    vector_tpl<halthandle_t> starts(16);
    uint32 step = 0;
    const uint64 before = haltestelle_t::get_search_route_connections();
    for (auto _ : state) {
        stadt_t* town = t.towns[step % t.towns.size()];
        const bool mail = jorrand(4) == 3;
        const goods_desc_t* g = mail ? goods_manager_t::mail : goods_manager_t::passengers;
        const weighted_vector_tpl<gebaeude_t*>& list = town->get_buildings();
        gebaeude_t* gb = list[(step / (uint32)t.towns.size()) % list.get_count()];
        const building_desc_t* desc = gb->get_tile()->get_desc();
        const sint32 amount = mail ? (desc->get_mail_level() + 8) >> 3 : (desc->get_level() + 6) >> 2;
        starts.clear();
        const planquadrat_t* pl = t.world->access(gb->get_pos().get_2d());
        for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
            const halthandle_t h = pl->get_haltlist()[i];
            if (h->is_enabled(g) && !h->is_overcrowded(g->get_index())) starts.append(h);
        }
        for (sint32 routed = 0; routed < amount; routed += 7) {
            stadt_t::pax_return_type back = stadt_t::no_return;
            stadt_t::factory_entry_t* entry = nullptr;
            stadt_t* dest_city = nullptr;
            stadt_t::factory_set_t& set =
                mail ? town->get_target_factories_for_mail() : town->get_target_factories_for_pax();
            const koord dest = town->find_destination(set, 0, &back, entry, dest_city);
            ware_t w(g), ret(g);
            w.set_amount(7);
            w.set_zielpos(dest);
            benchmark::DoNotOptimize(
                haltestelle_t::search_route(starts.begin(), (uint16)starts.get_count(), false, w, &ret));
        }
        step++;
    }
    state.counters["connections_per_step"] =
        (double)(haltestelle_t::get_search_route_connections() - before) / (double)state.iterations();
    state.SetItemsProcessed(state.iterations());
    t.release();
}

} // namespace

BENCHMARK(BM_city_generation_searches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_city_generation)->Unit(benchmark::kMicrosecond);
