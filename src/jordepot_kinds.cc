/*
 * Reads each kind's convoy length limit from the world's settings, or falls back to a fixed number
 * while no world exists. The tram, monorail, maglev and narrow gauge depots share the rail limit
 * by inheritance.
 */
#include "jordepot_kinds.h"

#include "dataobj/settings.h"
#include "jorworld.h"

namespace {
// Null without a world, so each caller must test the result before use.
const settings_t* world_settings() {
    return karte_t::world ? &karte_t::world->get_settings() : nullptr;
}
} // namespace

unsigned bahndepot_t::get_max_convoi_length() const {
    const settings_t* s = world_settings();
    return s ? s->get_max_rail_convoi_length() : 24;
}

unsigned strassendepot_t::get_max_convoi_length() const {
    const settings_t* s = world_settings();
    return s ? s->get_max_road_convoi_length() : 4;
}

unsigned schiffdepot_t::get_max_convoi_length() const {
    const settings_t* s = world_settings();
    return s ? s->get_max_ship_convoi_length() : 4;
}

unsigned airdepot_t::get_max_convoi_length() const {
    const settings_t* s = world_settings();
    return s ? s->get_max_air_convoi_length() : 1;
}
