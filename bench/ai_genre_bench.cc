// What the default computer players build in the first months of a world of the genre's scale
// (the genre world of genre_world.h: 1024 x 1024, 432 towns, 880 factories; JOR_GENRE_SIZE picks
// another side, JOR_AI_MONTHS another number of months, 6 by default), at the game's construction
// speed. Prints a line per month and company: convoys, lines, stops, cash, and the month's
// revenue, operating profit, amount carried, running costs and infrastructure upkeep; with
// JOR_AI_LINES=1 also, at the end, each company's property and its stops' passengers of the last
// three months, every line with its stops and its last three months' figures, and every convoy
// with its state and load. Counters: per company "convoys_N", "lines_N", "stops_N" and "cash_N" at
// the end, and "first_convoy_month_N", the month its first convoy ran (-1: none); "liquidated_N" is
// 1 for a company the world removed, whose figures are those of its last month. The world's
// settings take the program's configuration (config/jorvconf.tab) as a game's start does, over the
// genre world's size, towns and factories; JOR_AI_CONFIG=0 leaves it out, for the figures of the
// bare settings. With JOR_AI_LINES=1 each line's stops also list the factories they serve with
// their stores, each company's roads say how many were roads before it came, and the world's
// supply links their lengths; JOR_AI_LOG=1 writes the program's messages (the companies' plans
// among them) to standard error.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/tabfile.h"
#include "dataobj/ware_production.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/way_desc.h"
#include "genre_world.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "sim_clock.h"
#include "utils/jorrandom.h"

namespace {

constexpr uint8 COMPANIES = settings_t::MAX_PLAYER_COUNT;

uint32 months() {
    const char* v = getenv("JOR_AI_MONTHS");
    const int n = v ? atoi(v) : 0;
    return (uint32)(n >= 1 && n <= 120 ? n : 6);
}

bool use_config() {
    const char* v = getenv("JOR_AI_CONFIG");
    return !v || atoi(v) != 0;
}

// The genre world's settings of side n under the program's configuration, read as the program's
// start reads it before the new-world dialog; false when the configuration does not open. The
// configuration's river types stay in env_t until the caller puts them back.
bool game_settings(sint16 n, settings_t& s) {
    const settings_t world = genre_world::settings(n);
    s = world;
    if (!use_config()) return true;
    tabfile_t config;
    if (!config.open(JOR_BUILD_DIR "/config/jorvconf.tab")) return false;
    sint16 width = 0, height = 0, fullscreen = 0;
    std::string pak;
    s.parse_jorvconf(config, width, height, fullscreen, pak);
    // The new-world dialog's choices of the genre world stay.
    s.set_size_x(world.get_size_x());
    s.set_size_y(world.get_size_y());
    s.set_map_number(world.get_map_number());
    s.set_city_count(world.get_city_count());
    s.set_factory_count(world.get_factory_count());
    s.set_tourist_attractions(world.get_tourist_attractions());
    s.set_use_timeline(world.get_use_timeline());
    return true;
}

struct built_t {
    uint32 convoys = 0, lines = 0, stops = 0;
};

built_t built_by(karte_t& world, const player_t* p) {
    built_t b;
    for (convoihandle_t cnv : world.convoys()) {
        if (cnv.is_bound() && cnv->get_owner() == p) b.convoys++;
    }
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (h.is_bound() && h->get_owner() == p) b.stops++;
    }
    b.lines = p->jorlinemgmt.get_line_count();
    return b;
}

// ---- JOR_AI_LINES=1: every line of the companies at the end, with its stops and last months
uint32 manhattan(koord a, koord b) {
    return (uint32)(std::abs(a.x - b.x) + std::abs(a.y - b.y));
}

// A factory's stores in whole units, and whether each input still orders: a stop whose factory
// orders nothing gets nothing for it, and a full-load truck there waits.
void print_stores(const fabrik_t* f) {
    printf("    serves %s (%d,%d), status %d, base production %d:", f->get_name(), f->get_pos().x,
           f->get_pos().y, (int)f->get_status(), (int)f->get_base_production());
    for (const ware_production_t& w : f->get_input())
        printf(" in %s %d/%d%s", w.get_typ()->get_name(), (int)(w.menge >> fabrik_t::precision_bits),
               (int)(w.max >> fabrik_t::precision_bits), w.placing_orders ? " ordering" : " not ordering");
    for (const ware_production_t& w : f->get_output())
        printf(" out %s %d/%d", w.get_typ()->get_name(), (int)(w.menge >> fabrik_t::precision_bits),
               (int)(w.max >> fabrik_t::precision_bits));
    printf("\n");
}

