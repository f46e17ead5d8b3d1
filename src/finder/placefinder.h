// Finds the nearest place around a tile where a w × h rectangle passes a virtual area test,
// optionally also trying it turned (h × w). A failed search visits every corner of the square of
// its radius in O(radius²) steps plus the tests, with a frame check after each rejection.
#pragma once

#include "dataobj/koord.h"
#include "jorplan.h"
#include "jortypes.h"

class karte_t;

class placefinder_t {
public:
    virtual ~placefinder_t() = default;

    // May a w × h rectangle have its corner at pos? The base test wants pos on the map and
    // every tile to pass is_tile_ok.
    virtual bool is_area_ok(koord pos, sint16 w, sint16 h, climate_bits cl) const;
    // Is tile pos + d of such a rectangle acceptable? A subclass checks the map bounds itself.
    virtual bool is_tile_ok(koord pos, koord d, climate_bits cl) const;

    // The corner (smallest x and y) of the nearest fitting rectangle, or koord::invalid. With r
    // given and *r true, turned rectangles are tried too and *r tells whether the result is
    // turned; *r is left as it was when nothing fits.
    koord find_place(koord start, sint16 w, sint16 h, climate_bits cl, bool* r = nullptr);

    // Whether d lies on the border of the rectangle of the search in progress.
    bool is_boundary_tile(koord d) const;

protected:
    // max_radius 0 or less: the larger side of the map.
    placefinder_t(karte_t* welt, sint16 max_radius) : welt(welt), max_radius(max_radius) {}

    karte_t* welt;
    // Size of the search in progress (the unturned one also while turned candidates are tested).
    sint16 w = 0;
    sint16 h = 0;
    sint16 max_radius;
};
