/*
 * Makes the individual ground pictures by walking the run-length rows of a light map or tile and
 * writing new colours into a copy. Pictures made from a light map keep its runs, and so its
 * outline and size. Textures and masks are indexed instead of walked, which works only if each row
 * is one full run; has_full_rows and the two stricter tests check that form, while has_valid_rows
 * checks what the walk needs. Callers run these checks beforehand, as the functions that make
 * images do not repeat them. Each image returned is a new one that the caller owns.
 */
#include "descriptor/ground_desc_tiles.h"

#include <algorithm>

#include "descriptor/image.h"
#include "display/rle_codec.h"

namespace {

// Calls f(row, column, word index) for every pixel of well-formed rows; columns count from
// the row's start.
template <typename F>
void for_each_pixel(const image_t* image, F f) {
    // A row holds a count of pixels to skip, a run length with that many pixels, then either 0 to
    // end the row or the next skip. The top bit of a count is masked off. The walk trusts the
    // counts and never looks at len, so the rows must be well formed.
    const uint16* data = image->data;
    size_t pos = 0;
    for (sint32 row = 0; row < image->h; row++) {
        sint32 col = data[pos++] & 0x7FFF;
        while (true) {
            const sint32 n = data[pos++] & 0x7FFF;
            for (sint32 i = 0; i < n; i++) f(row, col++, pos++);
            const uint16 clear = data[pos++];
            if (clear == 0) break;
            col += clear & 0x7FFF;
        }
    }
}

// Index of pixel (row, col) in full-square rows of width w.
inline size_t full_index(sint32 row, sint32 col, sint32 w) {
    // A full row has w + 3 words: skip 0, length w, the pixels, end 0. For w = 64, pixel (1, 0) is
    // at 67 + 2 = 69.
    return size_t(row) * size_t(w + 3) + 2 + size_t(col);
}

uint16 modulate(uint16 light, uint16 texture) {
    uint16 result = 0;
    // Each 5-bit channel is scaled by light / 16: light 16 keeps it, 8 turns 20 into 10, and 31
    // turns 20 into 38, which is cut to 31 so that it cannot spill into the next channel.
    for (int shift = 0; shift <= 10; shift += 5) {
        const int c = std::min(31, (((light >> shift) & 31) * ((texture >> shift) & 31)) / 16);
        result |= uint16(c << shift);
    }
    return result;
}

// A copy of the light map whose pixels become combine(light pixel, texture pixel at the same
// place); light maps reaching outside the texture read its nearest border pixel.
template <typename F>
image_t* recolour(const image_t* light, const image_t* texture, F combine) {
    image_t* result = light->copy_image();
    // Each image has its own y offset, and the difference lines up their rows. Light y 10 and
    // texture y 16 make row 0 ask for row -6, which is clamped to 0.
    const sint32 dy = light->y - texture->y;
    for_each_pixel(light, [&](sint32 row, sint32 col, size_t pos) {
        const sint32 trow = std::clamp(dy + row, 0, texture->h - 1);
        const sint32 tcol = std::min(col, texture->w - 1);
        result->data[pos] = combine(light->data[pos], texture->data[full_index(trow, tcol, texture->w)]);
    });
    return result;
}

} // namespace

