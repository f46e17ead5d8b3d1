// One pak image: offsets, size and the run-length pixel rows the renderer draws.
// The pixel data is owned; images live until the program ends once registered.
#pragma once

#include <cstddef>

#include "display/image_id.h"
#include "jortypes.h"

class image_t {
public:
    // Number of 16-bit words of data.
    size_t len = 0;
    // Offsets of the top-left corner from the drawing position.
    sint32 x = 0, y = 0;
    // Width and number of rows.
    sint32 w = 0, h = 0;
    // The renderer's image number; IMG_EMPTY until registered or when refused.
    image_id imageid = IMG_EMPTY;
    // Non-zero: the image follows the world zoom.
    uint8 zoomable = 0;
    // The run-length coded rows (owned).
    uint16* data = nullptr;

    image_t() = default;
    image_t(const image_t&) = delete;
    image_t& operator=(const image_t&) = delete;
    ~image_t();

    // Allocates (replacing) the data array of n words and sets len.
    void alloc(size_t n);
    image_id get_id() const { return imageid; }
    // Hands the image to the renderer, which sets imageid.
    void register_image();
};
