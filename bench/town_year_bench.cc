// A year of the towns of the default world: the new-world dialog's settings (256 x 256, 16 towns,
// map number 33) under the program's configuration, read as a game's start reads it, played at
// normal speed with the default computer players. Prints per town and month the generation steps
// the step interval gives beside the steps run, the amount the steps' buildings send by their
// levels beside what the month row books (the difference being the return trips booked to the
// town), the served share, the citizens the growth rate gives for that share beside the citizens
// gained, and at months 0, 3, 6 and 12 the citizens and buildings of every town; at the end the
// generation's groups by kind of destination and result of their route search, and the share of a
// town's own weight among its destination towns. JOR_TOWN_MONTHS runs another number of months (12
// by default); JOR_TOWN_SERVE=i lets the human player cover town i with stops on one line from the
// start; JOR_TOWN_GROWTH=small,medium,large sets other growth factors; JOR_TOWN_MAPS=1 draws the squares
// around every town whose building stalls. Counters: "citizens_start", "citizens_end", "buildings_start",
// "buildings_end" (all towns), and "booking_faults", the steps whose booking differs from the amount their
// building's level gives. A second benchmark prints the generation table of lone towns of 1, 10 and 100
// buildings.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/tabfile.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "generation_clock.h"
#include "search_route_recorder.h"
#include "genre_world.h"
#include "jorcity.h"
#include "dataobj/schedule.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "sim_clock.h"
#include "utils/jorrandom.h"

