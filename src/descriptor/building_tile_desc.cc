/*
 * Recovers a tile's layout and position from its flat index and picks its images. The index
 * arithmetic reverses building_desc_t::get_tile, so both must change together, and it reads the
 * building through the back pointer, which has to be set first. Image children alternate by
 * season, the background at 2 * season and the foreground right after it.
 */
#include "descriptor/building_tile_desc.h"

#include "descriptor/building_desc.h"

uint8 building_tile_desc_t::get_layout() const {
    const koord size = building->get_size();
    const int tiles = size.x * size.y;
    // A footprint without area would divide by zero, so it counts as layout 0.
    return tiles > 0 ? uint8(index / tiles) : 0;
}

koord building_tile_desc_t::get_offset() const {
    const koord size = building->get_size();
    if (size.x <= 0 || size.y <= 0) return koord(0, 0);
    // Odd layouts are size.y wide: for size 2 x 3, index 11 is layout 1, with x = 11 % 3 = 2 and y
    // = (11 / 3) % 2 = 1.
    if (get_layout() & 1) return koord(sint16(index % size.y), sint16((index / size.y) % size.x));
    return koord(sint16(index % size.x), sint16((index / size.x) % size.y));
}

namespace {

image_id id_of(const image_t* image) {
    return image ? image->get_id() : IMG_EMPTY;
}

} // namespace

image_id building_tile_desc_t::get_background(uint16 phase, uint16 height, uint8 season) const {
    const image_array_t* array = get_array(2 * season);
    if (!array) return IMG_EMPTY;
    if (phase > 0 && phase < phases) {
        if (const image_t* image = array->get_image(height, phase)) return image->get_id();
    }
    return id_of(array->get_image(height, 0));
}

image_id building_tile_desc_t::get_foreground(uint16 phase, uint8 season) const {
    const image_array_t* array = get_array(2 * season + 1);
    if (!array) return IMG_EMPTY;
    if (phase > 0 && phase < phases) {
        if (const image_t* image = array->get_image(0, phase)) return image->get_id();
    }
    return id_of(array->get_image(0, 0));
}

bool building_tile_desc_t::is_background_animated(uint8 season) const {
    const image_array_t* array = get_array(2 * season);
    if (!array) return false;
    for (uint16 h = 0; h < array->get_count(); h++) {
        for (uint16 p = 1; p < phases; p++) {
            if (array->get_image(h, p)) return true;
        }
    }
    return false;
}

bool building_tile_desc_t::has_image() const {
    return get_background(0, 0, 0) != IMG_EMPTY || get_foreground(0, 0) != IMG_EMPTY;
}
