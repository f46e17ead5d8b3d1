// What the ground images need to know of a world: water heights, snow line and climates.
// The world implements it; calls are cheap lookups made while ground images are computed.
#pragma once

#include "dataobj/koord.h"
#include "jortypes.h"

class ground_world_t {
public:
    virtual ~ground_world_t() = default;
    // The water height of a tile; the groundwater height outside the map.
    virtual sint8 get_water_hgt(koord pos) const = 0;
    // The height from which ground is snow-covered.
    virtual sint16 get_snowline() const = 0;
    // The climate number of a tile (0 water .. 7 arctic); never arctic outside the map.
    virtual uint8 get_climate(koord pos) const = 0;
};
