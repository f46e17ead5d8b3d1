// A small flat world with a fixed snow line for the scenery objects, and a savegame round trip
// of one object record in a temp file (binary or XML).
#pragma once

#include <functional>
#include <gtest/gtest.h>

#include "../test_objects.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "jorworld.h"

class map_obj_test : public ::testing::Test {
protected:
    static constexpr sint16 SIZE = 8;
    static constexpr sint16 SNOWLINE = 10;
    karte_t world;

    void SetUp() override {
        world.init_tiles(SIZE, SIZE);
        // Land at height 0 with the water down at the groundwater.
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                world.set_water_hgt(koord(x, y), world.get_groundwater());
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        // Arctic border and winter snow line meet, so the snow line stays put all year.
        world.get_settings().set_climate_border(arctic_climate, SNOWLINE - 1);
        world.get_settings().set_winter_snowline(SNOWLINE);
        set_month(1950, 0);
    }
    // Sets the calendar to month (0..11) of year with its season and snow line.
    void set_month(sint32 year, sint32 month) {
        world.set_date(year, month, 0);
        world.recalc_season_snowline(false);
    }
    grund_t* ground(sint16 x, sint16 y) { return world.lookup_kartenboden(koord(x, y)); }
    // A ground at height z on square (x, y) replacing the surface.
    grund_t* set_ground(sint16 x, sint16 y, sint8 z, slope_t::type slope = slope_t::flat) {
        world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, z), slope), true);
        return ground(x, y);
    }

    // Writes with write, reads back with read; false when the stream reports an error.
    static bool round_trip(loadsave_t::mode_t mode, const char* version,
                           const std::function<void(loadsave_t*)>& write,
                           const std::function<void(loadsave_t*)>& read) {
        return save_round_trip("obj", mode, version, write, read);
    }
};
