// Where the towns phase of the last generation on this process spent its time: wall times of its
// parts, the searches the roads between towns ran and who ran them. Filled by the generation for
// the benchmarks; costs a clock read per part and per search round.
#pragma once

#include "jortypes.h"

struct town_phase_times_t {
    double founding_ms = 0; // placing the town halls
    double growth_ms = 0;   // growing the towns to their starting size
    double connect_ms = 0;  // roads joining the towns into networks
    double shortcut_ms = 0; // the shortcut pass over the joined networks
    // Within the two road parts: the wall time of the rounds on all threads, the time the search
    // threads spent searching in them (summed over threads), and the searches run.
    double rounds_ms = 0;
    double busy_ms = 0;
    // Of the rounds, the wall time from the first thread out of searches to the round's end.
    double tail_ms = 0;
    double join_search_ms = 0; // the joining roads' searches, alone on the main thread
    double refresh_ms = 0;     // re-reading the squares a built shortcut changed, for the searches
    uint32 rounds = 0;
    uint32 searches_ahead = 0;   // run in rounds on all threads
    uint32 searches_main = 0;    // run alone on the main thread
    uint32 searches_stopped = 0; // begun ahead, given up behind a way found in front of them
    uint32 answers_dropped = 0;  // run ahead but met by a built road before their turn
    uint32 dropped_between = 0;  // of those, for a pair the walk then passed by
    uint32 answers_used = 0;     // run ahead and taken by the walk
    uint32 roads_built = 0;

    // The figures of the last generation.
    static town_phase_times_t& last() {
        static town_phase_times_t times;
        return times;
    }
};
