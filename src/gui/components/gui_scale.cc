/*
 * Paints ten severity colours as adjoining boxes.
 */
#include "gui/components/gui_scale.h"

#include "display/shapes.h"
#include "gui/reliefkarte.h"

void gui_scale_t::draw(scr_coord offset) {
    const scr_coord p = offset + get_pos();
    const double step = get_size().w / 10.0;
    for (int i = 0; i < 10; i++) {
        // The extra pixel of width closes rounding gaps: at width 25, boxes start at 0, 2, 5 and
        // 7, and two-pixel boxes would leave pixel 4 bare.
        display_fillbox_wh_clip_rgb((scr_coord_val)(p.x + (int)(i * step)), (scr_coord_val)(p.y + 2),
                                    (scr_coord_val)(1.0 + step), 7, reliefkarte_t::calc_severity_color(i, 9),
                                    true);
    }
}