// How far the world's factories lie from their suppliers: the links the freight companies build.
void print_supply_links(karte_t& world) {
    std::vector<uint32> links, nearest;
    for (const fabrik_t* f : world.get_fab_list()) {
        uint32 best = UINT32_MAX;
        for (koord q : f->get_suppliers()) {
            const uint32 d = manhattan(q, f->get_pos().get_2d());
            links.push_back(d);
            best = std::min(best, d);
        }
        if (best != UINT32_MAX) nearest.push_back(best);
    }
    if (links.empty()) return;
    std::sort(links.begin(), links.end());
    std::sort(nearest.begin(), nearest.end());
    printf("supply links: %zu, length median %u, 90%% below %u, longest %u; a consumer's nearest supplier: "
           "median %u\n",
           links.size(), links[links.size() / 2], links[links.size() * 9 / 10], links.back(),
           nearest[nearest.size() / 2]);
}

void print_lines(karte_t& world, const player_t* p) {
    vector_tpl<linehandle_t> lines;
    const_cast<player_t*>(p)->jorlinemgmt.get_lines(0, &lines);
    for (linehandle_t line : lines) {
        if (!line.is_bound()) continue;
        const schedule_t* s = line->get_schedule();
        sint64 sum[MAX_LINE_COST] = {};
        for (int m = 1; m <= 3; m++)
            for (int k = 0; k < MAX_LINE_COST; k++) sum[k] += line->get_finance_history(m, k);
        uint32 loop = 0;
        const uint8 n = s ? s->get_count() : 0;
        for (uint8 i = 0; i < n; i++)
            loop += manhattan(s->get_entry(i).pos.get_2d(), s->get_entry((uint8)((i + 1) % n)).pos.get_2d());
        printf("  line %s type %d convoys %u stops %u loop %u | 3 months: free capacity %lld carried %lld "
               "revenue "
               "%.0f operations %.0f profit %.0f distance %lld |",
               line->get_name(), (int)line->get_linetype(), line->count_convoys(), n, loop, (long long)sum[0],
               (long long)sum[1], sum[3] / 100.0, sum[4] / 100.0, sum[5] / 100.0, (long long)sum[6]);
        for (uint8 i = 0; i < n; i++) {
            const koord k = s->get_entry(i).pos.get_2d();
            const stadt_t* c = world.find_nearest_city(k);
            printf(" (%d,%d)%s", k.x, k.y, c ? c->get_name() : "-");
        }
        printf("\n");
        for (uint8 i = 0; i < n; i++) {
            const halthandle_t h = haltestelle_t::get_halt(s->get_entry(i).pos, p);
            if (!h.is_bound() || h->get_fab_list().empty()) continue;
            printf("   stop %u:\n", i);
            for (const fabrik_t* f : h->get_fab_list()) print_stores(f);
        }
    }
}

// Each convoy of the company: its state, where it stands, its load against its limit.
void print_convoys(karte_t& world, const player_t* p) {
    for (convoihandle_t cnv : world.convoys()) {
        if (!cnv.is_bound() || cnv->get_owner() != p) continue;
        const koord3d k = cnv->get_pos();
        const convoi_t::states st = cnv->get_state();
        printf("  convoy %s: %s at (%d,%d), loaded %d%% of %d%%, year's profit %.0f\n", cnv->get_name(),
               st < convoi_t::MAX_STATES ? convoi_t::state_names[st] : "?", k.x, k.y,
               (int)cnv->get_loading_level(), (int)cnv->get_loading_limit(), cnv->get_jahresgewinn() / 100.0);
    }
}

void print_stops(const player_t* p) {
    sint64 happy = 0, unhappy = 0, no_route = 0, walked = 0;
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (!h.is_bound() || h->get_owner() != p) continue;
        for (int m = 1; m <= 3; m++) {
            happy += h->get_finance_history(m, haltestelle_t::HALT_STAT_HAPPY);
            unhappy += h->get_finance_history(m, haltestelle_t::HALT_STAT_UNHAPPY);
            no_route += h->get_finance_history(m, haltestelle_t::HALT_STAT_NO_ROUTE);
            walked += h->get_finance_history(m, haltestelle_t::HALT_STAT_WALKED);
        }
    }
    printf("  stops, 3 months: happy %lld unhappy %lld no route %lld walked %lld\n", (long long)happy,
           (long long)unhappy, (long long)no_route, (long long)walked);
}

