// Description of one buildable way type: way and system type, costs, limits, timeline and
// the image lists a way picks its images from. Read-only once registered with the way builder.
#pragma once

#include "dataobj/ribi.h"
#include "descriptor/image_list.h"
#include "descriptor/obj_desc_transport_infrastructure.h"
#include "display/image_id.h"
#include "jortypes.h"

class checksum_t;
class skin_desc_t;

// System type of a way; type_runway shares its value with type_elevated, type_all with type_river.
enum systemtype_t {
    type_flat = 0,
    type_elevated = 1,
    type_runway = 1,
    type_tram = 7,
    type_river = 255,
    type_all = 255
};

class way_desc_t : public obj_desc_transport_infrastructure_t {
    friend class way_reader_t;

public:
    uint32 get_max_weight() const { return max_weight; }
    systemtype_t get_styp() const { return (systemtype_t)styp; }
    bool is_tram() const { return styp == type_tram; }
    bool is_draw_as_obj() const { return draw_as_obj != 0; }
    sint8 get_number_of_seasons() const { return number_of_seasons; }
    bool has_front_images() const { return front_images; }
    // Maintenance and construction are booked under tram_wt for tram tracks.
    waytype_t get_finance_waytype() const { return styp == type_tram ? tram_wt : get_waytype(); }

    // Child index of the flat list for that variant; slopes at +1, diagonals at +2.
    uint16 image_list_base_index(bool snow, bool front) const {
        if (front && front_images) {
            if (number_of_seasons == 0) return 6;
            return snow ? 12 : 9;
        }
        return (number_of_seasons != 0 && snow) ? 6 : 2;
    }

    // Image of the flat piece with those direction bits.
    image_id get_image_id(ribi_t::ribi ribi, bool snow, bool front = false) const {
        if (front && !front_images) return IMG_EMPTY;
        return list_image_id(image_list_base_index(snow, front), ribi);
    }
    // Index of a way slope in a slope image list, the way objects' lists too: single slopes 0-3,
    // double slopes 4-7; -1 for slopes without an image.
    static int slope_list_index(slope_t::type slope);
    // Image of the way on that slope; double slopes fall back to single ones in short lists.
    image_id get_slope_image_id(slope_t::type slope, bool snow, bool front = false) const;
    // Image of the diagonal bend with those direction bits (3, 6, 9 or 12).
    image_id get_diagonal_image_id(ribi_t::ribi ribi, bool snow, bool front = false) const {
        if (front && !front_images) return IMG_EMPTY;
        return list_image_id(image_list_base_index(snow, front) + 2, ribi / 3 - 1);
    }
    // Image of a junction's switch in that position (0 or 1); the plain image without switches.
    image_id get_switch_image_id(ribi_t::ribi ribi, bool snow, uint8 position, bool front = false) const;

    bool has_switch_image() const;
    bool has_diagonal_image() const;
    bool has_double_slopes() const;

    // The build tool's cursor (image 0) and menu icon (image 1); null when absent.
    const skin_desc_t* get_cursor() const;

    // The common transport values, then max weight, system type and double slopes.
    void calc_checksum(checksum_t* chk) const;

private:
    // Image i of the image list at child index list; IMG_EMPTY when either is missing.
    image_id list_image_id(uint16 list, sint32 i) const;
    // Number of images of the list at that child index (0 when missing).
    uint16 list_count(uint16 list) const;

    uint32 max_weight = 0;
    uint8 styp = 0;
    uint8 draw_as_obj = 0;
    sint8 number_of_seasons = 0;
    bool front_images = false;
};
