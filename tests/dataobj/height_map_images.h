// Test helper: builds small PPM and BMP images in memory and writes them to temp files.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "jortypes.h"

namespace height_map_images {

typedef std::vector<uint8> bytes;

inline void put16(bytes& b, size_t at, uint16 v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
inline void put32(bytes& b, size_t at, sint32 v) {
    for (int i = 0; i < 4; i++) b[at + i] = ((uint32)v >> (8 * i)) & 0xFF;
}

// "P6" with the given header text after it, then the pixel bytes.
inline bytes ppm(const std::string& header, const bytes& pixels) {
    const std::string head = "P6" + header;
    bytes b(head.begin(), head.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Bitmap header of 54 bytes; palette and pixels follow.
inline bytes bmp_header(sint32 w, sint32 h, uint16 bpp, sint32 compression, sint32 colours,
                        sint32 data_offset) {
    bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, data_offset);
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, bpp);
    put32(b, 30, compression);
    put32(b, 46, colours);
    return b;
}

// 8-bit bitmap: palette of grey entries (entry i has grey value grey[i]), then the data as given.
inline bytes bmp8(sint32 w, sint32 h, sint32 compression, const std::vector<uint8>& grey,
                  sint32 declared_colours, const bytes& data) {
    const sint32 offset = 54 + 4 * (sint32)grey.size();
    bytes b = bmp_header(w, h, 8, compression, declared_colours, offset);
    for (uint8 g : grey) b.insert(b.end(), {g, g, g, 0});
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class temp_file_t {
public:
    explicit temp_file_t(const bytes& content, const char* tag = "img") {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + "jor_hmap_" + std::to_string(getpid()) + "_" + info->name() + "_" + tag;
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    ~temp_file_t() { remove(path.c_str()); }
    std::string path;
};

} // namespace height_map_images
