/*
 * Finds a tunnel's portal images, cursor and inner way among its child nodes, whose positions
 * depend on the number of seasons. Background and foreground lookups differ only in the child list
 * they hand to portal_image, and the id variants turn a null image into IMG_EMPTY.
 */
#include "descriptor/tunnel_desc.h"

#include "descriptor/image_list.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "network/checksum.h"

namespace {
constexpr int slope_count = 81;
} // namespace

// Rows of 27 slopes: 0-26, 27-53, 54-80.
const sint8 tunnel_desc_t::slope_indices[81] = {
    -1, -1, -1, -1, 1,  -1, -1, -1, 1,  -1, -1, -1, 2,  -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, 2,  -1, -1, -1, 3,  -1, -1, -1, -1, -1, -1, -1, 0,  -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3,  -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,  -1, -1, -1, -1, -1, -1, -1, -1,
};

const image_t* tunnel_desc_t::portal_image(uint16 child, slope_t::type slope, uint8 type) const {
    // The range test has to come before the table is read.
    if (slope < 0 || slope >= slope_count || slope_indices[slope] < 0) return nullptr;
    const image_list_t* list = find_child<image_list_t>(child, obj_imagelist);
    // Each portal type takes four consecutive images, one per direction: slope 12 has index 2, so
    // type 2 uses image 2 + 4 * 2 = 10.
    return list ? list->get_image((uint16)(slope_indices[slope] + 4 * type)) : nullptr;
}

const image_t* tunnel_desc_t::get_background(slope_t::type slope, uint8 season, uint8 type) const {
    // Children 5 and 6 are portal lists only when number_of_seasons is 1; otherwise child 5 is the
    // place of the way.
    return portal_image(season != 0 && number_of_seasons == 1 ? 5 : 2, slope, type);
}

const image_t* tunnel_desc_t::get_foreground(slope_t::type slope, uint8 season, uint8 type) const {
    return portal_image(season != 0 && number_of_seasons == 1 ? 6 : 3, slope, type);
}

image_id tunnel_desc_t::get_background_id(slope_t::type slope, uint8 season, uint8 type) const {
    const image_t* img = get_background(slope, season, type);
    return img ? img->get_id() : IMG_EMPTY;
}

image_id tunnel_desc_t::get_foreground_id(slope_t::type slope, uint8 season, uint8 type) const {
    const image_t* img = get_foreground(slope, season, type);
    return img ? img->get_id() : IMG_EMPTY;
}

const skin_desc_t* tunnel_desc_t::get_cursor() const {
    return find_child<skin_desc_t>(4, obj_cursor);
}

const way_desc_t* tunnel_desc_t::get_way_desc() const {
    if (!has_way_) return nullptr;
    // The way follows the portal lists: child 5 without seasons, child 7 with one.
    return find_child<way_desc_t>(5 + 2 * number_of_seasons, obj_way);
}

waytype_t tunnel_desc_t::get_finance_waytype() const {
    const way_desc_t* way = get_way_desc();
    return way && way->get_styp() == type_tram ? tram_wt : get_waytype();
}

void tunnel_desc_t::calc_checksum(checksum_t* chk) const {
    obj_desc_transport_related_t::calc_checksum(chk);
}
