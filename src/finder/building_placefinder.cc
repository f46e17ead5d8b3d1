/*
 * Hands the whole rectangle to the world's square_is_free, without calling is_tile_ok.
 */
#include "finder/building_placefinder.h"

#include "jorworld.h"

bool building_placefinder_t::is_area_ok(koord pos, sint16 w_, sint16 h_, climate_bits cl) const {
    return welt->square_is_free(pos, w_, h_, nullptr, cl);
}
