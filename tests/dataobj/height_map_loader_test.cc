/*
 * Turns small PPM and BMP images into height fields and compares the heights, sizes and log texts
 * with worked values. Most tests pass image bytes to load(), which writes them to a temporary
 * file, runs a new loader on it and returns the outcome together with the array of heights. The
 * conversion depends on the global env_t::pak_height_conversion_factor, so a test that sets it
 * first creates a factor_guard. With the old format and factor 1, white becomes 9 and black -14,
 * the two heights most expectations are built from.
 */
#include "dataobj/height_map_loader.h"

#include <gtest/gtest.h>
#include <memory>

#include "dataobj/environment.h"
#include "dataobj/height_map_images.h"
#include "utils/log_capture.h"

using namespace height_map_images;

namespace {

// Restores the global factor when the test's scope ends, also when a failed ASSERT leaves the test
// early. Create it before assigning the factor, because the old value is taken on construction.
struct factor_guard {
    sint8 saved = env_t::pak_height_conversion_factor;
    ~factor_guard() { env_t::pak_height_conversion_factor = saved; }
};

// Result of one load. The sizes start at -1 so that a loader that leaves them alone can be
// noticed, and the array form of unique_ptr releases the heights with delete[].
struct loaded_t {
    bool ok = false;
    std::unique_ptr<sint8[]> field;
    sint16 w = -1, h = -1;
};

loaded_t load(const bytes& image, bool size_only = false, bool new_format = false, sint8 groundwater = -2) {
    // The file lives until load() returns. Loads within one test share the same path, which works
    // because each file is removed before the next load begins.
    temp_file_t file(image);
    loaded_t r;
    sint8* field = nullptr;
    height_map_loader_t loader(new_format);
    r.ok = loader.get_height_data_from_file(file.path.c_str(), groundwater, field, r.w, r.h, size_only);
    r.field.reset(field);
    return r;
}

// The old-format rows fit a colour sum of 6 * 255 = 1530 for white: 1530 / 64 = 23 and 23 - 14 =
// 9. With factor 2 the sum and the offset both double: 3060 / 64 = 47 and 47 - 28 = 19.
TEST(height_map_loader, conversions_of_grey_white_and_black) {
    factor_guard guard;
    struct conversion_case {
        bool new_format;
        sint8 factor;
        sint8 grey128, white, black;
    } cases[] = {
        {false, 1, -2, 9, -14},
        {false, 2, -4, 19, -28},
        {true, 1, -2, 13, -18},
        {true, 2, -2, 29, -34},
    };
    for (const auto& c : cases) {
        env_t::pak_height_conversion_factor = c.factor;
        // Created after the factor is set, so the loader cannot carry over the value of the
        // previous case.
        height_map_loader_t loader(c.new_format);
        SCOPED_TRACE(testing::Message() << "new " << c.new_format << " factor " << (int)c.factor);
        EXPECT_EQ(loader.rgb_to_height(128, 128, 128), c.grey128);
        EXPECT_EQ(loader.rgb_to_height(255, 255, 255), c.white);
        EXPECT_EQ(loader.rgb_to_height(0, 0, 0), c.black);
    }
}

TEST(height_map_loader, ppm_with_comment_line_and_pixels) {
    factor_guard guard;
    env_t::pak_height_conversion_factor = 1;
    bytes pixels;
    for (int i = 0; i < 3; i++) pixels.insert(pixels.end(), {255, 255, 255});
    for (int i = 0; i < 3; i++) pixels.insert(pixels.end(), {0, 0, 0});
    loaded_t r = load(ppm("\n# made by a test\n3 2\n255\n", pixels));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.w, 3);
    EXPECT_EQ(r.h, 2);
    const sint8 expected[] = {9, 9, 9, -14, -14, -14};
    for (int i = 0; i < 6; i++) EXPECT_EQ(r.field[i], expected[i]) << i;

    // A size query needs only the header: no pixel bytes follow here, yet the size is reported and
    // no field is handed out.
    loaded_t size = load(ppm("\n# comment\n64 48\n255\n", {}), true);
    EXPECT_TRUE(size.ok);
    EXPECT_EQ(size.w, 64);
    EXPECT_EQ(size.h, 48);
    EXPECT_EQ(size.field, nullptr);
}

