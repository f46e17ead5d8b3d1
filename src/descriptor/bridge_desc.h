// Description of one kind of bridge for one way type: costs, limits, pillars and the images
// of its pieces, and which piece a bridge tile needs for a slope. Read-only once registered.
#pragma once

#include "dataobj/ribi.h"
#include "descriptor/image_list.h"
#include "descriptor/obj_desc_transport_infrastructure.h"
#include "display/image_id.h"

class checksum_t;
class skin_desc_t;

class bridge_desc_t : public obj_desc_transport_infrastructure_t {
    friend class bridge_reader_t;

public:
    // Bridge pieces; the number is the image index in each list. The second twelve are for
    // double-height slopes and high decks.
    enum img_t : int {
        NS_Segment,
        OW_Segment,
        N_Start,
        S_Start,
        O_Start,
        W_Start,
        N_Ramp,
        S_Ramp,
        O_Ramp,
        W_Ramp,
        NS_Pillar,
        OW_Pillar,
        NS_Segment2,
        OW_Segment2,
        N_Start2,
        S_Start2,
        O_Start2,
        W_Start2,
        N_Ramp2,
        S_Ramp2,
        O_Ramp2,
        W_Ramp2,
        NS_Pillar2,
        OW_Pillar2
    };

    // The texts of the cursor skin, which carries the bridge's name and copyright.
    const char* get_name() const;
    const char* get_copyright() const;
    const skin_desc_t* get_cursor() const;

    // A piece's image; a non-zero season takes the snow list when there is one.
    image_id get_background(img_t img, uint8 season) const;
    image_id get_foreground(img_t img, uint8 season) const;

    // Pieces for a tile; (img_t)-1 when the slope has none.
    img_t get_straight(ribi_t::ribi ribi, uint8 height) const;
    static img_t get_pillar(ribi_t::ribi ribi);
    img_t get_start(slope_t::type slope) const;
    img_t get_ramp(slope_t::type slope) const;
    // The start piece of the ground slope when test_slope is not flat, else the ramp of way_slope.
    img_t get_end(slope_t::type test_slope, slope_t::type ground_slope, slope_t::type way_slope) const;
    bool has_double_ramp() const;
    bool has_double_start() const;

    uint8 get_pillar() const { return pillars_every; }
    bool has_pillar_asymmetric() const { return pillars_asymmetric; }
    uint8 get_max_length() const { return max_length; }
    uint8 get_max_height() const { return max_height; }
    sint8 get_number_of_seasons() const { return number_of_seasons; }
    // First child index of the image lists and cursor (0 or 2).
    unsigned get_offset() const { return offset; }
    waytype_t get_finance_waytype() const { return get_waytype(); }

    // The common transport values, then pillars, asymmetry, length and height.
    void calc_checksum(checksum_t* chk) const;

private:
    image_id list_image(unsigned child, img_t img) const;

    uint8 pillars_every = 0;
    bool pillars_asymmetric = false;
    unsigned offset = 0;
    uint8 max_length = 0;
    uint8 max_height = 0;
    sint8 number_of_seasons = 0;
};