namespace {

uint32 months() {
    const char* v = getenv("JOR_TOWN_MONTHS");
    const int n = v ? atoi(v) : 0;
    return (uint32)(n >= 1 && n <= 120 ? n : 12);
}

// One town's figures of one month.
struct town_month_t {
    uint64 steps = 0;
    double expected_steps = 0;
    // The amounts the stepped buildings send by their levels, and what the step booked beyond
    // that into this town's rows (return trips).
    sint64 own_pax = 0, own_mail = 0, returns_pax = 0, returns_mail = 0;
};

struct observed_t {
    karte_t* world = nullptr;
    // Keyed by month number since the start, then by town.
    std::map<uint32, std::map<const stadt_t*, town_month_t>> months;
    std::vector<sint64> before_pax, before_mail;
    sint32 building = -1;
    uint64 faults = 0;
    uint32 month() const { return world->get_current_month(); }
};
observed_t seen;

// Where the groups of generation went and how their searches ended, by the kind of destination.
enum dest_kind { DEST_FACTORY, DEST_ATTRACTION, DEST_OWN_TOWN, DEST_OTHER_TOWN, DEST_ELSE, DEST_KINDS };
const char* const dest_names[DEST_KINDS] = {"factory", "attraction", "own town", "other town", "else"};
// Per destination kind: the amount routed, walked, overcrowded, without route; of those without
// route, the amount whose destination square has no stop of the kind in reach, and the amount
// whose destination lies in reach of a stop of the start stop's owner.
struct routes_t {
    sint64 ok[DEST_KINDS] = {}, walk[DEST_KINDS] = {}, crowded[DEST_KINDS] = {}, none[DEST_KINDS] = {};
    sint64 none_no_stop[DEST_KINDS] = {}, none_own_stop[DEST_KINDS] = {};
};
// All starts, and starts at the computer players' stops; the first three months and the whole run.
routes_t routes[2][2];
const stadt_t* generating = nullptr;
uint32 start_month = 0;

dest_kind kind_of(const ware_t& w) {
    if (w.is_to_factory()) return DEST_FACTORY;
    const grund_t* gr = seen.world->lookup_kartenboden(w.get_zielpos());
    const obj_t* o = gr ? gr->first_obj() : nullptr;
    if (!o || o->get_typ() != obj_t::gebaeude) return DEST_ELSE;
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(o);
    const building_desc_t* d = gb->get_tile() ? gb->get_tile()->get_desc() : nullptr;
    if (d && (d->get_type() == building_desc_t::attraction_city ||
              d->get_type() == building_desc_t::attraction_land))
        return DEST_ATTRACTION;
    if (!gb->get_stadt()) return DEST_ELSE;
    return gb->get_stadt() == generating ? DEST_OWN_TOWN : DEST_OTHER_TOWN;
}

void observe_search(const halthandle_t* starts, uint16 n, const ware_t& w,
                    haltestelle_t::routing_result_flags r) {
    if (!generating || n == 0 || !starts[0].is_bound()) return;
    const dest_kind k = kind_of(w);
    const player_t* owner = starts[0]->get_owner();
    const bool computer = owner && owner->get_ai_id() != player_t::HUMAN;
    const bool early = seen.world->get_current_month() < start_month + 3;
    for (int c = 0; c < (computer ? 2 : 1); c++) {
        for (int when = 0; when < (early ? 2 : 1); when++) {
            routes_t& t = routes[c][when == 0 ? 1 : 0];
            const sint64 a = (sint64)w.get_amount();
            switch (r) {
            case haltestelle_t::ROUTE_OK:
                t.ok[k] += a;
                break;
            case haltestelle_t::ROUTE_WALK:
                t.walk[k] += a;
                break;
            case haltestelle_t::ROUTE_OVERCROWDED:
                t.crowded[k] += a;
                break;
            default: {
                t.none[k] += a;
                const planquadrat_t* pl = seen.world->access(w.get_zielpos());
                bool any = false, own = false;
                for (uint8 i = 0; pl && i < pl->get_haltlist_count(); i++) {
                    const halthandle_t h = pl->get_haltlist()[i];
                    if (!h.is_bound() || !h->is_enabled(w.get_desc())) continue;
                    any = true;
                    own |= h->get_owner() == owner;
                }
                if (!any) t.none_no_stop[k] += a;
                if (own) t.none_own_stop[k] += a;
                break;
            }
            }
        }
    }
}

void print_routes(const char* title, const routes_t& t) {
    printf("%s: destination: routed, walked, overcrowded, no route (of which: no stop at the destination, "
           "a stop of the start's owner at the destination)\n",
           title);
    sint64 sum[6] = {};
    for (int k = 0; k < DEST_KINDS; k++) {
        printf("  %-10s %7lld %7lld %7lld %7lld (%lld, %lld)\n", dest_names[k], (long long)t.ok[k],
               (long long)t.walk[k], (long long)t.crowded[k], (long long)t.none[k],
               (long long)t.none_no_stop[k], (long long)t.none_own_stop[k]);
        sum[0] += t.ok[k];
        sum[1] += t.walk[k];
        sum[2] += t.crowded[k];
        sum[3] += t.none[k];
        sum[4] += t.none_no_stop[k];
        sum[5] += t.none_own_stop[k];
    }
    printf("  %-10s %7lld %7lld %7lld %7lld (%lld, %lld)\n", "all", (long long)sum[0], (long long)sum[1],
           (long long)sum[2], (long long)sum[3], (long long)sum[4], (long long)sum[5]);
}

sint64 generated(const stadt_t* c, int col) {
    return c->get_city_history_month()[col];
}

void observe(stadt_t* city, bool after) {
    const auto& cities = seen.world->get_cities();
    generating = after ? nullptr : city;
    if (!after) {
        seen.before_pax.resize(cities.get_count());
        seen.before_mail.resize(cities.get_count());
        for (uint32 i = 0; i < cities.get_count(); i++) {
            seen.before_pax[i] = generated(cities[i], HIST_PAS_GENERATED);
            seen.before_mail[i] = generated(cities[i], HIST_MAIL_GENERATED);
        }
        const uint32 n = city->get_buildings().get_count();
        seen.building = n == 0 ? -1 : (sint32)(city->get_step_count() >= n ? 0 : city->get_step_count());
        return;
    }
    if (seen.building < 0 || seen.before_pax.size() != cities.get_count()) return;
    const building_desc_t* d = city->get_buildings()[(uint32)seen.building]->get_tile()->get_desc();
    const sint64 pax_amount = (d->get_level() + 6) >> 2, mail_amount = (d->get_mail_level() + 8) >> 3;
    // A step books one kind only: the one whose column of the stepping town moved.
    bool mail = false;
    for (uint32 i = 0; i < cities.get_count(); i++) {
        if (cities[i] == city && generated(city, HIST_MAIL_GENERATED) != seen.before_mail[i]) mail = true;
    }
    auto& m = seen.months[seen.month()];
    town_month_t& own = m[city];
    own.steps++;
    (mail ? own.own_mail : own.own_pax) += mail ? mail_amount : pax_amount;
    for (uint32 i = 0; i < cities.get_count(); i++) {
        const stadt_t* c = cities[i];
        const sint64 dp = generated(c, HIST_PAS_GENERATED) - seen.before_pax[i];
        const sint64 dm = generated(c, HIST_MAIL_GENERATED) - seen.before_mail[i];
        const sint64 p = dp - (c == city && !mail ? pax_amount : 0);
        const sint64 ml = dm - (c == city && mail ? mail_amount : 0);
        // Returns are of the step's kind, at most the amount (three times for mail), never less
        // than nothing.
        const sint64 most = mail ? 3 * mail_amount : pax_amount;
        if (p < 0 || ml < 0 || (mail ? p != 0 || ml > most : ml != 0 || p > most)) seen.faults++;
        town_month_t& t = m[c];
        t.returns_pax += p;
        t.returns_mail += ml;
    }
}

// The default world's settings as the new-world dialog shows them after the program's start read
// its configuration; false when the configuration does not open.
bool default_world_settings(settings_t& s) {
    s = settings_t();
    s.set_default_climates();
    tabfile_t config;
    if (!config.open(JOR_BUILD_DIR "/config/jorvconf.tab")) return false;
    sint16 width = 0, height = 0, fullscreen = 0;
    std::string pak;
    s.parse_jorvconf(config, width, height, fullscreen, pak);
    return true;
}

// The growth rate's citizens for a month in which the town was served the shares of its
// passengers, mail and goods in row, with the settings' weights (the growth intervals of a month
// at the world's month length).
double formula_citizens(const karte_t& world, const stadt_t* c, const sint64* row) {
    const settings_t& s = world.get_settings();
    const sint64 w[3] = {s.get_passenger_multiplier(), s.get_mail_multiplier(), s.get_goods_multiplier()};
    const sint64 dem[3] = {row[HIST_PAS_GENERATED], row[HIST_MAIL_GENERATED], row[HIST_GOODS_NEEDED]};
    const sint64 sup[3] = {row[HIST_PAS_TRANSPORTED] + row[HIST_PAS_WALKED],
                           row[HIST_MAIL_TRANSPORTED] + row[HIST_MAIL_WALKED], row[HIST_GOODS_RECEIVED]};
    double sum = 0, used = 0;
    for (int i = 0; i < 3; i++) {
        if (dem[i] == 0) continue;
        sum += (double)w[i] * (double)sup[i] / (double)dem[i];
        used += (double)w[i];
    }
    if (used == 0) return 0;
    const double g = 64.0 * sum / used * (double)(w[0] + w[1] + w[2]);
    const sint32 bev = c->get_bev();
    const double f = bev < 1000   ? s.get_growthfactor_small()
                     : bev > 9999 ? s.get_growthfactor_large()
                                  : s.get_growthfactor_medium();
    if (f <= 0) return 0;
    const double intervals = (double)world.ticks_per_world_month() / 21000.0;
    const double shift = (double)world.get_ticks_per_world_month_shift() - 18;
    return intervals * std::floor(g / f) * std::pow(2.0, 28 - shift) / 4294967296.0;
}

// The stops that serve the town's squares' passengers: any stop in reach of one of its buildings.
uint32 stops_of(const karte_t& world, const stadt_t* c) {
    std::vector<halthandle_t> found;
    for (const gebaeude_t* gb : c->get_buildings()) {
        const planquadrat_t* pl = world.access(gb->get_pos().get_2d());
        if (!pl) continue;
        for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
            const halthandle_t h = pl->get_haltlist()[i];
            bool dup = false;
            for (halthandle_t f : found) dup |= f == h;
            if (!dup) found.push_back(h);
        }
    }
    return (uint32)found.size();
}

