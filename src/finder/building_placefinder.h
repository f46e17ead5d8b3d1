// A place finder whose area test asks for free building land of one height and the wanted
// climates; subclasses add their own conditions after it.
#pragma once

#include "finder/placefinder.h"

class building_placefinder_t : public placefinder_t {
public:
    building_placefinder_t(karte_t* welt, sint16 max_radius) : placefinder_t(welt, max_radius) {}
    bool is_area_ok(koord pos, sint16 w, sint16 h, climate_bits cl) const override;
};
