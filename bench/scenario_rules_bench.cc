// The position check of a scenario with 10,000 rules (boxes of many tools and companies, as a
// script that fences off a map would set) against a plain scan of every rule, for positions
// outside all boxes of the asked tool. The check bisects to the asked keys and scans only them.
#include <benchmark/benchmark.h>

#include <memory>

#include "dataobj/scenario.h"
#include "jorworld.h"

namespace {

class bench_scenario_t : public scenario_t {
public:
    explicit bench_scenario_t(karte_t* w) : scenario_t(w) { what_scenario = SCRIPTED_NETWORK; }
};

struct rule_world {
    karte_t world;
    bench_scenario_t scen{&world};
    rule_world() {
        for (int i = 0; i < 10000; i++) {
            const uint8 player = (uint8)(i % 15);
            const uint16 tool = (uint16)(0x1000 + i % 97);
            const sint16 x = (sint16)(i % 200);
            scen.forbid_way_tool_rect(player, tool, (waytype_t)(i % 3), koord(x, 300), koord(x + 2, 310),
                                      "no");
        }
    }
};

rule_world& rules() {
    static rule_world w;
    return w;
}

void BM_scenario_work_check_bisect(benchmark::State& state) {
    bench_scenario_t& scen = rules().scen;
    uint32 i = 0;
    for (auto _ : state) {
        const koord3d pos((sint16)(i % 200), (sint16)(i % 250), 0);
        benchmark::DoNotOptimize(scen.is_work_allowed_here(nullptr, (uint16)(0x1000 + i % 97), 1, pos));
        i++;
    }
}
BENCHMARK(BM_scenario_work_check_bisect);

// The baseline: every rule is looked at for the same question.
void BM_scenario_work_check_linear(benchmark::State& state) {
    const auto& list = rules().scen.get_rules();
    uint32 i = 0;
    for (auto _ : state) {
        const koord3d pos((sint16)(i % 200), (sint16)(i % 250), 0);
        const uint16 tool = (uint16)(0x1000 + i % 97);
        const char* found = nullptr;
        for (const auto& r : list) {
            if (r->type == scenario_t::forbidden_t::forbid_tool_rect && r->toolnr == tool &&
                (r->player_nr == 15) && (r->waytype == -1 || r->waytype == 1) && r->contains(pos)) {
                found = r->error.c_str();
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        i++;
    }
}
BENCHMARK(BM_scenario_work_check_linear);

} // namespace
