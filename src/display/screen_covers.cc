/*
 * Cuts the frame's covers to the drawn area and answers two questions about them. set() must run
 * first: it stores the cut rectangles and a summed table of wholly covered cells. hides() reads
 * only that table, so it is quick but cell-coarse, while uncovered() works from the rectangles and
 * is exact to the pixel.
 */
#include "display/screen_covers.h"

#include <algorithm>

void screen_covers_t::set(const std::vector<scr_rect>& covers, const scr_rect& drawn) {
    area = drawn;
    rects.clear();
    for (const scr_rect& c : covers) {
        const scr_coord_val x0 = std::max(c.x, area.x), y0 = std::max(c.y, area.y);
        const scr_coord_val x1 = std::min(c.get_right(), area.get_right());
        const scr_coord_val y1 = std::min(c.get_bottom(), area.get_bottom());
        if (x0 < x1 && y0 < y1) rects.emplace_back(x0, y0, scr_coord_val(x1 - x0), scr_coord_val(y1 - y0));
    }
    // The table keeps its old contents here, so hides() must test rects before reading it.
    if (rects.empty()) return;
    // Cells are counted from the area's corner; a cell is covered when one cover holds it whole.
    constexpr int C = 1 << CELL_SHIFT;
    cols = (area.w + C - 1) >> CELL_SHIFT;
    rows = (area.h + C - 1) >> CELL_SHIFT;
    const size_t stride = size_t(cols) + 1;
    // The extra row and column stay 0, so look-ups at cell 0 need no special case.
    counts.assign(stride * size_t(rows + 1), 0);
    for (const scr_rect& r : rects) {
        // Starts round up and ends round down: a cover from 10 to 50 marks cells 1 and 2, pixels
        // 16 to 47.
        const int cx0 = (r.x - area.x + C - 1) >> CELL_SHIFT, cx1 = (r.get_right() - area.x) >> CELL_SHIFT;
        const int cy0 = (r.y - area.y + C - 1) >> CELL_SHIFT, cy1 = (r.get_bottom() - area.y) >> CELL_SHIFT;
        // Setting 1 instead of adding counts a cell under overlapping covers once.
        for (int cy = cy0; cy < cy1; cy++)
            for (int cx = cx0; cx < cx1; cx++) counts[size_t(cy + 1) * stride + size_t(cx + 1)] = 1;
    }
    for (int cy = 1; cy <= rows; cy++) {
        uint32 row_sum = 0;
        for (int cx = 1; cx <= cols; cx++) {
            row_sum += counts[size_t(cy) * stride + size_t(cx)];
            counts[size_t(cy) * stride + size_t(cx)] = row_sum + counts[size_t(cy - 1) * stride + size_t(cx)];
        }
    }
}

bool screen_covers_t::hides(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h) const {
    if (rects.empty()) return false;
    const int x0 = std::max<int>(x, area.x) - area.x, y0 = std::max<int>(y, area.y) - area.y;
    const int x1 = std::min<int>(x + w, area.get_right()) - area.x;
    const int y1 = std::min<int>(y + h, area.get_bottom()) - area.y;
    // Nothing of the rectangle lies within the area, so there is nothing to draw.
    if (x0 >= x1 || y0 >= y1) return true;
    constexpr int C = 1 << CELL_SHIFT;
    // Rounds outwards to every touched cell: 20 to 40 gives cells 1 and 2.
    const int cx0 = x0 >> CELL_SHIFT, cx1 = (x1 + C - 1) >> CELL_SHIFT;
    const int cy0 = y0 >> CELL_SHIFT, cy1 = (y1 + C - 1) >> CELL_SHIFT;
    const size_t stride = size_t(cols) + 1;
    // Unsigned wrap in between cancels out in the final count.
    const uint32 n = counts[size_t(cy1) * stride + size_t(cx1)] - counts[size_t(cy0) * stride + size_t(cx1)] -
                     counts[size_t(cy1) * stride + size_t(cx0)] + counts[size_t(cy0) * stride + size_t(cx0)];
    return n == uint32((cx1 - cx0) * (cy1 - cy0));
}

void screen_covers_t::uncovered(std::vector<scr_rect>& out) const {
    if (area.is_empty()) return;
    if (rects.empty()) {
        out.push_back(area);
        return;
    }
    // No cover starts or ends inside a band, so each spans its full height or misses it.
    std::vector<scr_coord_val> edges{area.y, area.get_bottom()};
    for (const scr_rect& r : rects) {
        edges.push_back(r.y);
        edges.push_back(r.get_bottom());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<scr_coord_val, scr_coord_val>> spans;
    for (size_t e = 0; e + 1 < edges.size(); e++) {
        const scr_coord_val y0 = edges[e], y1 = edges[e + 1];
        spans.clear();
        for (const scr_rect& r : rects)
            if (r.y <= y0 && r.get_bottom() >= y1) spans.emplace_back(r.x, r.get_right());
        std::sort(spans.begin(), spans.end());
        scr_coord_val x = area.x;
        for (const auto& [s0, s1] : spans) {
            if (s0 > x) out.emplace_back(x, y0, scr_coord_val(s0 - x), scr_coord_val(y1 - y0));
            // The maximum keeps a span nested in an earlier one from moving x back.
            x = std::max(x, s1);
        }
        if (x < area.get_right())
            out.emplace_back(x, y0, scr_coord_val(area.get_right() - x), scr_coord_val(y1 - y0));
    }
}
