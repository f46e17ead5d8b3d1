/*
 * Chooses the zoom step and produces images at that step. Changing the step only sets
 * tile_raster_width and flags the zoomable images; rezoom_img later does one flagged image at a
 * time. It unpacks the run-length rows of base_data into a slot's buffers, doubles or averages the
 * pixels there and encodes the result into zoom_data. Threads share slots chosen by image number,
 * each with its own lock, while zoom_factor itself has no lock and must not change while images
 * are being resampled.
 */
#include "display/zoom.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "dataobj/environment.h"
#include "display/image_store.h"
#include "display/rle_codec.h"
#include "jordebug.h"
#include "jormem.h"

// Ratios per step, from largest to smallest. A base width of 64 gives 128 at step 0, 40 at step 5
// and 8 at step 9. Outside the neutral step, rezoom_img takes a denominator of 1 for plain
// doubling.
const int zoom_num[ZOOM_STEPS] = {2, 3, 4, 1, 3, 5, 1, 3, 1, 1};
const int zoom_den[ZOOM_STEPS] = {1, 2, 3, 1, 4, 8, 2, 8, 4, 8};

namespace {

int zoom_factor = ZOOM_NEUTRAL;

// Marks a transparent pixel in the resampled rows.
constexpr PIXVAL CLEAR_MARKER = 0x73FE;
// An unpacked transparent pixel; others hold the image value.
constexpr uint32 UNPACKED_CLEAR = 0xFFFFFFFFu;

// Working memory kept from image to image. The vectors may be larger than the current picture
// needs and hold old contents, so sizes must come from the picture, not from size().
struct rezoom_slot_t {
    std::mutex lock;
    std::vector<uint32> unpacked;
    std::vector<PIXVAL> resampled;
    std::vector<PIXVAL> encoded;
    std::vector<int> col_index, row_index;
};

rezoom_slot_t rezoom_slots[MAX_CLIP_CONTEXTS];

template <typename T>
void grow(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
}

inline bool is_clear(PIXVAL v) {
    return v == CLEAR_MARKER;
}

// Doubling: the nearest pixel p with its horizontal, vertical and diagonal neighbours.
inline PIXVAL zoomin_pixel(PIXVAL p, PIXVAL h, PIXVAL v, PIXVAL d) {
    // A single opaque pixel with three clear neighbours vanishes, and a clear one is filled only
    // when all three are opaque. Values from 0x8000 up are taken whole instead of averaged; others
    // average per 5-bit channel, so 31 and 10 give 20.
    if (!is_clear(p)) return is_clear(h) && is_clear(v) && is_clear(d) ? CLEAR_MARKER : p;
    if (is_clear(h) || is_clear(v) || is_clear(d)) return CLEAR_MARKER;
    if (h >= 0x8000) return h;
    if (v >= 0x8000) return v;
    return PIXVAL(((((h >> 10) & 31) + ((v >> 10) & 31)) / 2) << 10 |
                  ((((h >> 5) & 31) + ((v >> 5) & 31)) / 2) << 5 | (((h & 31) + (v & 31)) / 2));
}

void unpack(const PIXVAL* src, int rows, uint32* buf, int bw, int ml, int mt) {
    for (int y = 0; y < rows; y++) {
        uint32* dst = buf + size_t(mt + y) * size_t(bw) + ml;
        // Each row is a clear count, then pairs of an opaque run and a clear count, ending at a
        // clear count of 0. The words 2, 3, A, B, C, 0 set columns 2 to 4. Clear pixels are not
        // written, so the buffer must be filled with UNPACKED_CLEAR beforehand.
        int col = *src++ & 0x7FFF;
        while (true) {
            const int n = *src++ & 0x7FFF;
            for (int i = 0; i < n; i++) dst[col + i] = src[i];
            src += n;
            col += n;
            const PIXVAL clear = *src++;
            if (clear == 0) break;
            col += clear & 0x7FFF;
        }
    }
}

void supersample(rezoom_slot_t& s, int num, int den, int x_rem, int y_rem, int ml, int mt, int bw, int bh,
                 int nw, int nh) {
    grow(s.col_index, size_t(nw) * den);
    grow(s.row_index, size_t(nh) * den);
    for (int X = 0; X < nw; X++) {
        for (int i = 0; i < den; i++) {
            // Each target pixel is cut into den samples per axis, and num samples in a row share a
            // source pixel. At 3/4 without remainder, target 0 reads source columns 0, 0, 0, 1 and
            // target 1 reads 1, 1, 2, 2. Samples outside the buffer become -1 and are skipped.
            const int c = (den * X + i - x_rem) / num + ml;
            s.col_index[size_t(X) * den + i] = c >= 0 && c < bw ? c : -1;
        }
    }
    for (int Y = 0; Y < nh; Y++) {
        for (int j = 0; j < den; j++) {
            const int r = (den * Y + j - y_rem) / num + mt;
            s.row_index[size_t(Y) * den + j] = r >= 0 && r < bh ? r : -1;
        }
    }
    PIXVAL* out = s.resampled.data();
    for (int Y = 0; Y < nh; Y++) {
        for (int X = 0; X < nw; X++) {
            int rs = 0, gs = 0, bs = 0, count = 0;
            // The first value from 0x8000 up decides the whole pixel. Otherwise clear samples are
            // left out of the count, so edges do not darken: red 31, 31 and two clear samples
            // average to 31.
            uint32 special = UNPACKED_CLEAR;
            for (int j = 0; j < den && special == UNPACKED_CLEAR; j++) {
                const int r = s.row_index[size_t(Y) * den + j];
                if (r < 0) continue;
                const uint32* row = s.unpacked.data() + size_t(r) * size_t(bw);
                for (int i = 0; i < den; i++) {
                    const int c = s.col_index[size_t(X) * den + i];
                    if (c < 0) continue;
                    const uint32 v = row[c];
                    if (v == UNPACKED_CLEAR) continue;
                    if (v >= 0x8000) {
                        special = v;
                        break;
                    }
                    rs += (v >> 10) & 31;
                    gs += (v >> 5) & 31;
                    bs += v & 31;
                    count++;
                }
            }
            PIXVAL result;
            if (special != UNPACKED_CLEAR) {
                result = PIXVAL(0x8000 | (special & 0x7FFF));
            } else if (count == 0) {
                result = CLEAR_MARKER;
            } else {
                result = PIXVAL((rs / count) << 10 | (gs / count) << 5 | (bs / count));
            }
            *out++ = result;
        }
    }
}

// Needs rows of exactly w0 pixels, which holds because a denominator of 1 leaves no margins. The
// outer rim copies the nearest source pixel; four neighbouring source pixels fill the 2 x 2 block
// between them.
void double_size(rezoom_slot_t& s, int w0, int h0) {
    const int nw = 2 * w0, nh = 2 * h0;
    // The source as image values with the clear marker, in the unpacked buffer's place.
    const uint32* u = s.unpacked.data();
    auto S = [&](int i, int j) -> PIXVAL {
        const uint32 v = u[size_t(j) * size_t(w0) + i];
        return v == UNPACKED_CLEAR ? CLEAR_MARKER : PIXVAL(v);
    };
    PIXVAL* out = s.resampled.data();
    auto O = [&](int x, int y) -> PIXVAL& { return out[size_t(y) * size_t(nw) + x]; };
    for (int i = 0; i < w0; i++) {
        O(2 * i, 0) = O(2 * i + 1, 0) = S(i, 0);
        O(2 * i, nh - 1) = O(2 * i + 1, nh - 1) = S(i, h0 - 1);
    }
    for (int j = 0; j + 1 < h0; j++) {
        O(0, 2 * j + 1) = S(0, j);
        O(0, 2 * j + 2) = S(0, j + 1);
        O(nw - 1, 2 * j + 1) = S(w0 - 1, j);
        O(nw - 1, 2 * j + 2) = S(w0 - 1, j + 1);
        for (int i = 0; i + 1 < w0; i++) {
            const PIXVAL P = S(i, j), Q = S(i + 1, j), R = S(i, j + 1), SS = S(i + 1, j + 1);
            PIXVAL a = zoomin_pixel(P, Q, R, SS);
            if (is_clear(a) && !is_clear(P)) {
                // Thin lines: keep a pixel whose upper-left neighbourhood stayed empty.
                const bool left_clear = i == 0 || is_clear(O(2 * i - 1, 2 * j));
                // Reads target pixels above and to the left, which are final here because the
                // loops run down and right and the top row and left column are set first.
                if (is_clear(O(2 * i, 2 * j + 1)) && is_clear(O(2 * i, 2 * j)) && left_clear) a = P;
            }
            O(2 * i + 1, 2 * j + 1) = a;
            O(2 * i + 2, 2 * j + 1) = zoomin_pixel(Q, P, SS, R);
            O(2 * i + 1, 2 * j + 2) = zoomin_pixel(R, SS, P, Q);
            O(2 * i + 2, 2 * j + 2) = zoomin_pixel(SS, R, Q, P);
        }
    }
}

void flag_zoomable_images() {
    display_for_each_image([](imd& rec) {
        if ((rec.recode_flags & IMG_ZOOMABLE) && rec.base_h > 0) rec.recode_flags |= IMG_NEEDS_REZOOM;
    });
}

int zoomed_tile_width(int z) {
    return base_tile_raster_width * zoom_num[z] / zoom_den[z];
}

// viewport_t copies tile_raster_width in metrics_updated, so a view keeps the old width until that
// is called.
void apply_zoom_factor(int z) {
    zoom_factor = z;
    tile_raster_width = sint16(zoomed_tile_width(z));
    flag_zoomable_images();
    fprintf(stderr, "set_zoom_factor() : set %d (%i/%i)\n", z, zoom_num[z], zoom_den[z]);
}

} // namespace

