// A rectangle of tiles: origin (smallest x and y) and size; covers origin <= p < origin + size.
// A small value type; no allocation.
#pragma once

#include "dataobj/koord.h"

class rect_t {
public:
    // Most fragments fragment_difference can write.
    enum { MAX_FRAGMENT_DIFFERENCE_COUNT = 4 };

    koord origin;
    koord size;

    rect_t() : origin(0, 0), size(0, 0) {}
    rect_t(koord o, koord s) : origin(o), size(s) {}
    rect_t(koord o, sint16 w, sint16 h) : origin(o), size(w, h) {}
    ~rect_t() {}

    // Clips this rectangle to its intersection with other; without overlap it becomes
    // (0,0) of size (0,0).
    void mask(const rect_t& other);
    bool has_no_area() const { return size.x == 0 && size.y == 0; }
    // Size (0,0); the origin stays.
    void discard_area() { size = koord(0, 0); }

    bool operator==(const rect_t& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const rect_t& r) const { return !(*this == r); }

    // Writes the parts of this rectangle that remove does not cover (top band, left piece,
    // right piece, bottom band) to result and returns their number. result must hold
    // MAX_FRAGMENT_DIFFERENCE_COUNT entries.
    int fragment_difference(const rect_t& remove, rect_t* result, int result_length) const;
};
