// One simulated month of the economy on a 512 x 512 map of the demo set: 64 towns of houses
// (about 100,000 citizens), 300 stops joined by lines along the town rows and columns, and 2,000
// factories in supply chains, each linked to stops of its block. The month runs the world's
// frames and, every fourth frame, the economy's part of the world step (cities, factories,
// stops), each part timed alone; every few seconds the waiting goods are carried off and
// delivered as convoys would (untimed). In the same run the route searches that generation made
// in that month, recorded as they were asked, are replayed alone: the baseline.
// Counters: "months_per_s"; "generation_over_searches", the generation steps' time over their
// searches replayed (the median of three replays; target at most 1.5); beside it
// "generation_searches_in_place_ms", the same searches timed where they were made, with the
// caches the month's other work left, and "generation_over_searches_in_place";
// "ns_per_factory_step"; "allocs_per_generation_step" (of the cities' steps) and
// "allocs_per_factory_step" after a warm-up month (target 0); the distribution's searches, timed
// in place and replayed the same way.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_stop_descs.h"
#include "bench_world.h"
#include "generation_clock.h"
#include "search_route_recorder.h"
#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "dataobj/environment.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

// This thread's allocations so far, counted by the program's replaced operator new.
uint64_t bench_allocation_count();

namespace {

using clock_type = std::chrono::steady_clock;
using search_route_recorder::search_t;

constexpr sint16 SIDE = 512;
constexpr sint16 BLOCK = 64;
constexpr int BLOCKS = SIDE / BLOCK;
constexpr int FACTORIES = 2000;
constexpr int STOPS = 300;
// Half the side of a town's square of houses.
constexpr sint16 TOWN_HALF = 4;
constexpr uint32 FRAME_MS = 20;
constexpr int FRAMES_PER_STEP = 4;
constexpr uint32 STEP_MS = FRAME_MS * FRAMES_PER_STEP;
// World steps between two carries of the waiting goods (about five seconds).
constexpr uint32 CARRY_EVERY = 64;
// Consumers each output ships to: the nearest of its goods.
constexpr size_t CONSUMERS_PER_OUTPUT = 3;
// Packets each stop's store of a goods kind has room for before the run.
constexpr sint16 STORE_SLOTS = 64;

double ms_since(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

// The median wall time of three runs of work.
template <class F>
double median_of_three(F work) {
    double t[3];
    for (double& ms : t) {
        const auto start = clock_type::now();
        work();
        ms = ms_since(start);
    }
    std::sort(t, t + 3);
    return t[1];
}

bool takes(const fabrik_t* f, const goods_desc_t* g) {
    for (const ware_production_t& in : f->get_input())
        if (in.get_typ() == g) return true;
    return false;
}

struct month_figures_t {
    double frame_ms = 0, city_ms = 0, factory_ms = 0, stop_ms = 0;
    // The searches' own time inside the cities' and the factories' steps.
    double city_search_ms = 0, factory_search_ms = 0;
    // The generation steps inside the cities' steps.
    double generation_ms = 0;
    uint64_t generation_steps = 0;
    uint64_t city_allocs = 0, factory_allocs = 0;
    uint64_t steps = 0, factory_steps = 0;
    size_t dropped = 0;
};

class economy_world_t {
public:
    std::unique_ptr<karte_t> world;
    std::vector<stadt_t*> towns;
    std::vector<fabrik_t*> factories;
    std::vector<halthandle_t> stops;
    std::vector<uint8> catgs;
    std::vector<search_t> generation_searches, distribution_searches;

    // False (with the reason) when the demo set lacks a kind the world needs.
    bool build(std::string& error) {
        if (!bench_world::load_demo_set()) return error = "no demo pak set", false;
        const char* house_names[] = {"RES_flats", "COM_offices", "RES_house", "IND_hall"};
        std::vector<const building_tile_desc_t*> houses;
        for (const char* n : house_names) {
            const building_desc_t* d = hausbauer_t::get_desc(n);
            if (!d) return error = std::string("no house ") + n, false;
            houses.push_back(d->get_tile(0u));
        }
        const char* kind_names[] = {"Kohlebergwerk", "Eisenerzmine", "Stahlwerk", "Holzfarm",
                                    "Moebelfabrik",  "Moebelhaus",   "Schmiede",  "Coal Power Plant"};
        std::vector<const factory_desc_t*> kinds;
        for (const char* n : kind_names) {
            const factory_desc_t* d = factory_builder_t::get_desc(n);
            if (!d) return error = std::string("no factory ") + n, false;
            kinds.push_back(d);
        }
        const building_tile_desc_t* stop = bench_descs::make_stop_tile("EconomyStop");
        for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
            const goods_desc_t* g = goods_manager_t::get_info(i);
            if (g && std::find(catgs.begin(), catgs.end(), g->get_catg_index()) == catgs.end())
                catgs.push_back(g->get_catg_index());
        }

        env_t::autosave = 0;
        world = std::make_unique<karte_t>();
        world->init_tiles(SIDE, SIDE);
        settings_t& s = world->get_settings();
        s.set_station_coverage(2);
        // Pedestrians are map objects of their own, not generation's work.
        s.set_random_pedestrians(false);
        bench_world::flat_ground(*world, SIDE, SIDE);
        factory_builder_t::new_world();
        setjorrand(4711, 0xFFFFFFFFu);

        // Each block: a town at its centre with four stops, in the first blocks one stop more
        // among the factories, and factories on a grid of 8 x 8 cells outside the town's rows
        // and columns.
        const int extra_stops = STOPS - 4 * BLOCKS * BLOCKS;
        std::vector<std::vector<halthandle_t>> town_stops;
        std::vector<halthandle_t> freight_stops;
        int made = 0;
        for (int b = 0; b < BLOCKS * BLOCKS; b++) {
            const koord origin((sint16)(b % BLOCKS * BLOCK), (sint16)(b / BLOCKS * BLOCK));
            const koord c = origin + koord(BLOCK / 2, BLOCK / 2);
            std::vector<halthandle_t> own;
            for (koord d : {koord(-2, -2), koord(2, -2), koord(-2, 2), koord(2, 2)})
                own.push_back(add_stop(c + d, stop));
            town_stops.push_back(own);
            freight_stops.push_back(b < extra_stops ? add_stop(origin + koord(BLOCK / 2, BLOCK - 12), stop)
                                                    : halthandle_t());
            stadt_t* town = new stadt_t(c, "Town");
            int n = 0;
            for (sint16 y = (sint16)(c.y - TOWN_HALF); y <= c.y + TOWN_HALF; y++) {
                for (sint16 x = (sint16)(c.x - TOWN_HALF); x <= c.x + TOWN_HALF; x++) {
                    grund_t* gr = world->lookup_kartenboden(koord(x, y));
                    if (gr->get_halt().is_bound()) continue;
                    gebaeude_t* gb =
                        new gebaeude_t(gr->get_pos(), nullptr, houses[(size_t)n++ % houses.size()]);
                    gr->obj_add(gb);
                    town->add_gebaeude_to_stadt(gb);
                }
            }
            world->add_city(town);
            towns.push_back(town);

            const int wanted = FACTORIES / (BLOCKS * BLOCKS) + (b < FACTORIES % (BLOCKS * BLOCKS) ? 1 : 0);
            int here = 0;
            for (int cell = 0; cell < 64 && here < wanted; cell++) {
                const int cx = cell % 8, cy = cell / 8;
                if (cx == 3 || cx == 4 || cy == 3 || cy == 4) continue;
                const koord k = origin + koord((sint16)(cx * 8 + 2), (sint16)(cy * 8 + 2));
                fabrik_t* f = new fabrik_t(koord3d(k, 0), nullptr, kinds[(size_t)made % kinds.size()], -1);
                f->build(0, false, false);
                world->add_fab(f);
                // The nearest town stop and the block's freight stop serve it.
                f->link_halt(own[(size_t)((cx > 4 ? 1 : 0) + (cy > 4 ? 2 : 0))]);
                if (freight_stops.back().is_bound()) f->link_halt(freight_stops.back());
                f->add_target_city(town);
                factories.push_back(f);
                here++;
                made++;
            }
        }
        if (made != FACTORIES) return error = "not every factory found a cell", false;
        link_consumers();

        // Lines: one through each town's stops (and its freight stop), and for each of the four
        // stop places one along every row and every column of towns.
        for (int b = 0; b < BLOCKS * BLOCKS; b++) {
            std::vector<halthandle_t> members = town_stops[(size_t)b];
            if (freight_stops[(size_t)b].is_bound()) members.push_back(freight_stops[(size_t)b]);
            bench_world::add_line(*world, members, catgs);
        }
        for (int k = 0; k < 4; k++) {
            for (int i = 0; i < BLOCKS; i++) {
                std::vector<halthandle_t> row, column;
                for (int j = 0; j < BLOCKS; j++) {
                    row.push_back(town_stops[(size_t)(i * BLOCKS + j)][(size_t)k]);
                    column.push_back(town_stops[(size_t)(j * BLOCKS + i)][(size_t)k]);
                }
                bench_world::add_line(*world, row, catgs);
                bench_world::add_line(*world, column, catgs);
            }
        }
        for (halthandle_t h : stops) h->rebuild_connections();
        haltestelle_t::rebuild_connected_components();
        grow_stores();
        for (stadt_t* t : towns) t->new_month(true);
        return true;
    }

    // Column col of the towns' current month, summed.
    sint64 month_sum(int col) const {
        sint64 n = 0;
        for (const stadt_t* t : towns) n += t->get_city_history_month()[col];
        return n;
    }

    sint64 citizens() const {
        sint64 n = 0;
        for (const stadt_t* t : towns) n += t->get_einwohner();
        return n;
    }

    // One month of world steps; with figures, each part timed and counted, and the searches
    // of generation and distribution recorded.
    void run_month(month_figures_t* f) {
        const uint32 steps = world->ticks_per_world_month() / STEP_MS;
        for (uint32 i = 0; i < steps; i++) {
            auto t = clock_type::now();
            for (int k = 0; k < FRAMES_PER_STEP; k++) world->sync_step(FRAME_MS, true, false);
            if (f) f->frame_ms += ms_since(t);

            if (f) {
                search_route_recorder::reset_time();
                search_route_recorder::start(&generation_searches);
                generation_clock::start();
            }
            const uint64_t a0 = bench_allocation_count();
            t = clock_type::now();
            for (stadt_t* c : world->get_cities()) c->step(STEP_MS);
            if (f) {
                f->city_ms += ms_since(t);
                generation_clock::stop();
                f->generation_ms += generation_clock::elapsed_ms();
                f->generation_steps += generation_clock::steps();
                f->city_allocs += bench_allocation_count() - a0;
                f->dropped += search_route_recorder::stop();
                f->city_search_ms += search_route_recorder::recorded_ms();
                search_route_recorder::reset_time();
                search_route_recorder::start(&distribution_searches);
            }

            const uint64_t a1 = bench_allocation_count();
            t = clock_type::now();
            for (fabrik_t* fab : world->get_fab_list()) fab->step(STEP_MS);
            if (f) {
                f->factory_ms += ms_since(t);
                f->factory_allocs += bench_allocation_count() - a1;
                f->dropped += search_route_recorder::stop();
                f->factory_search_ms += search_route_recorder::recorded_ms();
                f->factory_steps += world->get_fab_list().get_count();
            }

            t = clock_type::now();
            haltestelle_t::step_all();
            if (f) {
                f->stop_ms += ms_since(t);
                f->steps++;
            }
            if ((i + 1) % CARRY_EVERY == 0) bench_world::drain_stops(catgs, true);
        }
    }

    // The month change of the towns and factories, outside any timing.
    void new_month() {
        for (stadt_t* t : towns) t->new_month(false);
        for (fabrik_t* fab : factories) fab->new_month();
    }

private:
    halthandle_t add_stop(koord k, const building_tile_desc_t* tile) {
        grund_t* gr = world->lookup_kartenboden(k);
        gr->obj_add(new gebaeude_t(gr->get_pos(), nullptr, tile));
        halthandle_t h = haltestelle_t::create(k, nullptr);
        h->add_grund(gr, true);
        stops.push_back(h);
        return h;
    }

    // Every stop's store of every goods kind grown to STORE_SLOTS packets and emptied again, as
    // a long-running game has them: a store growing is a warm-up cost.
    void grow_stores() {
        for (halthandle_t h : stops) {
            for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
                const goods_desc_t* g = goods_manager_t::get_info(i);
                if (!g || g == goods_manager_t::none) continue;
                for (sint16 n = 0; n < STORE_SLOTS; n++) {
                    // Row 0 holds no factory, so no consumer books these as in transit.
                    ware_t w(g);
                    w.set_amount(1);
                    w.set_zielpos(koord(n, 0));
                    h->add_ware_to_halt(w);
                }
            }
        }
        bench_world::drain_stops(catgs);
    }

