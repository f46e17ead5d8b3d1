/*
 * Translates positions, directions and slopes between the world's current orientation and the
 * fixed one scripts see. All translations read one shared quarter-turn count, which initialize
 * fixes, rotate90 advances, new_world unfixes and rdwr carries through savegames. Each w2sq
 * function is undone by its sq2w partner, so both must change together.
 */
#include "script/coordinate_transform.h"

#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "jorworld.h"

namespace script_api {

uint8 coordinate_transform_t::rotation = 4;

void coordinate_transform_t::initialize() {
    if (rotation == 4 && karte_t::world) rotation = karte_t::world->get_settings().get_rotation() & 3;
}

void coordinate_transform_t::rdwr(loadsave_t* file) {
    file->rdwr_byte(rotation);
}

void coordinate_transform_t::turn_w2sq(koord& k) {
    if ((k.x == -1 && k.y == -1) || !karte_t::world) return;
    const koord size = karte_t::world->get_size();
    const sint16 x = k.x, y = k.y;
    switch (rotation) {
    case 1:
        // In a world of 10 by 6, (2, 1) becomes (1, 7), and turn_sq2w returns it as (10 - 1 - 7,
        // 1).
        k = koord(y, (sint16)(size.x - 1 - x));
        break;
    case 2:
        k = koord((sint16)(size.x - 1 - x), (sint16)(size.y - 1 - y));
        break;
    case 3:
        k = koord((sint16)(size.y - 1 - y), x);
        break;
    default:
        break;
    }
}

void coordinate_transform_t::turn_sq2w(koord& k) {
    if ((k.x == -1 && k.y == -1) || !karte_t::world) return;
    const koord size = karte_t::world->get_size();
    const sint16 x = k.x, y = k.y;
    switch (rotation) {
    case 1:
        k = koord((sint16)(size.x - 1 - y), x);
        break;
    case 2:
        k = koord((sint16)(size.x - 1 - x), (sint16)(size.y - 1 - y));
        break;
    case 3:
        k = koord(y, (sint16)(size.y - 1 - x));
        break;
    default:
        break;
    }
}

ribi_t::ribi coordinate_transform_t::ribi_w2sq(ribi_t::ribi d) {
    const unsigned r = rotation;
    // Doubling the four bits turns the shift into a rotation: after one turn, 1 gives 17 >> 1 = 8.
    // A count of 4 changes nothing.
    return (ribi_t::ribi)((((unsigned)d | (unsigned)d << 4) >> r) & 15);
}

ribi_t::ribi coordinate_transform_t::ribi_sq2w(ribi_t::ribi d) {
    const unsigned r = rotation;
    return (ribi_t::ribi)(((((unsigned)d | (unsigned)d << 4) << r) >> 4) & 15);
}

// One quarter turn of the base-3 corner heights.
static sint32 slope_step(sint32 s) {
    // The last base-3 digit moves to the front: 5 gives 2 * 27 + 1 = 55. Four steps restore the
    // slope.
    return (s % 3) * 27 + (s - s % 3) / 3;
}

slope_t::type coordinate_transform_t::slope_w2sq(slope_t::type s) {
    if (s < 0 || s >= 80) return s;
    sint32 v = s;
    // These are the steps missing to a full turn, none for 0 and 4.
    for (int i = 0; i < (4 - rotation) % 4; i++) v = slope_step(v);
    return (slope_t::type)v;
}

slope_t::type coordinate_transform_t::slope_sq2w(slope_t::type s) {
    if (s < 0 || s >= 80) return s;
    sint32 v = s;
    for (int i = 0; i < rotation % 4; i++) v = slope_step(v);
    return (slope_t::type)v;
}

void rotate90() {
    // An unfixed 4 must stay, or it would become 1 and initialize would skip the setting.
    if (coordinate_transform_t::rotation <= 3)
        coordinate_transform_t::rotation = (uint8)((coordinate_transform_t::rotation + 1) & 3);
}

void new_world() {
    coordinate_transform_t::rotation = 4;
}

} // namespace script_api
