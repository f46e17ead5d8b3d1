// The scale run: a world generated with the demo set (towns, trees, hills and water), each town
// joined to its nearest neighbour by a road and a railway built with the way builder, a stop at
// each end, and convoys on lines between the towns: one train a railway, the rest buses, 10,000
// convoys on 4096 x 4096 and as many per square at the smaller sizes. Counters:
// "sim_over_wall" (simulated over wall time at normal speed, 20 ms frames and a world step every
// four frames, drawing off, one thread, over one world month; target at least 1),
// "bytes_per_tile" (the peak resident
// memory the world took over the program's before it) and "bytes_per_convoy" (the peak growth
// from the lines, stops and convoys and their run), "save_ms" and "load_ms" of a binary save,
// and "ratio_to_empty": the run's frames against the same frames of the world before its
// traffic, in the same run. The run fails unless every convoy travelled in the timed month
// (counter "idle_convoys": those that did not).
// BM_scale_ceiling is the genre's ceiling: 50,000 convoys on 4096 x 4096, the same run with five
// times the traffic, on the scale run's roads ("roads:1") or on roads from each town to its three
// nearest ("roads:3"), the bus stops at the town halls or ("outside:1") on each line's own road
// outside the towns with the buses spread by road length, so that the lines' buses do not meet in
// the town streets; targets "sim_over_wall" at least 10 and "peak_MB" at most 4000. A failed run
// writes its counters and where its idle convoys stand to the error output. JOR_CEILING_SIDE gives
// the ceiling another map side with as many convoys a square (e.g. 1024 for a profile).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_world.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr uint32 FRAME_MS = 20;
constexpr int FRAMES_PER_STEP = 4;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
double status_bytes(const char* field) {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0 && line[n] == ':') kb = atof(line + n + 1);
    fclose(f);
    return kb * 1024;
}

struct figures_t {
    double create_ms = 0, build_ms = 0, run_ms = 0, empty_ms_per_frame = 0, sim_ms = 0, save_ms = 0,
           load_ms = 0;
    double world_bytes = 0, traffic_bytes = 0, peak_bytes = 0;
    size_t towns = 0, road_lines = 0, rail_lines = 0, buses = 0, trains = 0, failed_ways = 0;
    uint32 states[convoi_t::MAX_STATES] = {};
    uint64_t save_bytes = 0;
    sint64 carried = 0, arrivals = 0;
    size_t idle_convoys = 0;
    std::string idle_places;
    // The kinds the traffic needs that the pak set lacks.
    std::string missing;
    bool loaded = false;
    uint32 loaded_convoys = 0;
};

class scale_world_t {
public:
    explicit scale_world_t(sint16 size) : size(size) {}

