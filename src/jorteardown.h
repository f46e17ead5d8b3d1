// Frees the squares of a world that is gone on a worker thread, so that a load or a new map
// need not wait for it. Costs one thread start per world; the caller waits only for the world before.
#pragma once

#include <cstddef>

class planquadrat_t;

class world_teardown_t {
public:
    // True on the thread that frees a gone world: destructors leave no list, window, net or
    // account, as all of those went with the world already.
    static bool active() { return on_worker; }

    // Deletes the tiles squares from the last to the first, fetching each one's grounds and
    // objects into the cache some squares ahead. The array itself stays.
    static void empty_squares(planquadrat_t* plan, size_t tiles);

    // Takes over plan (an array from new[] of tiles squares) and frees it with all it holds on
    // the worker thread. The objects must be reachable from nothing else that lives on.
    static void free_later(planquadrat_t* plan, size_t tiles);

    // Returns once every world handed to free_later is freed.
    static void wait();

private:
    static thread_local bool on_worker;
};