// Where the world had a road before the companies came, by tile.
std::vector<bool> roads_at_start(karte_t& world) {
    const sint16 w = world.get_size().x, h = world.get_size().y;
    std::vector<bool> road((size_t)w * h);
    for (sint16 y = 0; y < h; y++)
        for (sint16 x = 0; x < w; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            road[(size_t)y * w + x] = gr && gr->get_weg(road_wt);
        }
    return road;
}

// The company's roads: how many it took over from a road standing at the start, and how many
// touch a road of someone else (junctions, or a road built beside another).
void print_roads(karte_t& world, const player_t* p, const std::vector<bool>& road_at_start) {
    const sint16 w = world.get_size().x, h = world.get_size().y;
    uint32 owned = 0, was_road = 0, beside_other = 0;
    for (sint16 y = 0; y < h; y++)
        for (sint16 x = 0; x < w; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            const weg_t* r = gr ? gr->get_weg(road_wt) : nullptr;
            if (!r || r->get_owner() != p) continue;
            owned++;
            if (road_at_start[(size_t)y * w + x]) was_road++;
            for (koord d : {koord(1, 0), koord(-1, 0), koord(0, 1), koord(0, -1)}) {
                const grund_t* n = world.lookup_kartenboden(koord(x, y) + d);
                const weg_t* o = n ? n->get_weg(road_wt) : nullptr;
                if (o && o->get_owner() != p) {
                    beside_other++;
                    break;
                }
            }
        }
    printf("  roads: %u tiles, %u of them roads already at the start, %u beside another's road\n", owned,
           was_road, beside_other);
}

void print_property(karte_t& world, const player_t* p) {
    uint32 way_tiles = 0, buildings = 0, stop_tiles = 0;
    sint64 way_maint = 0, building_maint = 0;
    for (sint16 y = 0; y < world.get_size().y; y++) {
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (!gr) continue;
            if (gr->is_halt() && gr->get_halt()->get_owner() == p) stop_tiles++;
            for (int i = 0; i < 2; i++) {
                const weg_t* w = gr->get_weg_nr(i);
                if (w && w->get_owner() == p) {
                    way_tiles++;
                    way_maint += w->get_desc()->get_maintenance();
                }
            }
            for (uint8 i = 0; i < gr->obj_count(); i++) {
                const obj_t* o = gr->obj_bei(i);
                if (o && o->get_typ() == obj_t::gebaeude && o->get_owner() == p) {
                    buildings++;
                    const gebaeude_t* g = static_cast<const gebaeude_t*>(o);
                    building_maint += g->get_tile()->get_desc()->get_maintenance(world.get_settings());
                }
            }
        }
    }
    // The objects' maintenance is for a month of 2^18 ticks, as the company's account stores it.
    const int shift = (int)world.get_ticks_per_world_month_shift() - 18;
    const double month = shift >= 0 ? (double)(1LL << shift) : 1.0 / (double)(1LL << -shift);
    printf(
        "  property: %u way tiles (maintenance %.0f), %u building tiles (maintenance %.0f), %u stop tiles; "
        "monthly maintenance %.0f\n",
        way_tiles, way_maint * month / 100.0, buildings, building_maint * month / 100.0, stop_tiles,
        p->get_finance()->get_maintenance_with_bits(TT_ALL) / 100.0);
}

