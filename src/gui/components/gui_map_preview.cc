/*
 * Draws a bevelled box and, when a map with cells is set, its pixels one pixel further in; an
 * empty map is skipped because at(0, 0) needs a first cell.
 */
#include "gui/components/gui_map_preview.h"

#include "display/colors.h"
#include "display/shapes.h"

gui_map_preview_t::gui_map_preview_t() {
    gui_component_t::set_size(scr_size(SIZE, SIZE));
}

void gui_map_preview_t::draw(scr_coord offset) {
    const scr_coord p = offset + pos;
    display_ddd_box_clip_rgb(p.x, p.y, size.w, size.h, color_idx_to_rgb(229), color_idx_to_rgb(233));
    if (map_data && map_data->get_width() > 0 && map_data->get_height() > 0) {
        display_array_wh(p.x + 1, p.y + 1, scr_coord_val(map_data->get_width()),
                         scr_coord_val(map_data->get_height()), &map_data->at(0, 0));
    }
}
