// The base of the tools that act between two clicks (or at once on one click): the first click
// sets the start, the second works between start and end and resets the tool. Its state is the
// start alone; previews and dragging are not part of it.
#pragma once

#include "jortool.h"

class two_click_tool_t : public tool_t {
public:
    using tool_t::tool_t;

    // Back to the first click.
    bool init(player_t*) override {
        first_click_var = true;
        start = koord3d::invalid;
        return true;
    }
    bool exit(player_t* player) override { return init(player); }
    // A first click starts (or, for a one-click action, does) the work; the second does it
    // between the start and pos and resets the tool.
    const char* work(player_t* player, koord3d pos) override;
    bool is_first_click() const { return first_click_var; }
    koord3d get_start() const { return start; }

protected:
    // The action between start and end; end is koord3d::invalid for a one-click action.
    virtual const char* do_work(player_t* player, const koord3d& start, const koord3d& end) = 0;
    // Bit 1: a one-click action is possible at pos; bit 2: pos may start or end a two-click
    // action; 0 refuses, possibly with error set. start is koord3d::invalid on a first click.
    virtual uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                               const koord3d& start) = 0;
    void start_at(const koord3d& pos) {
        first_click_var = false;
        start = pos;
    }

    bool first_click_var = true;
    koord3d start = koord3d::invalid;
    // A first click never starts a two-click action.
    bool one_click = false;
};
