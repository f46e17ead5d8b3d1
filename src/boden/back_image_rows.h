// What the back walls of a surface ground read of the grounds behind it, kept for the last rows
// that a load finishes in order: ten bytes a square in a few rows, so that the walls of the next
// ground read these and not the grounds themselves. Only for the loading thread's row pass.
#pragma once

#include <algorithm>
#include <vector>

#include "boden/grund.h"
#include "dataobj/environment.h"

class back_image_rows_t {
public:
    // What the hide test of a ground behind takes from it, in pixels above the map's zero: its
    // height plus the rise towards the west corner (a), the south corner (b) and the east (c).
    struct hide_terms_t {
        sint16 a, b, c;
    };
    // The terms of a ground at hgt with the corner heights of its slope and its back image id,
    // at the pak set's height step.
    static hide_terms_t hide_terms(int hgt, int sw, int se, int ne, int nw, sint8 back_imageid) {
        const int s = env_t::pak_tile_height_step;
        int lh = 2, rh = 2;
        const int gid = back_imageid < 0 ? -back_imageid : back_imageid;
        if (gid > 0 && gid <= 120) {
            if (gid % grund_t::WALL_IMAGE_COUNT != 0) lh = std::min(sw, nw);
            if (gid >= grund_t::WALL_IMAGE_COUNT) rh = std::min(ne, nw);
        }
        const int h = s * hgt;
        return hide_terms_t{(sint16)(h + s * std::min(sw, lh)),
                            (sint16)(h + std::min(s * se, 32 + s * std::min({lh, rh, nw}))),
                            (sint16)(h + s * std::min(ne, rh))};
    }

    // A surface ground as its back walls see it; bits 0 with no ground there.
    struct entry_t {
        sint8 hgt;
        uint8 slope;
        sint8 back_imageid;
        uint8 bits;
        hide_terms_t terms;
    };
    // Water is the one kind that is_water() holds for.
    enum : uint8 { present = 1, tunnel = 2, fundament = 4, water = 8, bridge = 16 };
    // Rows kept: the hide test of the back walls looks MAXIMUM_HIDE_TEST_DISTANCE rows back.
    static constexpr sint16 ROWS = 8;
    static_assert(ROWS > grund_t::MAXIMUM_HIDE_TEST_DISTANCE);

    explicit back_image_rows_t(sint16 width) : width(width), entries((size_t)width * ROWS) {}

    // Records the surface ground of (x, y) (null: none) as it stands after its back walls.
    void note(sint16 x, sint16 y, const grund_t* gr) {
        entry_t& e = entries[index(x, y)];
        if (!gr) {
            e = entry_t{0, 0, 0, 0, {}};
            return;
        }
        const grund_t::typ t = gr->get_typ();
        const slope_t::type slope = gr->get_grund_hang();
        e = entry_t{gr->get_hoehe(), (uint8)slope, gr->get_back_imageid(),
                    (uint8)(present | (t == grund_t::tunnelboden ? tunnel : 0) |
                            (t == grund_t::fundament ? fundament : 0) | (t == grund_t::wasser ? water : 0) |
                            (t == grund_t::brueckenboden ? bridge : 0)),
                    hide_terms(gr->get_hoehe(), slope_t::corner_sw(slope), slope_t::corner_se(slope),
                               slope_t::corner_ne(slope), slope_t::corner_nw(slope), gr->get_back_imageid())};
    }
    // The entry of (x, y), which the pass has noted in the last ROWS rows; null off the map
    // to the west, east or north.
    const entry_t* at(sint16 x, sint16 y) const {
        if (x < 0 || y < 0 || x >= width) return nullptr;
        return &entries[index(x, y)];
    }

    // The ground whose back walls the pass computes now: only its walls read the rows, every
    // other ground (one an object's finishing refreshes) reads the world.
    const grund_t* current = nullptr;
    // The rows of this thread's load pass, or null.
    static inline thread_local back_image_rows_t* active = nullptr;

private:
    size_t index(sint16 x, sint16 y) const { return (size_t)(y & (ROWS - 1)) * (size_t)width + (size_t)x; }

    sint16 width;
    std::vector<entry_t> entries;
};
