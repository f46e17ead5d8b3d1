// A kind of city car: how often it appears, its top speed (internal speed units) and one
// image per direction. Read-only once registered.
#pragma once

#include "descriptor/image_list.h"
#include "descriptor/obj_desc_timelined.h"
#include "descriptor/reader/obj_node_info.h"

class citycar_desc_t : public obj_desc_timelined_t {
    friend class citycar_reader_t;

public:
    // Image of that direction, or the empty image number.
    image_id get_image_id(uint8 direction) const {
        const image_list_t* images = find_child<image_list_t>(2, obj_imagelist);
        return images ? images->get_image_id(direction) : IMG_EMPTY;
    }
    uint16 get_distribution_weight() const { return distribution_weight; }
    // km/h * 1024 / 80.
    uint16 get_topspeed() const { return topspeed; }

private:
    uint16 distribution_weight = 0;
    uint16 topspeed = 0;
};
