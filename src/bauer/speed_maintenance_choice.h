// The choice bridges and tunnels share: among the types of a way type available in a month,
// the fastest until a minimum speed is reached, then the cheapest to maintain of those that
// reach it. One pass over the registry; ties keep the earlier type in registry order.
#pragma once

#include "jortypes.h"

template <class desc_t, class table_t>
const desc_t* choose_by_speed_and_maintenance(const table_t& table, waytype_t wtyp, sint32 min_speed,
                                              uint16 time) {
    const desc_t* best = nullptr;
    for (const auto& entry : table) {
        const desc_t* desc = entry.value;
        if (desc->get_waytype() != wtyp || !desc->is_available(time)) continue;
        if (!best) {
            best = desc;
        } else if (best->get_topspeed() < min_speed && desc->get_topspeed() > best->get_topspeed()) {
            best = desc;
        } else if (desc->get_topspeed() >= min_speed && desc->get_maintenance() < best->get_maintenance()) {
            best = desc;
        }
    }
    return best;
}
