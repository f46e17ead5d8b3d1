/*
 * Places entries in equal cells inside a border, draws them and reports a left press as the index
 * of the entry hit. Both hit tests end in cell_at(): infowin_event() passes it event coordinates,
 * while index_at() first converts a screen point, which draw() uses for the hovered cell. The cell
 * order is worked out separately in cell_at() and draw(), so a change to one needs the same change
 * in the other.
 */
#include "gui/components/gui_image_list.h"

#include <cstdio>

#include "display/blit.h"
#include "display/colors.h"
#include "display/image_store.h"
#include "display/shapes.h"
#include "display/text.h"
#include "jorevent.h"
#include "jorsys.h"

gui_image_list_t::gui_image_list_t(vector_tpl<image_data_t*>* imgs) : images(imgs) {}

int gui_image_list_t::cell_at(int x, int y) const {
    const int xx = x - BORDER, yy = y - BORDER;
    const int inner_w = size.w - 2 * BORDER, inner_h = size.h - 2 * BORDER;
    // Negative values must be refused before dividing, since -3 / 16 is 0 and would hit the first
    // cell. The grid test prevents a division by zero.
    if (xx < 0 || yy < 0 || xx >= inner_w || yy >= inner_h || grid.x <= 0 || grid.y <= 0) return -1;
    long index;
    if (use_rows) {
        // With an inner width of 96 and cells of 16 x 16 a row holds 6 entries, so the point (40,
        // 20) gives 2 + 1 * 6 = 8.
        index = xx / grid.x + (long)(yy / grid.y) * (inner_w / grid.x);
    } else {
        index = yy / grid.y + (long)(xx / grid.x) * (inner_h / grid.y);
    }
    if (!images || index >= (long)images->get_count()) return -1;
    const image_data_t* e = (*images)[(uint32)index];
    if (!e || e->image == IMG_EMPTY) return -1;
    return (int)index;
}

int gui_image_list_t::index_at(scr_coord parent_pos, int x, int y) const {
    return cell_at(x - parent_pos.x - pos.x, y - parent_pos.y - pos.y);
}

void gui_image_list_t::recalc_size() {
    const int columns = grid.x > 0 ? (size.w - 2 * BORDER) / grid.x : 0;
    if (columns <= 0) return; // the width must hold a cell
    const int entries = images ? (int)images->get_count() : 0;
    // Rounds up to full rows: 6 columns and 13 entries give (13 + 5) / 6 = 3 rows, with cells 16
    // high a height of 3 * 16 + 8 = 56. An empty list keeps one row.
    const int rows = std::max(1, (entries + columns - 1) / columns);
    set_size(scr_size(size.w, rows * grid.y + 2 * BORDER));
}

bool gui_image_list_t::infowin_event(const event_t* ev) {
    if ((ev->ev_class == EV_PRESS || ev->ev_class == EV_DOUBLE_PRESS) && ev->ev_code == BUTTON_LEFT) {
        const int index = cell_at(ev->mx, ev->my);
        // A press that hits no entry is reported as unused.
        if (index >= 0) {
            call_listeners((long)index);
            return true;
        }
    }
    return false;
}

void gui_image_list_t::draw(scr_coord offset) {
    if (!images || grid.x <= 0 || grid.y <= 0) return;
    const int columns = std::max(1, (size.w - 2 * BORDER) / grid.x);
    const int rows = std::max(1, (size.h - 2 * BORDER) / grid.y);
    const int hovered = index_at(offset, get_mouse_x(), get_mouse_y());
    const scr_coord start(pos.x + offset.x + BORDER, pos.y + offset.y + BORDER);
    scr_coord at = start;
    int in_line = 0;
    for (uint32 i = 0; i < images->get_count(); i++) {
        const image_data_t* e = (*images)[i];
        // A null entry or a negative count draws nothing, but the position still advances below,
        // which keeps each cell tied to its index.
        if (e && e->count >= 0) {
            if (e->lcolor != 255) {
                display_fillbox_wh_clip_rgb(at.x + 1, at.y + grid.y - 5, grid.x / 2 - 1, 4, e->lcolor, true);
            }
            if (e->rcolor != 255) {
                // The right bar takes the odd pixel: in a cell 17 wide the left one covers x 1 to
                // 7 and this one 8 to 15, leaving one pixel free at either side.
                display_fillbox_wh_clip_rgb(at.x + grid.x / 2, at.y + grid.y - 5, grid.x - grid.x / 2 - 1, 4,
                                            e->rcolor, true);
            }
            if ((int)i == hovered) {
                display_ddd_box_clip_rgb(at.x, at.y, grid.x, grid.y, color_idx_to_rgb(233),
                                         color_idx_to_rgb(229));
            }
            if (e->image != IMG_EMPTY) {
                int x = 0, y = 0, w = 0, h = 0;
                display_get_base_image_offset(e->image, &x, &y, &w, &h);
                // Subtracting x and y cancels the image's own offset, so images of different
                // heights stand on one line above the bars.
                display_base_img(e->image, at.x - x + 2, at.y + grid.y - h - y - 6, player_nr, 0, true);
            }
            if (e->count > 0) {
                char number[16];
                snprintf(number, sizeof(number), "%d", e->count);
                const PIXVAL halo = color_idx_to_rgb(240);
                // Nine copies around (2, -2) form the outline. The number itself goes to that
                // centre afterwards, as the outline would otherwise cover it.
                for (int dx = 1; dx <= 3; dx++) {
                    for (int dy = -3; dy <= -1; dy++) {
                        display_text_proportional_len_clip_rgb(at.x + dx, at.y + dy, number,
                                                               ALIGN_LEFT | DT_CLIP, halo, true, -1);
                    }
                }
                display_text_proportional_len_clip_rgb(at.x + 2, at.y - 2, number, ALIGN_LEFT | DT_CLIP,
                                                       color_idx_to_rgb(215), true, -1);
            }
        }
        // Advance one cell, wrapping after a full row (or column).
        in_line++;
        if (use_rows) {
            at.x += grid.x;
            if (in_line >= columns) {
                in_line = 0;
                at.x = start.x;
                at.y += grid.y;
            }
        } else {
            at.y += grid.y;
            if (in_line >= rows) {
                in_line = 0;
                at.y = start.y;
                at.x += grid.x;
            }
        }
    }
}
