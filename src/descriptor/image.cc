#include "descriptor/image.h"

#include "display/image_store.h"
#include "jormem.h"

image_t::~image_t() {
    guarded_free(data);
}

void image_t::alloc(size_t n) {
    guarded_free(data);
    data = MALLOCN<uint16>(n > 0 ? n : 1);
    len = n;
}

void image_t::register_image() {
    ::register_image(this);
}

image_t* image_t::copy_image() const {
    return nullptr;
}

image_t* image_t::create_single_pixel() {
    return nullptr;
}

image_t* image_t::copy_rotate(sint16) const {
    return nullptr;
}

image_t* image_t::copy_flipvertical() const {
    return nullptr;
}

image_t* image_t::copy_fliphorizontal() const {
    return nullptr;
}
