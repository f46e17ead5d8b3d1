// One pak image: offsets, size and the run-length pixel rows the renderer draws.
// The pixel data is owned; images live until the program ends once registered.
#pragma once

#include <cstddef>

#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "display/image_id.h"
#include "jortypes.h"

class image_t : public obj_desc_t {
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

    image_t() { node_type = obj_image; }
    image_t(const image_t&) = delete;
    image_t& operator=(const image_t&) = delete;
    ~image_t();

    // Allocates (replacing) the data array of n words and sets len.
    void alloc(size_t n);
    image_id get_id() const { return imageid; }
    // Hands the image to the renderer, which sets imageid.
    void register_image();

    // A new unregistered image with the same header and a copy of the data.
    image_t* copy_image() const;
    // A new unregistered 1x1 image at 0,0 whose four data words are 0.
    static image_t* create_single_pixel();
    // Turned by 90, 180 or 270 degrees (other angles: a plain copy). Needs a square image at
    // 0,0 in the full-square row form; otherwise logs an error and returns a plain copy.
    image_t* copy_rotate(sint16 angle) const;
    // Mirrored top to bottom / left to right; same requirement as copy_rotate.
    image_t* copy_flipvertical() const;
    image_t* copy_fliphorizontal() const;
};
