/*
 * Keeps the pixels row by row at index y * w + x, with both accessors checking bounds first.
 */
#include "pakwriter/pak_raster.h"

// Negative sizes become 0. pix is sized from the members w and h, which must stay declared before
// it.
pak_raster_t::pak_raster_t(int w_, int h_, PIXVAL fill)
    : w(w_ > 0 ? w_ : 0), h(h_ > 0 ? h_ : 0), pix(size_t(w) * size_t(h), fill) {}

PIXVAL pak_raster_t::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return TRANSPARENT;
    return pix[size_t(y) * size_t(w) + size_t(x)];
}

void pak_raster_t::set(int x, int y, PIXVAL c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    pix[size_t(y) * size_t(w) + size_t(x)] = c;
}
