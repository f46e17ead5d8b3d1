// Test helper: lays out a map from text rows, one cell per square separated by blanks. A cell
// is a height digit and a shape: '.' flat land, 'N' 'E' 'S' 'W' a single slope rising
// towards that side, 'n' 'e' 's' 'w' a double one, '~' water at that height. Row 0 is north.
#pragma once

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/koord.h"
#include "dataobj/ribi.h"
#include "jorplan.h"
#include "jorworld.h"

namespace ascii_terrain {

inline slope_t::type shape_slope(char c) {
    switch (c) {
    case 'N':
        return slope_type(koord(0, -1));
    case 'S':
        return slope_type(koord(0, 1));
    case 'E':
        return slope_type(koord(1, 0));
    case 'W':
        return slope_type(koord(-1, 0));
    case 'n':
        return (slope_t::type)(2 * slope_type(koord(0, -1)));
    case 's':
        return (slope_t::type)(2 * slope_type(koord(0, 1)));
    case 'e':
        return (slope_t::type)(2 * slope_type(koord(1, 0)));
    case 'w':
        return (slope_t::type)(2 * slope_type(koord(-1, 0)));
    default:
        return slope_t::flat;
    }
}

// Replaces the world's squares by the rows; grid corners take the heights of the squares
// around them (the later square wins where the rows disagree).
inline void lay_out(karte_t& world, const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const std::string& r : rows) {
        std::istringstream in(r);
        std::vector<std::string> row;
        for (std::string c; in >> c;) row.push_back(c);
        cells.push_back(row);
    }
    const sint16 h = (sint16)cells.size();
    const sint16 w = (sint16)cells[0].size();
    world.init_tiles(w, h);
    for (sint16 y = 0; y < h; y++) {
        ASSERT_EQ((sint16)cells[y].size(), w) << "row " << y;
        for (sint16 x = 0; x < w; x++) {
            const std::string& c = cells[y][x];
            const sint8 z = (sint8)(c[0] - '0');
            const char shape = c.size() > 1 ? c[1] : '.';
            const koord k(x, y);
            grund_t* gr = nullptr;
            if (shape == '~') {
                world.set_water_hgt(k, z);
                gr = new wasser_t(koord3d(k, z));
            } else {
                world.set_water_hgt(k, (sint8)(world.get_groundwater() - 4));
                gr = new boden_t(koord3d(k, z), shape_slope(shape));
            }
            const slope_t::type s = gr->get_grund_hang();
            world.set_grid_hgt(koord(x, (sint16)(y + 1)), (sint8)(z + slope_t::corner_sw(s)));
            world.set_grid_hgt(koord((sint16)(x + 1), (sint16)(y + 1)), (sint8)(z + slope_t::corner_se(s)));
            world.set_grid_hgt(koord((sint16)(x + 1), y), (sint8)(z + slope_t::corner_ne(s)));
            world.set_grid_hgt(k, (sint8)(z + slope_t::corner_nw(s)));
            world.access(k)->kartenboden_setzen(gr, true);
        }
    }
}

} // namespace ascii_terrain
