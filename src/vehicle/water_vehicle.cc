#include "vehicle/water_vehicle.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"

water_vehicle_t::water_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
    : vehicle_t(pos, desc, player) {
    cnv = cn;
}

bool water_vehicle_t::check_next_tile(const grund_t* bd) const {
    if (bd->is_water()) return true;
    const weg_t* canal = bd->get_weg(water_wt);
    return canal && canal->get_max_speed() != 0;
}
