// Direction bits (ribi_t: the directions a way leads to) and tile ground shapes (slope_t).
// All tables are constant from program start and may be read from any thread.
#pragma once

#include "jortypes.h"

class koord;
class koord3d;

// Corner bits of a four-bit corner mask.
struct slope4_t {
    enum { corner_SW = 1, corner_SE = 2, corner_NE = 4, corner_NW = 8 };
};

// Ground shape: the heights of the four corners above the tile's base as base-3 digits
// (south-west x1, south-east x3, north-east x9, north-west x27), so 0..80. A slope is named
// after the side it falls towards.
class slope_t {
public:
    typedef sint8 type;
    enum _type {
        flat = 0,
        southwest = 1,
        southeast = 3,
        north = 4,
        northeast = 9,
        west = 12,
        northwest = 27,
        east = 28,
        south = 36,
        raised = 80,
    };
    enum _flags { doubles = 1, way_ns = 2, way_ew = 4, single = 8, all_up = 16 };

    // Per slope: the bits of _flags.
    static const uint8 flags[81];

    static bool is_single(type s) { return (flags[s] & single) != 0; }
    static bool is_all_up(type s) { return (flags[s] & all_up) != 0; }
    static bool is_way_ns(type s) { return (flags[s] & way_ns) != 0; }
    static bool is_way_ew(type s) { return (flags[s] & way_ew) != 0; }
    // A way may run in at least one direction on this slope.
    static bool is_way(type s) { return (flags[s] & (way_ns | way_ew)) != 0; }
    // Largest height step across the tile: 0 flat, 2 with a double-height corner, else 1.
    static int max_diff(type s) { return (flags[s] & doubles) + (s != 0 ? 1 : 0); }
    // Height of one corner above the lowest (0..2): the slope's base-3 digits in the order
    // south-west, south-east, north-east, north-west.
    static int corner_sw(type s) { return s % 3; }
    static int corner_se(type s) { return (s / 3) % 3; }
    static int corner_ne(type s) { return (s / 9) % 3; }
    static int corner_nw(type s) { return s / 27; }
    // The shape after turning the map a quarter clockwise.
    static type rotate90(type s) { return (type)((s % 3) * 27 + s / 3); }
    // For a single slope the one of equal steepness rising the other way; else flat.
    static type opposite(type s) {
        if (!is_single(s)) return flat;
        return (type)((flags[s] & doubles) ? 80 - s : 40 - s);
    }
    // The smallest per-corner difference high minus low (may be negative).
    static sint8 min_diff(type high, type low);
};

// Direction bits: north 1, east 2, south 4, west 8.
class ribi_t {
public:
    typedef uint8 ribi;
    enum _ribi {
        none = 0,
        north = 1,
        east = 2,
        northeast = 3,
        south = 4,
        northsouth = 5,
        southeast = 6,
        northsoutheast = 7,
        west = 8,
        northwest = 9,
        eastwest = 10,
        northeastwest = 11,
        southwest = 12,
        northsouthwest = 13,
        southeastwest = 14,
        all = 15
    };
    // Image directions.
    typedef uint8 dir;
    enum _dir {
        dir_invalid = 0,
        dir_south = 0,
        dir_west = 1,
        dir_southwest = 2,
        dir_southeast = 3,
        dir_north = 4,
        dir_east = 5,
        dir_northeast = 6,
        dir_northwest = 7
    };
    enum _flags { single = 1, straight_ns = 2, straight_ew = 4, bend = 8, twoway = 16, threeway = 32 };

    // Classification (_flags) of every direction set.
    static const uint8 flags[16];
    // Reverse of a way's directions.
    static const ribi backwards[16];
    // The straight line through a direction, or none.
    static const ribi doppelr[16];
    // Image direction of a direction set.
    static const dir dirs[16];
    static const ribi nsew[4];
    // A building layout 0..3 to the direction it faces.
    static const ribi layout_to_ribi[4];

    static bool is_single(ribi r) { return (flags[r] & single) != 0; }
    static bool is_straight(ribi r) { return (flags[r] & (straight_ns | straight_ew)) != 0; }
    static bool is_straight_ns(ribi r) { return (flags[r] & straight_ns) != 0; }
    static bool is_straight_ew(ribi r) { return (flags[r] & straight_ew) != 0; }
    static bool is_bend(ribi r) { return (flags[r] & bend) != 0; }
    static bool is_twoway(ribi r) { return (flags[r] & twoway) != 0; }
    static bool is_threeway(ribi r) { return (flags[r] & threeway) != 0; }

    static ribi doubles(ribi r) { return doppelr[r]; }
    static ribi backward(ribi r) { return backwards[r]; }
    static dir get_dir(ribi r) { return dirs[r]; }

    // A quarter turn clockwise (north to east).
    static ribi rotate90(ribi r) { return (ribi)(((r << 4 | r) >> 3) & 15); }
    // A quarter turn counter-clockwise (north to west).
    static ribi rotate90l(ribi r) { return (ribi)(((r << 4 | r) >> 1) & 15); }
    // An eighth turn clockwise: a single direction becomes the bend towards its clockwise
    // neighbour, a bend its clockwise single direction.
    static ribi rotate45(ribi r) { return is_single(r) ? (ribi)(r | rotate90(r)) : (ribi)(r & rotate90(r)); }
    static ribi rotate45l(ribi r) {
        return is_single(r) ? (ribi)(r | rotate90l(r)) : (ribi)(r & rotate90l(r));
    }
    // Every bit moved to the opposite side.
    static ribi reverse_single(ribi r) { return (ribi)(((r << 4 | r) >> 2) & 15); }
    // Whether the directions x and y cross at a right angle (looked up: the route searches ask
    // it at every step that turns).
    static bool is_perpendicular(ribi x, ribi y) { return (perpendicular_to[x & 15] >> (y & 15)) & 1; }

private:
    // Per direction x, bit y set where x and y cross at a right angle.
    static const uint16 perpendicular_to[16];
};

// Direction bits by the signs of a step (height ignored).
ribi_t::ribi ribi_typ_intern(sint16 dx, sint16 dy);
ribi_t::ribi ribi_type(const koord& dir);
ribi_t::ribi ribi_type(const koord3d& dir);
// The single direction in which a single or double slope rises, else none.
ribi_t::ribi ribi_type(slope_t::type slope);
// Direction bits from one position to another (koord or koord3d in any mix).
template <class A, class B>
ribi_t::ribi ribi_type(const A& from, const B& to) {
    return ribi_typ_intern((sint16)(to.x - from.x), (sint16)(to.y - from.y));
}

// The single slope rising towards a step along one axis; flat otherwise.
slope_t::type slope_type(const koord& dir);
// The single slope rising towards a single direction; flat otherwise.
slope_t::type slope_type(ribi_t::ribi r);
// 1 when slope rises once towards r, 2 when twice, else 0.
sint8 get_sloping_upwards(slope_t::type slope, ribi_t::ribi r);
