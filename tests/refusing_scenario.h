// Test helper: a scripted scenario that refuses every schedule and every convoy start with a
// chosen text (empty: a silent refusal), and counts the questions it was asked.
#pragma once

#include "dataobj/scenario.h"

class refusing_scenario_t : public scenario_t {
public:
    explicit refusing_scenario_t(karte_t* welt, const char* text = "") : scenario_t(welt), text(text) {
        what_scenario = SCRIPTED;
    }
    const char* is_schedule_allowed(const player_t*, const schedule_t*) const override {
        schedule_questions++;
        return text;
    }
    const char* is_convoy_allowed(const player_t*, convoihandle_t, depot_t*) const override {
        convoy_questions++;
        return text;
    }

    const char* text;
    mutable int schedule_questions = 0;
    mutable int convoy_questions = 0;
};
