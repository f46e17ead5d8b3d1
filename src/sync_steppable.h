// Base of everything the frame clock moves smoothly (vehicles, animations, smoke): the world
// calls sync_step once per frame for every object registered in one of its sync lists.
#pragma once

#include "jortypes.h"

enum sync_result {
    SYNC_OK = 0,     // stay in the list
    SYNC_REMOVE = 1, // leave the list
    SYNC_DELETE = 2, // leave the list and be deleted
    SYNC_SLEEP = 3   // stay in the list, left unstepped for get_sync_sleep() ms
};

class sync_steppable {
public:
    virtual ~sync_steppable() = default;
    // Moves the object on by delta_t ms of game time; any value but SYNC_REMOVE and SYNC_DELETE
    // keeps it in the list.
    virtual sync_result sync_step(uint32 delta_t) = 0;

    // Memory the next sync step will read first beyond the object itself (a convoy's front
    // vehicle), or null; the list asks the cache for it ahead. Only a hint: a stale one costs time,
    // never a fault, as nothing reads through it.
    const void* get_sync_prefetch() const { return sync_prefetch; }
    // Milliseconds of game time the list may leave the object unstepped after a step that
    // returned SYNC_SLEEP; the object then makes up the skipped frames itself.
    virtual uint32 get_sync_sleep() const { return 0; }
    // Brings a sleeping object up to the list's clock and makes it step every frame again.
    virtual void sync_wake() {}
    // A sleeping object misses the frame of delta_t ms (it moved into a place already stepped),
    // as an awake one would.
    virtual void sync_skip(uint32 delta_t) { (void)delta_t; }

protected:
    const void* sync_prefetch = nullptr;
};
