/*
 * Converts rasters to image nodes: a raster is cropped to its opaque pixels, run-length coded, and
 * the resulting words are written behind a header whose layout depends on the version. Callers
 * that already hold coded words can enter at the last step. Lists and arrays put a 16-bit child
 * count before their children.
 */
#include "pakwriter/image_writer.h"

#include "display/rle_codec.h"

namespace {

void put_words(pak_bytes_t& b, const std::vector<uint16>& words) {
    for (uint16 w : words) b.u16(w);
}

} // namespace

image_writer_t::coded_t image_writer_t::encode(const pak_raster_t& r) {
    coded_t c;
    // The box starts inverted, so the first opaque pixel sets all four bounds; an x1 still at -1
    // after the scan means there was none.
    int x0 = r.get_width(), y0 = r.get_height(), x1 = -1, y1 = -1;
    for (int y = 0; y < r.get_height(); y++) {
        for (int x = 0; x < r.get_width(); x++) {
            if (r.is_transparent(x, y)) continue;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    }
    if (x1 < 0) return c;
    c.x = sint16(x0);
    c.y = sint16(y0);
    // Both bounds are inclusive, hence the + 1: opaque columns 3 to 7 give a width of 5.
    c.w = sint16(x1 - x0 + 1);
    c.h = sint16(y1 - y0 + 1);
    std::vector<PIXVAL> crop(size_t(c.w) * size_t(c.h));
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) crop[size_t(y) * size_t(c.w) + size_t(x)] = r.get(x0 + x, y0 + y);
    }
    // The buffer is first sized to the codec's upper bound, then cut to the number of words
    // actually written.
    c.words.resize(rle_codec_t::max_encoded_words(c.w, c.h));
    c.words.resize(rle_codec_t::encode(crop.data(), c.w, c.h, pak_raster_t::TRANSPARENT, c.words.data()));
    return c;
}

std::vector<uint16> image_writer_t::full_square_words(const pak_raster_t& r) {
    std::vector<uint16> words;
    const int w = r.get_width();
    for (int y = 0; y < r.get_height(); y++) {
        // Each row takes w + 3 words, even when it is fully transparent: a row of two pixels p and
        // q becomes 0, 2, p, q, 0.
        words.push_back(0);
        words.push_back(uint16(w));
        for (int x = 0; x < w; x++) {
            const PIXVAL p = r.get(x, y);
            words.push_back(p == pak_raster_t::TRANSPARENT ? 0 : p);
        }
        words.push_back(0);
    }
    return words;
}

pak_node_t image_writer_t::image(const pak_raster_t& r, sint16 x, sint16 y, bool zoomable) {
    const coded_t c = encode(r);
    // Adding the crop offset keeps the picture in place: x = -4 with three empty columns on the
    // left is stored as -1.
    return image_words(sint16(x + c.x), sint16(y + c.y), c.w, c.h, c.words, zoomable);
}

pak_node_t image_writer_t::image_words(sint16 x, sint16 y, sint16 w, sint16 h,
                                       const std::vector<uint16>& words, bool zoomable) {
    pak_bytes_t b;
    // The version 3 lands at byte 6, the same place as in the older layouts, so it can be found
    // before the layout is known.
    b.s16(x).s16(y).s16(w).u8(3).s16(h).u8(zoomable ? 1 : 0);
    put_words(b, words);
    return pak_node_t("IMG", b.take());
}

pak_node_t image_writer_t::image_old(uint8 version, sint16 x, sint16 y, uint8 w, uint8 h,
                                     const std::vector<uint16>& words, bool zoomable) {
    pak_bytes_t b;
    if (version == 0) {
        // len is 32 bits over bytes 4-7, its third byte doubling as the version byte 0.
        const uint32 len = uint32(words.size()) & 0xFF00FFFFu;
        b.u8(uint8(x)).u8(w).u8(uint8(y)).u8(h).u32(len).u8(0).u8(0).u8(zoomable ? 1 : 0).u8(0);
    } else {
        b.s16(x).s16(y).u8(w).u8(h).u8(version).u16(uint16(words.size())).u8(zoomable ? 1 : 0);
    }
    put_words(b, words);
    return pak_node_t("IMG", b.take());
}

pak_node_t image_writer_t::image_list(std::vector<pak_node_t> images) {
    pak_bytes_t b;
    // The count has to be taken before the move below empties the vector.
    b.u16(uint16(images.size()));
    pak_node_t n("IMG1", b.take());
    n.children = std::move(images);
    return n;
}

pak_node_t image_writer_t::image_array(std::vector<pak_node_t> lists) {
    pak_bytes_t b;
    b.u16(uint16(lists.size()));
    pak_node_t n("IMG2", b.take());
    n.children = std::move(lists);
    return n;
}