// Gives the human player's stops on the town's roads until every building of the town is in reach of
// one, joined by one line (a convoy that never drives: the bench carries the waiting passengers
// off); the number of stops.
uint32 serve_town(karte_t& world, stadt_t* c, std::vector<halthandle_t>& made) {
    const building_desc_t* stop = hausbauer_t::get_desc("BusStop");
    if (!stop) return 0;
    const sint16 r = (sint16)world.get_settings().get_station_coverage();
    const auto covered = [&](koord k) {
        const planquadrat_t* pl = world.access(k);
        for (uint8 i = 0; pl && i < pl->get_haltlist_count(); i++) {
            if (pl->get_haltlist()[i]->get_owner() == world.get_player(0)) return true;
        }
        return false;
    };
    for (const gebaeude_t* gb : c->get_buildings()) {
        const koord b = gb->get_pos().get_2d();
        if (covered(b)) continue;
        // The nearest free road square in reach of the building.
        grund_t* best = nullptr;
        int best_d = 1 << 20;
        for (sint16 dy = (sint16)-r; dy <= r; dy++) {
            for (sint16 dx = (sint16)-r; dx <= r; dx++) {
                grund_t* gr = world.lookup_kartenboden(b + koord(dx, dy));
                if (!gr || !gr->get_weg(road_wt) || gr->is_halt() || gr->get_weg_nr(1) ||
                    gr->get_grund_hang())
                    continue;
                const int d = std::abs(dx) + std::abs(dy);
                if (d < best_d) best_d = d, best = gr;
            }
        }
        if (!best) continue;
        best->obj_add(new gebaeude_t(best->get_pos(), world.get_player(0), stop->get_tile(0u)));
        halthandle_t h = haltestelle_t::create(best->get_pos().get_2d(), world.get_player(0));
        h->add_grund(best, true);
        made.push_back(h);
    }
    if (made.size() >= 2) {
        // Outside the world's convoy list, which would step a convoy without vehicles.
        convoi_t* cnv = new convoi_t(world.get_player(0), "line");
        schedule_t* sch = new truck_schedule_t();
        for (halthandle_t h : made) {
            schedule_entry_t e;
            e.pos = h->get_basis_pos3d();
            sch->get_entries().append(e);
        }
        cnv->set_schedule(sch);
        cnv->add_goods_catg_index(goods_manager_t::passengers->get_catg_index());
        cnv->add_goods_catg_index(goods_manager_t::mail->get_catg_index());
        const convoihandle_t line(cnv);
        for (halthandle_t h : made) h->register_convoy(line);
        for (halthandle_t h : made) h->rebuild_connections();
        haltestelle_t::rebuild_connected_components();
    }
    return (uint32)made.size();
}

