// The aircraft's savegame record ("aircraft_t") and its loading constructor.
#include <algorithm>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/goods_desc.h"
#include "jorworld.h"
#include "utils/log.h"
#include "vehicle/air_vehicle.h"

namespace {

// Down to a multiple of step (towards minus infinity); step 0 leaves v.
sint16 cut_to_step(sint16 v) {
    const sint32 step = env_t::pak_tile_height_step;
    if (step <= 0) return v;
    // The remainder takes the sign of v, so a negative one needs a further step down. With step
    // 16, 37 gives r = 5 and 32, while -5 gives r = -5 and -5 + 5 - 16 = -16.
    const sint32 r = v % step;
    return (sint16)(r < 0 ? v - r - step : v - r);
}

} // namespace

air_vehicle_t::air_vehicle_t(loadsave_t* file, bool is_first, bool is_last)
    : vehicle_t(), search_start(0, 0, 0), search_end(0, 0, 0) {
    rdwr_from_convoi(file);
    if (!file->is_loading()) return;
    // The first aircraft of a convoy must not be matched to the last one of the convoy loaded
    // before it.
    if (is_first) last_loaded_desc = nullptr;
    if (desc) {
        last_loaded_desc = desc;
        return;
    }
    const goods_desc_t* g = fracht.empty() ? goods_manager_t::passengers : fracht.front().get_desc();
    dbg->warning("aircraft_t::aircraft_t()", "try to find a fitting vehicle for %s.",
                 fracht.empty() || !g ? "passengers" : g->get_name());
    if (!g) g = goods_manager_t::passengers;
    // last_loaded_desc links the constructor calls: a replacement is chosen with the descriptor of
    // the aircraft loaded just before, so a convoy has to be loaded from front to back.
    desc =
        vehicle_builder_t::get_best_matching(air_wt, 0, 101, 1000, 800, g, true, last_loaded_desc, is_last);
    if (desc) {
        calc_image();
        last_loaded_desc = desc;
    }
}

void air_vehicle_t::rdwr_from_convoi(loadsave_t* file) {
    file->start_tag("aircraft_t");
    const bool loading = file->is_loading();
    if (loading) {
        state = taxiing;
        flying_height = 0;
    }
    vehicle_t::rdwr_from_convoi(file);

    // Locals stand between the members and the file: saving leaves the members untouched, and
    // loaded values are checked before they are assigned.
    sint32 s = state;
    file->rdwr_long(s);
    // The stored height is a multiple of the step; the flying aircraft keeps its own.
    sint16 height = cut_to_step(flying_height);
    file->rdwr_short(height);
    sint16 target = target_height;
    file->rdwr_short(target);
    uint32 stop = search_for_stop, down = touchdown, off = takeoff;
    file->rdwr_long(stop);
    file->rdwr_long(down);
    file->rdwr_long(off);
    if (loading) {
        if (s < taxiing || s > taxiing_to_halt) {
            dbg->warning("aircraft_t::rdwr_from_convoi()", "unknown flight state %d: taxiing", (int)s);
            s = taxiing;
        }
        state = (flight_state)s;
        const sint32 h = env_t::pak_tile_height_step;
        const sint32 top = welt ? welt->get_world_maximum_height() : 32;
        const sint32 bottom = welt ? welt->get_world_minimum_height() : -12;
        // With top 32, a position at height 2 and step 16 the limit is (32 - 2) * 16 = 480. Above
        // top, or without a positive step, it is 0.
        const sint32 highest =
            std::max<sint32>(0, (top - std::min<sint32>(get_pos().z, top)) * std::max(h, 0));
        if (height < 0 || height > highest) {
            dbg->warning("aircraft_t::rdwr_from_convoi()", "flying height %d outside 0..%d: clamped",
                         (int)height, (int)highest);
        }
        // highest is itself a multiple of the step, so cutting after the clamp cannot leave the
        // range 0..highest.
        flying_height = cut_to_step((sint16)std::clamp<sint32>(height, 0, highest));
        target_height =
            (sint16)std::clamp<sint32>(target, bottom * std::max(h, 0), (top + 5) * std::max(h, 0));
        // Indices beyond any route mean "not used"; set_convoi checks them against the route.
        search_for_stop = stop > NOT_USED ? NOT_USED : stop;
        touchdown = down > NOT_USED ? NOT_USED : down;
        takeoff = off > NOT_USED ? NOT_USED : off;
    }
    file->end_tag("aircraft_t");
}
