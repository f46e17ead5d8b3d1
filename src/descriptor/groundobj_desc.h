// A ground object from the pak set: a standing decoration (rocks, bushes) or, with a speed,
// a wandering animal. Images are indexed by slope or direction, then season; lookups are O(1).
#pragma once

#include "descriptor/image_array.h"
#include "descriptor/obj_named_desc.h"
#include "descriptor/reader/obj_node_info.h"

class groundobj_desc_t : public obj_named_desc_t {
    friend class groundobj_reader_t;

public:
    // Image [first][second]: first the slope (standing) or direction (moving), second the season.
    const image_t* get_image(uint16 first, uint16 second) const {
        const image_array_t* images = get_images();
        return images ? images->get_image(first, second) : nullptr;
    }
    image_id get_image_id(uint16 first, uint16 second) const {
        const image_t* image = get_image(first, second);
        return image ? image->get_id() : IMG_EMPTY;
    }
    // Number of lists of the image array.
    uint16 get_phases() const {
        const image_array_t* images = get_images();
        return images ? images->get_count() : 0;
    }
    bool is_allowed_climate(int climate) const { return (allowed_climates >> climate) & 1; }
    uint16 get_allowed_climate_bits() const { return allowed_climates; }
    uint16 get_distribution_weight() const { return distribution_weight; }
    uint8 get_seasons() const { return number_of_seasons; }
    // Internal speed units; 0 for objects that stand still.
    sint32 get_speed() const { return speed; }
    bool can_build_trees_here() const { return trees_on_top; }
    waytype_t get_waytype() const { return waytype_t(wtyp); }
    sint32 get_price() const { return price; }
    // Position in its registry's sorted list.
    uint16 get_index() const { return index; }
    void set_index(uint16 i) { index = i; }

private:
    const image_array_t* get_images() const { return find_child<image_array_t>(2, obj_imagelist2d); }

    uint16 allowed_climates = 0;
    uint16 distribution_weight = 0;
    uint8 number_of_seasons = 0;
    sint32 speed = 0;
    uint16 index = 0;
    bool trees_on_top = false;
    // The way type as stored (one byte), so that any value read is a valid number.
    uint8 wtyp = 0;
    sint32 price = 0;
};
