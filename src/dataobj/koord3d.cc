/*
 * Saves and prints positions with a height, and works out directions along a list of route points.
 * Loading first undoes the older storage form of z and then, for older games, scales it by the
 * height conversion factor. The list methods look only at the points directly before and after the
 * given one.
 */
#include "dataobj/koord3d.h"

#include <cstdio>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"

const koord3d koord3d::invalid(-1, -1, -1);

void koord3d::rdwr(loadsave_t* file) {
    file->start_tag("koord3d");
    file->rdwr_short(x);
    file->rdwr_short(y);
    if (file->get_version_int() > 99004) {
        file->rdwr_byte(z);
    } else {
        // -1 is stored unscaled, because dividing a loaded -1 by 16 would give 0. Level 3 is
        // stored as 48.
        sint16 v = z == -1 ? (sint16)-1 : (sint16)(z * 16);
        file->rdwr_short(v);
        if (file->is_loading()) z = v == -1 ? (sint8)-1 : (sint8)(v / 16);
    }
    // A position with x or y at -1 keeps its z, so invalid stays invalid.
    if (file->is_loading() && file->get_version_int() <= 112006 && x != -1 && y != -1) {
        z = (sint8)(z * env_t::pak_height_conversion_factor);
    }
    file->end_tag("koord3d");
}

const char* koord3d::get_str() const {
    static char pos_str[32];
    if (x == -1 && y == -1 && z == -1) return "koord3d invalid";
    snprintf(pos_str, sizeof(pos_str), "%i,%i,%i", x, y, z);
    return pos_str;
}

const char* koord3d::get_fullstr() const {
    static char pos_str[32];
    if (x == -1 && y == -1 && z == -1) return "koord3d invalid";
    snprintf(pos_str, sizeof(pos_str), "(%i,%i,%i)", x, y, z);
    return pos_str;
}

ribi_t::ribi koord3d_vector_t::get_ribi(uint32 i) const {
    const koord3d& p = (*this)[i];
    ribi_t::ribi r = ribi_t::none;
    if (i > 0) r |= ribi_type(p, (*this)[i - 1]);
    if (i + 1 < get_count()) r |= ribi_type(p, (*this)[i + 1]);
    return r;
}

ribi_t::ribi koord3d_vector_t::get_short_ribi(uint32 i) const {
    const koord3d& p = (*this)[i];
    ribi_t::ribi r = ribi_t::none;
    // The distance ignores height, so a neighbour one tile on at another level still counts.
    if (i > 0 && koord_distance(p, (*this)[i - 1]) <= 1) r |= ribi_type(p, (*this)[i - 1]);
    if (i + 1 < get_count() && koord_distance(p, (*this)[i + 1]) <= 1) r |= ribi_type(p, (*this)[i + 1]);
    return r;
}

void koord3d_vector_t::rotate90(sint16 y_size) {
    for (koord3d& p : *this) p.rotate90(y_size);
}
