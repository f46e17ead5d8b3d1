// Records what windows hand to karte_t::set_tool (tool id, parameter text, company) instead of
// running it; put back the previous tap when it goes. Set pass_on to run the tools as well.
#pragma once

#include <string>
#include <vector>

#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

struct tool_recorder_t {
    struct call_t {
        uint16 id;
        std::string param;
        int player_nr;
    };
    std::vector<call_t> calls;
    bool pass_on = false;

    tool_recorder_t() : previous(karte_t::set_tool_tap) {
        karte_t::set_tool_tap = [this](tool_t* tool, player_t* player) {
            const char* p = tool->get_default_param();
            calls.push_back({tool->get_id(), p ? p : "", player ? (int)player->get_player_nr() : -1});
            return !pass_on;
        };
    }
    ~tool_recorder_t() { karte_t::set_tool_tap = previous; }
    tool_recorder_t(const tool_recorder_t&) = delete;
    tool_recorder_t& operator=(const tool_recorder_t&) = delete;

    // The parameter texts recorded, in order.
    std::vector<std::string> params() const {
        std::vector<std::string> out;
        for (const call_t& c : calls) out.push_back(c.param);
        return out;
    }
    void clear() { calls.clear(); }

private:
    std::function<bool(tool_t*, player_t*)> previous;
};
