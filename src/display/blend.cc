/*
 * Draws run-length coded images into the frame buffer mixed with the pixels already there, and
 * fills clipped boxes. The image entry points choose the image data, cut its rows to the clip
 * rectangle and give place_and_draw a callback; that function tests the columns, marks the dirty
 * area and runs the callback. The callback is one of two walkers, which decode the rows and pass
 * the visible part of a run to a pixel routine. These routines are reached through tables that
 * display_select_pixel_routines fills for the pixel layout. The recoding variants read
 * rgbmap_current, so the wanted colour map must be active before the walk starts.
 */
#include "display/blend.h"

#include <algorithm>

#include "display/blit.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/rle_codec.h"
#include "display/zoom.h"
#include "jorsys.h"

namespace {

// Q: each field divided by 4, H: by 2, with the bits shifted in from the neighbour cleared.
template <uint32 Q>
inline uint32 quarter(uint32 p) {
    // Shifting the whole pixel handles three fields at once. For RGB565, Q = 0x39E7 keeps 3, 4 and
    // 3 bits of red, green and blue, so white 0xFFFF becomes 0x39E7, which is 7, 15 and 7.
    return (p >> 2) & Q;
}
template <uint32 H>
inline uint32 half(uint32 p) {
    // Two halves can be added without a carry into the next field: with H = 0x7BEF, white plus
    // white is 2 * 0x7BEF = 0xF7DE, a little darker than 0xFFFF because the low bits are lost.
    return (p >> 1) & H;
}

template <uint32 Q, bool recode>
void pix_blend25(PIXVAL* d, const PIXVAL* s, PIXVAL, int len) {
    const PIXVAL* map = rgbmap_current;
    for (int i = 0; i < len; i++) {
        const uint32 src = recode ? map[s[i]] : s[i];
        // The weights add up to four quarters, and a 5-bit field reaches at most 3 * 7 + 7 = 28,
        // so the fields can be multiplied and added together in one word without spilling over.
        d[i] = PIXVAL(3 * quarter<Q>(d[i]) + quarter<Q>(src));
    }
}
template <uint32 H, bool recode>
void pix_blend50(PIXVAL* d, const PIXVAL* s, PIXVAL, int len) {
    // The map is fetched anew for a run, so a colour map activated between two draws takes effect.
    // With recode false it is not looked at, and s must already hold display pixels.
    const PIXVAL* map = rgbmap_current;
    for (int i = 0; i < len; i++) {
        const uint32 src = recode ? map[s[i]] : s[i];
        d[i] = PIXVAL(half<H>(src) + half<H>(d[i]));
    }
}
template <uint32 Q, bool recode>
void pix_blend75(PIXVAL* d, const PIXVAL* s, PIXVAL, int len) {
    const PIXVAL* map = rgbmap_current;
    for (int i = 0; i < len; i++) {
        const uint32 src = recode ? map[s[i]] : s[i];
        d[i] = PIXVAL(3 * quarter<Q>(src) + quarter<Q>(d[i]));
    }
}
template <uint32 Q>
void pix_outline25(PIXVAL* d, const PIXVAL*, PIXVAL c, int len) {
    // The colour is the same for the whole run, so its share is worked out once. The source pixels
    // are ignored: the image supplies nothing but the shape of its runs.
    const uint32 qc = quarter<Q>(c);
    for (int i = 0; i < len; i++) d[i] = PIXVAL(3 * quarter<Q>(d[i]) + qc);
}
template <uint32 H>
void pix_outline50(PIXVAL* d, const PIXVAL*, PIXVAL c, int len) {
    const uint32 hc = half<H>(c);
    for (int i = 0; i < len; i++) d[i] = PIXVAL(hc + half<H>(d[i]));
}
template <uint32 Q>
void pix_outline75(PIXVAL* d, const PIXVAL*, PIXVAL c, int len) {
    const uint32 qc3 = 3 * quarter<Q>(c);
    for (int i = 0; i < len; i++) d[i] = PIXVAL(qc3 + quarter<Q>(d[i]));
}
template <uint32 RB, uint32 G, bool recode>
void pix_alpha(PIXVAL* d, const PIXVAL* s, const PIXVAL* a, uint8 flags, PIXVAL, int len) {
    // Opacity varies from pixel to pixel here. Red and blue are weighted in one product and green
    // in another: the gap that green leaves gives blue's product, at most 31 * 32 = 992, room
    // below red.
    const PIXVAL* map = rgbmap_current;
    for (int i = 0; i < len; i++) {
        const uint32 m = a[i];
        // The mask pixel is read as three 5-bit fields whatever the display layout is, because
        // alpha rows hold raw image values and not display pixels. Several flags add up: red 20
        // and green 15 give 35, which counts as opaque below.
        const uint32 o = ((flags & ALPHA_USE_RED) ? (m >> 10) & 31 : 0) +
                         ((flags & ALPHA_USE_GREEN) ? (m >> 5) & 31 : 0) +
                         ((flags & ALPHA_USE_BLUE) ? m & 31 : 0);
        if (o == 0) continue;
        const uint32 src = recode ? map[s[i]] : s[i];
        if (o > 30) {
            d[i] = PIXVAL(src);
            continue;
        }
        // Opacities 16 to 30 move up by one so that the weights out of 32 reach 31: 15 stays
        // 15/32, 16 becomes 17/32 and 30 becomes 31/32. Without this step the jump to a plain copy
        // at 31 would be larger.
        const uint32 op = o > 15 ? o + 1 : o;
        const uint32 dst = d[i];
        const uint32 rb = (((src & RB) * op + (dst & RB) * (32 - op)) >> 5) & RB;
        const uint32 g = (((src & G) * op + (dst & G) * (32 - op)) >> 5) & G;
        d[i] = PIXVAL(rb | g);
    }
}

inline int min_i(int a, int b) {
    return a < b ? a : b;
}
inline int max_i(int a, int b) {
    return a > b ? a : b;
}

// Calls the blend routine for the visible part of every run of h rows.
void walk_blend(const PIXVAL* sp, int x0, int y, int h, PIXVAL colour, blend_proc routine,
                const clip_dimension& c) {
    const size_t stride = size_t(display_get_row_length());
    PIXVAL* row = display_get_textur() + size_t(y) * stride;
    for (int i = 0; i < h; i++, row += stride) {
        // A row starts with the number of clear pixels on its left. The top bit of a count word is
        // a flag and not part of the number, hence the mask.
        int x = x0 + (*sp++ & 0x7FFF);
        while (true) {
            const int n = *sp++ & 0x7FFF;
            // Cuts the run to the clip columns and moves the source by the same amount. A run of 8
            // at x = 10 with columns 12 to 15 (end excluded) gives l = 12, r = 15: three pixels,
            // starting at sp + 2.
            const int l = max_i(x, c.x), r = min_i(x + n, c.xx);
            if (l < r) routine(row + l, sp + (l - x), colour, r - l);
            sp += n;
            x += n;
            const PIXVAL clear = *sp++;
            // A zero clear count ends the row and leaves sp on the first word of the next one.
            // Runs outside the clip columns must therefore still be stepped over.
            if (!clear) break;
            x += clear & 0x7FFF;
        }
    }
}

// The alpha rows are read at the image rows' offsets: both share one layout.
void walk_alpha(const PIXVAL* sp, const PIXVAL* ap, int x0, int y, int h, uint8 flags, PIXVAL colour,
                alpha_proc routine, const clip_dimension& c) {
    const size_t stride = size_t(display_get_row_length());
    PIXVAL* row = display_get_textur() + size_t(y) * stride;
    for (int i = 0; i < h; i++, row += stride) {
        int x = x0 + (*sp++ & 0x7FFF);
        // The alpha pointer steps over its own count words without reading them; the image's
        // counts steer both pointers. Every step of sp needs its twin here, or the opacities slip
        // against the pixels.
        ap++;
        while (true) {
            const int n = *sp++ & 0x7FFF;
            ap++;
            const int l = max_i(x, c.x), r = min_i(x + n, c.xx);
            if (l < r) routine(row + l, sp + (l - x), ap + (l - x), flags, colour, r - l);
            sp += n;
            ap += n;
            x += n;
            const PIXVAL clear = *sp++;
            ap++;
            if (!clear) break;
            x += clear & 0x7FFF;
        }
    }
}

// Prepares slot 0's recoded copy as display_img_aux does.
imd* prepare_slot0(image_id n) {
    // Returns null for an unknown image, one without rows or one without a recoded copy, so
    // callers can use data[0] directly. New zoom data needs a recode in any case, which is why the
    // stale test applies just when no rezoom was due.
    imd* rec = display_get_image(n);
    if (!rec) return nullptr;
    if (img_needs_rezoom(*rec)) {
        rezoom_img(n);
        recode_img(n, 0);
    } else if (img_copy_stale(*rec, 0)) {
        recode_img(n, 0);
    }
    // Fetched again so that the size and data tested here are those left by the zoom and recode
    // steps.
    rec = display_get_image(n);
    return rec->h > 0 && rec->data[0] ? rec : nullptr;
}

// Extracts 0 to 3 from bits 21 and 22: TRANSPARENT50 is 2 << 21 and gives 2. Callers must reject 0
// before using level - 1 as a table index.
inline int blend_level(uint32 color_index) {
    return int((color_index >> BLEND_LEVEL_SHIFT) & 3);
}

// Says when an image that crosses the left or right clip edge is marked dirty. One that lies fully
// between the edges is marked before drawing in both modes.
enum class mark_mode { after_draw, before_draw };

// Horizontal placement and dirty marking shared by the four entry points; draw() draws.
template <typename F>
void place_and_draw(int x, int y, int w, int h, int dirty, const clip_dimension& c, mark_mode mode, F draw) {
    // An image entirely beside the clip columns is neither drawn nor marked. Rows are not tested,
    // as callers have already cut y and h with display_clip_rows.
    if (w <= 0 || x >= c.xx || x + w <= c.x) return;
    const bool inside = x >= c.x && x + w <= c.xx;
    if (inside) {
        if (dirty) {
            mark_rect_dirty_nc(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + w - 1),
                               scr_coord_val(y + h - 1));
        }
        draw();
        return;
    }
    // A box that ends left of or above the screen's origin is not marked; one that merely starts
    // there is left to the clipping variant of the marking call.
    const bool mark = dirty && x + w - 1 >= 0 && y + h - 1 >= 0;
    if (mark && mode == mark_mode::before_draw) {
        mark_rect_dirty_wc(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + w - 1),
                           scr_coord_val(y + h - 1));
    }
    draw();
    if (mark && mode == mark_mode::after_draw) {
        mark_rect_dirty_wc(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + w - 1),
                           scr_coord_val(y + h - 1));
    }
}

