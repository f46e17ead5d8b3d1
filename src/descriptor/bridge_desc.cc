/*
 * Chooses the piece for a bridge tile and finds its image. Slopes and directions become an img_t,
 * which get_background and get_foreground look up through list_image. Children are counted from
 * offset: +0 background, +1 foreground, +2 cursor, +3 and +4 the snow versions of the first two. A
 * missing list or the piece -1 ends as IMG_EMPTY.
 */
#include "descriptor/bridge_desc.h"

#include "descriptor/ground_desc.h"
#include "descriptor/skin_desc.h"
#include "network/checksum.h"

const skin_desc_t* bridge_desc_t::get_cursor() const {
    return find_child<skin_desc_t>(offset + 2, obj_cursor);
}

const char* bridge_desc_t::get_name() const {
    const skin_desc_t* cursor = get_cursor();
    return cursor ? cursor->get_name() : "";
}

const char* bridge_desc_t::get_copyright() const {
    const skin_desc_t* cursor = get_cursor();
    return cursor ? cursor->get_copyright() : nullptr;
}

image_id bridge_desc_t::list_image(unsigned child, img_t img) const {
    const image_list_t* list = find_child<image_list_t>(child, obj_imagelist);
    // The sign is tested before the cast, which would turn -1 into index 65535.
    return list && img >= 0 ? list->get_image_id((uint16)img) : IMG_EMPTY;
}

image_id bridge_desc_t::get_background(img_t img, uint8 season) const {
    image_id id = IMG_EMPTY;
    if (season != 0 && number_of_seasons == 1) id = list_image(offset + 3, img);
    // The fallback works per image: a piece absent from the snow list still shows its normal
    // picture.
    if (id == IMG_EMPTY) id = list_image(offset + 0, img);
    return id;
}

image_id bridge_desc_t::get_foreground(img_t img, uint8 season) const {
    image_id id = IMG_EMPTY;
    if (season != 0 && number_of_seasons == 1) id = list_image(offset + 4, img);
    if (id == IMG_EMPTY) id = list_image(offset + 1, img);
    return id;
}

bridge_desc_t::img_t bridge_desc_t::get_straight(ribi_t::ribi ribi, uint8 height) const {
    const bool ns = (ribi & (ribi_t::north | ribi_t::south)) != 0;
    // The north-south image stands for both directions, so a bridge with NS_Segment2 needs
    // OW_Segment2 too.
    if (height > 1 && list_image(offset, NS_Segment2) != IMG_EMPTY) return ns ? NS_Segment2 : OW_Segment2;
    return ns ? NS_Segment : OW_Segment;
}

bridge_desc_t::img_t bridge_desc_t::get_pillar(ribi_t::ribi ribi) {
    return (ribi & (ribi_t::north | ribi_t::south)) != 0 ? NS_Pillar : OW_Pillar;
}

bool bridge_desc_t::has_double_ramp() const {
    return list_image(offset, N_Ramp2) != IMG_EMPTY || list_image(offset + 1, N_Ramp2) != IMG_EMPTY;
}

bool bridge_desc_t::has_double_start() const {
    return list_image(offset, N_Start2) != IMG_EMPTY || list_image(offset + 1, N_Start2) != IMG_EMPTY;
}

bridge_desc_t::img_t bridge_desc_t::get_start(slope_t::type slope) const {
    // Each double slope is twice its single one, such as 4 and 8. Without double pieces both give
    // the same start, so slope 8 yields N_Start.
    const bool doubles = ground_desc_t::double_grounds && list_image(offset, N_Start2) != IMG_EMPTY;
    switch (slope) {
    case 4:
        return N_Start;
    case 8:
        return doubles ? N_Start2 : N_Start;
    case 12:
        return W_Start;
    case 24:
        return doubles ? W_Start2 : W_Start;
    case 28:
        return O_Start;
    case 56:
        return doubles ? O_Start2 : O_Start;
    case 36:
        return S_Start;
    case 72:
        return doubles ? S_Start2 : S_Start;
    default:
        return (img_t)-1;
    }
}

// Ramps face opposite to starts on the same slope: 4 gives N_Start but S_Ramp, 12 gives W_Start
// but O_Ramp.
bridge_desc_t::img_t bridge_desc_t::get_ramp(slope_t::type slope) const {
    const bool doubles = ground_desc_t::double_grounds && has_double_ramp();
    switch (slope) {
    case 4:
        return S_Ramp;
    case 8:
        return doubles ? S_Ramp2 : S_Ramp;
    case 12:
        return O_Ramp;
    case 24:
        return doubles ? O_Ramp2 : O_Ramp;
    case 28:
        return W_Ramp;
    case 56:
        return doubles ? W_Ramp2 : W_Ramp;
    case 36:
        return N_Ramp;
    case 72:
        return doubles ? N_Ramp2 : N_Ramp;
    default:
        return (img_t)-1;
    }
}

bridge_desc_t::img_t bridge_desc_t::get_end(slope_t::type test_slope, slope_t::type ground_slope,
                                            slope_t::type way_slope) const {
    // test_slope only decides which table is used: (0, 4, 12) gives O_Ramp, while (4, 4, 12) gives
    // N_Start.
    return test_slope != 0 ? get_start(ground_slope) : get_ramp(way_slope);
}

void bridge_desc_t::calc_checksum(checksum_t* chk) const {
    // The inherited values go in first; image lists, offset and season count are not added here.
    obj_desc_transport_related_t::calc_checksum(chk);
    chk->input(pillars_every);
    chk->input(pillars_asymmetric);
    chk->input(max_length);
    chk->input(max_height);
}
