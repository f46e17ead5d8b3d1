// A vehicle of a ship convoy: sails on water and on canals and keeps no reservations. So far
// construction and what the route searches ask.
#pragma once

#include "vehicle/vehicle.h"

class water_vehicle_t : public vehicle_t {
public:
    water_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);

    typ get_typ() const override { return water_vehicle; }
    waytype_t get_waytype() const override { return water_wt; }

    using vehicle_t::check_next_tile;
    // Water, or a canal with a speed above 0.
    bool check_next_tile(const grund_t* bd) const override;
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    // Ship routes are searched to a position, never to the nearest target.
    bool is_target(const grund_t*, const grund_t*) override { return false; }
};
