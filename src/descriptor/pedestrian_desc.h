// A kind of pedestrian: how often it appears and its images by direction, either one image
// each (old form) or an animation per direction. Read-only once registered.
#pragma once

#include "descriptor/image_array.h"
#include "descriptor/image_list.h"
#include "descriptor/obj_named_desc.h"
#include "descriptor/reader/obj_node_info.h"

class pedestrian_desc_t : public obj_named_desc_t {
    friend class pedestrian_reader_t;

public:
    // Image of the direction (old form) or frame of the direction's animation.
    image_id get_image_id(uint8 direction, uint16 frame = 0) const {
        if (steps_per_frame == 0) {
            const image_list_t* images = find_child<image_list_t>(2, obj_imagelist);
            return images ? images->get_image_id(direction) : IMG_EMPTY;
        }
        const image_array_t* images = find_child<image_array_t>(2, obj_imagelist2d);
        const image_t* image = images ? images->get_image(direction, frame) : nullptr;
        return image ? image->get_id() : IMG_EMPTY;
    }
    // Frames of that direction's animation (0 in the old form).
    uint16 get_animation_count(uint8 direction) const {
        const image_array_t* images =
            steps_per_frame ? find_child<image_array_t>(2, obj_imagelist2d) : nullptr;
        const image_list_t* list = images ? images->get_list(direction) : nullptr;
        return list ? list->get_count() : 0;
    }
    uint16 get_distribution_weight() const { return distribution_weight; }
    // 0 for the old single-image form.
    uint16 get_steps_per_frame() const { return steps_per_frame; }
    uint16 get_offset() const { return offset; }

private:
    uint16 distribution_weight = 0;
    uint16 steps_per_frame = 0;
    uint16 offset = 20;
};
