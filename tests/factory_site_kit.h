// Test kit for placing factories on generated maps: the first site, in row order, where a
// factory of a kind fits with a free ring around it. Scans the map: setup only.
#pragma once

#include <functional>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "jorworld.h"

// The first site (rows from the top, then columns), at least border squares from every edge,
// that accept takes and where a factory of kind d fits with a clear ring of one square around
// it, so that a road can pass beside it; invalid when none.
inline koord3d first_factory_site(karte_t& world, const factory_desc_t* d, sint16 border,
                                  const std::function<bool(koord)>& accept) {
    const koord size = d->get_building()->get_size();
    for (sint16 y = border; y + size.y + border < world.get_size().y; y++) {
        for (sint16 x = border; x + size.x + border < world.get_size().x; x++) {
            const koord k(x, y);
            if (!accept(k)) continue;
            if (!factory_builder_t::check_construction_site(k - koord(1, 1), size + koord(2, 2),
                                                            d->get_placement(), true, ALL_CLIMATES)) {
                continue;
            }
            return world.lookup_kartenboden(k)->get_pos();
        }
    }
    return koord3d::invalid;
}
