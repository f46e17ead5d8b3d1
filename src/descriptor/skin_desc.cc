/*
 * Looks up images by index, turning a missing list or entry into a neutral result.
 */
#include "descriptor/skin_desc.h"

#include "descriptor/image.h"

uint16 skin_desc_t::get_count() const {
    const image_list_t* list = get_image_list();
    return list ? list->get_count() : 0;
}

const image_t* skin_desc_t::get_image(uint32 i) const {
    const image_list_t* list = get_image_list();
    // Compared in 32 bits before the cast; otherwise 65536 would narrow to 0 and yield the first
    // image.
    return list && i < list->get_count() ? list->get_image((uint16)i) : nullptr;
}

image_id skin_desc_t::get_image_id(uint32 i) const {
    const image_t* image = get_image(i);
    return image ? image->get_id() : IMG_EMPTY;
}
