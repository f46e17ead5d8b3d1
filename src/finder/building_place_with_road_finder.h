// Finds a place for a city attraction: free building land touching a road, and in a big city
// one that keeps its distance from other sights and town centres. The distance test walks the
// world's attraction and city lists once per candidate area.
#pragma once

#include "finder/building_placefinder.h"

class building_place_with_road_finder : public building_placefinder_t {
public:
    building_place_with_road_finder(karte_t* welt, sint16 max_radius, bool big_city)
        : building_placefinder_t(welt, max_radius), big_city(big_city) {}
    // Free land with a road on the ring of tiles around it, no power line on it and no ground
    // one step above; in a big city no special building on the ring and enough distance from
    // attractions and town halls.
    bool is_area_ok(koord pos, sint16 w, sint16 h, climate_bits cl) const override;

    bool big_city;
};
