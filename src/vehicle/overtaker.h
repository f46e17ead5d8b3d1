// The overtaking side of a road user (convoys, city cars): how many tiles it still has to pass
// or to be passed, counted tile by tile. Everything here is inline and allocation-free.
#pragma once

#include "jortypes.h"

class overtaker_t {
public:
    virtual ~overtaker_t() = default;

    // Whether this road user may pass other (speed other_speed, 0 standing; length steps_other
    // steps) now; on true the counters of both are set.
    virtual bool can_overtake(overtaker_t* other, sint32 other_speed, sint16 steps_other) = 0;
    // Called whenever tiles_overtaking changed from prev to current.
    virtual void refresh(sint8 prev, sint8 current) = 0;

    bool is_overtaking() const { return diff < 0; }
    bool is_overtaken() const { return diff > 0; }
    sint8 get_tiles_overtaking() const { return tiles_overtaking; }
    sint8 get_prev_tiles_overtaking() const { return prev_tiles_overtaking; }
    sint8 get_overtaking_diff() const { return diff; }
    sint32 get_max_power_speed() const { return max_power_speed; }

    void set_tiles_overtaking(sint8 v) {
        prev_tiles_overtaking = tiles_overtaking;
        tiles_overtaking = v;
        diff = v > 0 ? -1 : v < 0 ? 1 : 0;
        refresh(prev_tiles_overtaking, v);
    }
    // One tile passed: the counter moves towards 0 by diff.
    void update_tiles_overtaking() {
        prev_tiles_overtaking = tiles_overtaking;
        tiles_overtaking = (sint8)(tiles_overtaking + diff);
        if (tiles_overtaking == 0) diff = 0;
        refresh(prev_tiles_overtaking, tiles_overtaking);
    }

protected:
    sint8 tiles_overtaking = 0;
    sint8 prev_tiles_overtaking = 0;
    sint8 diff = 0;
    // Highest speed the power allows with the current load, in speed units.
    sint32 max_power_speed = 0;
};