    // Every output ships to the nearest factories that take its goods.
    void link_consumers() {
        std::vector<std::pair<uint32, fabrik_t*>> near;
        for (fabrik_t* f : factories) {
            const koord here = f->get_pos().get_2d();
            for (const ware_production_t& out : f->get_output()) {
                near.clear();
                for (fabrik_t* c : factories)
                    if (c != f && takes(c, out.get_typ()))
                        near.push_back({koord_distance(here, c->get_pos().get_2d()), c});
                const size_t n = std::min(CONSUMERS_PER_OUTPUT, near.size());
                std::partial_sort(near.begin(), near.begin() + (std::ptrdiff_t)n, near.end(),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
                for (size_t i = 0; i < n; i++) {
                    f->add_lieferziel(near[i].second->get_pos().get_2d());
                    near[i].second->add_supplier(here);
                }
            }
        }
    }
};

void BM_economy_month(benchmark::State& state) {
    std::string error;
    auto w = std::make_unique<economy_world_t>();
    if (!w->build(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Warm-up: a month lets the stores, lists and pools grow to their size; then the month
    // change refreshes the towns' destinations and the factories' statistics.
    w->run_month(nullptr);
    w->new_month();
    // Room for twice the warm-up's searches, so that recording allocates nothing.
    w->generation_searches.reserve(1u << 17);
    w->distribution_searches.reserve(1u << 17);
    month_figures_t f;
    double generation_replay_ms = 0, distribution_replay_ms = 0;
    size_t generation_routes = 0;
    for (auto _ : state) {
        w->generation_searches.clear();
        w->distribution_searches.clear();
        f = month_figures_t();
        w->run_month(&f);
        // The replays are short: the median of three runs each.
        generation_replay_ms = median_of_three(
            [&] { generation_routes = search_route_recorder::replay(w->generation_searches); });
        distribution_replay_ms =
            median_of_three([&] { search_route_recorder::replay(w->distribution_searches); });
    }
    const double month_ms = f.frame_ms + f.city_ms + f.factory_ms + f.stop_ms;
    state.counters["months_per_s"] = 1000.0 / month_ms;
    state.counters["month_ms"] = month_ms;
    state.counters["world_steps"] = (double)f.steps;
    state.counters["simulated_s"] = (double)f.steps * STEP_MS / 1000.0;
    state.counters["frame_ms"] = f.frame_ms;
    state.counters["city_step_ms"] = f.city_ms;
    state.counters["generation_ms"] = f.generation_ms;
    state.counters["generation_steps"] = (double)f.generation_steps;
    state.counters["generation_searches_ms"] = generation_replay_ms;
    state.counters["generation_over_searches"] = f.generation_ms / generation_replay_ms;
    state.counters["generation_searches_in_place_ms"] = f.city_search_ms;
    state.counters["generation_over_searches_in_place"] = f.generation_ms / f.city_search_ms;
    state.counters["distribution_searches_in_place_ms"] = f.factory_search_ms;
    state.counters["generation_searches"] = (double)w->generation_searches.size();
    state.counters["generation_routes_found"] = (double)generation_routes;
    state.counters["factory_ms"] = f.factory_ms;
    state.counters["ns_per_factory_step"] = f.factory_ms * 1e6 / (double)f.factory_steps;
    state.counters["distribution_searches_ms"] = distribution_replay_ms;
    state.counters["distribution_searches"] = (double)w->distribution_searches.size();
    state.counters["stop_ms"] = f.stop_ms;
    state.counters["allocs_per_generation_step"] = (double)f.city_allocs / (double)f.generation_steps;
    state.counters["allocs_per_factory_step"] = (double)f.factory_allocs / (double)f.factory_steps;
    state.counters["allocs_city_steps"] = (double)f.city_allocs;
    state.counters["allocs_factories"] = (double)f.factory_allocs;
    state.counters["searches_not_recorded"] = (double)f.dropped;
    state.counters["citizens"] = (double)w->citizens();
    state.counters["passengers_generated"] = (double)w->month_sum(HIST_PAS_GENERATED);
    state.counters["passengers_transported"] = (double)w->month_sum(HIST_PAS_TRANSPORTED);
    state.counters["passengers_walked"] = (double)w->month_sum(HIST_PAS_WALKED);
    state.counters["towns"] = (double)w->towns.size();
    state.counters["factories"] = (double)w->factories.size();
    state.counters["stops"] = (double)w->stops.size();
    w.reset();
}
BENCHMARK(BM_economy_month)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