void fill_box(int x, int y, int w, int h, PIXVAL colour, bool dirty, int cl, int cr, int ct, int cb) {
    PIXVAL* const buffer = display_get_textur();
    if (!buffer) return;
    // Stay inside the frame buffer whatever limits the caller gives.
    cl = max_i(cl, 0);
    ct = max_i(ct, 0);
    cr = min_i(cr, display_get_row_length());
    cb = min_i(cb, display_get_height());
    // The far edges in 64 bits: a size may be scr_size::inf.
    const int l = max_i(x, cl), r = int(std::min<sint64>(sint64(x) + w, cr)), t = max_i(y, ct),
              b = int(std::min<sint64>(sint64(y) + h, cb));
    // Empty and negative sizes end here, before marking, as do boxes outside the limits. With x =
    // -5, w = 8 and a left limit of 0, l is 0 and r is 3, so three columns remain.
    if (r - l < 1 || b - t < 1) return;
    if (dirty)
        mark_rect_dirty_nc(scr_coord_val(l), scr_coord_val(t), scr_coord_val(r - 1), scr_coord_val(b - 1));
    const size_t stride = size_t(display_get_row_length());
    PIXVAL* row = buffer + size_t(t) * stride + l;
    // Vertical lines are common (grids, frames): one store a row beats a fill call a row.
    if (r - l == 1) {
        for (int yy = t; yy < b; yy++, row += stride) *row = colour;
        return;
    }
    for (int yy = t; yy < b; yy++, row += stride) std::fill_n(row, r - l, colour);
}

} // namespace

