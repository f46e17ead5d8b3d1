/*
 * Classifies direction sets and ground slopes by table and converts between steps, direction bits
 * and slopes. The slope flags are computed at compile time from the corner heights; the direction
 * tables are indexed by the four direction bits, so their entries must stay in numeric order. A
 * slope is named after the side it falls towards, so the conversions pair direction north with
 * slope south, and get_sloping_upwards builds on that pairing.
 */
#include "dataobj/ribi.h"

#include <initializer_list>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"

namespace {

// Wraps the array because a function cannot return a bare one.
struct slope_flag_table {
    uint8 v[81];
};

constexpr slope_flag_table make_slope_flags() {
    slope_flag_table t{};
    for (int s = 0; s < 81; s++) {
        // Slope 36 has the corners 0, 0, 1, 1 in this order: both southern corners are equal and
        // both northern ones, which gives way_ns and single. Slope 72 (0, 0, 2, 2) gets doubles as
        // well.
        const int sw = s % 3, se = (s / 3) % 3, ne = (s / 9) % 3, nw = (s / 27) % 3;
        int hi = sw, lo = sw;
        for (int c : {se, ne, nw}) {
            if (c > hi) hi = c;
            if (c < lo) lo = c;
        }
        const bool all_equal = hi == lo;
        uint8 f = 0;
        if (hi == 2 && !all_equal) f |= slope_t::doubles;
        if (sw == se && ne == nw) f |= slope_t::way_ns;
        if (sw == nw && se == ne) f |= slope_t::way_ew;
        // Ground with four equal corners passes both way tests but does not slope, so it is not
        // single. On other shapes at most one of the two way bits can be set.
        if ((f & (slope_t::way_ns | slope_t::way_ew)) && !all_equal) f |= slope_t::single;
        if (lo >= 1) f |= slope_t::all_up;
        t.v[s] = f;
    }
    // For 33 (corners 0, 2, 0, 1) and 34 (1, 2, 0, 1) the loop has set doubles; clearing them has
    // to come after it.
    t.v[33] = 0;
    t.v[34] = 0;
    return t;
}

constexpr slope_flag_table slope_flags = make_slope_flags();

} // namespace

// The entries are constant expressions, so the table is filled before any dynamic initialiser
// could read it.
const uint8 slope_t::flags[81] = {
#define F(i) slope_flags.v[i]
    F(0),  F(1),  F(2),  F(3),  F(4),  F(5),  F(6),  F(7),  F(8),  F(9),  F(10), F(11), F(12), F(13),
    F(14), F(15), F(16), F(17), F(18), F(19), F(20), F(21), F(22), F(23), F(24), F(25), F(26), F(27),
    F(28), F(29), F(30), F(31), F(32), F(33), F(34), F(35), F(36), F(37), F(38), F(39), F(40), F(41),
    F(42), F(43), F(44), F(45), F(46), F(47), F(48), F(49), F(50), F(51), F(52), F(53), F(54), F(55),
    F(56), F(57), F(58), F(59), F(60), F(61), F(62), F(63), F(64), F(65), F(66), F(67), F(68), F(69),
    F(70), F(71), F(72), F(73), F(74), F(75), F(76), F(77), F(78), F(79), F(80),
#undef F
};

sint8 slope_t::min_diff(type high, type low) {
    // No two corner digits differ by more than 2, so this start never hides a smaller difference.
    // For high 36 and low 4 the differences are -1, -1, 1, 1 and the answer is -1.
    int result = 2;
    for (int place = 1; place <= 27; place *= 3) {
        const int d = (high / place) % 3 - (low / place) % 3;
        if (d < result) result = d;
    }
    return (sint8)result;
}

// A single direction also carries the straight bit of its axis, so is_straight accepts a dead end
// too.
const uint8 ribi_t::flags[16] = {
    0,                    // none
    single | straight_ns, // north
    single | straight_ew, // east
    bend | twoway,        // northeast
    single | straight_ns, // south
    straight_ns | twoway, // northsouth
    bend | twoway,        // southeast
    threeway,             // northsoutheast
    single | straight_ew, // west
    bend | twoway,        // northwest
    straight_ew | twoway, // eastwest
    threeway,             // northeastwest
    bend | twoway,        // southwest
    threeway,             // northsouthwest
    threeway,             // southeastwest
    threeway,             // all
};

