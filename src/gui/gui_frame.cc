#include "gui/gui_frame.h"

#include "display/colors.h"
#include "display/shapes.h"

bool gui_frame_t::infowin_event(const event_t*) {
    return false;
}

void gui_frame_t::draw(scr_coord pos, scr_size s) {
    display_fillbox_wh_rgb(pos.x, pos.y, s.w, s.h, color_idx_to_rgb(COL_WHITE - 3), true);
    display_ddd_box_rgb(pos.x, pos.y, s.w, s.h, color_idx_to_rgb(COL_WHITE), color_idx_to_rgb(COL_BLACK),
                        true);
}
