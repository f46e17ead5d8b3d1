#include "vehicle/rail_vehicle.h"

#include "boden/grund.h"
#include "boden/wege/schiene.h"

rail_vehicle_t::rail_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    cnv = cn;
}

bool rail_vehicle_t::check_next_tile(const grund_t* bd) const {
    const schiene_t* sch = dynamic_cast<const schiene_t*>(bd->get_weg(get_waytype()));
    if (!sch || sch->get_max_speed() == 0) return false;
    return !needs_electrification() || sch->is_electrified();
}

int rail_vehicle_t::get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) {
    if (!w) return 999;
    const sint32 way_speed = w->get_max_speed();
    int cost = way_speed >= max_speed || max_speed <= 0 ? 1 : 4 - (3 * way_speed) / max_speed;
    const slope_t::type slope = gr->get_weg_hang();
    if (slope != slope_t::flat) cost += 25 * get_sloping_upwards(slope, from);
    return cost;
}
