// Shared by the factory-set fuzz target and its seed writer: the small world the records are
// read into, with factories standing at known places.
#pragma once

#include "boden/boden.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

// The positions of the factories of the fuzz world (a factory record names one of them).
static const koord factory_set_places[] = {koord(1, 1), koord(3, 2), koord(0, 3)};

// Makes world a flat 4 x 4 map with a one-tile factory (and its building) at every place.
inline void make_factory_set_world(karte_t& world) {
    world.init_tiles(4, 4);
    for (sint16 y = 0; y < 4; y++)
        for (sint16 x = 0; x < 4; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    for (koord k : factory_set_places) {
        fabrik_t* f = new fabrik_t(nullptr);
        f->set_area(koord3d(k, 0), koord(1, 1));
        // A factory is found by the building on its square: a bare one bound to it stands there.
        gebaeude_t* gb = new gebaeude_t(koord3d(k, 0), nullptr, nullptr);
        gb->set_fab(f);
        world.lookup_kartenboden(k)->obj_add(gb);
        world.add_fab(f);
    }
}
