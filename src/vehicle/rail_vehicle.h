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

    // ---- coupling with a train loading ahead (rail_vehicle_couple.cc)
    // Looks along route from start_index, over tiles free or held by this convoy and never past
    // a signal, for a partner to couple with; on success reserves the tiles up to it and gives
    // the route index and the step within that tile where this train stops behind it.
    bool can_couple(const route_t* route, uint16 start_index, uint16& coupling_index, uint8& coupling_steps);
    // Target test of a search with coupling: gr (reached from prev_gr) is a tile of target_halt
    // holding a partner with room behind it on the platform for this whole chain.
    bool is_coupling_target(const grund_t* gr, const grund_t* prev_gr, sint16& coupling_steps) override;
    // The vehicle on gr this convoy may couple with, in out; false when gr's rail vehicles end
    // the search (one of them neither loading nor a partner of this convoy's schedule).
    bool find_coupling_partner(const grund_t* gr, const vehicle_t*& out) const;
    // The stop whose platform a platform or coupling search aims at; unbound when none.
    halthandle_t get_target_halt() const { return target_halt; }
    void set_target_halt(halthandle_t h) { target_halt = h; }

protected:
    halthandle_t target_halt;
};
