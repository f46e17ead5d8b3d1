#include "descriptor/reader/image_reader.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "descriptor/image.h"
#include "jordebug.h"
#include "tpl/inthashtable_tpl.h"

constinit image_reader_t image_reader_t::the_instance;

namespace {

// Every distinct image read so far, by the adler-32 of its data; lives for the whole run so
// add-ons share images with the pak set.
inthashtable_tpl<uint32, image_t*>& images_by_checksum() {
    static inthashtable_tpl<uint32, image_t*> table;
    return table;
}

// Where the pixel words start, by version.
constexpr uint32 DATA_START_V0 = 12;
constexpr uint32 DATA_START = 10;

// Walks the rows of well-formed data from the start of each row; false when a row runs
// past the data (the renderer refuses such images, so they are left alone here).
template <class F>
bool for_each_row_start(uint16* data, size_t len, sint32 h, F f) {
    size_t pos = 0;
    for (sint32 row = 0; row < h; row++) {
        if (pos >= len) return false;
        f(data[pos]);
        pos++;
        while (true) {
            if (pos >= len) return false;
            const size_t n = data[pos++] & 0x7FFF;
            if (n >= len - pos) return false;
            pos += n;
            if (data[pos++] == 0) break;
        }
    }
    return true;
}

// Old images may begin every row with transparent pixels that belong in the offset: move
// the rows left by the smallest first clear count (never more than 255).
void normalise_left_edge(image_t* image) {
    uint16 left = 255;
    const bool well_formed = for_each_row_start(image->data, image->len, image->h,
                                                [&left](uint16& clear) { left = std::min(left, clear); });
    if (!well_formed) return;
    if (left < image->x) {
        dbg->warning("image_reader_t::read_node()", "left(%i)<x(%i) (may be intended)", int(left),
                     int(image->x));
    }
    if (left == 0) return;
    for_each_row_start(image->data, image->len, image->h,
                       [left](uint16& clear) { clear = uint16(clear - left); });
}

bool same_image(const image_t* a, const image_t* b) {
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h && a->zoomable == b->zoomable &&
           a->len == b->len && memcmp(a->data, b->data, a->len * sizeof(uint16)) == 0;
}

} // namespace

obj_desc_t* image_reader_t::read_node(obj_node_data_t& data) {
    const char* const who = "image_reader_t::read_node()";
    const uint8* bytes = data.get_bytes();
    const uint32 size = data.get_size();
    if (size < 7) return data.refuse(who, "shorter than its header");
    const uint8 version = bytes[6];
    if (version > 3) {
        fatal(who, "illegal versions %d", int(version));
        return nullptr;
    }

    image_t* image = new image_t();
    uint32 data_start = DATA_START;
    if (version == 0) {
        data_start = DATA_START_V0;
        if (size < data_start) {
            delete image;
            return data.refuse(who, "shorter than its header");
        }
        image->x = bytes[0];
        image->w = bytes[1];
        image->y = bytes[2];
        image->h = bytes[3];
        image->len = uint32(bytes[4]) | uint32(bytes[5]) << 8 | uint32(bytes[7]) << 24;
        image->zoomable = bytes[10];
    } else {
        if (size < data_start) {
            delete image;
            return data.refuse(who, "shorter than its header");
        }
        image->x = sint16(bytes[0] | bytes[1] << 8);
        image->y = sint16(bytes[2] | bytes[3] << 8);
        if (version == 3) {
            image->w = sint16(bytes[4] | bytes[5] << 8);
            image->h = sint16(bytes[7] | bytes[8] << 8);
            image->len = (size - data_start) / 2;
        } else {
            image->w = bytes[4];
            image->h = bytes[5];
            image->len = uint16(bytes[7] | bytes[8] << 8);
        }
        image->zoomable = bytes[9];
    }
    if (image->len > (size - data_start) / 2) {
        delete image;
        return data.refuse(who, "pixel data shorter than its word count");
    }

    if (image->len > 0) {
        image->alloc(image->len);
        if (image->h > 0) {
            const uint8* p = bytes + data_start;
            for (size_t i = 0; i < image->len; i++, p += 2) {
                uint16 word = uint16(p[0] | p[1] << 8);
                // Version 0 counted the player colours from 0x7FFF.
                if (version == 0 && word >= 0x8000 && word <= 0x800F) word++;
                image->data[i] = word;
            }
        } else {
            memset(image->data, 0, image->len * sizeof(uint16));
        }
        if (version <= 1 && image->h > 0) normalise_left_edge(image);
    }
    if (image->len == 0) return image;

    // A node with children is never shared: its children belong to it alone.
    const bool shareable = data.get_info().children == 0;
    const uint32 checksum =
        uint32(adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(image->data),
                       uInt(image->len * sizeof(uint16))));
    if (shareable) {
        image_t* known = images_by_checksum().get(checksum);
        if (known == nullptr) {
            images_by_checksum().put(checksum, image);
        } else if (same_image(known, image)) {
            delete image;
            return known;
        }
    }
    image->register_image();
    return image;
}

void image_reader_t::forget_shared_images() {
    images_by_checksum().clear();
}
