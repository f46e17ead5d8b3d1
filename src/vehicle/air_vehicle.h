// A vehicle of an aircraft convoy: taxis on air ways, takes off from and lands on runways and
// flies over any tile. So far construction, the flight state and what the route searches ask;
// flying, runway reservation and stop positions come with driving.
#pragma once

#include <limits>

#include "vehicle/vehicle.h"

class air_vehicle_t : public vehicle_t {
public:
    enum flight_state : uint8 {
        taxiing = 0,
        departing = 1,
        flying = 2,
        landing = 3,
        looking_for_parking = 4,
        circling = 5,
        taxiing_to_halt = 6
    };

    air_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);

    typ get_typ() const override { return air_vehicle; }
    waytype_t get_waytype() const override { return air_wt; }
    bool is_flying() const override { return state == flying || state == circling; }

    using vehicle_t::check_next_tile;
    // On the ground an air way with a speed above 0; in the air any tile.
    bool check_next_tile(const grund_t* bd) const override;
    // The directions the state allows: the air way's on the ground, all in the air.
    ribi_t::ribi get_ribi(const grund_t* gr) const override;
    // Flying: runways free, taxiways dear; taxiing: runways dearer per waiting convoy.
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override;
    // A runway end that faces approach_dir.
    bool is_target(const grund_t* gr, const grund_t* prev_gr) override;

    flight_state get_flight_state() const { return state; }
    void set_flight_state(flight_state s) { state = s; }

    // The directions the runway-end test looks for.
    ribi_t::ribi approach_dir = ribi_t::none;
    koord3d search_start;
    koord3d search_end;
    sint16 flying_height = 0;
    sint16 target_height = 0;
    // Route indices of the stop search, touch-down and take-off; the largest sint32 when unset.
    uint32 search_for_stop = std::numeric_limits<sint32>::max();
    uint32 touchdown = std::numeric_limits<sint32>::max();
    uint32 takeoff = std::numeric_limits<sint32>::max();

private:
    flight_state state = taxiing;
};
