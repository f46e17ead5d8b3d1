// A vehicle of a rail convoy: trains on track and trams on track in roads; the monorail, maglev
// and narrow-gauge vehicles derive from it with their own way type. So far construction and
// what the route searches ask; block reservation, signals and coupling come with driving.
#pragma once

#include "vehicle/vehicle.h"

class rail_vehicle_t : public vehicle_t {
public:
    rail_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);

    typ get_typ() const override { return rail_vehicle; }
    waytype_t get_waytype() const override { return track_wt; }

    using vehicle_t::check_next_tile;
    // A track of the vehicle's way type with a speed above 0, electrified for electric trains.
    bool check_next_tile(const grund_t* bd) const override;
    // 1 on a track at least as fast as max_speed, up to 4 on slower ones; climbs cost more;
    // no track 999.
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override;
    uint32 get_cost_upslope() const override { return 25; }
    // Free platforms are searched only from choose signals, so none yet.
    bool is_target(const grund_t*, const grund_t*) override { return false; }
};
