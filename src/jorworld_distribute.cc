// Populating the new area of a map: rivers, cities grown to their starting size, the road
// network between the cities, ground decorations and wandering animals. Everything draws from
// the game generator, so the same settings give the same world.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/way_step_cache.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/route_step_cache.h"
#include "dataobj/search_reads.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/viewport.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jorintr.h"
#include "jorloadingscreen.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "jorworld_town_times.h"
#include "obj/gebaeude.h"
#include "obj/groundobj.h"
#include "utils/jorrandom.h"
#include "utils/log.h"
#include "utils/thread_team.h"
#include "vehicle/movingobj.h"
#include "vehicle/vehicle.h"

void karte_t::add_city(stadt_t* s) {
    settings.set_city_count(settings.get_city_count() + 1);
    stadt.append(s, (uint32)(s->get_einwohner() > 0 ? s->get_einwohner() : 0));
    // Passenger destinations: every city learns of the new one, which then lists them all.
    for (stadt_t* c : stadt) c->add_target_city(s);
    s->recalc_target_cities();
    s->recalc_target_attractions();
}

bool karte_t::remove_city(stadt_t* s) {
    if (!s || stadt.empty()) return false;
    dbg->message("karte_t::remove_city()", "%s", s->get_name());
    stadt.remove(s);
    settings.set_city_count(settings.get_city_count() - 1);
    for (stadt_t* c : stadt) c->remove_target_city(s);
    // Factories forget the city and share their demand among the cities left.
    for (fabrik_t* fab : fab_list) fab->remove_target_city(s);
    dbg->message("karte_t::remove_city()", "delete");
    delete s;
    return true;
}

