/*
 * Draws one image and takes the component's size from it. A change of image or of offset removal
 * goes through set_size(), which derives both remove_offset and the size from the image's base
 * offset, so draw() finds them matching the current id.
 */
#include "gui/components/gui_image.h"

#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"

namespace {

// Halves rounding down, also for images larger than their component.
scr_coord_val half_down(scr_coord_val v) {
    // Plain division would round towards zero: here -3 gives -(4 / 2) = -2, while 3 gives 1.
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

} // namespace

gui_image_t::gui_image_t(image_id i, uint8 player, control_alignment_t a, bool remove_offset_enabled)
    : alignment(a), id(i), player_nr(player), remove_enabled(remove_offset_enabled) {
    if (id == IMG_EMPTY) {
        remove_enabled = false;
        size = scr_size(0, 0);
    } else {
        set_size(size);
    }
}

void gui_image_t::set_image(image_id i, bool remove_offsets) {
    id = i;
    remove_enabled = remove_offsets;
    if (id == IMG_EMPTY) {
        remove_offset = scr_coord(0, 0);
        remove_enabled = false;
    }
    // Must follow the changes to id and remove_enabled, as both are read there. For an empty image
    // it keeps the present size.
    set_size(size);
}

void gui_image_t::enable_offset_removal(bool yesno) {
    remove_enabled = yesno;
    set_size(size);
}

void gui_image_t::set_size(scr_size s) {
    if (id == IMG_EMPTY) {
        gui_component_t::set_size(s);
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    display_get_base_image_offset(id, &x, &y, &w, &h);
    remove_offset = remove_enabled ? scr_coord(-x, -y) : scr_coord(0, 0);
    // An image of 30 x 40 at offset (10, 20) gets the size 40 x 60; with removal, remove_offset is
    // (-10, -20) and the size 30 x 40.
    gui_component_t::set_size(scr_size(x + w + remove_offset.x, y + h + remove_offset.y));
}

scr_size gui_image_t::get_min_size() const {
    // An empty image asks for no room, even if set_size() has given it some.
    if (id == IMG_EMPTY) return scr_size(0, 0);
    int x = 0, y = 0, w = 0, h = 0;
    display_get_base_image_offset(id, &x, &y, &w, &h);
    // Without offset removal the extent includes the image's offset.
    return remove_enabled ? scr_size(w, h) : scr_size(x + w, y + h);
}

scr_size gui_image_t::get_max_size() const {
    return get_min_size();
}

void gui_image_t::draw(scr_coord offset) {
    if (id == IMG_EMPTY) return;
    int x = 0, y = 0, w = 0, h = 0;
    display_get_base_image_offset(id, &x, &y, &w, &h);
    scr_coord p = pos + offset + remove_offset;
    switch (alignment) {
    case ALIGN_CENTER_V:
        p.y += half_down(size.h - h);
        break;
    case ALIGN_BOTTOM:
        p.y += size.h - h + remove_offset.y;
        break;
    case ALIGN_CENTER_H:
        p.x += half_down(size.w - w);
        break;
    case ALIGN_RIGHT:
        p.x += size.w - w + remove_offset.x;
        break;
    default:
        break;
    }
    if (color_index) {
        display_base_img_blend(id, p.x, p.y, (sint8)player_nr, color_index, 0, true);
    } else {
        display_base_img(id, p.x, p.y, (sint8)player_nr, 0, true);
    }
}
