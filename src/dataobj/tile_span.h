// The tiles of the rectangle two corners span, grown by a margin and clamped to a map; bounds
// are inclusive and the span is empty where it misses the map. A value type, no allocation.
#pragma once

#include <algorithm>

#include "dataobj/koord.h"

struct tile_span_t {
    sint32 x0, y0, x1, y1;

    // The span of a and b, each side moved out by margin, within a width × height map.
    static tile_span_t around(koord a, koord b, sint16 margin, sint32 width, sint32 height) {
        return {std::max<sint32>(0, std::min(a.x, b.x) - margin),
                std::max<sint32>(0, std::min(a.y, b.y) - margin),
                std::min<sint32>(width - 1, std::max(a.x, b.x) + margin),
                std::min<sint32>(height - 1, std::max(a.y, b.y) + margin)};
    }

    bool empty() const { return x0 > x1 || y0 > y1; }
};
