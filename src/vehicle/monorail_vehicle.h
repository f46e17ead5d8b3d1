// A rail vehicle on monorails: a rail_vehicle_t with its own way type and object type, so every
// rail rule looks at monorails.
#pragma once

#include "vehicle/rail_vehicle.h"

class monorail_vehicle_t : public rail_vehicle_t {
public:
    using rail_vehicle_t::rail_vehicle_t;

    typ get_typ() const override { return monorail_vehicle; }
    waytype_t get_waytype() const override { return monorail_wt; }
};
