#include "vehicle/road_vehicle.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorworld.h"

road_vehicle_t::road_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    cnv = cn;
}

bool road_vehicle_t::check_next_tile(const grund_t* bd) const {
    const weg_t* str = bd->get_weg(road_wt);
    if (!str || str->get_max_speed() == 0) return false;
    return !needs_electrification() || str->is_electrified();
}

int road_vehicle_t::get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) {
    if (!w) return 65535;
    int cost = 1;
    const sint32 way_speed = w->get_max_speed();
    if (max_speed > way_speed && max_speed > 0) cost = 4 - 3 * way_speed / max_speed;
    // A month shorter than the standard one would shift by a negative amount: count from 0.
    const sint32 bits = welt ? welt->get_settings().get_bits_per_month() : 18;
    const sint32 busy = bits > 16 ? 2 << (bits - 16) : 2;
    if (w->get_statistics(1, weg_t::WAY_STAT_CONVOIS) > busy) cost += 1;
    const slope_t::type slope = gr->get_weg_hang();
    if (slope != slope_t::flat) cost += 15 * get_sloping_upwards(slope, from);
    return cost;
}