void print_sizes(const karte_t& world, uint32 m,
                 const std::map<const stadt_t*, std::pair<sint32, uint32>>& start) {
    printf("month %u:", m);
    for (const stadt_t* c : world.get_cities()) {
        const auto it = start.find(c);
        printf(" %d/%u", (int)c->get_einwohner(), c->get_buildings().get_count());
        if (it != start.end())
            printf(" (%+d/%+d)", (int)(c->get_einwohner() - it->second.first),
                   (int)c->get_buildings().get_count() - (int)it->second.second);
        printf(";");
    }
    printf("\n");
    // Building goes on while twice the citizens exceed the jobs and homes by 100.
    printf("  citizens bev, jobs, homes and the build demand 2 bev - jobs - homes - 100:");
    for (const stadt_t* c : world.get_cities())
        printf(" %d,%d,%d,%d;", (int)c->get_bev(), (int)c->get_arb(), (int)c->get_won(),
               (int)(2 * c->get_bev() - c->get_arb() - c->get_won() - 100));
    printf("\n");
}

void BM_town_year(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    const uint32 speed = env_t::default_ai_construction_speed;
    env_t::default_ai_construction_speed = 8000;
    const uint8 river_types = env_t::river_types;
    plainstring river_type[10];
    for (int i = 0; i < 10; i++) river_type[i] = env_t::river_type[i];
    for (auto _ : state) {
        settings_t s;
        if (!default_world_settings(s)) {
            state.SkipWithError("config/jorvconf.tab not found");
            break;
        }
        printf("settings: %dx%d, %d towns, map %d, passenger factor %d, locality factor %d, coverage %u, "
               "multipliers %d/%d/%d, growth factors %d/%d/%d, month 2^%d ms\n",
               (int)s.get_size_x(), (int)s.get_size_y(), (int)s.get_city_count(), (int)s.get_map_number(),
               (int)s.get_passenger_factor(), (int)s.get_locality_factor(0),
               (unsigned)s.get_station_coverage(), (int)s.get_passenger_multiplier(),
               (int)s.get_mail_multiplier(), (int)s.get_goods_multiplier(), (int)s.get_growthfactor_small(),
               (int)s.get_growthfactor_medium(), (int)s.get_growthfactor_large(),
               (int)s.get_bits_per_month());
        // JOR_TOWN_GROWTH=small,medium,large: other growth factors, to see what they would give.
        if (const char* v = getenv("JOR_TOWN_GROWTH")) {
            int g[3] = {0, 0, 0};
            if (sscanf(v, "%d,%d,%d", &g[0], &g[1], &g[2]) == 3) {
                s.set_growthfactor_small(g[0]);
                s.set_growthfactor_medium(g[1]);
                s.set_growthfactor_large(g[2]);
                printf("growth factors %d/%d/%d\n", g[0], g[1], g[2]);
            }
        }
        setjorrand((uint32)s.get_map_number(), 0xFFFFFFFFu);
        karte_t world;
        world.init(&s, nullptr);
        genre_world::start_companies(world);
        seen = observed_t();
        seen.world = &world;
        generation_clock::set_observer(observe);
        search_route_recorder::set_observer(observe_search);
        start_month = world.get_current_month();
        for (auto& a : routes)
            for (routes_t& r : a) r = routes_t();

        std::map<const stadt_t*, std::pair<sint32, uint32>> start;
        std::map<const stadt_t*, sint32> bev_before;
        // Per town over the run: citizens the growth rate gives, bev gained, passengers booked and
        // served.
        struct year_t {
            double formula = 0;
            sint64 gained = 0, pax = 0, served = 0, mail = 0, mail_served = 0;
        };
        std::map<const stadt_t*, year_t> year;
        sint64 citizens_start = 0, buildings_start = 0;
        for (const stadt_t* c : world.get_cities()) {
            start[c] = {c->get_einwohner(), c->get_buildings().get_count()};
            bev_before[c] = c->get_bev();
            citizens_start += c->get_einwohner();
            buildings_start += c->get_buildings().get_count();
        }
        print_sizes(world, 0, start);
        // JOR_TOWN_SERVE=i: the human player serves town i from the start.
        std::vector<halthandle_t> served_stops;
        if (const char* v = getenv("JOR_TOWN_SERVE")) {
            const uint32 i = (uint32)atoi(v);
            if (i < world.get_cities().get_count()) {
                const uint32 n = serve_town(world, world.get_cities()[i], served_stops);
                printf("the player serves town %u with %u stops on one line\n", i, n);
            }
        }
        const uint64 frames_a_month = world.ticks_per_world_month() / sim_clock::FRAME_MS;
        const uint32 first_month = world.get_current_month();
        const uint32 ran = months();
        uint64 frame = 0;
        sint32 steps_seen = world.get_steps();
        uint32 last_ticks = world.get_ticks();
        for (uint32 m = 1; m <= ran; m++) {
            for (uint64 f = 1; f <= 2 * frames_a_month && world.get_current_month() < first_month + m; f++) {
                world.sync_step(sim_clock::FRAME_MS, true, false);
                if (++frame % sim_clock::FRAMES_PER_STEP != 0) continue;
                world.step();
                // What the player's stops gathered leaves as a bus would take it, every 5 s or so.
                if (!served_stops.empty() && frame % 256 == 0) {
                    for (halthandle_t h : served_stops) {
                        for (const goods_desc_t* g : {goods_manager_t::passengers, goods_manager_t::mail}) {
                            const vector_tpl<ware_t>* stored = h->get_warray(g->get_catg_index());
                            if (!stored) continue;
                            const std::vector<ware_t> copy(stored->begin(), stored->end());
                            for (ware_t w : copy) {
                                if (w.get_amount() > 0) h->recall_ware(w, w.get_amount());
                            }
                        }
                    }
                }
                if (world.get_steps() == steps_seen) continue;
                steps_seen = world.get_steps();
                // The cities stepped with the time since the last step, in the month it ran in.
                const uint32 delta = world.get_ticks() - last_ticks;
                last_ticks = world.get_ticks();
                auto& bucket = seen.months[world.get_current_month()];
                for (const stadt_t* c : world.get_cities()) {
                    bucket[c].expected_steps +=
                        (double)(delta < 10000 ? delta : 10000) / c->get_step_interval();
                }
            }
            // Row 1 of the month history is the month just played.
            const uint32 played = first_month + m - 1;
            printf("month %u per town (by its buildings): steps run/by interval, sent by level pax+mail, "
                   "returns booked, booked "
                   "generated, served pax%% mail%%, citizens by growth rate / bev gained; stops\n",
                   m);
            for (const stadt_t* c : world.get_cities()) {
                const sint64* row = c->get_city_history_month() + MAX_CITY_HISTORY;
                const town_month_t& t = seen.months[played][c];
                const sint64 booked_pax = row[HIST_PAS_GENERATED], booked_mail = row[HIST_MAIL_GENERATED];
                const sint64 served_pax = row[HIST_PAS_TRANSPORTED] + row[HIST_PAS_WALKED];
                const sint64 served_mail = row[HIST_MAIL_TRANSPORTED] + row[HIST_MAIL_WALKED];
                const sint32 bev_gain = c->get_bev() - bev_before[c];
                bev_before[c] = c->get_bev();
                year_t& y = year[c];
                y.formula += formula_citizens(world, c, row);
                y.gained += bev_gain;
                y.pax += booked_pax;
                y.served += served_pax;
                y.mail += booked_mail;
                y.mail_served += served_mail;
                printf("  %-14s %6llu/%8.1f  %6lld+%-5lld  %5lld+%-5lld  %6lld+%-5lld %s  %5.1f%% %5.1f%%  "
                       "%6.1f/%-4d "
                       "stops %u\n",
                       std::to_string(c->get_buildings().get_count()).c_str(), (unsigned long long)t.steps,
                       t.expected_steps, (long long)t.own_pax, (long long)t.own_mail,
                       (long long)t.returns_pax, (long long)t.returns_mail, (long long)booked_pax,
                       (long long)booked_mail,
                       booked_pax == t.own_pax + t.returns_pax && booked_mail == t.own_mail + t.returns_mail
                           ? "="
                           : "DIFFERS",
                       booked_pax ? 100.0 * served_pax / booked_pax : 0.0,
                       booked_mail ? 100.0 * served_mail / booked_mail : 0.0, formula_citizens(world, c, row),
                       (int)bev_gain, stops_of(world, c));
            }
            if (m == 3 || m == 6 || m == 12 || m == ran) print_sizes(world, m, start);
            fflush(stdout);
        }
        generation_clock::set_observer(nullptr);
        search_route_recorder::set_observer(nullptr);
        print_routes("groups from all stops, first 3 months", routes[0][0]);
        print_routes("groups from the computer players' stops, first 3 months", routes[1][0]);
        print_routes("groups from all stops, whole run", routes[0][1]);
        print_routes("groups from the computer players' stops, whole run", routes[1][1]);
        // The destination weights: the share of a town's own weight among its destination towns.
        printf("destination towns: own weight share, nearest town's share, the towns within 64 squares' "
               "share\n ");
        for (const stadt_t* c : world.get_cities()) {
            const auto& t = c->get_target_cities();
            const double total = (double)t.get_sum_weight();
            // The list keeps cumulative weights.
            const auto weight = [&t](uint32 i) {
                return (double)((i + 1 < t.get_count() ? t.weight_at(i + 1) : t.get_sum_weight()) -
                                t.weight_at(i));
            };
            double own = 0, near = 0;
            uint32 nearest = 0xFFFFFFFF;
            for (uint32 i = 0; i < t.get_count(); i++) {
                if (t[i] == c) {
                    own = weight(i);
                    continue;
                }
                const uint32 d = shortest_distance(c->get_center(), t[i]->get_center());
                if (d < 64) near += weight(i);
                if (d < nearest) nearest = d;
            }
            double nearest_w = 0;
            for (uint32 i = 0; i < t.get_count(); i++) {
                if (t[i] != c && shortest_distance(c->get_center(), t[i]->get_center()) == nearest)
                    nearest_w += weight(i);
            }
            printf(" %.0f%%/%.0f%%/%.0f%%;", 100 * own / total, 100 * nearest_w / total, 100 * near / total);
        }
        printf("\n");
        if (getenv("JOR_TOWN_MAPS")) {
            for (const stadt_t* c : world.get_cities()) {
                if (2 * c->get_bev() - c->get_arb() - c->get_won() - 100 < 50) continue;
                const koord lo = c->get_linksoben(), ur = c->get_rechtsunten();
                printf("stuck town at (%d,%d), area (%d,%d)-(%d,%d):\n", c->get_pos().x, c->get_pos().y, lo.x,
                       lo.y, ur.x, ur.y);
                for (sint16 y = (sint16)(lo.y - 3); y <= ur.y + 3; y++) {
                    printf("    ");
                    for (sint16 x = (sint16)(lo.x - 3); x <= ur.x + 3; x++) {
                        const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                        char ch = ' ';
                        if (gr) {
                            const obj_t* o = gr->first_obj();
                            if (gr->is_water())
                                ch = '~';
                            else if (gr->hat_wege())
                                ch = 'R';
                            else if (o && o->get_typ() == obj_t::gebaeude)
                                ch = 'H';
                            else if (gr->ist_natur())
                                ch = gr->get_grund_hang() == slope_t::flat ? '.' : '/';
                            else
                                ch = 'o';
                        }
                        putchar(ch);
                    }
                    printf("\n");
                }
            }
        }
        printf(
            "over %u months per town: citizens at start, at end, buildings at start, at end, stops, served "
            "pax%% mail%%, citizens by growth rate / bev gained, citizens a month\n",
            ran);
        for (const stadt_t* c : world.get_cities()) {
            const year_t& y = year[c];
            printf("  %5d %5d  %4u %4u  %3u  %5.1f%% %5.1f%%  %6.1f/%-4lld  %5.1f\n", (int)start[c].first,
                   (int)c->get_einwohner(), start[c].second, c->get_buildings().get_count(),
                   stops_of(world, c), y.pax ? 100.0 * y.served / y.pax : 0.0,
                   y.mail ? 100.0 * y.mail_served / y.mail : 0.0, y.formula, (long long)y.gained,
                   (double)(c->get_einwohner() - start[c].first) / ran);
        }
        sint64 citizens_end = 0, buildings_end = 0;
        for (const stadt_t* c : world.get_cities()) {
            citizens_end += c->get_einwohner();
            buildings_end += c->get_buildings().get_count();
        }
        state.counters["citizens_start"] = (double)citizens_start;
        state.counters["citizens_end"] = (double)citizens_end;
        state.counters["buildings_start"] = (double)buildings_start;
        state.counters["buildings_end"] = (double)buildings_end;
        state.counters["booking_faults"] = (double)seen.faults;
        seen = observed_t();
    }
    env_t::default_ai_construction_speed = speed;
    env_t::river_types = river_types;
    for (int i = 0; i < 10; i++) env_t::river_type[i] = river_type[i];
    factory_builder_t::new_world();
    stadt_t::cityrules_reset();
}
BENCHMARK(BM_town_year)->Unit(benchmark::kSecond)->Iterations(1);