// Four pixels are declared but only three bytes, one pixel, are present. The load still succeeds,
// and pixels without data hold the groundwater passed in, here -7 to differ from the default and
// from the colour heights.
TEST(height_map_loader, short_ppm_data_keeps_groundwater) {
    loaded_t r = load(ppm("\n2 2\n255\n", {255, 255, 255}), false, false, -7);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.field[0], 9);
    EXPECT_EQ(r.field[1], -7);
    EXPECT_EQ(r.field[3], -7);
}

TEST(height_map_loader, bmp8_palette_count_zero_reads_256_entries_and_pads_rows) {
    factor_guard guard;
    env_t::pak_height_conversion_factor = 1;
    // Only index 255 is white. The padding index 9 is black, so reading padding as pixels would
    // move the whites out of place.
    std::vector<uint8> grey(256, 0);
    grey[255] = 255;
    // Width 5: three padding bytes per row; two rows stored bottom-up.
    const bytes data = {255, 0, 0, 0, 255, 9, 9, 9, /* bottom row */ 0, 0, 255, 0, 0, 9, 9, 9 /* top row */};
    loaded_t r = load(bmp8(5, 2, 0, grey, 0, data));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.w, 5);
    EXPECT_EQ(r.h, 2);
    const sint8 expected[] = {-14, -14, 9, -14, -14, /* top */ 9, -14, -14, -14, 9};
    for (int i = 0; i < 10; i++) EXPECT_EQ(r.field[i], expected[i]) << i;
}

TEST(height_map_loader, bmp24_pads_rows_and_top_down_equals_bottom_up) {
    factor_guard guard;
    env_t::pak_height_conversion_factor = 1;
    // Width 5, 24 bits: 15 bytes of pixels and one padding byte a row.
    auto row = [](uint8 g) {
        bytes r;
        for (int x = 0; x < 5; x++) r.insert(r.end(), {g, g, (uint8)(x == 0 ? 255 : g)});
        // The padding is not zero, so a reader that forgot to skip it would shift the colours of
        // the next row and change its heights.
        r.push_back(0xEE);
        return r;
    };
    const bytes top = row(255), bottom = row(0);
    // A positive height stores the bottom row first and a negative one the top row first, so the
    // two images hold the same rows in opposite order and must give equal fields.
    bytes up = bmp_header(5, 2, 24, 0, 0, 54);
    up.insert(up.end(), bottom.begin(), bottom.end());
    up.insert(up.end(), top.begin(), top.end());
    bytes down = bmp_header(5, -2, 24, 0, 0, 54);
    down.insert(down.end(), top.begin(), top.end());
    down.insert(down.end(), bottom.begin(), bottom.end());

    // The RLE8 flag on a 24-bit image is ignored: its rows read as uncompressed.
    bytes flagged = up;
    put32(flagged, 30, 1);

    loaded_t a = load(up), b = load(down), c = load(flagged);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(b.h, 2);
    for (int i = 0; i < 10; i++) EXPECT_EQ(a.field[i], b.field[i]) << i;
    for (int i = 0; i < 10; i++) EXPECT_EQ(a.field[i], c.field[i]) << i;
    EXPECT_EQ(a.field[1], 9);
    // The bytes of a pixel are blue, green, red, so the 255 in third place is red: 510 / 64 = 7
    // and 7 - 14 = -7.
    EXPECT_EQ(a.field[5], (2 * 255) / 64 - 14); // red only in the first pixel of the bottom row
}

TEST(height_map_loader, rle8_runs_deltas_absolute_and_early_end) {
    factor_guard guard;
    env_t::pak_height_conversion_factor = 1;
    const std::vector<uint8> grey = {0, 255};
    // 4 x 3 image: bottom row run of 4 whites; end of line; delta (1, 0); absolute run of 3 (padded);
    // end of line; then the data ends without an end-of-bitmap mark.
    const bytes data = {4, 1, 0, 0, 0, 2, 1, 0, 0, 3, 1, 0, 1, 0, 0, 0};
    // Groundwater 5 marks the pixels the data does not reach: the one skipped by the delta and the
    // whole top row.
    loaded_t r = load(bmp8(4, 3, 1, grey, 2, data), false, false, 5);
    ASSERT_TRUE(r.ok);
    const sint8 W = 9, B = -14, G = 5;
    const sint8 expected[] = {G, G, G, G, /* middle */ G, W, B, W, /* bottom */ W, W, W, W};
    for (int i = 0; i < 12; i++) EXPECT_EQ(r.field[i], expected[i]) << i;
}