// RGB565 until start-up has seen the display.
blend_proc blend[3] = {pix_blend25<0x39E7, false>, pix_blend50<0x7BEF, false>, pix_blend75<0x39E7, false>};
blend_proc blend_recode[3] = {pix_blend25<0x39E7, true>, pix_blend50<0x7BEF, true>,
                              pix_blend75<0x39E7, true>};
blend_proc outline[3] = {pix_outline25<0x39E7>, pix_outline50<0x7BEF>, pix_outline75<0x39E7>};
// 0xF81F covers red and blue and 0x07E0 covers green in RGB565. Alpha has no levels, so one
// routine with and one without recoding is enough.
alpha_proc alpha = pix_alpha<0xF81F, 0x07E0, false>;
alpha_proc alpha_recode = pix_alpha<0xF81F, 0x07E0, true>;

// Finds the layout from how pure green comes out as a display pixel. After dropping the trailing
// zeros, 0x07E0 leaves 63 (six bits, RGB565) and 0x03E0 leaves 31 (five bits, RGB555). Any other
// result, including 0, takes the RGB565 branch.
void display_select_pixel_routines() {
    unsigned int green = get_system_color(0, 255, 0);
    while (green != 0 && !(green & 1)) green >>= 1;
    if (green == 31) {
        // bitdepth has to agree with the masks chosen here, because display_compose_translucent
        // reads it to split pixels into fields.
        bitdepth = 15;
        // The RGB555 masks have equal fields: 0x1CE7 keeps three bits of each colour for quarters
        // and 0x3DEF four bits for halves.
        blend[0] = pix_blend25<0x1CE7, false>;
        blend[1] = pix_blend50<0x3DEF, false>;
        blend[2] = pix_blend75<0x1CE7, false>;
        blend_recode[0] = pix_blend25<0x1CE7, true>;
        blend_recode[1] = pix_blend50<0x3DEF, true>;
        blend_recode[2] = pix_blend75<0x1CE7, true>;
        outline[0] = pix_outline25<0x1CE7>;
        outline[1] = pix_outline50<0x3DEF>;
        outline[2] = pix_outline75<0x1CE7>;
        alpha = pix_alpha<0x7C1F, 0x03E0, false>;
        alpha_recode = pix_alpha<0x7C1F, 0x03E0, true>;
        dr_fatal_notify("Compiled for 16 bit color depth but using 15!");
    } else {
        bitdepth = 16;
        blend[0] = pix_blend25<0x39E7, false>;
        blend[1] = pix_blend50<0x7BEF, false>;
        blend[2] = pix_blend75<0x39E7, false>;
        blend_recode[0] = pix_blend25<0x39E7, true>;
        blend_recode[1] = pix_blend50<0x7BEF, true>;
        blend_recode[2] = pix_blend75<0x39E7, true>;
        outline[0] = pix_outline25<0x39E7>;
        outline[1] = pix_outline50<0x7BEF>;
        outline[2] = pix_outline75<0x39E7>;
        alpha = pix_alpha<0xF81F, 0x07E0, false>;
        alpha_recode = pix_alpha<0xF81F, 0x07E0, true>;
    }
}

