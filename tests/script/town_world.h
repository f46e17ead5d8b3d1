// Test and benchmark helper: the generated world a scripted company starts in – towns and
// factories on a map without trees, attractions, timeline or roads between the towns.
#pragma once

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace town_world {

// Generates into world a size x size map of towns and factories, map number and random seed
// seed, a month of 2^16 ms. Leaves env_t::intercity_road_length at 1 (no road between the
// towns): the caller puts it back.
inline void make(karte_t& world, sint16 size, sint32 towns, sint32 factories, uint32 seed) {
    settings_t s;
    s.set_default_climates();
    s.set_size_x(size);
    s.set_size_y(size);
    s.set_map_number(seed);
    s.set_city_count(towns);
    s.set_factory_count(factories);
    s.set_tourist_attractions(0);
    s.set_no_trees(true);
    s.set_use_timeline(0);
    s.set_bits_per_month(16);
    env_t::intercity_road_length = 1;
    setjorrand(seed, 0xFFFFFFFFu);
    world.init(&s, nullptr);
}

} // namespace town_world
