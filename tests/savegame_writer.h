// Test helper: writes whole savegames in the layouts of old versions, which the program itself
// no longer writes (grid heights in sixteenths, separate slopes, signal blocks, the year counted
// from the start year, line management in the world record).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dataobj/koord.h"
#include "dataobj/loadsave.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace savegame_writer {

struct old_game_t {
    // The year as the file stores it (before 86006 it counts from the start year).
    sint32 year = 1950;
    sint32 month = 4;
    // Raw grid values; empty writes the world's own grid in the version's form.
    std::vector<sint32> raw_grid;
    // Writes the signal block list of versions before 0.89.0; unset writes an empty list.
    std::function<void(loadsave_t&)> blocks;
    // Up to 0.88.2 the world record holds the first company's lines; unset writes none.
    jorlinemgmt_t* lines = nullptr;
};

// Writes world as a savegame of version (below 0.101.0); false when the file cannot be written.
inline bool write(const std::string& path, const char* version, karte_t& world, const old_game_t& game) {
    loadsave_t f;
    if (!f.wr_open(path.c_str(), loadsave_t::binary, "pak/", version)) return false;
    const uint32 v = f.get_version_int();
    const koord size = world.get_size();
    settings_t& s = world.get_settings();
    const sint32 cities = s.get_city_count();
    const sint16 groundwater = s.get_groundwater();
    s.set_city_count(0);
    // Up to 0.99.4 the groundwater is stored in sixteenths like the grid.
    if (v <= 99004) s.set_groundwater((sint16)(groundwater * 16));
    s.rdwr(&f);
    s.set_groundwater(groundwater);
    s.set_city_count(cities);
    uint32 ticks = world.get_ticks();
    sint32 month = game.month, year = game.year;
    f.rdwr_long(ticks);
    f.rdwr_long(month);
    f.rdwr_long(year);
    if (v <= 88999) {
        if (game.blocks) {
            game.blocks(f);
        } else {
            sint32 blocks = 0;
            f.rdwr_long(blocks);
        }
    }
    for (sint16 y = 0; y < size.y; y++)
        for (sint16 x = 0; x < size.x; x++) world.access(koord(x, y))->rdwr(&f, koord(x, y));
    if (v <= 102001) {
        sint32 i = 0;
        for (sint16 y = 0; y <= size.y; y++) {
            for (sint16 x = 0; x <= size.x; x++, i++) {
                const sint8 h = world.lookup_hgt(koord(x, y));
                if (v <= 99004) {
                    sint32 raw = i < (sint32)game.raw_grid.size() ? game.raw_grid[i] : h * 16;
                    f.rdwr_long(raw);
                } else {
                    sint8 b = h;
                    f.rdwr_byte(b);
                }
            }
        }
    }
    if (v <= 88008) {
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = 0; x < size.x; x++) {
                const grund_t* gr = world.lookup_kartenboden(x, y);
                const int slope = gr ? gr->get_grund_hang() : 0;
                sint8 bits = (sint8)((slope % 3 ? 1 : 0) | (slope / 3 % 3 ? 2 : 0) | (slope / 9 % 3 ? 4 : 0) |
                                     (slope / 27 % 3 ? 8 : 0));
                f.rdwr_byte(bits);
            }
        }
    }
    sint32 factories = 0;
    f.rdwr_long(factories);
    if (v >= 82004 && v <= 88002) {
        jorlinemgmt_t none;
        (game.lines ? game.lines : &none)->rdwr(&f, world.get_player(0));
    }
    if (v > 99007) {
        sint32 stops = 0;
        f.rdwr_long(stops);
    }
    f.wr_obj_id("Ende Convois");
    for (uint8 i = 0; i < 8; i++) {
        if (player_t* p = world.get_player(i)) {
            p->rdwr(&f);
        } else {
            player_t stand_in(i);
            stand_in.rdwr(&f);
        }
    }
    sint32 view_x = 3, view_y = 2;
    f.rdwr_long(view_x);
    f.rdwr_long(view_y);
    if (v > 99017) {
        sint64 zero = 0;
        for (int i = 0; i < 2 * 12 * karte_t::MAX_WORLD_COST; i++) f.rdwr_longlong(zero);
        world.get_scenario()->rdwr(&f);
    }
    uint8 active = 0;
    f.rdwr_byte(active);
    return f.close() == nullptr;
}

} // namespace savegame_writer