namespace {

bool has_road(const grund_t* gr) {
    if (!gr) return false;
    const weg_t* w0 = gr->get_weg_nr(0);
    const weg_t* w1 = gr->get_weg_nr(1);
    return (w0 && w0->get_waytype() == road_wt) || (w1 && w1->get_waytype() == road_wt);
}

// The road end of a city: the square in front of its town hall when it carries a road, else the
// first road met walking around the town hall (east, south, west, north), else invalid.
koord3d city_road_end(const karte_t* welt, const stadt_t* city) {
    if (const grund_t* gr = welt->lookup_kartenboden(city->get_townhall_road()); has_road(gr))
        return gr->get_pos();
    const grund_t* at = welt->lookup_kartenboden(city->get_pos());
    const obj_t* o = at ? at->first_obj() : nullptr;
    if (!o || o->get_typ() != obj_t::gebaeude) return koord3d::invalid;
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(o);
    if (!gb->is_townhall() || !gb->get_tile()) return koord3d::invalid;
    const building_tile_desc_t* tile = gb->get_tile();
    const koord size = tile->get_desc()->get_size(tile->get_layout());
    koord k = city->get_pos() - koord(1, 1);
    const koord legs[4] = {koord(1, 0), koord(0, 1), koord(-1, 0), koord(0, -1)};
    const sint16 lengths[4] = {(sint16)(size.x + 1), (sint16)(size.y + 1), (sint16)(size.x + 1),
                               (sint16)(size.y + 1)};
    for (int leg = 0; leg < 4; leg++) {
        for (sint16 i = 0; i < lengths[leg]; i++) {
            if (const grund_t* gr = welt->lookup_kartenboden(k); has_road(gr)) return gr->get_pos();
            k += legs[leg];
        }
    }
    return koord3d::invalid;
}

double clock_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void karte_t::distribute_groundobjs_cities(sint32 new_city_count, sint32 new_mean_citizen_count, sint16 old_x,
                                           sint16 old_y) {
    const koord size = cached_grid_size;

    dbg->message("karte_t::distribute_groundobjs_cities()", "distributing rivers");
    if (env_t::river_types > 0 && settings.get_river_number() > 0) create_rivers(settings.get_river_number());

    dbg->message("karte_t::distribute_groundobjs_cities()", "prepare cities");
    town_phase_times_t& times = town_phase_times_t::last();
    times = town_phase_times_t();
    double part_start = clock_ms();
    std::unique_ptr<vector_tpl<koord>> pos(stadt_t::random_place(new_city_count, old_x, old_y));

    if (pos->empty()) {
        settings.set_city_count((sint32)stadt.get_count());
    } else {
        const uint32 old_count = stadt.get_count();
        dbg->message("karte_t::distribute_groundobjs_cities()", "Creating cities: %d", (int)pos->get_count());
        settings.set_city_count((sint32)old_count);
        const uint32 started = dr_time();
        loadingscreen_t ls(translator::translate("distributing cities"),
                           2 * old_count + 4 * pos->get_count() + 16 +
                               (old_x == 0 ? (uint32)settings.get_factory_count() : 0u));
        for (uint32 i = 0; i < pos->get_count(); i++) {
            auto* s = new stadt_t(get_public_player(), (*pos)[i], 1);
            dbg->message("karte_t::distribute_groundobjs_cities()", "Erzeuge stadt %i with %ld inhabitants",
                         i, (long)s->get_einwohner());
            if (!s->get_buildings().empty()) {
                add_city(s);
            } else {
                delete s;
            }
        }
        if (old_x == 0 && !stadt.empty() && viewport) {
            viewport->change_world_position(koord3d(stadt[0]->get_pos(), 0));
        }
        dbg->message("karte_t::distribute_groundobjs_cities()", "took %lu ms for all towns",
                     (unsigned long)(dr_time() - started));

        times.founding_ms = clock_ms() - part_start;
        part_start = clock_ms();
        // Grow the new cities as if they had grown since the earliest possible date.
        uint32 game_start = (uint32)current_month;
        if (const auto* halls = hausbauer_t::get_list(building_desc_t::townhall)) {
            for (const building_desc_t* d : *halls) {
                if (d->get_intro_year_month() < game_start) game_start = d->get_intro_year_month();
            }
        }
        uint32 start = game_start;
        if (const way_desc_t* road = way_builder_t::get_earliest_way(road_wt)) {
            if (road->get_intro_year_month() > start) start = road->get_intro_year_month();
        }
        const sint32 saved_month = current_month;
        const uint32 saved_increase = settings.get_industry_increase_every();
        settings.set_industry_increase_every(0);
        for (uint32 i = old_count; i < stadt.get_count(); i++) {
            stadt_t* city = stadt[i];
            city->finish_rd();
            const sint64 citizens = ((sint64)new_mean_citizen_count * 2500) / ((sint64)jorrand(20000) + 100);
            current_month = (sint32)start;
            if (citizens > 1) {
                sint64 step = citizens - 1 < 64 ? citizens - 1 : 64;
                sint64 done = step + 1;
                // A road introduced after today leaves no years to grow in: grow at today.
                sint32 diff = saved_month > (sint32)start ? (saved_month - (sint32)start) / 2 : 0;
                bool new_town = true;
                while (true) {
                    city->change_size(step, new_town);
                    new_town = false;
                    current_month += diff;
                    diff >>= 1;
                    if (done >= citizens) break;
                    step = 2 * step < citizens - done ? 2 * step : citizens - done;
                    done += step;
                }
            }
            ls.set_progress(i - old_count + 17);
        }
        stadt.update_weights(
            [](const stadt_t* c) { return (uint32)(c->get_einwohner() > 0 ? c->get_einwohner() : 0); });
        current_month = saved_month;
        settings.set_industry_increase_every(saved_increase);
        msg->clear();
        finance_history_year[0][WORLD_TOWNS] = finance_history_month[0][WORLD_TOWNS] =
            (sint64)stadt.get_count();
        finance_history_year[0][WORLD_CITICENS] = finance_history_month[0][WORLD_CITICENS] = last_month_bev;

        times.growth_ms = clock_ms() - part_start;
        part_start = clock_ms();
        // Roads between the cities.
        const sint32 count = (sint32)stadt.get_count();
        const sint32 old = (sint32)old_count;
        const sint32 pairs = count * (count - 1) / 2 - old * (old - 1) / 2;
        if (pairs > 0) {
            const sint32 L = env_t::intercity_road_length;
            const uint16 time = settings.get_use_timeline() ? (uint16)current_month : 0;
            const way_desc_t* road = settings.get_intercity_road_type(time);
            if (!road) road = way_builder_t::weg_search(road_wt, 80, time, type_flat);
            way_builder_t bauigel(get_public_player());
            bauigel.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road,
                                 tunnel_builder_t::get_tunnel_desc(road_wt, 15, time),
                                 bridge_builder_t::find_bridge(road_wt, 15, time));
            bauigel.set_keep_existing_ways(true);
            bauigel.set_maximum(L);

            vector_tpl<koord3d> ends;
            for (sint32 i = 0; i < count; i++) ends.append(city_road_end(this, stadt[(uint32)i]));
            std::vector<sint32> dist((size_t)count * (size_t)count, 0);
            auto city_dist = [&](sint32 i, sint32 j) -> sint32& {
                return dist[(size_t)i * (size_t)count + (size_t)j];
            };
            // Per city, the cities it has the distance L to: those a road joins to it and those
            // that far apart from the start; such a pair keeps it. A candidate's test for a town
            // joined to both runs over these instead of over all cities.
            std::vector<std::vector<sint32>> at_reach((size_t)count);
            auto set_joined = [&](sint32 i, sint32 j) {
                city_dist(i, j) = city_dist(j, i) = L;
                at_reach[(size_t)i].push_back(j);
                at_reach[(size_t)j].push_back(i);
            };
            sint32 settled = 0;
            for (sint32 i = 0; i < count; i++) {
                for (sint32 j = i + 1; j < count; j++) {
                    const sint32 d = (sint32)koord_distance(ends[(uint32)i], ends[(uint32)j]);
                    city_dist(i, j) = city_dist(j, i) = d;
                    if (d == L) set_joined(i, j);
                    if (j >= old && d >= L) settled++;
                }
            }
            std::vector<uint8> conn_comp((size_t)count, 0);
            for (sint32 i = 0; i < old; i++) conn_comp[(size_t)i] = 1;
            if (old == 0) conn_comp[0] = 1;
            uint8 current = 1;
            // For each free city, the member of the growing component nearest to it within reach
            // (the lowest of equals), or -1: kept as members join, instead of a scan of all
            // member and free city pairs for every road.
            std::vector<sint32> nearest_member((size_t)count, -1);
            bool full_scan = false;
            auto join = [&](sint32 k) {
                for (sint32 j = old; j < count; j++) {
                    if (conn_comp[(size_t)j] != 0 || city_dist(k, j) >= L) continue;
                    const sint32 m = nearest_member[(size_t)j];
                    if (m < 0 || city_dist(k, j) < city_dist(m, j) ||
                        (city_dist(k, j) == city_dist(m, j) && k < m))
                        nearest_member[(size_t)j] = k;
                }
            };
            for (sint32 i = 0; i < count; i++)
                if (conn_comp[(size_t)i] == current) join(i);
            int phase = 0;
            // A road vehicle off the map only drives the searches over the existing roads.
            const vehicle_desc_t driver_desc(road_wt, 500, vehicle_desc_t::diesel);
            vehicle_t* driver =
                vehicle_builder_t::build(koord3d::invalid, get_public_player(), nullptr, &driver_desc);
            driver->set_flag(obj_t::not_on_map);
            route_t verbindung;
            // The way builder's step rule as the shortcut searches read it, from phase 1 on.
            way_step_cache_t way_steps;
            // The shortcut candidates: pairs within reach in one network, listed once phase 1
            // begins, as the network's components no longer change then.
            struct shortcut_t {
                sint32 dist, i, j;
                bool operator<(const shortcut_t& o) const {
                    return dist != o.dist ? dist < o.dist : i != o.i ? i < o.i : j < o.j;
                }
            };
            std::vector<shortcut_t> shortcuts;
            size_t next_shortcut = 0;

            // Nearly every shortcut search fails and a failed one changes nothing: the searches
            // of the next candidates run ahead on all threads against the roads as they are, and
            // each answer records the chunks of the map its searches read. A built shortcut drops
            // only the answers whose reads meet what it changed; the others are what a search in
            // turn would answer, so the world is the one the searches in turn make.
            thread_team_t team;
            if (env_t::num_threads > 1 && team.start(env_t::num_threads) != 0) team.stop();
            const int participants = team.get_size();
            std::vector<route_t> ahead_routes((size_t)participants);
            // The answer of one shortcut search; a found one keeps its way in its builder.
            struct answer_t {
                bool found = false;
                search_reads_t reads;
                std::unique_ptr<way_builder_t> builder;
            };
            std::vector<std::unique_ptr<answer_t>> answers;       // per shortcut, or null
            std::vector<std::unique_ptr<answer_t>> spare_answers; // dropped ones, for reuse
            size_t answers_end = 0; // no answer at or behind this shortcut index
            auto take_answer = [&]() {
                std::unique_ptr<answer_t> a;
                if (!spare_answers.empty()) {
                    a = std::move(spare_answers.back());
                    spare_answers.pop_back();
                    return a;
                }
                a = std::make_unique<answer_t>();
                a->builder = std::make_unique<way_builder_t>(get_public_player());
                a->builder->init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road,
                                         tunnel_builder_t::get_tunnel_desc(road_wt, 15, time),
                                         bridge_builder_t::find_bridge(road_wt, 15, time));
                a->builder->set_keep_existing_ways(true);
                a->builder->set_step_cache(&way_steps);
                return a;
            };
            auto drop_answer = [&](size_t k) {
                if (answers[k]) spare_answers.push_back(std::move(answers[k]));
            };
            // Drops an answer that the walk has not taken.
            auto drop_unused = [&](size_t k) {
                if (answers[k]) times.answers_dropped++;
                drop_answer(k);
            };
            // The state of a search round shared by its threads.
            struct round_t {
                // The batch position of the first way found so far, or SIZE_MAX.
                std::atomic<size_t> first_found{SIZE_MAX};
                // Per thread, the batch position of the search it runs, or SIZE_MAX.
                std::unique_ptr<std::atomic<size_t>[]> running;
                int threads = 0;
                // Per thread, what its search's stop rule reads.
                struct slot_t {
                    const round_t* round = nullptr;
                    size_t n = 0;
                };
                std::vector<slot_t> slots;
                // Whether a way was found and no search in front of it runs any more.
                bool front_done() const {
                    const size_t f = first_found.load(std::memory_order_relaxed);
                    if (f == SIZE_MAX) return false;
                    for (int t = 0; t < threads; t++)
                        if (running[(size_t)t].load(std::memory_order_relaxed) < f) return false;
                    return true;
                }
                // The stop rule of the search at slot->n: behind a found way, with nothing in front
                // running.
                static bool stops(const void* context) {
                    const slot_t& s = *static_cast<const slot_t*>(context);
                    return s.round->first_found.load(std::memory_order_relaxed) < s.n &&
                           s.round->front_done();
                }
            } round;
            round.threads = participants;
            round.running = std::make_unique<std::atomic<size_t>[]>((size_t)participants);
            round.slots.assign((size_t)participants, round_t::slot_t{&round, 0});
            std::vector<size_t> ahead_batch;
            std::vector<std::unique_ptr<answer_t>> batch_answers;
            std::vector<uint8> batch_ran; // per batch entry, whether its search ran
            search_reads_t changed;       // what the last built shortcut changed
            // Whether a shortcut between i and j passes a town joined to both.
            auto passes_town = [&](sint32 i, sint32 j) {
                const bool from_i = at_reach[(size_t)i].size() <= at_reach[(size_t)j].size();
                for (const sint32 k : at_reach[(size_t)(from_i ? i : j)]) {
                    if (k == i || k == j || conn_comp[(size_t)k] != conn_comp[(size_t)i]) continue;
                    if (city_dist(from_i ? j : i, k) != L) continue;
                    const koord3d& ek = ends[(uint32)k];
                    const sint32 dot = (ends[(uint32)i].x - ek.x) * (ends[(uint32)j].x - ek.x) +
                                       (ends[(uint32)i].y - ek.y) * (ends[(uint32)j].y - ek.y);
                    if (dot < 0) return true;
                }
                return false;
            };
            // The search of the shortcut between i and j with the route of thread t and builder b.
            auto shortcut_found = [&](int t, way_builder_t& b, sint32 i, sint32 j) {
                route_t& over_roads = ahead_routes[(size_t)t];
                sint32 maximum = L;
                if (over_roads.calc_route(this, ends[(uint32)i], ends[(uint32)j], driver,
                                          driver_desc.get_topspeed(), 0) != route_t::no_route)
                    maximum = (sint32)over_roads.get_count() / 2;
                b.set_maximum(maximum);
                b.calc_route(ends[(uint32)i], ends[(uint32)j]);
                return b.get_count() > 1;
            };
            // Searches the shortcut at index at and the candidates after it without an answer
            // that the walk would take while no shortcut is built, up to 64 for each thread. The
            // first way found ends the batch once the searches in front of it are done, as the
            // walk builds it before any answer behind it counts; until then the threads done with
            // the front search on behind it, and an answer found so stays unless the new road
            // meets what it read. (Searching on past the front wastes work: many answers behind
            // a built shortcut meet what it changed.) A batch run out without a way found ends
            // the round all the same, with threads idle at its end: a long batch makes that rare,
            // and costs nothing more, as the taking ends with the front of the first way found.
            auto search_ahead = [&](size_t at) {
                if (answers.size() != shortcuts.size()) answers.resize(shortcuts.size());
                ahead_batch.clear();
                ahead_batch.push_back(at);
                const size_t wanted = 64 * (size_t)participants;
                for (size_t k = at + 1; k < shortcuts.size() && ahead_batch.size() < wanted; k++) {
                    const shortcut_t& c = shortcuts[k];
                    if (answers[k] || city_dist(c.i, c.j) != c.dist || passes_town(c.i, c.j)) continue;
                    ahead_batch.push_back(k);
                }
                batch_answers.clear();
                for (size_t n = 0; n < ahead_batch.size(); n++) batch_answers.push_back(take_answer());
                batch_ran.assign(ahead_batch.size(), 0);
                std::atomic<size_t> next{0};
                round.first_found.store(SIZE_MAX);
                for (int t = 0; t < participants; t++) round.running[(size_t)t].store(SIZE_MAX);
                std::atomic<uint32> stopped{0};
                const bool interrupts = intr_is_enabled();
                // The frame check steps the world: not while other threads search it.
                intr_disable();
                std::atomic<uint64> busy_us{0};
                std::atomic<double> first_out{1e300};
                const double round_start = clock_ms();
                team.run([&](int t) {
                    const double busy_start = clock_ms();
                    // Taken in order: every search in front of a found one has been taken before it.
                    // Behind a found one, a thread keeps searching while one in front still runs,
                    // as its answer stays unless the road built meets what it read; such a search
                    // gives up once none in front runs, leaving no answer.
                    round_t::slot_t& slot = round.slots[(size_t)t];
                    for (size_t n; !round.front_done() && (n = next.fetch_add(1)) < ahead_batch.size();) {
                        round.running[(size_t)t].store(n);
                        const shortcut_t& c = shortcuts[ahead_batch[n]];
                        answer_t& a = *batch_answers[n];
                        a.reads.reset(size);
                        slot.n = n;
                        a.reads.stop_when(&round_t::stops, &slot);
                        search_reads_t::record_into(&a.reads);
                        a.found = shortcut_found(t, *a.builder, c.i, c.j);
                        search_reads_t::record_into(nullptr);
                        a.reads.stop_when(nullptr, nullptr);
                        round.running[(size_t)t].store(SIZE_MAX);
                        if (a.reads.was_stopped()) {
                            stopped.fetch_add(1);
                            continue;
                        }
                        batch_ran[n] = 1;
                        for (size_t f = round.first_found.load(); a.found && n < f;)
                            round.first_found.compare_exchange_weak(f, n);
                    }
                    const double out = clock_ms();
                    busy_us.fetch_add((uint64)((out - busy_start) * 1000.0));
                    for (double f = first_out.load(); out < f && !first_out.compare_exchange_weak(f, out);) {}
                });
                const double round_end = clock_ms();
                times.rounds_ms += round_end - round_start;
                times.tail_ms += round_end - first_out.load();
                times.busy_ms += (double)busy_us.load() / 1000.0;
                times.searches_stopped += stopped.load();
                times.rounds++;
                if (interrupts) intr_enable();
                for (size_t n = 0; n < ahead_batch.size(); n++) {
                    if (batch_ran[n]) {
                        times.searches_ahead++;
                        answers[ahead_batch[n]] = std::move(batch_answers[n]);
                        answers_end = std::max(answers_end, ahead_batch[n] + 1);
                    } else {
                        spare_answers.push_back(std::move(batch_answers[n]));
                    }
                }
            };
            // Notes in changed what the route just built may have changed: its squares and their
            // surroundings, and for a bridge or tunnel on it the whole row and column, as a
            // structure and the reshaping at its far end may reach along either axis.
            auto note_changes_of = [&](const way_builder_t& b) {
                changed.reset(size);
                const koord3d_vector_t& r = b.get_route();
                const koord last(size.x - 1, size.y - 1);
                auto cross = [&](koord k) {
                    changed.add_rect(koord(0, k.y), koord(last.x, k.y), 8);
                    changed.add_rect(koord(k.x, 0), koord(k.x, last.y), 8);
                };
                for (uint32 n = 0; n < r.get_count(); n++) {
                    const koord k = r[n].get_2d();
                    changed.add(k, 2);
                    bool structure = n + 1 < r.get_count() && koord_distance(r[n], r[n + 1]) > 1;
                    if (const planquadrat_t* pl = access(k)) {
                        for (uint8 g = 0; g < pl->get_boden_count(); g++) {
                            const grund_t* gr = pl->get_boden_bei(g);
                            structure |= gr->ist_bruecke() || gr->ist_tunnel();
                        }
                    }
                    if (structure) {
                        cross(k);
                        if (n + 1 < r.get_count()) cross(r[n + 1].get_2d());
                    }
                }
            };
            // Drops the answers ahead of the walk whose searches read what changed.
            auto drop_answers_met_by = [&](size_t at) {
                for (size_t k = at + 1; k < answers_end; k++)
                    if (answers[k] && answers[k]->reads.meets(changed)) drop_unused(k);
            };
            // The road squares as the searches over roads read them, kept from the start of the
            // shortcuts and read again wherever a built shortcut changed the map.
            route_step_cache_t road_squares;
            auto refresh_road_squares = [&]() {
                const double refresh_start = clock_ms();
                const sint16 chunk = 1 << search_reads_t::CHUNK_SHIFT;
                // A square's record reads its neighbours too.
                changed.for_each_chunk([&](koord k) {
                    road_squares.refresh(k, k + koord((sint16)(chunk - 1), (sint16)(chunk - 1)), 1);
                    way_steps.refresh(k, k + koord((sint16)(chunk - 1), (sint16)(chunk - 1)), 1);
                });
                times.refresh_ms += clock_ms() - refresh_start;
            };
            while (true) {
                sint32 ci = -1, cj = -1;
                sint32 best = L;
                bool ready = true;
                if (phase == 0) {
                    // The pair of a scan over all member and free city pairs: the shortest, then
                    // the lowest member, then the lowest free city.
                    for (sint32 j = old; j < count && !full_scan; j++) {
                        if (conn_comp[(size_t)j] != 0) continue;
                        ready = false;
                        const sint32 m = nearest_member[(size_t)j];
                        if (m >= 0 && (city_dist(m, j) < best || (city_dist(m, j) == best && m < ci))) {
                            best = city_dist(m, j);
                            ci = m;
                            cj = j;
                        }
                    }
                    // Past 255 components their numbers come round again, free cities among them:
                    // from then on the scan itself.
                    for (sint32 i = 0; i < count && full_scan; i++) {
                        if (conn_comp[(size_t)i] != current) continue;
                        for (sint32 j = old; j < count; j++) {
                            if (conn_comp[(size_t)j] != 0) continue;
                            ready = false;
                            if (city_dist(i, j) < best) {
                                best = city_dist(i, j);
                                ci = i;
                                cj = j;
                            }
                        }
                    }
                    if (!ready && best == L) {
                        // No free city within reach of this component: start a new one.
                        current++;
                        if (current == 0) full_scan = true;
                        bool opened = false;
                        for (sint32 j = old; j < count; j++) {
                            if (conn_comp[(size_t)j] == 0) {
                                conn_comp[(size_t)j] = current;
                                opened = true;
                                for (sint32 k = old; k < count; k++) nearest_member[(size_t)k] = -1;
                                join(j);
                                break;
                            }
                        }
                        if (!opened) ready = true;
                    }
                } else {
                    if (shortcuts.empty() && next_shortcut == 0) {
                        for (sint32 i = 0; i < count; i++) {
                            for (sint32 j = (i + 1 > old ? i + 1 : old); j < count; j++) {
                                if (city_dist(i, j) < L && conn_comp[(size_t)i] == conn_comp[(size_t)j])
                                    shortcuts.push_back({city_dist(i, j), i, j});
                            }
                        }
                        std::sort(shortcuts.begin(), shortcuts.end());
                        road_squares.fill(this, driver, driver_desc.get_topspeed());
                        verbindung.set_step_cache(&road_squares);
                        for (route_t& r : ahead_routes) r.set_step_cache(&road_squares);
                        way_steps.fill(this, bauigel);
                        bauigel.set_step_cache(&way_steps);
                    }
                    // The first pair in (distance, i, j) order still open and not passing a
                    // town joined to both: the one a scan of all pairs would pick. A pair found
                    // between stays so (joins are never undone), so the walk never goes back.
                    while (next_shortcut < shortcuts.size()) {
                        const shortcut_t& c = shortcuts[next_shortcut];
                        const sint32 i = c.i, j = c.j;
                        if (city_dist(i, j) != c.dist) {
                            next_shortcut++;
                            continue;
                        }
                        const bool between = passes_town(i, j);
                        // An answer found ahead for a pair the walk now passes is not needed.
                        if (between && answers.size() == shortcuts.size()) {
                            if (answers[next_shortcut]) times.dropped_between++;
                            drop_unused(next_shortcut);
                        }
                        next_shortcut++;
                        if (between) {
                            city_dist(i, j) = city_dist(j, i) = L + 1;
                            settled++;
                            continue;
                        }
                        ready = false;
                        ci = i;
                        cj = j;
                        break;
                    }
                }
                bool known_failure = false;
                way_builder_t* builder = &bauigel;
                const bool ahead = ci >= 0 && phase == 1 && participants > 1;
                const size_t at = next_shortcut - 1;
                if (ahead) {
                    if (answers.size() != shortcuts.size() || !answers[at]) search_ahead(at);
                    known_failure = !answers[at]->found;
                    times.answers_used++;
                    if (!known_failure) builder = answers[at]->builder.get();
                }
                if (known_failure) {
                    city_dist(ci, cj) = city_dist(cj, ci) = L + 1;
                    settled++;
                } else if (ci >= 0) {
                    if (builder == &bauigel) {
                        // A shortcut must be at most half as long as the way over the roads there are.
                        sint32 maximum = L;
                        if (phase == 1 &&
                            verbindung.calc_route(this, ends[(uint32)ci], ends[(uint32)cj], driver,
                                                  driver_desc.get_topspeed(), 0) != route_t::no_route)
                            maximum = (sint32)verbindung.get_count() / 2;
                        bauigel.set_maximum(maximum);
                        const double search_start = clock_ms();
                        bauigel.calc_route(ends[(uint32)ci], ends[(uint32)cj]);
                        if (phase == 0) times.join_search_ms += clock_ms() - search_start;
                        times.searches_main++;
                    }
                    if (builder->get_count() > 1) {
                        builder->build();
                        times.roads_built++;
                        if (phase == 1) {
                            note_changes_of(*builder);
                            if (ahead) drop_answers_met_by(at);
                            refresh_road_squares();
                        }
                        if (phase == 0) {
                            conn_comp[(size_t)cj] = current;
                            join(cj);
                        }
                        set_joined(ci, cj);
                        settled++;
                    } else {
                        city_dist(ci, cj) = city_dist(cj, ci) = L + 1;
                        settled++;
                        if (phase == 0) {
                            for (sint32 k = 0; k < count; k++) {
                                if (conn_comp[(size_t)k] == current && city_dist(k, cj) < L) {
                                    city_dist(k, cj) = city_dist(cj, k) = L + 1;
                                    settled++;
                                }
                            }
                            nearest_member[(size_t)cj] = -1;
                        }
                    }
                }
                if (ahead) drop_answer(at);
                ls.set_progress((uint32)(16 + 2 * (sint32)pos->get_count() +
                                         (sint32)((sint64)count * settled * 2 / pairs)));
                if (ready) {
                    if (phase == 1) break;
                    phase = 1;
                    times.connect_ms = clock_ms() - part_start;
                    part_start = clock_ms();
                }
            }
            delete driver;
            times.shortcut_ms = clock_ms() - part_start;
        }
    }

    dbg->message("karte_t::distribute_groundobjs_cities()", "distributing groundobjs");
    if (const uint32 p = env_t::ground_object_probability; p > 0) {
        sint32 countdown = (sint32)jorrand(2 * p - 1);
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = (y < old_y ? old_x : (sint16)0); x < size.x; x++) {
                const koord k(x, y);
                grund_t* gr = lookup_kartenboden(k);
                if (gr->get_typ() != grund_t::boden || gr->hat_wege()) continue;
                if (--countdown >= 0) continue;
                bool near_water = false;
                for (const koord& d : koord::neighbours) {
                    if (is_within_limits(k + d) && get_climate(k + d) == water_climate) {
                        near_water = true;
                        break;
                    }
                }
                const uint16 bits = near_water ? (uint16)(1 << water_climate) : (uint16)(1 << get_climate(k));
                const groundobj_desc_t* desc =
                    groundobj_t::random_groundobj_for_climate(bits, gr->get_grund_hang());
                countdown = (sint32)jorrand(2 * p - 1);
                if (desc) gr->obj_add(new groundobj_t(gr->get_pos(), desc));
            }
        }
    }

    dbg->message("karte_t::distribute_groundobjs_cities()", "distributing movingobjs");
    if (const uint32 p = env_t::moving_object_probability; p > 0) {
        const groundobj_desc_t* water_desc = movingobj_t::random_movingobj_for_climate(water_climate);
        sint32 countdown = (sint32)jorrand(2 * p);
        for (sint16 y = 1; y < size.y - 1; y++) {
            for (sint16 x = (y < old_y ? old_x : (sint16)1); x < size.x - 1; x++) {
                const koord k(x, y);
                grund_t* gr = lookup_kartenboden(k);
                if (gr->get_top() != 0) continue;
                const bool land = gr->get_typ() == grund_t::boden && gr->get_grund_hang() == slope_t::flat;
                if (!land && !(water_desc && gr->is_water())) continue;
                if (--countdown >= 0) continue;
                const groundobj_desc_t* desc =
                    movingobj_t::random_movingobj_for_climate((climate)get_climate(k));
                if (!desc || (desc->get_waytype() == water_wt && get_water_hgt(k) < gr->get_hoehe()) ||
                    desc->get_speed() == 0) {
                    continue;
                }
                countdown = (sint32)jorrand(2 * p);
                gr->obj_add(new movingobj_t(gr->get_pos(), desc));
            }
        }
    }
}
