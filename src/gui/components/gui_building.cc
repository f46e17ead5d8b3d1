/*
 * Builds one image per building tile and draws them as a single component. init places the tiles
 * on the slanted map grid and gathers the box around their pixels in tl and br, from which both
 * the component's size and the drawing offset come. The images belong to this component.
 */
#include "gui/components/gui_building.h"

#include <algorithm>

#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "display/image_store.h"
#include "display/jorgraph.h"
#include "gui/components/gui_image.h"
#include "jorevent.h"

gui_building_t::gui_building_t(const building_desc_t* d, int l) {
    init(d, l);
}

gui_building_t::~gui_building_t() {
    for (gui_image_t* img : images) delete img;
}

void gui_building_t::init(const building_desc_t* d, int l) {
    desc = d;
    layout = l;
    tl = br = scr_coord(0, 0);
    // Old images go before the null check, so a null desc leaves an empty list rather than stale
    // pictures.
    for (gui_image_t* img : images) delete img;
    images.clear();
    if (!desc) return;

    const scr_coord_val r = (scr_coord_val)base_tile_raster_width;
    const koord size = desc->get_size(layout);
    for (sint16 x = 0; x < size.x; x++) {
        for (sint16 y = 0; y < size.y; y++) {
            const building_tile_desc_t* tile = desc->get_tile(layout, x, y);
            if (!tile) continue;
            image_id id = tile->get_background(0, 0, 0);
            if (id == IMG_EMPTY) id = tile->get_foreground(0, 0);
            if (id == IMG_EMPTY) continue;
            gui_image_t* img = new gui_image_t(id, 0, gui_image_t::ALIGN_NONE, false);
            // With a raster width of 64, tile (1, 0) lies at (32, 16) and tile (0, 1) at (-32,
            // 16), so positions can be negative.
            const scr_coord pos((scr_coord_val)((x - y) * 2 * (r / 4)), (scr_coord_val)((x + y) * (r / 4)));
            img->set_pos(pos);
            images.append(img);
            int ox = 0, oy = 0, w = 0, h = 0;
            display_get_base_image_offset(id, &ox, &oy, &w, &h);
            const scr_coord a((scr_coord_val)(pos.x + ox), (scr_coord_val)(pos.y + oy));
            const scr_coord b((scr_coord_val)(a.x + w), (scr_coord_val)(a.y + h));
            tl = scr_coord(std::min(tl.x, a.x), std::min(tl.y, a.y));
            br = scr_coord(std::max(br.x, b.x), std::max(br.y, b.y));
        }
    }
}

bool gui_building_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) call_listeners(value_t((long)layout));
    return false;
}

void gui_building_t::draw(scr_coord offset) {
    // Taking off tl moves the box's top left corner to the component's position; with tl.x at -32
    // everything shifts right by 32.
    const scr_coord base((scr_coord_val)(offset.x + get_pos().x - tl.x),
                         (scr_coord_val)(offset.y + get_pos().y - tl.y));
    for (gui_image_t* img : images) img->draw(base);
}
