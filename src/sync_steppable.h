// Base of everything the frame clock moves smoothly (vehicles, animations, smoke): the world
// calls sync_step once per frame for every object registered in one of its sync lists.
#pragma once

#include "jortypes.h"

enum sync_result {
    SYNC_OK = 0,     // stay in the list
    SYNC_REMOVE = 1, // leave the list
    SYNC_DELETE = 2  // leave the list and be deleted
};

class sync_steppable {
public:
    virtual ~sync_steppable() = default;
    // Moves the object on by delta_t ms of game time; any value but SYNC_REMOVE and SYNC_DELETE
    // keeps it in the list.
    virtual sync_result sync_step(uint32 delta_t) = 0;
};
