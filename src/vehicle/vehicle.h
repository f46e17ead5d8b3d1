// A vehicle of a convoy: a moving map object that belongs to its convoy, not to its tile.
// Only the base so far; the way kinds of vehicles derive from it.
#pragma once

#include "vehicle/jorvehicle.h"

class vehicle_t : public vehicle_base_t {
public:
    using vehicle_base_t::vehicle_base_t;

    // Each kind drives on its own way type.
    waytype_t get_waytype() const override = 0;
};
