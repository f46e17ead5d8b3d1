// The logic of a group of neighbouring level crossings: who may pass, for the traffic of both
// ways; and the registry of crossing types for every pair of way types with the choice of the
// type that suits two ways' speeds. Lists are short; every call walks at most one of them.
#pragma once

#include "jortypes.h"
#include "tpl/minivec_tpl.h"

class cbuffer_t;
class crossing_desc_t;
class crossing_t;
class vehicle_base_t;

enum crossing_state_t {
    CROSSING_INVALID = 0,
    CROSSING_OPEN = 1,
    CROSSING_REQUEST_CLOSE = 2,
    CROSSING_CLOSED = 3
};

class crossing_logic_t {
public:
    explicit crossing_logic_t(const crossing_desc_t* desc);

    // Joins the crossing to the logic of its line (merging the logics found there), then
    // sets the state and recalculates it.
    static void add(crossing_t* start_cr, crossing_state_t state);
    // Takes the crossing out; an inner one splits the line into two logics. The last one
    // out deletes the logic.
    void remove(crossing_t* cr);
    // Takes the crossing out without looking at the map; the last one out deletes the logic.
    void forget(crossing_t* cr);

    // Whether v may enter now; a way-2 vehicle closes the crossing or asks it to close.
    bool request_crossing(const vehicle_base_t* v);
    // v has entered a crossing of the group (pedestrians are not counted).
    void add_to_crossing(const vehicle_base_t* v);
    // v has left the crossing.
    void release_crossing(const vehicle_base_t* v);
    // Closing plays the type's sound (not in fast forward); a change tells the crossings.
    void set_state(crossing_state_t new_state);
    // Recounts the vehicles standing on the crossings; an invalid state becomes open or closed.
    void recalc_state();
    crossing_state_t get_state() const { return state; }
    const crossing_desc_t* get_desc() const { return desc; }
    const minivec_tpl<crossing_t*>& get_crossings() const { return crossings; }
    // The number of crossing tiles of the group.
    uint32 get_crossing_length() const { return crossings.get_count(); }
    uint32 get_way1_count() const { return on_way1.get_count(); }
    uint32 get_way2_count() const { return on_way2.get_count(); }
    void info(cbuffer_t& buf) const;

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

    // Which of the two ways of the type v drives on: 1, 2, or 0 for neither.
    int way_of(const vehicle_base_t* v) const;

    const vehicle_base_t* request_close = nullptr;
    crossing_state_t state = CROSSING_INVALID;
    const crossing_desc_t* desc;
    minivec_tpl<crossing_t*> crossings;
    minivec_tpl<const vehicle_base_t*> on_way1;
    minivec_tpl<const vehicle_base_t*> on_way2;
};