void display_img_blend_wc(scr_coord_val h, scr_coord_val x, scr_coord_val y, const PIXVAL* rows,
                          uint32 color_index, blend_proc routine, sint8 clip_num) {
    if (!display_get_textur() || !routine) return;
    // The walker clips columns but not rows: the h rows from y must already lie inside the frame
    // buffer.
    walk_blend(rows, x, y, h, PIXVAL(color_index & 0xFFFF), routine, display_effective_clip(clip_num));
}

void display_img_alpha_wc(scr_coord_val h, scr_coord_val x, scr_coord_val y, const PIXVAL* rows,
                          const PIXVAL* alpha_rows, uint8 alpha_flags, uint32 color_index, alpha_proc routine,
                          sint8 clip_num) {
    if (!display_get_textur() || !routine) return;
    // The same holds for the rows here, and alpha_rows must point to the row that matches the
    // first image row.
    walk_alpha(rows, alpha_rows, x, y, h, alpha_flags, PIXVAL(color_index & 0xFFFF), routine,
               display_effective_clip(clip_num));
}

void display_rezoomed_img_blend(image_id n, scr_coord_val xp, scr_coord_val yp, sint8, uint32 color_index,
                                int, int dirty, sint8 clip_num) {
    const int level = blend_level(color_index);
    // Level 0 means that nothing is drawn, not that the image is drawn opaque.
    if (level == 0 || !display_get_textur()) return;
    const imd* rec = prepare_slot0(n);
    if (!rec) return;
    const PIXVAL* sp = rec->data[0];
    const clip_dimension c = display_effective_clip(clip_num);
    int y = yp + rec->y, h = rec->h;
    // Must come before marking and drawing: it moves y, h and sp to the first visible row, so both
    // work on the cut box.
    if (!display_clip_rows(c, y, h, sp)) return;
    // The plain blend table fits because data[0] already holds display pixels; the recoding one
    // would map them a second time.
    const blend_proc routine = (color_index & BLEND_OUTLINE) ? outline[level - 1] : blend[level - 1];
    const PIXVAL colour = PIXVAL(color_index & 0xFFFF);
    const int x = xp + rec->x;
    place_and_draw(x, y, rec->w, h, dirty, c, mark_mode::after_draw,
                   [&] { walk_blend(sp, x, y, h, colour, routine, c); });
}

