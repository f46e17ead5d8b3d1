// A vehicle of a ship convoy: sails on water and on canals and keeps no reservations; the only
// thing it waits for is a canal crossing closed to it. Every test here is constant time.
#pragma once

#include "vehicle/vehicle.h"

class schedule_t;

class water_vehicle_t : public vehicle_t {
public:
    water_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn);
    // Reads the vehicle from its convoy's record; a missing descriptor is replaced by the best
    // matching ship that may follow the last one loaded (none found: left without).
    water_vehicle_t(loadsave_t* file, bool is_first, bool is_last);

    typ get_typ() const override { return water_vehicle; }
    waytype_t get_waytype() const override { return water_wt; }

    // Books the cargo on a canal; the leading vehicle also counts one convoy there.
    void enter_tile(grund_t* gr) override;
    // 1 straight and 2 turning on flat water, 16 and 32 on a sloped way.
    void calc_friction(const grund_t* gr) override;

    using vehicle_t::check_next_tile;
    // Water, or a canal with a speed above 0.
    bool check_next_tile(const grund_t* bd) const override;

    using vehicle_t::can_enter_tile;
    // Other ships are no obstacle; a canal crossing closed to ships stops the convoy (speed 0);
    // a ground full of objects (252 or more) is refused.
    bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count) override;

    // A new empty ship schedule.
    schedule_t* generate_new_schedule() const;

    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    // Ship routes are searched to a position, never to the nearest target.
    bool is_target(const grund_t*, const grund_t*) override { return false; }

    // The descriptor the last loaded ship had or got; forgotten at each convoy's first.
    static inline const vehicle_desc_t* last_loaded_desc = nullptr;
};