// The generation table: a town of 1, 10 or 100 of the demo set's city buildings (its seven one-tile
// kinds in turn) alone on a flat 32 x 32 map under the program's configuration, one month of world
// steps at normal speed. Per size: the interval, the steps a month gives and the steps run, the
// passengers and mail the stepped buildings' levels send and what the month row books. Counter
// "differences": the rows in which the two differ (each is a fault).
void BM_town_generation_table(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    const char* const kinds[] = {"RES_cottage", "RES_house",    "RES_flats", "COM_shop",
                                 "COM_offices", "IND_workshop", "IND_hall"};
    std::vector<const building_tile_desc_t*> tiles;
    for (const char* n : kinds) {
        const building_desc_t* d = hausbauer_t::get_desc(n);
        if (!d) {
            state.SkipWithError((std::string("no building ") + n).c_str());
            return;
        }
        tiles.push_back(d->get_tile(0u));
    }
    bench_world::generated_world_settings_t program_settings;
    for (auto _ : state) {
        settings_t config;
        if (!default_world_settings(config)) {
            state.SkipWithError("config/jorvconf.tab not found");
            break;
        }
        printf(
            "passenger factor %d, month 2^%d ms; per town: buildings, interval ms, steps by interval / run, "
            "passengers and mail by level / booked\n",
            (int)config.get_passenger_factor(), (int)config.get_bits_per_month());
        int differences = 0;
        for (const int n : {1, 10, 100}) {
            karte_t world;
            world.init_tiles(32, 32);
            world.get_settings() = config;
            world.get_settings().set_random_pedestrians(false);
            world.set_ticks_per_world_month_shift((uint32)config.get_bits_per_month());
            world.set_step_mode(karte_t::NORMAL);
            bench_world::flat_ground(world, 32, 32);
            setjorrand(4711, 0xFFFFFFFFu);
            stadt_t* town = new stadt_t(koord(16, 16), "Town");
            for (int i = 0; i < n; i++) {
                grund_t* gr = world.lookup_kartenboden(koord((sint16)(6 + i % 10), (sint16)(6 + i / 10)));
                gebaeude_t* gb = new gebaeude_t(gr->get_pos(), nullptr, tiles[(size_t)i % tiles.size()]);
                gr->obj_add(gb);
                town->add_gebaeude_to_stadt(gb);
            }
            world.add_city(town);
            seen = observed_t();
            seen.world = &world;
            generation_clock::set_observer(observe);
            const uint32 month = world.ticks_per_world_month();
            const uint32 step_ms = sim_clock::FRAME_MS * sim_clock::FRAMES_PER_STEP;
            world.step();
            const uint32 start = world.get_ticks();
            for (uint32 t = step_ms; t < month; t += step_ms) {
                world.set_ticks(start + t);
                world.step();
            }
            generation_clock::set_observer(nullptr);
            const town_month_t& t = seen.months[world.get_current_month()][town];
            const sint64* row = town->get_city_history_month();
            const uint32 interval = town->get_step_interval();
            const double expected = (double)(month - step_ms) / interval;
            const bool same = row[HIST_PAS_GENERATED] == t.own_pax + t.returns_pax &&
                              row[HIST_MAIL_GENERATED] == t.own_mail + t.returns_mail && t.returns_pax == 0 &&
                              t.returns_mail == 0 && std::fabs((double)t.steps - expected) <= 1.0;
            differences += same ? 0 : 1;
            printf("  %3d  %6u  %7.1f / %-5llu  %5lld + %-5lld / %5lld + %-5lld %s\n", n, interval, expected,
                   (unsigned long long)t.steps, (long long)t.own_pax, (long long)t.own_mail,
                   (long long)row[HIST_PAS_GENERATED], (long long)row[HIST_MAIL_GENERATED],
                   same ? "=" : "DIFFERS");
            while (!world.get_cities().empty()) world.remove_city(world.get_cities()[0]);
            seen = observed_t();
        }
        state.counters["differences"] = differences;
    }
    stadt_t::cityrules_reset();
}
BENCHMARK(BM_town_generation_table)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
