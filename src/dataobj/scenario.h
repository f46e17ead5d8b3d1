// The scenario of a world: its state and the scenario block of a savegame. Scripts, rules and
// goals build on this class; until they do, a savegame of a scripted scenario cannot be read.
#pragma once

#include <string>

#include "convoihandle_t.h"
#include "dataobj/koord3d.h"
#include "jortypes.h"

class depot_t;
class karte_t;
class loadsave_t;
class player_t;
class schedule_t;

class scenario_t {
public:
    enum scenario_state_t { INACTIVE = 0, SCRIPTED = 7, SCRIPTED_NETWORK = 8 };

    explicit scenario_t(karte_t* welt) : welt(welt) {}
    virtual ~scenario_t() = default;
    scenario_t(const scenario_t&) = delete;
    scenario_t& operator=(const scenario_t&) = delete;

    // The scenario block: the state, and the old values of versions before 111005. A scripted
    // state refuses the stream, since its script cannot be restarted.
    void rdwr(loadsave_t* file);
    // Turns the scenario's positions with the map (none are kept yet).
    void rotate90(sint16 /*y_size*/) {}

    uint16 get_state() const { return what_scenario; }
    bool is_scripted() const { return what_scenario == SCRIPTED || what_scenario == SCRIPTED_NETWORK; }
    // Whether the scenario lets the player use the tool for the way type; scenario rules
    // come with scripts, so every tool is allowed until then.
    bool is_tool_allowed(const player_t* /*player*/, uint16 /*tool_id*/,
                         sint16 /*waytype*/ = invalid_wt) const {
        return true;
    }
    // Null when the tool may work at pos, else the text of the rule that forbids it; no
    // rule forbids anything until scenario scripts exist.
    const char* is_work_allowed_here(const player_t* /*player*/, uint16 /*tool_id*/, sint16 /*waytype*/,
                                     koord3d /*pos*/) const {
        return nullptr;
    }

    // Null when the company may give the schedule, else the refusal's text (perhaps empty);
    // only scripted scenarios are asked, and none refuses until scripts exist.
    virtual const char* is_schedule_allowed(const player_t* /*player*/,
                                            const schedule_t* /*schedule*/) const {
        return nullptr;
    }
    // Null when the company may start the convoy from the depot, else the refusal's text
    // (perhaps empty); asked as is_schedule_allowed.
    virtual const char* is_convoy_allowed(const player_t* /*player*/, convoihandle_t /*cnv*/,
                                          depot_t* /*depot*/) const {
        return nullptr;
    }

    // The short description the finance window shows; empty until scenario scripts (issue
    // "Scenarios") fill it from the script's get_short_description.
    const char* get_description_text() const { return description_text.c_str(); }

    // Set when the block was read but the scenario could not be restored.
    bool rdwr_error = false;
    // The text explaining rdwr_error, or null.
    const char* get_error_text() const { return error_text.empty() ? nullptr : error_text.c_str(); }

protected:
    uint16 what_scenario = INACTIVE;
    std::string description_text;

private:
    karte_t* welt;
    std::string error_text;
};
