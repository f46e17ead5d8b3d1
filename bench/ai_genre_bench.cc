// What the default computer players build in the first months of a world of the genre's scale
// (the genre world of genre_world.h: 1024 x 1024, 432 towns, 880 factories; JOR_GENRE_SIZE picks
// another side, JOR_AI_MONTHS another number of months, 6 by default), at the game's construction
// speed. Prints a line per month and company: convoys, lines, stops, cash, and the month's
// revenue, operating profit and amount carried. Counters: per company "convoys_N", "lines_N",
// "stops_N" and "cash_N" at the end, and "first_convoy_month_N", the month its first convoy ran
// (-1: none); "liquidated_N" is 1 for a company the world removed, whose figures are those of its
// last month.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bauer/fabrikbauer.h"
#include "dataobj/environment.h"
#include "genre_world.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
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

void BM_ai_genre_months(benchmark::State& state) {
    if (!genre_world::load_rules()) {
        state.SkipWithError("demo pak set not found");
        return;
    }
    bench_world::generated_world_settings_t program_settings;
    // The game's own pace: the program setting a new game's companies start with.
    const uint32 speed = env_t::default_ai_construction_speed;
    env_t::default_ai_construction_speed = 8000;
    const sint16 n = genre_world::side();
    const uint32 ran = months();
    built_t end[COMPANIES];
    int first[COMPANIES];
    bool seen[COMPANIES] = {};
    double cash[COMPANIES] = {};
    for (auto _ : state) {
        settings_t s = genre_world::settings(n);
        setjorrand(4711, 0xFFFFFFFFu);
        karte_t world;
        world.init(&s, nullptr);
        genre_world::start_companies(world);
        for (int& f : first) f = -1;
        const uint64 frames_a_month = world.ticks_per_world_month() / sim_clock::FRAME_MS;
        for (uint32 m = 1; m <= ran; m++) {
            for (uint64 f = 1; f <= frames_a_month; f++) {
                world.sync_step(sim_clock::FRAME_MS, true, false);
                if (f % sim_clock::FRAMES_PER_STEP == 0) world.step();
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
                       "operating profit %.0f, transported %lld\n",
                       m, i, p->get_name(), end[i].convoys, end[i].lines, end[i].stops,
                       (double)fin->get_account_balance() / 100.0,
                       (double)fin->get_history_veh_month(TT_ALL, 1, ATV_REVENUE) / 100.0,
                       (double)fin->get_history_veh_month(TT_ALL, 1, ATV_OPERATING_PROFIT) / 100.0,
                       (long long)fin->get_history_veh_month(TT_ALL, 1, ATV_TRANSPORTED));
            }
            fflush(stdout);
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
    factory_builder_t::new_world();
    stadt_t::cityrules_reset();
}
BENCHMARK(BM_ai_genre_months)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
