// Test kit: runs a simple tool's command text the way the world runs a tool call. The tool is
// made by its id (create_tool), gets the text as its parameter, and the world's call_work
// applies it for the acting company, as on the machine that issued it (local) or as a command
// received from another machine. Also reads what a call logged. Nothing stays behind.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "dataobj/koord3d.h"
#include "jortool.h"
#include "jorworld.h"
#include "utils/log_capture.h"

class player_t;

struct tool_dispatch_t {
    // What one call gave back: the tool's answer (null on success, "" for a refusal) and the
    // warnings and errors it logged.
    struct result_t {
        bool made = false;
        const char* answer = nullptr;
        std::string log;
        bool refused() const { return answer != nullptr; }
    };

    // Runs text with the tool of id for player at pos in world.
    static result_t run(karte_t& world, uint16 id, const std::string& text, player_t* player,
                        koord3d pos = koord3d::invalid, bool local = true) {
        result_t r;
        std::unique_ptr<tool_t> tool(create_tool(id));
        if (!tool) return r;
        r.made = true;
        tool->set_default_param(text.c_str());
        log_capture_t capture(2);
        if (local) {
            bool suspended = false;
            r.answer = world.call_work(tool.get(), player, pos, suspended);
        } else {
            // A command from another machine: applied without the local flag.
            tool->flags = 0;
            r.answer = tool->work(player, pos);
        }
        r.log = capture.text();
        return r;
    }
};