void BM_ai_genre_months(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    // The game's own pace: the program setting a new game's companies start with.
    const uint32 speed = env_t::default_ai_construction_speed;
    env_t::default_ai_construction_speed = 8000;
    const uint8 verbose = env_t::verbose_debug;
    const char* log = getenv("JOR_AI_LOG");
    if (log && atoi(log) != 0) env_t::verbose_debug = 3;
    // The general tools the companies work (stops, headquarters, remover, way remover) at the
    // numbers the game gives them; without them a number picks whatever builder the pak set
    // registered there.
    tool_t::init_menu();
    const sint16 n = genre_world::side();
    const uint32 ran = months();
    built_t end[COMPANIES];
    int first[COMPANIES];
    bool seen[COMPANIES] = {};
    double cash[COMPANIES] = {};
    const uint8 river_types = env_t::river_types;
    plainstring river_type[10];
    for (int i = 0; i < 10; i++) river_type[i] = env_t::river_type[i];
    for (auto _ : state) {
        settings_t s;
        if (!game_settings(n, s)) {
            state.SkipWithError("config/jorvconf.tab not found");
            break;
        }
        printf("settings: %s, building maintenance %d, passenger factor %d, locality factor %d, station "
               "coverage %u, river types %u\n",
               use_config() ? "program configuration" : "bare", (int)s.get_maint_building(),
               (int)s.get_passenger_factor(), (int)s.get_locality_factor(0),
               (unsigned)s.get_station_coverage(), (unsigned)env_t::river_types);
        setjorrand(4711, 0xFFFFFFFFu);
        karte_t world;
        world.init(&s, nullptr);
        genre_world::start_companies(world);
        const bool details = getenv("JOR_AI_LINES") != nullptr;
        const std::vector<bool> road_at_start = details ? roads_at_start(world) : std::vector<bool>();
        if (details) print_supply_links(world);
        for (int& f : first) f = -1;
        // A month's frames end a few ticks short of the month's change; the month runs on until
        // the world closes it, so the history's month 1 is the month just played.
        const uint64 frames_a_month = world.ticks_per_world_month() / sim_clock::FRAME_MS;
        const uint32 first_month = world.get_current_month();
        uint64 frame = 0;
        for (uint32 m = 1; m <= ran; m++) {
            for (uint64 f = 1; f <= 2 * frames_a_month && world.get_current_month() < first_month + m; f++) {
                world.sync_step(sim_clock::FRAME_MS, true, false);
                if (++frame % sim_clock::FRAMES_PER_STEP == 0) world.step();
            }
            for (uint8 i = 2; i < COMPANIES; i++) {
                const player_t* p = world.get_player(i);
                if (!p) continue;
                end[i] = built_by(world, p);
                seen[i] = true;
                cash[i] = (double)p->get_finance()->get_account_balance() / 100.0;
                if (end[i].convoys > 0 && first[i] < 0) first[i] = (int)m;
                const finance_t* fin = p->get_finance();
                // Month 1 of the history is the month just ended.
                printf("month %2u company %u (%s): %u convoys, %u lines, %u stops, cash %.0f, revenue %.0f, "
                       "operating profit %.0f, transported %lld, running %.0f, maintenance %.0f\n",
                       m, i, p->get_name(), end[i].convoys, end[i].lines, end[i].stops,
                       (double)fin->get_account_balance() / 100.0,
                       (double)fin->get_history_veh_month(TT_ALL, 1, ATV_REVENUE) / 100.0,
                       (double)fin->get_history_veh_month(TT_ALL, 1, ATV_OPERATING_PROFIT) / 100.0,
                       (long long)fin->get_history_veh_month(TT_ALL, 1, ATV_TRANSPORTED),
                       (double)fin->get_history_veh_month(TT_ALL, 1, ATV_RUNNING_COST) / 100.0,
                       (double)fin->get_history_veh_month(TT_ALL, 1, ATV_INFRASTRUCTURE_MAINTENANCE) / 100.0);
            }
            fflush(stdout);
        }
        if (details) {
            for (uint8 i = 2; i < COMPANIES; i++) {
                if (const player_t* p = world.get_player(i)) {
                    printf("company %u lines:\n", i);
                    print_property(world, p);
                    print_roads(world, p, road_at_start);
                    print_stops(p);
                    print_lines(world, p);
                    print_convoys(world, p);
                }
            }
        }
        for (uint8 i = 2; i < COMPANIES; i++) {
            if (!seen[i]) continue;
            const std::string nr = std::to_string(i);
            state.counters["convoys_" + nr] = end[i].convoys;
            state.counters["lines_" + nr] = end[i].lines;
            state.counters["stops_" + nr] = end[i].stops;
            state.counters["first_convoy_month_" + nr] = first[i];
            state.counters["cash_" + nr] = cash[i];
            state.counters["liquidated_" + nr] = world.get_player(i) ? 0 : 1;
        }
    }
    env_t::default_ai_construction_speed = speed;
    env_t::verbose_debug = verbose;
    tool_t::exit_menu();
    env_t::river_types = river_types;
    for (int i = 0; i < 10; i++) env_t::river_type[i] = river_type[i];
    factory_builder_t::new_world();
    stadt_t::cityrules_reset();
}
BENCHMARK(BM_ai_genre_months)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