// Each image must be refused with its own log text and without a field. The RLE cases step just
// outside small images, such as a run of 5 in a row of 4. In "rle delta past row" the data ends
// after the delta, so the move alone is enough to fail.
TEST(height_map_loader, broken_images_give_errors_not_writes) {
    const std::vector<uint8> grey = {0, 255};
    struct broken_case {
        const char* what;
        bytes image;
        const char* message;
    } cases[] = {
        {"unknown type", {'G', 'I', 'F', '8'}, "Heightfield has wrong image type GI instead P6/BM"},
        {"ppm depth", ppm("\n2 2\n65535\n", {}), "Heightfield has wrong color depth 65535"},
        {"ppm huge", ppm("\n30000 30000\n255\n", {}), "larger than the accepted"},
        {"ppm negative", ppm("\n-3 2\n255\n", {}), "invalid size"},
        {"ppm no numbers", ppm("\nabc\n", {}), "holds no number"},
        {"ppm header ends", ppm("\n2 2\n", {}), "header ends"},
        {"bmp 16 bit", bmp_header(2, 2, 16, 0, 0, 54),
         "Can only use 8Bit (RLE or normal) or 24 bit bitmaps!"},
        {"bmp rle 32", bmp_header(2, 2, 32, 1, 0, 54),
         "Can only use 8Bit (RLE or normal) or 24 bit bitmaps!"},
        {"bmp compression 2", bmp_header(2, 2, 8, 2, 0, 54),
         "Can only use 8Bit (RLE or normal) or 24 bit bitmaps!"},
        {"bmp short header", bytes{'B', 'M', 0, 0}, "header is incomplete"},
        {"bmp huge", bmp_header(32767, 32767, 24, 0, 0, 54), "larger than the accepted"},
        {"bmp palette", bmp8(2, 2, 0, grey, 300, {}), "palette of 300 colours"},
        {"rle run past row end", bmp8(4, 1, 1, grey, 2, {5, 1, 0, 1}), "RLE8 data leaves the image"},
        {"rle absolute past row end", bmp8(2, 1, 1, grey, 2, {0, 3, 1, 1, 1, 0}),
         "RLE8 data leaves the image"},
        {"rle delta past image", bmp8(2, 2, 1, grey, 2, {0, 2, 0, 5, 1, 1}), "RLE8 data leaves the image"},
        {"rle delta past row", bmp8(2, 2, 1, grey, 2, {0, 2, 9, 0}), "RLE8 data leaves the image"},
        {"rle top down", bmp8(2, -2, 1, grey, 2, {0, 1}), "stored top-down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the text of an earlier failure from satisfying this
        // one.
        log_capture_t log;
        loaded_t r = load(c.image);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.field, nullptr);
        EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();
    }
}

// Asking for the size still refuses unsupported formats and cut headers, but missing pixel data is
// no obstacle. A stored height of -4 is reported as 4.
TEST(height_map_loader, size_query_never_allocates_nor_stops) {
    const std::vector<uint8> grey = {0, 255};
    const bytes images[] = {ppm("\n2 2\n16\n", {}), bmp_header(2, 2, 32, 0, 0, 54),
                            bmp8(3, -4, 0, grey, 2, {}), bytes{'P', '6'}};
    const bool expected_ok[] = {false, false, true, false};
    for (int i = 0; i < 4; i++) {
        loaded_t r = load(images[i], true);
        EXPECT_EQ(r.ok, expected_ok[i]) << i;
        EXPECT_EQ(r.field, nullptr);
    }
    loaded_t r = load(bmp8(3, -4, 0, grey, 2, {}), true);
    EXPECT_EQ(r.w, 3);
    EXPECT_EQ(r.h, 4);
}

// Calls the loader directly, since load() would create the file first.
TEST(height_map_loader, missing_file_is_false_without_message) {
    log_capture_t log;
    sint8* field = nullptr;
    sint16 w = 0, h = 0;
    height_map_loader_t loader(false);
    EXPECT_FALSE(loader.get_height_data_from_file("/nonexistent/jor_heightmap.ppm", 0, field, w, h, false));
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos);
}

} // namespace
