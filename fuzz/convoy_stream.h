// Shared by the convoy record fuzz target and its seed writer: the savegame versions tried and
// the small world a convoy record is read into.
#pragma once

#include "boden/boden.h"
#include "boden/wege/strasse.h"
#include "jorworld.h"
#include "stream_seed.h"

static const char* const convoy_versions[] = {"0.120.8.22", "0.112.3", "0.111.0", "0.99.16"};

// A flat 6 x 3 world with company 0.
inline void make_convoy_stream_world(karte_t& world) {
    world.init_tiles(6, 3);
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 6; x++) {
            grund_t* gr = new boden_t(koord3d(x, y, 0), slope_t::flat);
            world.access(koord(x, y))->kartenboden_setzen(gr, true);
        }
    world.init_new_player(0, player_t::HUMAN);
}
