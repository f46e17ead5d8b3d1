// A two-dimensional array of images (IMG2 node): lists are children 0 to count - 1.
// Lookups are bounds-checked in both directions.
#pragma once

#include "descriptor/image_list.h"
#include "descriptor/reader/obj_node_info.h"

class image_array_t : public obj_desc_t {
public:
    uint16 count = 0;

    uint16 get_count() const { return count; }
    // List i, or null when i is out of range or the entry is empty.
    image_list_t* get_list(uint16 i) const {
        return i < count ? find_child<image_list_t>(i, obj_imagelist) : nullptr;
    }
    // Image j of list i, or null.
    image_t* get_image(uint16 i, uint16 j) const {
        const image_list_t* list = get_list(i);
        return list ? list->get_image(j) : nullptr;
    }
};
