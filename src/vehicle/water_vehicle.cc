/*
 * Moves ships from tile to tile and restores them from saved games. check_next_tile tells whether
 * a ground is navigable at all, can_enter_tile whether the convoy may go there now, and enter_tile
 * books the canal statistics. Loading passes last_loaded_desc from one vehicle to the next, so a
 * convoy's vehicles must be constructed in order, the first one first.
 */
#include "vehicle/water_vehicle.h"

#include <cassert>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "obj/crossing.h"
#include "utils/log.h"

water_vehicle_t::water_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    cnv = cn;
}

water_vehicle_t::water_vehicle_t(loadsave_t* file, bool is_first, bool is_last) : vehicle_t() {
    rdwr_from_convoi(file);
    if (!file->is_loading()) return;
    // The field is static, so without this reset a ship would be matched to the convoy loaded
    // before.
    if (is_first) last_loaded_desc = nullptr;
    if (desc) {
        last_loaded_desc = desc;
        return;
    }
    const goods_desc_t* g = fracht.empty() ? goods_manager_t::passengers : fracht.front().get_desc();
    dbg->warning("water_vehicle_t::water_vehicle_t()", "try to find a fitting vehicle for %s.",
                 fracht.empty() || !g ? "passengers" : g->get_name());
    // Cargo can be present and still have no descriptor; it then counts as passengers.
    if (!g) g = goods_manager_t::passengers;
    desc = vehicle_builder_t::get_best_matching(water_wt, 0, fracht.empty() ? 0 : 30, 100, 40, g, true,
                                                last_loaded_desc, is_last);
    if (desc) {
        calc_image();
        last_loaded_desc = desc;
    }
}

schedule_t* water_vehicle_t::generate_new_schedule() const {
    return new ship_schedule_t();
}

bool water_vehicle_t::check_next_tile(const grund_t* bd) const {
    if (bd->is_water()) return true;
    const weg_t* canal = bd->get_weg(water_wt);
    return canal && canal->get_max_speed() != 0;
}

void water_vehicle_t::calc_friction(const grund_t* gr) {
    const bool flat = gr->get_weg_hang() == slope_t::flat;
    const bool turning = direction != previous_direction;
    current_friction = flat ? (turning ? 2 : 1) : (turning ? 32 : 16);
}

bool water_vehicle_t::can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8) {
    // Stays -1 for a refusal by a full ground; only a closed crossing changes it to 0.
    restart_speed = -1;
    if (!leading) return true;
    assert(gr);
    if (gr->get_top() > 251) return false;
    const weg_t* canal = gr->get_weg(water_wt);
    // Open water without a canal ends here, as does a canal tile without a crossing.
    if (!canal || !canal->is_crossing()) return true;
    crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing));
    if (!cr || cr->request_crossing(this)) return true;
    restart_speed = 0;
    return false;
}

void water_vehicle_t::enter_tile(grund_t* gr) {
    vehicle_t::enter_tile(gr);
    if (!gr) return;
    if (weg_t* canal = gr->get_weg(water_wt)) {
        // Each vehicle books its own load: three ships in convoy give three freight bookings but
        // one convoy.
        canal->book(total_freight, weg_t::WAY_STAT_GOODS);
        if (leading) canal->book(1, weg_t::WAY_STAT_CONVOIS);
    }
}
