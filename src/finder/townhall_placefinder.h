// Finds a place for a town hall with the row or column for its road on one side: level,
// flat land of one height, where ownerless houses may give way. Tests each tile of a
// candidate area once.
#pragma once

#include "dataobj/ribi.h"
#include "finder/placefinder.h"

class townhall_placefinder_t : public placefinder_t {
public:
    // dir: the side of the area that takes the road (north 1, east 2, south 4, west 8).
    townhall_placefinder_t(karte_t* welt, ribi_t::ribi dir) : placefinder_t(welt, 0), dir(dir) {}
    // Tile pos + d: on the map, flat, in the climates and at the corner's height; a road tile
    // is plain land with at most a road on it and no stop, a building tile natural land or a
    // foundation; every object on it can go without a company.
    bool is_tile_ok(koord pos, koord d, climate_bits cl) const override;

    ribi_t::ribi dir;
};
