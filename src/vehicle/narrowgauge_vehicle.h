// A rail vehicle on narrow-gauge tracks: a rail_vehicle_t with its own way type and object type, so every
// rail rule looks at narrow-gauge tracks.
#pragma once

#include "vehicle/rail_vehicle.h"

class narrowgauge_vehicle_t : public rail_vehicle_t {
public:
    using rail_vehicle_t::rail_vehicle_t;

    typ get_typ() const override { return narrowgauge_vehicle; }
    waytype_t get_waytype() const override { return narrowgauge_wt; }
};
