#include "descriptor/reader/image_reader.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <sys/mman.h>
#include <vector>

#include "descriptor/image.h"
#include "display/image_store.h"
#include "display/rle_codec.h"
#include "jordebug.h"
#include "tpl/vector_tpl.h"
#include "utils/adler32.h"

constinit image_reader_t image_reader_t::the_instance;

namespace {

// Every distinct image read so far, by the adler-32 of its data; lives for the whole run so
// add-ons share images with the pak set. A flat hash table: one or two lookups per image read,
// and a pak set holds tens of thousands of images, too many for a table of ordered bags.
class image_table_t {
public:
    image_t* get(uint32 checksum) const {
        if (slots.empty()) return nullptr;
        for (size_t i = home(checksum);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].image == nullptr) return nullptr;
            if (slots[i].checksum == checksum) return slots[i].image;
        }
    }
    // Keeps the first image of a checksum.
    void put(uint32 checksum, image_t* image) {
        if (2 * (count + 1) > slots.size()) grow();
        if (insert(checksum, image)) count++;
    }
    void clear() {
        std::fill(slots.begin(), slots.end(), slot_t{});
        count = 0;
    }

private:
    struct slot_t {
        uint32 checksum = 0;
        image_t* image = nullptr; // null: free
    };
    // Open addressing, linear probing, at most half full; the size is a power of two.
    std::vector<slot_t> slots;
    size_t count = 0;

    // Adler-32 values are poorly spread in their high half: mix before taking the low bits.
    size_t home(uint32 checksum) const {
        return size_t((checksum * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
    }
    bool insert(uint32 checksum, image_t* image) {
        for (size_t i = home(checksum);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].image == nullptr) {
                slots[i] = slot_t{checksum, image};
                return true;
            }
            if (slots[i].checksum == checksum) return false;
        }
    }
    void grow() {
        std::vector<slot_t> old(slots.empty() ? 1024 : slots.size() * 2);
        old.swap(slots);
        for (const slot_t& s : old) {
            if (s.image) insert(s.checksum, s.image);
        }
    }
};

image_table_t& images_by_checksum() {
    static image_table_t* table = new image_table_t();
    return *table;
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

namespace {

// The pixel words of pak images live until the program ends; they are packed into large blocks,
// which saves the allocator's work and most of the page faults of loading.
constexpr size_t BLOCK_BYTES = size_t(4) << 20;

struct lasting_blocks_t {
    vector_tpl<uint8*> blocks;
    size_t used = BLOCK_BYTES;
};

lasting_blocks_t& lasting_blocks() {
    static lasting_blocks_t* b = new lasting_blocks_t();
    return *b;
}

// Room for n words from the current block, or null when n is too large for a block.
uint16* lasting_words(size_t n) {
    const size_t bytes = (n * sizeof(uint16) + 15) & ~size_t(15);
    if (bytes > BLOCK_BYTES / 8) return nullptr;
    lasting_blocks_t& b = lasting_blocks();
    if (b.used + bytes > BLOCK_BYTES) {
        // Mapped with its pages present: one call instead of a page fault per 4 KiB.
        void* mapped = mmap(nullptr, BLOCK_BYTES, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        uint8* block = static_cast<uint8*>(mapped);
        b.blocks.append(block);
        b.used = 0;
    }
    uint16* words = reinterpret_cast<uint16*>(b.blocks.back() + b.used);
    b.used += bytes;
    return words;
}

uint32 adler_of(const void* bytes, size_t words) {
    return adler32_update(ADLER32_START, bytes, words * sizeof(uint16));
}

bool same_header(const image_t* a, sint32 x, sint32 y, sint32 w, sint32 h, uint8 zoomable, size_t len) {
    return a->x == x && a->y == y && a->w == w && a->h == h && a->zoomable == zoomable && a->len == len;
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

    const uint32 data_start = version == 0 ? DATA_START_V0 : DATA_START;
    if (size < data_start) return data.refuse(who, "shorter than its header");
    sint32 x, y, w, h;
    size_t len;
    uint8 zoomable;
    if (version == 0) {
        x = bytes[0];
        w = bytes[1];
        y = bytes[2];
        h = bytes[3];
        len = uint32(bytes[4]) | uint32(bytes[5]) << 8 | uint32(bytes[7]) << 24;
        zoomable = bytes[10];
    } else {
        x = sint16(bytes[0] | bytes[1] << 8);
        y = sint16(bytes[2] | bytes[3] << 8);
        if (version == 3) {
            w = sint16(bytes[4] | bytes[5] << 8);
            h = sint16(bytes[7] | bytes[8] << 8);
            len = (size - data_start) / 2;
        } else {
            w = bytes[4];
            h = bytes[5];
            len = uint16(bytes[7] | bytes[8] << 8);
        }
        zoomable = bytes[9];
    }
    if (len > (size - data_start) / 2) return data.refuse(who, "pixel data shorter than its word count");

    const uint8* words = bytes + data_start;
    // A node with children is never shared: its children belong to it alone.
    const bool shareable = data.get_info().children == 0;
    // From version 2 on the words are stored as they are used, so an identical earlier image
    // is found before anything is allocated.
    const bool words_as_stored = version >= 2 && h > 0 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    uint32 checksum = 0;
    if (words_as_stored && len > 0) {
        checksum = adler_of(words, len);
        const image_t* known = shareable ? images_by_checksum().get(checksum) : nullptr;
        if (known && same_header(known, x, y, w, h, zoomable, len) &&
            memcmp(known->data, words, len * sizeof(uint16)) == 0) {
            return const_cast<image_t*>(known);
        }
    }

    image_t* image = new image_t();
    image->x = x;
    image->y = y;
    image->w = w;
    image->h = h;
    image->zoomable = zoomable;
    if (len == 0) return image;

    uint16* lasting = words_as_stored ? lasting_words(len) : nullptr;
    if (lasting) {
        image->use_lasting_data(lasting, len);
    } else {
        image->alloc(len);
    }
    // Stored words are checked for the renderer while they are copied.
    rle_codec_t::check_result_t rows;
    if (words_as_stored) {
        rows = rle_codec_t::copy_checked(words, len, w, h, image->data);
    } else if (h > 0) {
        const uint8* p = words;
        for (size_t i = 0; i < len; i++, p += 2) {
            uint16 word = uint16(p[0] | p[1] << 8);
            // Version 0 counted the player colours from 0x7FFF.
            if (version == 0 && word >= 0x8000 && word <= 0x800F) word++;
            image->data[i] = word;
        }
        if (version <= 1) normalise_left_edge(image);
        checksum = adler_of(image->data, len);
    } else {
        memset(image->data, 0, len * sizeof(uint16));
        checksum = adler_of(image->data, len);
    }

    if (shareable) {
        image_t* known = images_by_checksum().get(checksum);
        if (known == nullptr) {
            images_by_checksum().put(checksum, image);
        } else if (!words_as_stored && same_image(known, image)) {
            delete image;
            return known;
        }
    }
    if (words_as_stored) {
        register_image(image, &rows);
    } else {
        image->register_image();
    }
    return image;
}

void image_reader_t::forget_shared_images() {
    images_by_checksum().clear();
}

void image_reader_t::forget_pending() {
    forget_shared_images();
    lasting_blocks_t& b = lasting_blocks();
    for (uint8* block : b.blocks) munmap(block, BLOCK_BYTES);
    b.blocks.clear();
    b.used = BLOCK_BYTES;
}
