// A vehicle of a road convoy (buses, lorries). So far construction and what the route searches
// ask of it; lanes, reservations and the road rules come with driving.
#pragma once

#include "vehicle/vehicle.h"

class road_vehicle_t : public vehicle_t {
public:
    road_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);

    typ get_typ() const override { return road_vehicle; }
    waytype_t get_waytype() const override { return road_wt; }

    using vehicle_t::check_next_tile;
    // A road with a speed above 0, electrified for electric vehicles.
    bool check_next_tile(const grund_t* bd) const override;
    // 1 on a road at least as fast as max_speed, up to 4 on slower ones; busy roads and
    // climbs cost more; no road 65535.
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override;
    uint32 get_cost_upslope() const override { return 15; }
    // Only the search for a free place in a target stop has targets, so none yet.
    bool is_target(const grund_t*, const grund_t*) override { return false; }
};