int get_zoom_factor() {
    return zoom_factor;
}

sint16 display_zoomed_width(sint16 base_width) {
    return sint16(base_width * zoom_num[zoom_factor] / zoom_den[zoom_factor]);
}

void set_zoom_factor_safe(int z) {
    if (z < 0 || z >= ZOOM_STEPS) return;
    set_zoom_factor(z);
}

void set_zoom_factor(int z) {
    // Out-of-range steps would index past the tables.
    if (z < 0 || z >= ZOOM_STEPS) return;
    // A base width of 32 at 1/8 would give 4, so that step is refused and the zoom stays.
    if (zoomed_tile_width(z) > 4) apply_zoom_factor(z);
}

bool zoom_factor_up() {
    if (zoom_factor <= 0) return false;
    if (zoomed_tile_width(zoom_factor - 1) > 4) apply_zoom_factor(zoom_factor - 1);
    return true;
}

bool zoom_factor_down() {
    if (zoom_factor >= ZOOM_STEPS - 1) return false;
    if (zoomed_tile_width(zoom_factor + 1) > 4) apply_zoom_factor(zoom_factor + 1);
    return true;
}

void rezoom_img(image_id n) {
    imd* first = display_get_image(n);
    if (!first || first->base_h < 1) return;
    const int threads =
        env_t::num_threads >= 1 && env_t::num_threads <= MAX_CLIP_CONTEXTS ? env_t::num_threads : 1;
    rezoom_slot_t& slot = rezoom_slots[n % threads];
    std::lock_guard<std::mutex> lock(slot.lock);
    imd& rec = *display_get_image(n);
    // Tested under the lock because another thread may have finished this image while this one
    // waited; the same number leads to the same slot.
    if (!img_needs_rezoom(rec)) return;

    rec.player_flags = 0xFFFF;
    guarded_free(rec.zoom_data);
    rec.zoom_data = nullptr;
    for (PIXVAL*& d : rec.data) {
        guarded_free(d);
        d = nullptr;
    }

    const int num = zoom_num[zoom_factor], den = zoom_den[zoom_factor];
    if (zoom_factor == ZOOM_NEUTRAL || !(img_recode_flags(rec) & IMG_ZOOMABLE)) {
        rec.x = rec.base_x;
        rec.y = rec.base_y;
        rec.w = rec.base_w;
        rec.h = rec.base_h;
        rec.len = uint32(rle_codec_t::count_words(rec.base_data, rec.base_h));
        img_clear_needs_rezoom(rec);
        return;
    }

    const int zx = rec.base_x * num / den, zy = rec.base_y * num / den;
    const bool offsets_fit = zx >= -32768 && zx <= 32767 && zy >= -32768 && zy <= 32767;
    rec.x = sint16(offsets_fit ? zx : 0);
    rec.y = sint16(offsets_fit ? zy : 0);
    const int w = rec.base_w * num / den, h = rec.base_h * num / den;
    // Rounding up to a multiple of den makes the target size exact: base_w 10 at 3/4 gives w0 = 12
    // and nw = 9, the added columns being clear.
    const int w0 = (rec.base_w + den - 1) / den * den, h0 = (rec.base_h + den - 1) / den * den;
    const int nw = w0 * num / den, nh = h0 * num / den;
    if (w <= 0 || h <= 0 || nw > 32767 || nh > 32767 || !offsets_fit) {
        // Nothing to draw at this step (or too large, or too far off, to describe).
        rec.w = sint16(w > 0 && w <= 32767 ? w : 0);
        rec.h = 0;
        rec.len = 0;
        img_clear_needs_rezoom(rec);
        return;
    }

    // Dividing the offsets dropped a fraction of a target pixel; this remainder shifts the samples
    // to make up for it. It has the sign of the offset: -5 at 3/4 gives -3, which becomes a right
    // margin of 3.
    const int x_rem = (num * rec.base_x) % den, y_rem = (num * rec.base_y) % den;
    const int ml = x_rem > 0 ? x_rem : 0, mr = x_rem < 0 ? -x_rem : 0;
    const int mt = y_rem > 0 ? y_rem : 0, mb = y_rem < 0 ? -y_rem : 0;
    const int bw = w0 + ml + mr, bh = h0 + mt + mb;

    grow(slot.unpacked, size_t(bw) * size_t(bh));
    grow(slot.resampled, size_t(nw) * size_t(nh));
    grow(slot.encoded, rle_codec_t::max_encoded_words(nw, nh));
    std::fill(slot.unpacked.begin(), slot.unpacked.begin() + ptrdiff_t(size_t(bw) * size_t(bh)),
              UNPACKED_CLEAR);
    unpack(rec.base_data, rec.base_h, slot.unpacked.data(), bw, ml, mt);

    if (den == 1) {
        assert(num == 2);
        double_size(slot, w0, h0);
    } else {
        assert(den == 2 || den == 3 || den == 4 || den == 8);
        supersample(slot, num, den, x_rem, y_rem, ml, mt, bw, bh, nw, nh);
    }

    const size_t words =
        rle_codec_t::encode(slot.resampled.data(), nw, nh, CLEAR_MARKER, slot.encoded.data());
    rec.w = sint16(nw);
    rec.h = sint16(nh);
    rec.len = uint32(words);
    rec.zoom_data = MALLOCN<PIXVAL>(words);
    memcpy(rec.zoom_data, slot.encoded.data(), words * sizeof(PIXVAL));
    img_clear_needs_rezoom(rec);
}

