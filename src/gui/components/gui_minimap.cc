/*
 * Draws a game summary's thumbnail in a raised frame, with has_preview deciding for both size and
 * drawing whether there is anything to show.
 */
#include "gui/components/gui_minimap.h"

#include <vector>

#include "dataobj/gameinfo.h"
#include "display/colors.h"
#include "display/shapes.h"

bool gui_minimap_t::has_preview() const {
    return gi && gi->get_map().get_width() == gameinfo_t::THUMBNAIL &&
           gi->get_map().get_height() == gameinfo_t::THUMBNAIL;
}

scr_size gui_minimap_t::get_min_size() const {
    // The frame takes one pixel on each side, so 64 becomes 66.
    return has_preview() ? scr_size(gameinfo_t::THUMBNAIL + 2, gameinfo_t::THUMBNAIL + 2) : scr_size(0, 0);
}

void gui_minimap_t::draw(scr_coord offset) {
    if (!has_preview()) return;
    const scr_coord p = pos + offset;
    constexpr int n = gameinfo_t::THUMBNAIL;
    display_ddd_box_clip_rgb(p.x, p.y, n + 2, n + 2, color_idx_to_rgb(229), color_idx_to_rgb(233));
    // The cells are copied row by row, cell (x, y) to y * n + x, giving display_array_wh one
    // continuous block.
    std::vector<PIXVAL> pixels((size_t)n * n);
    const array2d_tpl<uint16>& map = gi->get_map();
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) pixels[(size_t)y * n + x] = map.at(x, y);
    }
    display_array_wh(p.x + 1, p.y + 1, n, n, pixels.data());
}
