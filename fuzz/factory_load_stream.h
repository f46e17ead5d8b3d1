// Shared by the factory-record fuzz target and its seed writer: the demo pak set read once, the
// small world a record is read into (flat, with a town and the demo factories standing), and the
// savegame versions fuzzed.
#pragma once

#include <string>

#include "bauer/fabrikbauer.h"
#include "boden/boden.h"
#include "descriptor/reader/obj_reader.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jorworld.h"

// The versions of the record's branches: current, the last without the factor, the last with
// the old slot fields, and the oldest with the production correction.
static const char* const factory_record_versions[] = {"0.120.8.22", "0.120.0", "0.110.4", "0.86.0"};

// Reads the demo pak set the build draws; false when it is missing.
inline bool load_factory_demo_set() {
    // The demo theme's interface skins first, as the program reads them (the set's check wants them).
    obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak");
    return obj_reader_t::load(JOR_BUILD_DIR "/pak/", "Loading the demo set") &&
           obj_reader_t::finish_loading();
}

// The demo factories placed in the fuzz world, at these origins.
static const char* const factory_record_kinds[] = {"Kohlebergwerk", "Coal Power Plant", "Holzfarm",
                                                   "Moebelfabrik"};
static const koord factory_record_places[] = {koord(1, 1), koord(8, 1), koord(1, 8), koord(8, 8)};

// Makes world a flat 16 x 16 map with a town and the demo factories built and linked.
inline void make_factory_record_world(karte_t& world) {
    world.init_tiles(16, 16);
    for (sint16 y = 0; y < 16; y++)
        for (sint16 x = 0; x < 16; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    factory_builder_t::new_world();
    world.add_city(new stadt_t(koord(13, 13), "Fuzz"));
    for (int i = 0; i < 4; i++) {
        const factory_desc_t* d = factory_builder_t::get_desc(factory_record_kinds[i]);
        if (!d) continue;
        fabrik_t* f = new fabrik_t(koord3d(factory_record_places[i], 0), world.get_public_player(), d, -1);
        f->build(0, true, false);
        world.add_fab(f);
    }
    fabrik_t* mine = fabrik_t::get_fab(factory_record_places[0]);
    if (mine) mine->add_lieferziel(factory_record_places[1]);
}
