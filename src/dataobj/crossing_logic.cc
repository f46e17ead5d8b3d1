#include "dataobj/crossing_logic.h"

#include <cstring>

#include "descriptor/crossing_desc.h"
#include "jordebug.h"

minivec_tpl<const crossing_desc_t*> crossing_logic_t::can_cross_array[36];

namespace {
// True when a comes before b: faster on way 1, then faster on way 2, then by name.
bool crossing_before(const crossing_desc_t* a, const crossing_desc_t* b) {
    if (a->get_maxspeed(0) != b->get_maxspeed(0)) return a->get_maxspeed(0) > b->get_maxspeed(0);
    if (a->get_maxspeed(1) != b->get_maxspeed(1)) return a->get_maxspeed(1) > b->get_maxspeed(1);
    return strcmp(a->get_name(), b->get_name()) < 0;
}

// Candidate speed x is better than the best's speed y for a requested speed w: the slowest
// that still reaches w, or a faster one while the best does not reach it.
bool better_speed(sint32 w, sint32 x, sint32 y) {
    return (w <= x && x <= y) || (y <= w && y <= x);
}
} // namespace

void crossing_logic_t::register_desc(crossing_desc_t* desc) {
    int a = desc->get_waytype(0), b = desc->get_waytype(1);
    if (a > b) {
        const int t = a;
        a = b;
        b = t;
    }
    if (a < 0 || a >= 8 || b >= 9 || a == b) return;
    minivec_tpl<const crossing_desc_t*>& list = can_cross_array[pair_index(a, b)];
    for (uint32 i = 0; i < list.get_count(); i++) {
        if (strcmp(list[i]->get_name(), desc->get_name()) == 0) {
            dbg->doubled("crossing", desc->get_name());
            list.remove_at(i);
            break;
        }
    }
    dbg->message("crossing_logic_t::register_desc()", "%s", desc->get_name());
    uint32 pos = 0;
    while (pos < list.get_count() && !crossing_before(desc, list[pos])) pos++;
    list.insert_at(pos, desc);
}

const crossing_desc_t* crossing_logic_t::get_crossing(waytype_t ns, waytype_t ow, sint32 way_0_speed,
                                                      sint32 way_1_speed, uint16 timeline_year_month) {
    // The speed asked for the smaller way type goes with topspeed1, the other with topspeed2.
    int way0 = ns, way1 = ow;
    sint32 speed0 = way_0_speed, speed1 = way_1_speed;
    if (way0 > way1) {
        const int t = way0;
        way0 = way1;
        way1 = t;
        speed0 = way_1_speed;
        speed1 = way_0_speed;
    }
    if (way0 < 0 || way1 > 8 || way0 == way1) return nullptr;
    const minivec_tpl<const crossing_desc_t*>& list = can_cross_array[pair_index(way0, way1)];
    const crossing_desc_t* best = nullptr;
    for (uint32 i = 0; i < list.get_count(); i++) {
        const crossing_desc_t* desc = list[i];
        if (timeline_year_month != 0 && !desc->is_available(timeline_year_month)) continue;
        if (!best) {
            best = desc;
        } else if (better_speed(speed0, desc->get_maxspeed(0), best->get_maxspeed(0)) &&
                   better_speed(speed1, desc->get_maxspeed(1), best->get_maxspeed(1))) {
            best = desc;
        }
    }
    return best;
}

void crossing_logic_t::clear_descs() {
    for (minivec_tpl<const crossing_desc_t*>& list : can_cross_array) list.clear();
}