// Swaps the global step for one call, so no other thread may resample meanwhile. An image that was
// not zoomable keeps this size through later zoom changes, because flag_zoomable_images passes it
// over.
void display_rezoom_img_at_step(image_id n, int step) {
    imd* rec = display_get_image(n);
    if (!rec || step < 0 || step >= ZOOM_STEPS) return;
    const int saved = zoom_factor;
    const uint8 zoomable = rec->recode_flags & IMG_ZOOMABLE;
    zoom_factor = step;
    rec->recode_flags |= IMG_ZOOMABLE | IMG_NEEDS_REZOOM;
    rezoom_img(n);
    zoom_factor = saved;
    rec = display_get_image(n);
    rec->recode_flags = uint8((rec->recode_flags & ~IMG_ZOOMABLE) | zoomable);
}

void display_zoom_init() {
    for (rezoom_slot_t& s : rezoom_slots) {
        std::lock_guard<std::mutex> lock(s.lock);
        s.unpacked.clear();
        s.resampled.clear();
        s.encoded.clear();
    }
}

void display_zoom_exit() {
    for (rezoom_slot_t& s : rezoom_slots) {
        std::lock_guard<std::mutex> lock(s.lock);
        // Swapping with an empty vector gives the memory back, where clear() in display_zoom_init
        // keeps it; grow allocates again if images are resampled later.
        std::vector<uint32>().swap(s.unpacked);
        std::vector<PIXVAL>().swap(s.resampled);
        std::vector<PIXVAL>().swap(s.encoded);
    }
}
