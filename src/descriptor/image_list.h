// A one-dimensional list of images (IMG1 node): the images are children 0 to count - 1.
// Lookups are bounds-checked and cost nothing more than the check.
#pragma once

#include "descriptor/image.h"
#include "descriptor/reader/obj_node_info.h"

class image_list_t : public obj_desc_t {
public:
    uint16 count = 0;

    uint16 get_count() const { return count; }
    // Image i, or null when i is out of range or the entry is empty.
    image_t* get_image(uint16 i) const { return i < count ? find_child<image_t>(i, obj_image) : nullptr; }
    // Image i's number, or IMG_EMPTY when there is none.
    image_id get_image_id(uint16 i) const {
        const image_t* image = get_image(i);
        return image ? image->get_id() : IMG_EMPTY;
    }
};
