/*
 * Cuts tile rectangles against each other. fragment_difference clips a copy of the rectangle with
 * mask and slices what lies around that intersection into bands, relying on the zero size that
 * mask leaves when nothing overlaps.
 */
#include "dataobj/rect.h"

void rect_t::mask(const rect_t& other) {
    // The comparisons are strict, so rectangles that only touch along an edge do not overlap.
    const bool overlap = other.origin.x < origin.x + size.x && other.origin.y < origin.y + size.y &&
                         origin.x < other.origin.x + other.size.x && origin.y < other.origin.y + other.size.y;
    if (!overlap) {
        origin = koord(0, 0);
        size = koord(0, 0);
        return;
    }
    const int x0 = origin.x > other.origin.x ? origin.x : other.origin.x;
    const int y0 = origin.y > other.origin.y ? origin.y : other.origin.y;
    const int x1 =
        origin.x + size.x < other.origin.x + other.size.x ? origin.x + size.x : other.origin.x + other.size.x;
    const int y1 =
        origin.y + size.y < other.origin.y + other.size.y ? origin.y + size.y : other.origin.y + other.size.y;
    origin = koord((sint16)x0, (sint16)y0);
    size = koord((sint16)(x1 - x0), (sint16)(y1 - y0));
}

int rect_t::fragment_difference(const rect_t& remove, rect_t* result, int) const {
    rect_t inter = *this;
    inter.mask(remove);
    // Tested before the case without overlap, so an empty rectangle at (0,0) yields no fragment
    // instead of itself.
    if (inter == *this) return 0;
    if (inter.size.x == 0 && inter.size.y == 0) {
        result[0] = *this;
        return 1;
    }
    int n = 0;
    const sint16 right = (sint16)(origin.x + size.x);
    const sint16 bottom = (sint16)(origin.y + size.y);
    const sint16 inter_right = (sint16)(inter.origin.x + inter.size.x);
    const sint16 inter_bottom = (sint16)(inter.origin.y + inter.size.y);
    // The top and bottom bands take the full width, the side pieces only the height of the
    // intersection, so no tile is written twice. A 4x4 at (0,0) less a 2x2 at (1,1) gives 4x1,
    // 1x2, 1x2 and 4x1, 12 of 16 tiles.
    if (origin.y < inter.origin.y) {
        result[n++] = rect_t(origin, size.x, (sint16)(inter.origin.y - origin.y));
    }
    if (origin.x < inter.origin.x) {
        result[n++] =
            rect_t(koord(origin.x, inter.origin.y), (sint16)(inter.origin.x - origin.x), inter.size.y);
    }
    if (inter_right < right) {
        result[n++] = rect_t(koord(inter_right, inter.origin.y), (sint16)(right - inter_right), inter.size.y);
    }
    if (inter_bottom < bottom) {
        result[n++] = rect_t(koord(origin.x, inter_bottom), size.x, (sint16)(bottom - inter_bottom));
    }
    return n;
}