void display_rezoomed_img_alpha(image_id n, image_id alpha_n, uint8 alpha_flags, scr_coord_val xp,
                                scr_coord_val yp, sint8, uint32 color_index, int, int dirty, sint8 clip_num) {
    // Both numbers are checked up front because the alpha image's record is dereferenced below
    // without a null test.
    if (!display_get_textur() || n >= get_image_count() || alpha_n >= get_image_count()) return;
    if (!prepare_slot0(n)) return;
    // The alpha image is brought to the current zoom but not recoded: its raw values are
    // opacities, and a colour map would change them.
    if (img_needs_rezoom(*display_get_image(alpha_n))) rezoom_img(alpha_n);
    const imd* rec = display_get_image(n);
    const imd* arec = display_get_image(alpha_n);
    if (rec->h <= 0 || !rec->data[0]) return;
    // The alpha rows are read at the image's offsets: a shorter alpha image would be overrun.
    if (arec->len < rec->len) return;
    const PIXVAL* sp = rec->data[0];
    // Without separate zoom data the base rows serve at this zoom.
    const PIXVAL* ap = arec->zoom_data ? arec->zoom_data : arec->base_data;
    const clip_dimension c = display_effective_clip(clip_num);
    int y = yp + rec->y, h = rec->h;
    const PIXVAL* start = sp;
    if (!display_clip_rows(c, y, h, sp)) return;
    // Skipping rows moved sp by a number of words that depends on their runs. As the layouts
    // match, the same distance brings ap to the same row.
    ap += sp - start;
    const PIXVAL colour = PIXVAL(color_index & 0xFFFF);
    const int x = xp + rec->x;
    place_and_draw(x, y, rec->w, h, dirty, c, mark_mode::after_draw,
                   [&] { walk_alpha(sp, ap, x, y, h, alpha_flags, colour, alpha, c); });
}