namespace ground_tiles {

bool has_valid_rows(const image_t* image) {
    return image && image->data && image->h > 0 &&
           !rle_codec_t::check(image->data, image->len, image->w, image->h).error;
}

bool has_full_rows(const image_t* image) {
    if (!image || !image->data || image->w <= 0 || image->h <= 0) return false;
    const size_t stride = size_t(image->w) + 3;
    // A longer buffer is accepted; a shorter one is refused before any row is read.
    if (image->len < stride * size_t(image->h)) return false;
    for (sint32 r = 0; r < image->h; r++) {
        const uint16* row = image->data + stride * size_t(r);
        if (row[0] != 0 || row[1] != image->w || row[stride - 1] != 0) return false;
    }
    return true;
}

bool is_square_mask(const image_t* image) {
    return image && image->x == 0 && image->y == 0 && image->w == image->h && has_full_rows(image);
}

bool is_reference_square(const image_t* image) {
    // Rows may be left out at the top if y makes up for them: w 64 with y 16 and h 48 passes.
    return image && image->x == 0 && image->y >= 0 && image->w == image->y + image->h && has_full_rows(image);
}

image_t* textured_tile(const image_t* light, const image_t* texture) {
    return recolour(light, texture, modulate);
}

image_t* water_tile(const image_t* light, const image_t* texture) {
    // A light pixel of 0 stays 0; elsewhere the texture colour is taken unshaded.
    return recolour(light, texture, [](uint16 l, uint16 t) { return l ? t : uint16(0); });
}

image_t* texture_from_tile(const image_t* tile, const image_t* reference) {
    // Starting from the reference, places that no tile pixel reaches keep its colours.
    image_t* result = reference->copy_image();
    const sint32 W = reference->w;
    const sint32 half = W / 2, quarter = W / 4;
    // The tile itself and its four diagonal neighbours. For W = 64 the copies lie 32 pixels to the
    // side and 16 up or down, towards the corners a diamond leaves open.
    const sint32 dx[5] = {0, half, -half, half, -half};
    const sint32 dy[5] = {0, quarter, quarter, -quarter, -quarter};
    for_each_pixel(tile, [&](sint32 row, sint32 col, size_t pos) {
        const uint16 p = tile->data[pos];
        const sint32 X = tile->x + col, Y = tile->y + row;
        for (int k = 0; k < 5; k++) {
            const sint32 x = X + dx[k], y = Y + dy[k];
            if (x < 0 || x >= W || y < reference->y || y >= reference->h ||
                y - reference->y >= reference->h) {
                continue;
            }
            result->data[full_index(y - reference->y, x, W)] = p;
        }
    });
    return result;
}

image_t* alpha_tile(const image_t* light, slope_t::type slope, const image_t* mask, sint8 height_step) {
    image_t* result = light->copy_image();
    const sint32 W = result->w, M = mask->w, d = W / 2;
    // Pixels per height level: W 128 and step 16 give 32.
    const sint32 c = (W * height_step) >> 6;
    // Takes the slope apart into its base-3 digits: 14 gives south-west 2, south-east 1,
    // north-east 1 and north-west 0.
    const sint32 h_sw = slope % 3, h_se = (slope / 3) % 3, h_ne = (slope / 9) % 3, h_nw = slope / 27;
    const sint32 se_y = W - c * h_se;
    const sint32 nw_y = W / 2 - c * h_nw;
    const sint32 ne_y = (3 * W) / 4 - c * h_ne;
    const sint32 sw_y = (3 * W) / 4 - c * h_sw;
    const sint32 middle_y = (se_y + nw_y) / 2;
    for_each_pixel(light, [&](sint32 row, sint32 X, size_t pos) {
        const sint32 Y = result->y + row;
        sint32 u = X, v = X;
        // A tile narrower than two pixels has no halves to map (and d would be 0).
        if (d > 0) {
            // The line from the south-west corner at X = 0 through middle_y to the north-east
            // corner at X = W. It parts the tile into a back and a front half that are mapped
            // separately; on the line itself u and v both stay X.
            const sint32 back_y =
                X < d ? sw_y + (middle_y - sw_y) * X / d : middle_y + (middle_y - ne_y) * (d - X) / d;
            if (Y != back_y) {
                v = W - X;
                if (Y < back_y) {
                    sint32 back_border;
                    if (X < d) {
                        v = X;
                        back_border = sw_y + (nw_y - sw_y) * v / d;
                    } else if (X > d) {
                        back_border = nw_y + (ne_y - nw_y) * (d - v) / d;
                    } else {
                        back_border = sw_y + (nw_y - sw_y) * v / d;
                    }
                    if (back_border < Y) {
                        // back_border < Y < back_y holds here, so the divisor is positive. m is
                        // zero or negative, which moves v to the right and u to the left.
                        const sint32 m = (Y - back_y) * v / (back_y - back_border);
                        v = X - m;
                        u = X + m;
                    } else {
                        u = X - v;
                        v = X + v;
                    }
                } else {
                    const sint32 m = 2 * X < W ? X : v;
                    const sint32 front_border =
                        X > d ? se_y + (ne_y - se_y) * (d - m) / d : sw_y + (se_y - sw_y) * m / d;
                    if (Y < front_border) {
                        // On a flat tile with W = 64, the pixel X = 16, Y = 52 has back_y 48 and
                        // front_border 56, so o = 16 * 4 / 8 = 8, u = 24 and v = 8.
                        const sint32 o = m * (Y - back_y) / (front_border - back_y);
                        v = X - o;
                        u = X + o;
                    } else {
                        v = X - m;
                        u = X + m;
                    }
                }
            }
        }
        // On the border u or v can reach W, which would map to one row or column past the mask.
        // With W = 128 and M = 64 the limit 127 maps to 63, the last one.
        u = std::min(u, W - 1);
        v = std::min(v, W - 1);
        const sint32 mrow = u < 0 ? 0 : M * u / W;
        const sint32 mcol = v < 0 ? 0 : M * v / W;
        result->data[pos] = mask->data[full_index(mrow, mcol, M)] & 0x7FFF;
    });
    return result;
}

} // namespace ground_tiles
