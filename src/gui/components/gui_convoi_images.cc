/*
 * Measures and draws the row in the same walk, so both use the same positions; the width gathered
 * so far is the next picture's left edge. A handle without a convoy gives size zero.
 */
#include "gui/components/gui_convoi_images.h"

#include <algorithm>

#include "display/blit.h"
#include "display/image_store.h"
#include "jorconvoi.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

scr_size gui_convoi_images_t::draw_vehicles(scr_coord offset, bool display) const {
    scr_size size(0, 0);
    if (!cnv.is_bound()) return size;
    const player_t* owner = cnv->get_owner();
    // Without an owner the colours of player 0 are used.
    const sint8 player_nr = owner ? (sint8)owner->get_player_nr() : 0;
    for (uint16 i = 0; i < cnv->get_vehicle_count(); i++) {
        const vehicle_t* v = cnv->get_vehikel(i);
        if (!v) continue;
        const image_id img = v->get_loaded_image();
        int x = 0, y = 0, w = 0, h = 0;
        display_get_base_image_offset(img, &x, &y, &w, &h);
        if (display) {
            display_base_img(img, (scr_coord_val)(offset.x + get_pos().x + size.w - x),
                             (scr_coord_val)(offset.y + get_pos().y + get_size().h / 2 - y - h / 2),
                             player_nr, 0, true);
        }
        // Three pictures 48 wide start at 0, 32 and 64, and the width returned is 96.
        size.w = (scr_coord_val)(size.w + (2 * w) / 3);
        size.h = (scr_coord_val)std::max<int>(size.h, h);
    }
    return size;
}
