// The parts of the screen that opaque windows drawn later in the frame paint over whole, so that
// the world view can leave out what lies wholly beneath them. Cost: set() walks every covered
// 16-pixel cell once a frame; hides() is four look-ups; for_each_uncovered() is quadratic in
// the number of covers (a few dozen at most).
#pragma once

#include <vector>

#include "display/scr_coord.h"
#include "jortypes.h"

class screen_covers_t {
public:
    // Takes this frame's covers, cut to area (the part of the screen being drawn).
    void set(const std::vector<scr_rect>& covers, const scr_rect& area);
    bool empty() const { return rects.empty(); }
    // The covers as cut to the area, in the order given.
    const std::vector<scr_rect>& get_rects() const { return rects; }
    // Whether no pixel of the rectangle within the area is left uncovered; coarse at the covers'
    // edges, where it answers no.
    bool hides(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h) const;
    // Calls fill with non-overlapping rectangles that together make up what of the area no cover
    // hides (the whole area without covers).
    template <class F>
    void for_each_uncovered(F&& fill) const {
        std::vector<scr_rect> pieces;
        uncovered(pieces);
        for (const scr_rect& r : pieces) fill(r);
    }

private:
    // The uncovered pieces of the area, band by band from the top.
    void uncovered(std::vector<scr_rect>& out) const;

    static constexpr int CELL_SHIFT = 4;
    scr_rect area;
    std::vector<scr_rect> rects;
    // Counts of wholly covered cells above and left of each cell corner, (cols + 1) a row.
    std::vector<uint32> counts;
    int cols = 0, rows = 0;
};
