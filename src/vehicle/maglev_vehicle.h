// A rail vehicle on maglev tracks: a rail_vehicle_t with its own way type, object type and schedule
// kind, so every rail rule looks at maglev tracks.
#pragma once

#include "dataobj/schedule.h"
#include "vehicle/rail_vehicle.h"

class maglev_vehicle_t : public rail_vehicle_t {
public:
    maglev_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player, convoi_t* cn)
        : rail_vehicle_t(pos, desc, player, cn) {}
    maglev_vehicle_t(loadsave_t* file, bool is_first, bool is_last)
        : rail_vehicle_t(file, is_first, is_last, maglev_wt) {}

    typ get_typ() const override { return maglev_vehicle; }
    waytype_t get_waytype() const override { return maglev_wt; }
    schedule_t* generate_new_schedule() const override { return new maglev_schedule_t(); }
};
