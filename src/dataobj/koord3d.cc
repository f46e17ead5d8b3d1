#include "dataobj/koord3d.h"

#include <cstdio>

const koord3d koord3d::invalid(-1, -1, -1);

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
    if (i > 0 && koord_distance(p, (*this)[i - 1]) <= 1) r |= ribi_type(p, (*this)[i - 1]);
    if (i + 1 < get_count() && koord_distance(p, (*this)[i + 1]) <= 1) r |= ribi_type(p, (*this)[i + 1]);
    return r;
}

void koord3d_vector_t::rotate90(sint16 y_size) {
    for (koord3d& p : *this) p.rotate90(y_size);
}
