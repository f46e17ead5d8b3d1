// A rail vehicle on maglev tracks: a rail_vehicle_t with its own way type and object type, so every
// rail rule looks at maglev tracks.
#pragma once

#include "vehicle/rail_vehicle.h"

class maglev_vehicle_t : public rail_vehicle_t {
public:
    using rail_vehicle_t::rail_vehicle_t;

    typ get_typ() const override { return maglev_vehicle; }
    waytype_t get_waytype() const override { return maglev_wt; }
};
