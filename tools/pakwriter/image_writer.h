// IMG, IMG1 and IMG2 nodes. The current image version is encoded from a raster with the
// game's run-length codec; older versions and raw data serve the readers' tests.
#pragma once

#include <vector>

#include "pakwriter/pak_node.h"
#include "pakwriter/pak_raster.h"

class image_writer_t {
public:
    // A version 3 image of the raster drawn at offset (x, y); an empty raster (or one
    // with no opaque pixel) gives an image without data.
    static pak_node_t image(const pak_raster_t& r, sint16 x = 0, sint16 y = 0, bool zoomable = true);
    // A version 3 image from already coded rows (taken as they are).
    static pak_node_t image_words(sint16 x, sint16 y, sint16 w, sint16 h, const std::vector<uint16>& words,
                                  bool zoomable);
    // An image in the old layouts of versions 0, 1 or 2: offsets and sizes as the version
    // stores them (version 0 keeps only the low bytes of x and y, w and h fit in a byte)
    // and the coded rows as they are; version 0 counts player colours one lower.
    static pak_node_t image_old(uint8 version, sint16 x, sint16 y, uint8 w, uint8 h,
                                const std::vector<uint16>& words, bool zoomable);
    // The tightly cropped raster as coded rows plus the offset of its first used pixel.
    struct coded_t {
        sint16 x = 0, y = 0, w = 0, h = 0;
        std::vector<uint16> words;
    };
    static coded_t encode(const pak_raster_t& r);
    // Rows in the full-square form (0, w, w pixels, 0 per row; transparent pixels as 0),
    // which rotations and masks require.
    static std::vector<uint16> full_square_words(const pak_raster_t& r);

    // An IMG1 node holding the given images in order (count = number of images).
    static pak_node_t image_list(std::vector<pak_node_t> images);
    // An IMG2 node holding the given IMG1 lists in order.
    static pak_node_t image_array(std::vector<pak_node_t> lists);
};