void display_base_img_blend(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr,
                            uint32 color_index, int daynight, int dirty, sint8 clip_num) {
    // At the base raster width the pak version has the size wanted, so the prepared copy is used
    // and mapping on the fly is avoided.
    if (current_tile_raster_width == base_tile_raster_width) {
        display_rezoomed_img_blend(n, xp, yp, player_nr, color_index, daynight, dirty, clip_num);
        return;
    }
    const int level = blend_level(color_index);
    const imd* rec = display_get_image(n);
    if (level == 0 || !rec || rec->base_h <= 0 || !display_get_textur()) return;
    blend_proc routine;
    if (color_index & BLEND_OUTLINE) {
        routine = outline[level - 1];
    } else {
        // Must run before the walk, since blend_recode maps the raw pak values through the active
        // colours. A negative player number falls back to 0. Outlines ignore source values and
        // need no map.
        activate_player_color(sint8(player_nr < 0 ? 0 : player_nr), daynight != 0);
        routine = blend_recode[level - 1];
    }
    const PIXVAL* sp = rec->base_data;
    const clip_dimension c = display_effective_clip(clip_num);
    int y = yp + rec->base_y, h = rec->base_h;
    if (!display_clip_rows(c, y, h, sp)) return;
    const PIXVAL colour = PIXVAL(color_index & 0xFFFF);
    const int x = xp + rec->base_x;
    place_and_draw(x, y, rec->base_w, h, dirty, c, mark_mode::before_draw,
                   [&] { walk_blend(sp, x, y, h, colour, routine, c); });
}

void display_base_img_alpha(image_id n, image_id alpha_n, uint8 alpha_flags, scr_coord_val xp,
                            scr_coord_val yp, sint8 player_nr, uint32 color_index, int daynight, int dirty,
                            sint8 clip_num) {
    if (current_tile_raster_width == base_tile_raster_width) {
        display_rezoomed_img_alpha(n, alpha_n, alpha_flags, xp, yp, player_nr, color_index, daynight, dirty,
                                   clip_num);
        return;
    }
    const imd* rec = display_get_image(n);
    const imd* arec = display_get_image(alpha_n);
    if (!rec || !arec || rec->base_h <= 0 || arec->base_h <= 0 || !display_get_textur()) return;
    // The alpha rows are read at the image's offsets: a shorter alpha image would be overrun.
    if (rle_codec_t::count_words(arec->base_data, arec->base_h) <
        rle_codec_t::count_words(rec->base_data, rec->base_h)) {
        return;
    }
    activate_player_color(sint8(player_nr < 0 ? 0 : player_nr), daynight != 0);
    const PIXVAL* sp = rec->base_data;
    const PIXVAL* ap = arec->base_data;
    const clip_dimension c = display_effective_clip(clip_num);
    int y = yp + rec->base_y, h = rec->base_h;
    const PIXVAL* start = sp;
    if (!display_clip_rows(c, y, h, sp)) return;
    // Keeps the alpha rows level with the image after clipped rows were skipped.
    ap += sp - start;
    const PIXVAL colour = PIXVAL(color_index & 0xFFFF);
    const int x = xp + rec->base_x;
    // Base rows are raw, so the recoding routine is needed here, while display_rezoomed_img_alpha
    // uses the plain one.
    place_and_draw(x, y, rec->base_w, h, dirty, c, mark_mode::before_draw,
                   [&] { walk_alpha(sp, ap, x, y, h, alpha_flags, colour, alpha_recode, c); });
}

// The limits go in the order left, right, top, bottom; fill_box cuts them to the frame buffer
// again.
void display_fb_internal(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL colour,
                         bool dirty, scr_coord_val cL, scr_coord_val cR, scr_coord_val cT, scr_coord_val cB) {
    fill_box(x, y, w, h, colour, dirty, cL, cR, cT, cB);
}

// Callers of this overload must see to the marking themselves if the area has to be refreshed.
void display_fb_internal(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL colour,
                         scr_coord_val cL, scr_coord_val cR, scr_coord_val cT, scr_coord_val cB) {
    fill_box(x, y, w, h, colour, false, cL, cR, cT, cB);
}
