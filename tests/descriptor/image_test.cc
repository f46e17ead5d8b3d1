/*
 * Checks that square images can be turned and flipped and that a single pixel image is empty.
 * Small squares are built in encoded row form, run through one copying method, then reduced to
 * bare pixels so that expected results read as plain lists. The copies are owned by the tests
 * through unique_ptr.
 */
#include "descriptor/image.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "utils/log_capture.h"

namespace {

// An n x n square in the full-square row form with the given pixels, row by row.
std::unique_ptr<image_t> square(int n, const std::vector<uint16>& pixels) {
    auto image = std::make_unique<image_t>();
    image->w = image->h = n;
    // Each row holds n pixels and three extra words: a leading 0, the count n and a closing 0. For
    // n = 2 that makes 10 words: 0 2 A B 0 0 2 C D 0.
    image->alloc(size_t(n) * size_t(n + 3));
    uint16* p = image->data;
    for (int r = 0; r < n; r++) {
        *p++ = 0;
        *p++ = uint16(n);
        for (int c = 0; c < n; c++) *p++ = pixels[size_t(r * n + c)];
        *p++ = 0;
    }
    return image;
}

std::vector<uint16> pixels_of(const image_t* image) {
    std::vector<uint16> out;
    const int n = image->w;
    for (int r = 0; r < n; r++) {
        // The 2 steps over the leading 0 and the count, so for n = 2 pixel C (r = 1, c = 0) is
        // word 7.
        for (int c = 0; c < n; c++) out.push_back(image->data[size_t(r * (n + 3) + 2 + c)]);
    }
    return out;
}

enum : uint16 { A = 1, B = 2, C = 3, D = 4 };

TEST(image_test, turns_and_flips_a_square) {
    const auto source = square(2, {A, B, C, D});
    struct {
        // Lambdas without captures convert to this plain function pointer, so turns and flips
        // share one table.
        image_t* (*make)(const image_t*);
        std::vector<uint16> expected;
    } cases[] = {
        {[](const image_t* i) { return i->copy_rotate(0); }, {A, B, C, D}},
        {[](const image_t* i) { return i->copy_rotate(90); }, {B, D, A, C}},
        {[](const image_t* i) { return i->copy_rotate(180); }, {D, C, B, A}},
        {[](const image_t* i) { return i->copy_rotate(270); }, {C, A, D, B}},
        {[](const image_t* i) { return i->copy_rotate(45); }, {A, B, C, D}},
        {[](const image_t* i) { return i->copy_fliphorizontal(); }, {B, A, D, C}},
        {[](const image_t* i) { return i->copy_flipvertical(); }, {C, D, A, B}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<image_t> result(c.make(source.get()));
        EXPECT_EQ(pixels_of(result.get()), c.expected);
        EXPECT_EQ(result->get_id(), IMG_EMPTY);
        EXPECT_EQ(result->len, source->len);
    }
}

TEST(image_test, turning_a_non_square_logs_and_copies) {
    auto image = square(2, {A, B, C, D});
    // Width and height still match here; the x offset alone is enough to make the turn fall back
    // to a plain copy, which keeps that offset.
    image->x = 3;
    log_capture_t log(4);
    std::unique_ptr<image_t> result(image->copy_rotate(90));
    EXPECT_EQ(pixels_of(result.get()), (std::vector<uint16>{A, B, C, D}));
    EXPECT_EQ(result->x, 3);
    EXPECT_NE(log.text().find("not a square at 0,0"), std::string::npos) << log.text();
}

TEST(image_test, single_pixel_is_one_empty_pixel) {
    std::unique_ptr<image_t> image(image_t::create_single_pixel());
    EXPECT_EQ(image->w, 1);
    EXPECT_EQ(image->h, 1);
    EXPECT_EQ(image->zoomable, 0);
    ASSERT_EQ(image->len, 4u);
    for (size_t i = 0; i < 4; i++) EXPECT_EQ(image->data[i], 0);
    EXPECT_EQ(image->get_id(), IMG_EMPTY);
}

} // namespace
