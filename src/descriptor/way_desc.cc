/*
 * Maps slopes, direction bits and switch positions to entries in a way's image lists. Lookups take
 * the variant's base child from image_list_base_index and end in list_image_id, which answers
 * IMG_EMPTY for a missing list.
 */
#include "descriptor/way_desc.h"

#include "descriptor/skin_desc.h"
#include "network/checksum.h"

namespace {
// Which of the five junction images (north-south-east, north-east-west, north-south-west,
// south-east-west, all) a ribi is; -1 for no junction.
int junction_index(ribi_t::ribi ribi) {
    switch (ribi) {
    case 7:
        return 0;
    case 11:
        return 1;
    case 13:
        return 2;
    case 14:
        return 3;
    case 15:
        return 4;
    default:
        return -1;
    }
}
} // namespace

// Double slopes have twice the value of the single slope in the same direction (12 and 24), and
// their index is four higher.
int way_desc_t::slope_list_index(slope_t::type slope) {
    switch (slope) {
    case 4:
        return 0;
    case 12:
        return 1;
    case 28:
        return 2;
    case 36:
        return 3;
    case 8:
        return 4;
    case 24:
        return 5;
    case 56:
        return 6;
    case 72:
        return 7;
    default:
        return -1;
    }
}

image_id way_desc_t::list_image_id(uint16 list, sint32 i) const {
    // Tested before the cast, which would turn 65536 into 0; get_diagonal_image_id passes -1 for
    // direction bits below 3.
    if (i < 0 || i > 0xFFFF) return IMG_EMPTY;
    const image_list_t* images = find_child<image_list_t>(list, obj_imagelist);
    return images ? images->get_image_id((uint16)i) : IMG_EMPTY;
}

uint16 way_desc_t::list_count(uint16 list) const {
    const image_list_t* images = find_child<image_list_t>(list, obj_imagelist);
    return images ? images->get_count() : 0;
}

image_id way_desc_t::get_slope_image_id(slope_t::type slope, bool snow, bool front) const {
    if (front && !front_images) return IMG_EMPTY;
    const int index = slope_list_index(slope);
    if (index < 0) return IMG_EMPTY;
    const uint16 list = image_list_base_index(snow, front) + 1;
    image_id id = list_image_id(list, index);
    // Slope 56 has index 6 and uses image 2 in a list of four or fewer. In a longer list an empty
    // double slope stays empty.
    if (index >= 4 && id == IMG_EMPTY && list_count(list) <= 4) id = list_image_id(list, index - 4);
    return id;
}

image_id way_desc_t::get_switch_image_id(ribi_t::ribi ribi, bool snow, uint8 position, bool front) const {
    if (front && !front_images) return IMG_EMPTY;
    const uint16 list = image_list_base_index(snow, front);
    // More than 16 images means that switch images follow the 16 plain ones; directions that are
    // no junction then give IMG_EMPTY.
    if (list_count(list) > 16) {
        const int extra = junction_index(ribi);
        if (extra < 0) return IMG_EMPTY;
        // Direction bits 13 in position 1 give 16 + 2 + 5 = 23.
        return list_image_id(list, 16 + extra + 5 * position);
    }
    return list_image_id(list, ribi);
}

bool way_desc_t::has_switch_image() const {
    return list_count(2) > 16 || (front_images && list_count(image_list_base_index(false, true)) > 16);
}

bool way_desc_t::has_diagonal_image() const {
    // Without front images the base is 2 again, so this repeats the test of child 4.
    return list_image_id(4, 0) != IMG_EMPTY ||
           list_image_id(image_list_base_index(false, true) + 2, 0) != IMG_EMPTY;
}

bool way_desc_t::has_double_slopes() const {
    return list_count(3) > 4 || list_count(image_list_base_index(false, true) + 1) > 4;
}

const skin_desc_t* way_desc_t::get_cursor() const {
    return find_child<skin_desc_t>(5, obj_cursor);
}

void way_desc_t::calc_checksum(checksum_t* chk) const {
    obj_desc_transport_related_t::calc_checksum(chk);
    chk->input(max_weight);
    chk->input(styp);
    // Derived from the list lengths, so adding double slope images can change the checksum.
    chk->input(has_double_slopes());
}
