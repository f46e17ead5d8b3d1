// Finds a place for a monument with a border of one tile for its roads: flat plain land,
// natural inside, roads or nothing on the border. Tests each tile of a candidate area once.
#pragma once

#include "finder/placefinder.h"

class monument_placefinder_t : public placefinder_t {
public:
    monument_placefinder_t(karte_t* welt, sint16 max_radius) : placefinder_t(welt, max_radius) {}
    // Tile pos + d: on the map, in the climates, flat plain land; on the border ways only when
    // one is a road, inside natural; every object removable without a company.
    bool is_tile_ok(koord pos, koord d, climate_bits cl) const override;
};
