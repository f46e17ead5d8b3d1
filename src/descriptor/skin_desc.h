// A named list of images without a game object of its own: controls, cursors, symbols,
// map graphics, field and smoke pictures. Read-only after loading; never freed.
#pragma once

#include "descriptor/image_list.h"
#include "descriptor/obj_named_desc.h"
#include "display/image_id.h"

class image_t;

class skin_desc_t : public obj_named_desc_t {
public:
    // The image list (child 2), or null.
    const image_list_t* get_image_list() const { return find_child<image_list_t>(2, obj_imagelist); }
    // Number of entries of the image list (0 without a list).
    uint16 get_count() const;
    // Entry i, or null when out of range or empty.
    const image_t* get_image(uint32 i) const;
    // Its image number, or IMG_EMPTY.
    image_id get_image_id(uint32 i) const;
};
