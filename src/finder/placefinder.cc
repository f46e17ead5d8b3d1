/*
 * Walks corners outward from the start tile and returns the first whose area test passes.
 * find_place stores the unturned size in w and h before any test, because is_boundary_tile reads
 * them; the base is_area_ok then calls is_tile_ok until a tile fails. As this state lives in the
 * object, a finder can run one search at a time.
 */
#include "finder/placefinder.h"

#include "finder/pos_list_wh.h"
#include "jorintr.h"
#include "jorworld.h"

bool placefinder_t::is_area_ok(koord pos, sint16 w_, sint16 h_, climate_bits cl) const {
    if (!welt->is_within_limits(pos)) return false;
    for (sint16 y = (sint16)(h_ - 1); y >= 0; y--) {
        for (sint16 x = (sint16)(w_ - 1); x >= 0; x--) {
            if (!is_tile_ok(pos, koord(x, y), cl)) return false;
        }
    }
    return true;
}

bool placefinder_t::is_tile_ok(koord, koord, climate_bits) const {
    return true;
}

bool placefinder_t::is_boundary_tile(koord d) const {
    // In a 3 × 3 area just (1, 1) is inside; with a side of 2 or less every tile is border.
    return d.x == 0 || d.x == w - 1 || d.y == 0 || d.y == h - 1;
}

koord placefinder_t::find_place(koord start, sint16 w_, sint16 h_, climate_bits cl, bool* r) {
    const sint32 size_max = welt->get_size_max();
    // The iterators take at most 32766; larger maps are not made.
    const sint16 radius = max_radius > 0 ? max_radius : (sint16)(size_max < 32766 ? size_max : 32766);
    pos_list_wh_t results_straight(radius, w_, h_);
    w = w_;
    h = h_;
    koord rel1(0, 0);
    // A square covers the same tiles when turned, so it needs just the single list below.
    if (r && *r && w_ != h_) {
        if (is_area_ok(start, w_, h_, cl)) {
            *r = false;
            return start;
        }
        if (is_area_ok(start, h_, w_, cl)) {
            *r = true;
            return start;
        }
        pos_list_wh_t results_rotated(radius, h_, w_);
        koord rel2(0, 0);
        // Both lists hold (2 · radius + w_) · (2 · radius + h_) corners, so they run out together.
        while (results_straight.get_next_pos(rel1) && results_rotated.get_next_pos(rel2)) {
            if (is_area_ok(start + rel1, w_, h_, cl)) {
                *r = false;
                return start + rel1;
            }
            if (is_area_ok(start + rel2, h_, w_, cl)) {
                *r = true;
                return start + rel2;
            }
            interrupt_check("placefinder_t::find_place");
        }
        return koord::invalid;
    }
    // Tested ahead of the list, which begins at (1 - w_, 1 - h_): for 3 × 2 that is (-2, -1), and
    // start itself would come sixth.
    if (is_area_ok(start, w_, h_, cl)) return start;
    while (results_straight.get_next_pos(rel1)) {
        if (is_area_ok(start + rel1, w_, h_, cl)) {
            if (r) *r = false;
            return start + rel1;
        }
        interrupt_check("placefinder_t::find_place");
    }
    return koord::invalid;
}
