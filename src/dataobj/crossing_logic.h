// The logic of a group of level crossings; so far the registry of crossing types for every
// pair of way types and the choice of the type that suits two ways' speeds.
// Lists are short (one per pair of way types); lookups walk one list.
#pragma once

#include "jortypes.h"
#include "tpl/minivec_tpl.h"

class crossing_desc_t;

enum crossing_state_t {
    CROSSING_INVALID = 0,
    CROSSING_OPEN = 1,
    CROSSING_REQUEST_CLOSE = 2,
    CROSSING_CLOSED = 3
};

class crossing_logic_t {
public:
    // Enters the type in the list of its pair of way types (both at most 8 and different;
    // others are ignored), replacing a same-named one. More than 255 in one list is fatal.
    static void register_desc(crossing_desc_t* desc);
    // The crossing type for way types ns and ow with the speeds of their ways, available in
    // the month (0: any); null when there is none.
    static const crossing_desc_t* get_crossing(waytype_t ns, waytype_t ow, sint32 way_0_speed,
                                               sint32 way_1_speed, uint16 timeline_year_month);

    // Forgets all crossing types without deleting them (tests and pak reloads).
    static void clear_descs();

private:
    // Index of the unordered pair a < b of way types 0 to 8 (0 to 35).
    static int pair_index(int a, int b) { return b + 9 * a - (a + 2) * (a + 1) / 2; }

    static minivec_tpl<const crossing_desc_t*> can_cross_array[36];
};