    // The generated world of the run's seed, on one thread like the world step.
    void create() {
        env_t::autosave = 0;
        env_t::num_threads = 1;
        env_t::river_types = 0;
        env_t::intercity_road_length = 0;
        settings_t s;
        s.set_default_climates();
        s.set_size_x(size);
        s.set_size_y(size);
        s.set_map_number(4242);
        // One town to a block of 256 x 256 squares.
        s.set_city_count(std::max(2, (int)size * size / (256 * 256)));
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_use_timeline(0);
        setjorrand(4242, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        world.set_step_mode(karte_t::FIX_RATIO);
        player = world.get_active_player();
    }

    // Roads, railways, stops, lines and convoys (convoys in all, as many trains as railways).
    // Each town gets roads to its `neighbours` nearest towns and a railway to the nearest; with
    // more than one, or the stops outside the towns, the buses are spread by road length, so that
    // no road fills up first.
    void build_traffic(size_t convoys, figures_t& f, uint32 neighbours = 1, bool outside_towns = false) {
        road = way_builder_t::weg_search(road_wt, 50, world.get_timeline_year_month(), type_flat);
        rail = way_builder_t::weg_search(track_wt, 100, world.get_timeline_year_month(), type_flat);
        bus_stop = hausbauer_t::get_desc("BusStop");
        station = hausbauer_t::get_desc("TrainStation");
        bus = vehicle_builder_t::get_info("Bus");
        loco = vehicle_builder_t::get_info("Steam_Locomotive");
        coach = vehicle_builder_t::get_info("Coach");
        for (const auto& [desc, name] : {std::pair<const void*, const char*>{road, "a road"},
                                         {rail, "a railway"},
                                         {bus_stop, "BusStop"},
                                         {station, "TrainStation"},
                                         {bus, "Bus"},
                                         {loco, "Steam_Locomotive"},
                                         {coach, "Coach"}})
            if (!desc) f.missing += std::string(f.missing.empty() ? "" : ", ") + name;
        if (!f.missing.empty()) return;
        const auto& cities = world.get_cities();
        f.towns = cities.get_count();
        // Each town with its nearest neighbours (the first of equally near ones first), every
        // pair once; a railway only to the nearest.
        std::vector<std::pair<uint32, uint32>> pairs;
        std::vector<bool> nearest;
        for (uint32 i = 0; i < cities.get_count(); i++) {
            std::vector<std::pair<uint32, uint32>> by_distance;
            for (uint32 j = 0; j < cities.get_count(); j++)
                if (j != i)
                    by_distance.push_back({koord_distance(cities[i]->get_pos(), cities[j]->get_pos()), j});
            std::sort(by_distance.begin(), by_distance.end());
            for (uint32 r = 0; r < neighbours && r < by_distance.size(); r++) {
                const uint32 best = by_distance[r].second;
                const auto p = std::make_pair(std::min(i, best), std::max(i, best));
                const auto found = std::find(pairs.begin(), pairs.end(), p);
                if (found == pairs.end()) {
                    pairs.push_back(p);
                    nearest.push_back(r == 0);
                } else if (r == 0) {
                    nearest[(size_t)(found - pairs.begin())] = true;
                }
            }
        }
        std::vector<std::vector<koord3d>> road_routes;
        for (size_t k = 0; k < pairs.size(); k++) {
            const auto& p = pairs[k];
            stadt_t* a = cities[p.first];
            stadt_t* b = cities[p.second];
            std::vector<koord3d> r = build_way(way_builder_t::strasse, road,
                                               world.lookup_kartenboden(a->get_townhall_road())->get_pos(),
                                               world.lookup_kartenboden(b->get_townhall_road())->get_pos());
            if (outside_towns) r = out_of_town(r);
            if (r.size() < 2 || !stop_at(r.front(), bus_stop) || !stop_at(r.back(), bus_stop)) {
                f.failed_ways++;
            } else {
                road_routes.push_back(std::move(r));
            }
            if (!nearest[k]) continue;
            const koord3d ra = free_square(a->get_pos()), rb = free_square(b->get_pos());
            std::vector<koord3d> t = ra == koord3d::invalid || rb == koord3d::invalid
                                         ? std::vector<koord3d>()
                                         : build_way(way_builder_t::schiene, rail, ra, rb);
            if (t.size() < 4 || !stop_at(t.front(), station) || !stop_at(t.back(), station)) {
                f.failed_ways++;
                continue;
            }
            // One train a railway: a single track between two stations has room for one.
            line_with(t, new train_schedule_t(), {loco, coach}, 1, t.size() / 2);
            f.rail_lines++;
            f.trains++;
        }
        f.road_lines = road_routes.size();
        const size_t left = convoys > f.trains ? convoys - f.trains : 0;
        size_t squares = 0;
        for (const auto& r : road_routes) squares += r.size();
        size_t spread = 0, walked = 0;
        for (size_t i = 0; i < road_routes.size(); i++) {
            // The buses spread over the lines (evenly, or by road length), and along each road.
            size_t n = left / road_routes.size() + (i < left % road_routes.size() ? 1 : 0);
            if (neighbours > 1 || outside_towns) {
                walked += road_routes[i].size();
                n = left * walked / squares - spread;
            }
            spread += n;
            line_with(road_routes[i], new truck_schedule_t(), {bus}, n, 0);
            f.buses += n;
        }
    }

    // frames frames with a world step every FRAMES_PER_STEP frames; wall ms.
    double run(uint32 frames) {
        const auto start = clock_type::now();
        for (uint32 i = 1; i <= frames; i++) {
            world.sync_step(FRAME_MS, true, false);
            if (i % FRAMES_PER_STEP == 0) world.step();
        }
        return ms_since(start);
    }

    // Each convoy's distance travelled so far, in the order of the convoys built.
    std::vector<sint64> distances() const {
        std::vector<sint64> d;
        for (convoihandle_t c : convoys) d.push_back(c.is_bound() ? c->get_total_distance_traveled() : -1);
        return d;
    }

    // The convoys that are gone or travelled no further than before.
    size_t idle_since(const std::vector<sint64>& before) const {
        const std::vector<sint64> now = distances();
        size_t idle = 0;
        for (size_t i = 0; i < now.size(); i++)
            if (now[i] < 0 || now[i] <= before[i]) idle++;
        return idle;
    }

    // Where the convoys that did not travel since before stand: a stop, a junction (three or
    // more directions), a town's square or open road, counted; the first few with place and state.
    std::string idle_places(const std::vector<sint64>& before) const {
        const std::vector<sint64> now = distances();
        size_t at_stop = 0, at_junction = 0, in_town = 0, open_road = 0, gone = 0;
        std::string first;
        for (size_t i = 0; i < now.size(); i++) {
            if (now[i] >= 0 && now[i] > before[i]) continue;
            if (now[i] < 0) {
                gone++;
                continue;
            }
            const convoihandle_t c = convoys[i];
            const koord3d k = c->get_pos();
            const grund_t* gr = world.lookup(k);
            const weg_t* w = gr ? gr->get_weg(c->front()->get_waytype()) : nullptr;
            const char* where = "open road";
            if (gr && gr->get_halt().is_bound()) {
                where = "stop";
                at_stop++;
            } else if (w && ribi_t::is_threeway(w->get_ribi_unmasked())) {
                where = "junction";
                at_junction++;
            } else if (world.find_nearest_city(k.get_2d()) &&
                       koord_distance(world.find_nearest_city(k.get_2d())->get_pos(), k.get_2d()) < 24) {
                where = "town";
                in_town++;
            } else {
                open_road++;
            }
            if (at_stop + at_junction + in_town + open_road <= 8)
                first += std::string(" ") + k.get_str() + " " + where + " " +
                         convoi_t::state_names[c->get_state()] + ";";
        }
        return "idle at a stop " + std::to_string(at_stop) + ", at a junction " +
               std::to_string(at_junction) + ", in a town " + std::to_string(in_town) + ", on open road " +
               std::to_string(open_road) + ", gone " + std::to_string(gone) + ":" + first;
    }

    // The convoys' states and the passengers they carried so far.
    void count_states(figures_t& f) const {
        for (convoihandle_t c : convoys)
            if (c.is_bound()) {
                f.states[c->get_state()]++;
                for (int m = 0; m < 3; m++)
                    f.carried += c->get_finance_history(m, convoi_t::CONVOI_TRANSPORTED_GOODS);
            }
        // A stop gone by now leaves its handle unbound.
        for (halthandle_t h : stops)
            if (h.is_bound())
                for (int m = 0; m < 3; m++)
                    f.arrivals += h->get_finance_history(m, haltestelle_t::HALT_STAT_CONVOYS);
    }

    karte_t world;

private:
    // The squares of a way built from a to b; empty when no way was found.
    std::vector<koord3d> build_way(uint32 kind, const way_desc_t* desc, koord3d a, koord3d b) {
        way_builder_t builder(player);
        builder.init_builder(kind, desc);
        builder.calc_route(a, b);
        std::vector<koord3d> r;
        if (builder.get_count() < 2) return r;
        for (const koord3d& k : builder.get_route()) r.push_back(k);
        builder.build();
        for (const koord3d& k : r)
            if (!world.lookup(k) || !world.lookup(k)->hat_weg((waytype_t)kind)) return {};
        return r;
    }

    // The part of a road route between its first and last squares outside every town's area
    // where a stop fits on a straight road without crossings; the route itself without two.
    std::vector<koord3d> out_of_town(const std::vector<koord3d>& r) const {
        const auto fits = [&](const koord3d& k) {
            for (const stadt_t* c : world.get_cities()) {
                const koord lo = c->get_linksoben(), ur = c->get_rechtsunten();
                if (k.x >= lo.x - 2 && k.x <= ur.x + 2 && k.y >= lo.y - 2 && k.y <= ur.y + 2) return false;
            }
            const grund_t* gr = world.lookup(k);
            const weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
            return gr && w && gr->get_typ() == grund_t::boden && !gr->has_two_ways() &&
                   gr->get_grund_hang() == slope_t::flat && ribi_t::is_straight(w->get_ribi_unmasked()) &&
                   !gr->get_halt().is_bound() && world.access(k.get_2d())->get_haltlist_count() == 0;
        };
        size_t i = 0, j = r.size();
        while (i < r.size() && !fits(r[i])) i++;
        while (j > i + 1 && !fits(r[j - 1])) j--;
        if (j < i + 8) return r;
        return std::vector<koord3d>(r.begin() + (std::ptrdiff_t)i, r.begin() + (std::ptrdiff_t)j);
    }

    // A flat square of open land without ways or buildings near town centre c.
    koord3d free_square(koord c) const {
        for (sint16 r = 4; r < 24; r++)
            for (sint16 dy = -r; dy <= r; dy++)
                for (sint16 dx = -r; dx <= r; dx += (dy == -r || dy == r) ? 1 : 2 * r) {
                    const grund_t* gr = world.lookup_kartenboden(c + koord(dx, dy));
                    if (gr && gr->get_typ() == grund_t::boden && gr->get_grund_hang() == slope_t::flat &&
                        !gr->hat_wege() && !gr->suche_obj(obj_t::gebaeude) &&
                        world.access(gr->get_pos().get_2d())->get_haltlist_count() == 0)
                        return gr->get_pos();
                }
        return koord3d::invalid;
    }

    // A stop of desc on the way at k (or the one there already); false when none could be built.
    bool stop_at(koord3d k, const building_desc_t* desc) {
        grund_t* gr = world.lookup(k);
        if (!gr) return false;
        if (gr->get_halt().is_bound()) return true;
        const weg_t* w = gr->get_weg_nr(0);
        const int layout = w && ribi_t::is_straight_ew(w->get_ribi_unmasked()) ? 1 : 0;
        halthandle_t h = haltestelle_t::create(k.get_2d(), player);
        if (!hausbauer_t::build_station_extension_depot(player, k, layout, desc, &h) ||
            !gr->get_halt().is_bound()) {
            haltestelle_t::destroy(h);
            return false;
        }
        return true;
    }

    // A line between the ends of route with n convoys of kinds, spread along the route from first.
    void line_with(const std::vector<koord3d>& route, schedule_t* s, std::vector<const vehicle_desc_t*> kinds,
                   size_t n, size_t first) {
        s->append(world.lookup(route.front()));
        s->append(world.lookup(route.back()));
        s->finish_editing();
        const halthandle_t ends[2] = {world.lookup(route.front())->get_halt(),
                                      world.lookup(route.back())->get_halt()};
        // Passengers for the other end, more than the run can carry.
        for (int i = 0; i < 2; i++) {
            ware_t w(goods_manager_t::passengers);
            w.set_amount(100000);
            w.set_ziel(ends[1 - i]);
            w.set_zwischenziel(ends[1 - i]);
            w.set_zielpos(ends[1 - i]->get_basis_pos());
            ends[i]->add_ware_to_halt(w);
        }
        const int type = s->get_waytype() == road_wt ? jorline_t::truckline : jorline_t::trainline;
        linehandle_t line = player->jorlinemgmt.create_line(type, player, s);
        delete s;
        for (size_t i = 0; i < n; i++) {
            const koord3d pos = route[(first + i * route.size() / std::max<size_t>(n, 1)) % route.size()];
            convoi_t* cnv = new convoi_t(player);
            for (const vehicle_desc_t* d : kinds) {
                vehicle_t* v = vehicle_builder_t::build(pos, player, cnv, d);
                v->set_flag(obj_t::not_on_map);
                cnv->add_vehikel(v);
            }
            cnv->set_line(line);
            cnv->start();
            convoys.push_back(cnv->get_handle());
        }
        for (halthandle_t h : ends)
            if (std::find(stops.begin(), stops.end(), h) == stops.end()) stops.push_back(h);
    }

    sint16 size;
    player_t* player = nullptr;
    const way_desc_t* road = nullptr;
    const way_desc_t* rail = nullptr;
    const building_desc_t* bus_stop = nullptr;
    const building_desc_t* station = nullptr;
    const vehicle_desc_t* bus = nullptr;
    const vehicle_desc_t* loco = nullptr;
    const vehicle_desc_t* coach = nullptr;
    std::vector<convoihandle_t> convoys;
    std::vector<halthandle_t> stops;
};

// The run on a map of side size with as many convoys a square as on_4096 on 4096 x 4096.
void scale_run(benchmark::State& state, sint16 size, double on_4096, uint32 neighbours,
               bool outside_towns = false) {
    const size_t convoys = (size_t)(on_4096 * size * size / (4096.0 * 4096.0));
    figures_t f;
    if (!bench_world::load_demo_set()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    // The program settings the run changes, for the other benchmarks of the program.
    const uint8 threads = env_t::num_threads, rivers = env_t::river_types;
    const sint32 road_length = env_t::intercity_road_length, autosave = env_t::autosave;
    for (auto _ : state) {
        const double rss0 = status_bytes("VmRSS");
        auto w = std::make_unique<scale_world_t>(size);
        auto t = clock_type::now();
        w->create();
        f.create_ms = ms_since(t);
        const double hwm_world = status_bytes("VmHWM");
        f.world_bytes = hwm_world - rss0;
        // The baseline: the same frames of the world before its traffic.
        const uint32 empty_frames = 3000;
        f.empty_ms_per_frame = w->run(empty_frames) / empty_frames;
        t = clock_type::now();
        w->build_traffic(convoys, f, neighbours, outside_towns);
        f.build_ms = ms_since(t);
        // The convoys find their routes and leave the stops before the run is timed.
        w->run(500);
        // One world month, with the month change and its monthly work.
        const uint32 frames = w->world.ticks_per_world_month() / FRAME_MS;
        const uint32 ticks = w->world.get_ticks();
        const std::vector<sint64> travelled = w->distances();
        f.run_ms = w->run(frames);
        f.sim_ms = (double)(w->world.get_ticks() - ticks);
        f.idle_convoys = w->idle_since(travelled);
        if (f.idle_convoys > 0) f.idle_places = w->idle_places(travelled);
        w->count_states(f);
        f.traffic_bytes = status_bytes("VmHWM") - hwm_world;
        const std::string file = "/tmp/jor_scale_run_" + std::to_string(getpid()) + ".sve";
        t = clock_type::now();
        w->world.save(file.c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
        f.save_ms = ms_since(t);
        if (FILE* fp = fopen(file.c_str(), "rb")) {
            fseek(fp, 0, SEEK_END);
            f.save_bytes = (uint64_t)ftell(fp);
            fclose(fp);
        }
        w.reset();
        auto loaded = std::make_unique<karte_t>();
        t = clock_type::now();
        f.loaded = loaded->load(file.c_str());
        f.load_ms = ms_since(t);
        f.loaded_convoys = loaded->get_convoi_count();
        f.peak_bytes = status_bytes("VmHWM");
        loaded.reset();
        std::remove(file.c_str());
    }
    env_t::num_threads = threads;
    env_t::river_types = rivers;
    env_t::intercity_road_length = road_length;
    env_t::autosave = autosave;
    const double tiles = (double)size * size;
    state.counters["sim_over_wall"] = f.sim_ms / f.run_ms;
    state.counters["ms_per_frame"] = f.run_ms / (f.sim_ms / FRAME_MS);
    state.counters["ratio_to_empty"] = f.run_ms / (f.sim_ms / FRAME_MS) / f.empty_ms_per_frame;
    state.counters["passengers_carried"] = (double)f.carried;
    state.counters["stop_arrivals"] = (double)f.arrivals;
    state.counters["bytes_per_tile"] = f.world_bytes / tiles;
    state.counters["bytes_per_convoy"] = f.traffic_bytes / (double)std::max<size_t>(1, f.buses + f.trains);
    state.counters["peak_MB"] = f.peak_bytes / 1e6;
    state.counters["save_ms"] = f.save_ms;
    state.counters["load_ms"] = f.load_ms;
    state.counters["save_MB"] = (double)f.save_bytes / 1e6;
    state.counters["loaded"] = f.loaded;
    state.counters["loaded_convoys"] = f.loaded_convoys;
    state.counters["create_ms"] = f.create_ms;
    state.counters["build_ms"] = f.build_ms;
    state.counters["towns"] = (double)f.towns;
    state.counters["road_lines"] = (double)f.road_lines;
    state.counters["rail_lines"] = (double)f.rail_lines;
    state.counters["failed_ways"] = (double)f.failed_ways;
    state.counters["buses"] = (double)f.buses;
    state.counters["trains"] = (double)f.trains;
    state.counters["idle_convoys"] = (double)f.idle_convoys;
    for (int i = 0; i < convoi_t::MAX_STATES; i++)
        if (f.states[i]) state.counters[std::string("state_") + convoi_t::state_names[i]] = f.states[i];
    // A convoy that stood the whole month makes the figures meaningless (the run measured less
    // traffic than it claims).
    if (!f.missing.empty()) {
        state.SkipWithError(("the pak set lacks " + f.missing).c_str());
    } else if (f.buses + f.trains == 0) {
        state.SkipWithError("no convoys were built");
    } else if (f.idle_convoys > 0) {
        const std::string what = std::to_string(f.idle_convoys) + " of " +
                                 std::to_string(f.buses + f.trains) +
                                 " convoys did not travel in the timed month";
        state.SkipWithError(what.c_str());
        // A failed run reports no counters: its figures go to the error output, to show why.
        for (const auto& [name, counter] : state.counters)
            fprintf(stderr, "%s=%g ", name.c_str(), counter.value);
        fprintf(stderr, "\n%s\n", f.idle_places.c_str());
    }
}
// Argument: the map side. Convoys: 10,000 on 4096 x 4096, as many per square elsewhere.
void BM_scale_run(benchmark::State& state) {
    scale_run(state, (sint16)state.range(0), 10000, 1);
}
BENCHMARK(BM_scale_run)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_scale_ceiling(benchmark::State& state) {
    const char* side = getenv("JOR_CEILING_SIDE");
    scale_run(state, side ? (sint16)std::clamp(atoi(side), 256, 4096) : 4096, 50000, (uint32)state.range(0),
              state.range(1) != 0);
}
// Arguments: the neighbours each town has roads to, and whether the bus stops stand outside the
// towns (1) or at the town halls (0).
BENCHMARK(BM_scale_ceiling)
    ->ArgNames({"roads", "outside"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
