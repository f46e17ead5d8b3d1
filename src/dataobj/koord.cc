/*
 * Supplies the fixed direction steps for tile positions, together with their random, save and text
 * functions. The tables turn direction bits or a slope number into a step by plain indexing, and
 * the koord constructors read from_ribi and from_hang. The slope table is filled by a constexpr
 * function and then copied entry by entry through a macro, so only the eight sloping entries have
 * to be named.
 */
#include "dataobj/koord.h"

#include <cstdio>

#include "dataobj/loadsave.h"
#include "utils/jorrandom.h"

const koord koord::invalid(-1, -1);
const koord koord::north(0, -1);
const koord koord::south(0, 1);
const koord koord::east(1, 0);
const koord koord::west(-1, 0);

const koord koord::nsew[4] = {koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0)};

const koord koord::neighbours[8] = {koord(-1, -1), koord(-1, 0), koord(-1, 1), koord(0, 1),
                                    koord(1, 1),   koord(1, 0),  koord(1, -1), koord(0, -1)};

// Indexed by direction bits: 1 north, 2 east, 4 south, 8 west. Opposite bits cancel, so 7 (north,
// east, south) gives (1,0) and 5 gives (0,0).
const koord koord::from_ribi[16] = {
    koord(0, 0),  koord(0, -1), koord(1, 0),  koord(1, -1),  koord(0, 1), koord(0, 0),
    koord(1, 1),  koord(1, 0),  koord(-1, 0), koord(-1, -1), koord(0, 0), koord(0, -1),
    koord(-1, 1), koord(-1, 0), koord(0, 1),  koord(0, 0),
};

namespace {

struct hang_table {
    koord v[81];
};

constexpr hang_table make_from_hang() {
    hang_table t{};
    // Each pair is a number and its double: in base 3, 4 is 0011 and 8 is 0022, so both rise the
    // same way. Entries not set here stay (0,0).
    t.v[4] = t.v[8] = koord(0, 1);
    t.v[12] = t.v[24] = koord(1, 0);
    t.v[28] = t.v[56] = koord(-1, 0);
    t.v[36] = t.v[72] = koord(0, -1);
    return t;
}

constexpr hang_table from_hang_table = make_from_hang();

} // namespace

const koord koord::from_hang[81] = {
#define H(i) from_hang_table.v[i]
    H(0),  H(1),  H(2),  H(3),  H(4),  H(5),  H(6),  H(7),  H(8),  H(9),  H(10), H(11), H(12), H(13),
    H(14), H(15), H(16), H(17), H(18), H(19), H(20), H(21), H(22), H(23), H(24), H(25), H(26), H(27),
    H(28), H(29), H(30), H(31), H(32), H(33), H(34), H(35), H(36), H(37), H(38), H(39), H(40), H(41),
    H(42), H(43), H(44), H(45), H(46), H(47), H(48), H(49), H(50), H(51), H(52), H(53), H(54), H(55),
    H(56), H(57), H(58), H(59), H(60), H(61), H(62), H(63), H(64), H(65), H(66), H(67), H(68), H(69),
    H(70), H(71), H(72), H(73), H(74), H(75), H(76), H(77), H(78), H(79), H(80),
#undef H
};

uint32 koord::locality_factor = 10000;

koord koord::koord_random(uint16 xrange, uint16 yrange) {
    // Two statements fix the order of the draws; as constructor arguments they could be evaluated
    // in either order.
    const sint16 rx = (sint16)jorrand(xrange);
    const sint16 ry = (sint16)jorrand(yrange);
    return koord(rx, ry);
}

void koord::rdwr(loadsave_t* file) {
    file->start_tag("koord");
    file->rdwr_short(x);
    file->rdwr_short(y);
    file->end_tag("koord");
}

const char* koord::get_str() const {
    static char pos_str[32];
    if (x == -1 && y == -1) return "koord invalid";
    snprintf(pos_str, sizeof(pos_str), "%i,%i", x, y);
    return pos_str;
}

const char* koord::get_fullstr() const {
    static char pos_str[32];
    if (x == -1 && y == -1) return "koord invalid";
    snprintf(pos_str, sizeof(pos_str), "(%i,%i)", x, y);
    return pos_str;
}