// Singles and bends turn to the opposite side and straights stay as they are. Three-way sets give
// the one direction they lack (northsoutheast gives west), unlike reverse_single, which would give
// northsouthwest.
const ribi_t::ribi ribi_t::backwards[16] = {all,       south, west,  southwest, north,    northsouth,
                                            northwest, west,  east,  southeast, eastwest, south,
                                            northeast, east,  north, none};

const ribi_t::ribi ribi_t::doppelr[16] = {none, northsouth, eastwest, none, northsouth, northsouth,
                                          none, none,       eastwest, none, eastwest,   none,
                                          none, none,       none,     none};

// dir_invalid and dir_south are both 0, so a caller cannot tell a straight or a junction from
// south by the result.
const ribi_t::dir ribi_t::dirs[16] = {dir_invalid,   dir_north,     dir_east,      dir_northeast,
                                      dir_south,     dir_invalid,   dir_southeast, dir_invalid,
                                      dir_west,      dir_northwest, dir_invalid,   dir_invalid,
                                      dir_southwest, dir_invalid,   dir_invalid,   dir_invalid};

const ribi_t::ribi ribi_t::nsew[4] = {north, south, east, west};

// Each further layout is a quarter turn counter-clockwise.
const ribi_t::ribi ribi_t::layout_to_ribi[4] = {south, east, north, west};

// A single or straight x crosses y where their doubled directions cover all four; a curve or
// more crosses the other curves whose bits differ from its own by a multiple of three.
const uint16 ribi_t::perpendicular_to[16] = {0x9248, 0x0504, 0x0032, 0x9241, 0x0504, 0x0504, 0x9209, 0x2412,
                                             0x0032, 0x9049, 0x0032, 0x4124, 0x8249, 0x0492, 0x0924, 0x1249};

// Only the signs count, not the distances: (3, -1) gives northeast and (0, 0) gives none.
ribi_t::ribi ribi_typ_intern(sint16 dx, sint16 dy) {
    ribi_t::ribi r = ribi_t::none;
    if (dx < 0) {
        r |= ribi_t::west;
    } else if (dx > 0) {
        r |= ribi_t::east;
    }
    if (dy < 0) {
        r |= ribi_t::north;
    } else if (dy > 0) {
        r |= ribi_t::south;
    }
    return r;
}

ribi_t::ribi ribi_type(const koord& dir) {
    return ribi_typ_intern(dir.x, dir.y);
}

ribi_t::ribi ribi_type(const koord3d& dir) {
    return ribi_typ_intern(dir.x, dir.y);
}

// Each pair is a single slope and its double, twice the value: 4 raises both southern corners by
// 1, 8 by 2. A slope whose low side is itself raised, such as 44, gives none.
ribi_t::ribi ribi_type(slope_t::type slope) {
    switch (slope) {
    case 4:
    case 8:
        return ribi_t::south;
    case 12:
    case 24:
        return ribi_t::east;
    case 28:
    case 56:
        return ribi_t::west;
    case 36:
    case 72:
        return ribi_t::north;
    default:
        return ribi_t::none;
    }
}

slope_t::type slope_type(const koord& dir) {
    // y grows towards the south, so a negative y is a step north and needs the slope that falls
    // south. Diagonal steps end as flat.
    if (dir.x == 0) {
        if (dir.y < 0) return slope_t::south;
        if (dir.y > 0) return slope_t::north;
        return slope_t::flat;
    }
    if (dir.y == 0) return dir.x < 0 ? slope_t::east : slope_t::west;
    return slope_t::flat;
}

slope_t::type slope_type(ribi_t::ribi r) {
    switch (r) {
    case ribi_t::north:
        return slope_t::south;
    case ribi_t::east:
        return slope_t::west;
    case ribi_t::south:
        return slope_t::north;
    case ribi_t::west:
        return slope_t::east;
    default:
        return slope_t::flat;
    }
}

sint8 get_sloping_upwards(slope_t::type slope, ribi_t::ribi r) {
    // The slope that rises once towards r; doubling it doubles every corner digit. For north this
    // is 36, so 72 answers 2, while 4, which falls north, answers 0.
    const slope_t::type s = slope_type(r);
    if (slope == s) return 1;
    if (slope == 2 * s) return 2;
    return 0;
}
