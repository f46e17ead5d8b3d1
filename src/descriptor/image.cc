/*
 * Manages the pixel data of an image and makes changed copies of it. Turning and mirroring share
 * one path: is_full_square checks that every row holds exactly n pixels between fixed control
 * words, then remap_square copies the image and refills its pixels through a small coordinate
 * function. An image that fails the check is logged as an error and copied unchanged, so the
 * caller gets a new image either way.
 */
#include "descriptor/image.h"

#include "display/image_store.h"
#include <cstring>

#include "jordebug.h"
#include "jormem.h"

image_t::~image_t() {
    guarded_free(data);
}

// Earlier data is freed first, so its contents are lost and the caller must fill the new words. At
// least one word is requested even for n = 0, while len stays 0.
void image_t::alloc(size_t n) {
    guarded_free(data);
    data = MALLOCN<uint16>(n > 0 ? n : 1);
    len = n;
}

void image_t::register_image() {
    ::register_image(this);
}

image_t* image_t::copy_image() const {
    // imageid is left out on purpose of the copied fields: the copy stays at IMG_EMPTY until it is
    // registered itself.
    image_t* copy = new image_t();
    copy->x = x;
    copy->y = y;
    copy->w = w;
    copy->h = h;
    copy->zoomable = zoomable;
    copy->alloc(len);
    if (len > 0) memcpy(copy->data, data, len * sizeof(uint16));
    return copy;
}

image_t* image_t::create_single_pixel() {
    image_t* image = new image_t();
    image->w = 1;
    image->h = 1;
    image->alloc(4);
    memset(image->data, 0, 4 * sizeof(uint16));
    return image;
}

namespace {

// Rows of the full-square form are: 0, n, n pixels, 0.
constexpr size_t SQUARE_ROW_EXTRA = 3;

// Whether the image is a square at 0,0 in the full-square row form.
bool is_full_square(const image_t* image, const char* what) {
    const sint32 n = image->w;
    // The length must be tested before the loop reads any row: a 64x64 image needs 64 * 67 = 4288
    // words.
    bool ok = n == image->h && n > 0 && image->x == 0 && image->y == 0 &&
              image->len >= size_t(n) * (size_t(n) + SQUARE_ROW_EXTRA);
    for (sint32 r = 0; ok && r < n; r++) {
        const uint16* row = image->data + size_t(r) * (size_t(n) + SQUARE_ROW_EXTRA);
        ok = row[0] == 0 && row[1] == n && row[n + 2] == 0;
    }
    if (!ok) {
        dbg->error("image_t::copy_rotate()",
                   "cannot %s image %u: not a square at 0,0 without transparency (%dx%d at %d,%d)", what,
                   unsigned(image->imageid), int(image->w), int(image->h), int(image->x), int(image->y));
    }
    return ok;
}

// A copy whose pixel at (r, c) is the source pixel source_of(r, c) gives.
template <class F>
image_t* remap_square(const image_t* image, F source_of) {
    // The copy supplies the header and control words. Pixels are read from the untouched source,
    // so none is overwritten before it is used.
    image_t* copy = image->copy_image();
    const size_t n = size_t(image->w), stride = n + SQUARE_ROW_EXTRA;
    for (size_t r = 0; r < n; r++) {
        for (size_t c = 0; c < n; c++) {
            size_t sr, sc;
            source_of(r, c, n, sr, sc);
            copy->data[r * stride + 2 + c] = image->data[sr * stride + 2 + sc];
        }
    }
    return copy;
}

} // namespace

image_t* image_t::copy_rotate(sint16 angle) const {
    if (angle == 0) return copy_image();
    if (!is_full_square(this, "rotate")) return copy_image();
    switch (angle) {
    case 90:
        // With n = 64 the new top-left pixel (0, 0) comes from (0, 63), the old top-right one: a
        // counter-clockwise turn.
        return remap_square(this, [](size_t r, size_t c, size_t n, size_t& sr, size_t& sc) {
            sr = c;
            sc = n - 1 - r;
        });
    case 180:
        return remap_square(this, [](size_t r, size_t c, size_t n, size_t& sr, size_t& sc) {
            sr = n - 1 - r;
            sc = n - 1 - c;
        });
    case 270:
        return remap_square(this, [](size_t r, size_t c, size_t n, size_t& sr, size_t& sc) {
            sr = n - 1 - c;
            sc = r;
        });
    default:
        return copy_image();
    }
}

image_t* image_t::copy_flipvertical() const {
    if (!is_full_square(this, "flip")) return copy_image();
    return remap_square(this, [](size_t r, size_t c, size_t n, size_t& sr, size_t& sc) {
        sr = n - 1 - r;
        sc = c;
    });
}

image_t* image_t::copy_fliphorizontal() const {
    if (!is_full_square(this, "flip")) return copy_image();
    return remap_square(this, [](size_t r, size_t c, size_t n, size_t& sr, size_t& sc) {
        sr = r;
        sc = n - 1 - c;
    });
}
