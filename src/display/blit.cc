/*
 * Copies run-length coded images into the frame buffer under a clip rectangle and optional clip
 * lines, and supplies the clipping helpers used by the blending code. display_base_img hands over
 * to display_color_img when no zoom is in effect; that one goes on to display_img_aux for recoded
 * copies or to draw_raw for raw values mapped on the fly. All paths end in draw_row, which decodes
 * one row and returns the start of the next, so rows must be taken in order. Raw drawing depends
 * on the shared rgbmap_current, which has to be set up first.
 */
#include "display/blit.h"

#include <cstdio>
#include <cstring>

#include "display/blend.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/rle_codec.h"
#include "display/zoom.h"

// These pointers start with the functions for the current zoom. The display_base_ functions take
// the same parameters as the colour, blend and alpha ones, so those pointers can be switched to
// them.
display_image_proc display_normal = display_img_aux;
display_image_proc display_color = display_color_img;
display_blend_proc display_blend = display_rezoomed_img_blend;
display_alpha_proc display_alpha = display_rezoomed_img_alpha;

namespace {

inline int min_i(int a, int b) {
    return a < b ? a : b;
}
inline int max_i(int a, int b) {
    return a > b ? a : b;
}

// Copies n words of one run; the first pixel decides between copying and composing.
template <pixcopy_routines kind>
inline void copy_run(PIXVAL* dst, const PIXVAL* src, int n, bool translucent_run) {
    // Recoded rows flag translucent runs in the run word, so an unflagged run is copied without
    // looking at its pixels. The colored kind does not use the flag and goes by the first pixel.
    if (kind == plain && !translucent_run) {
        memcpy(dst, src, size_t(n) * sizeof(PIXVAL));
        return;
    }
    // One test covers the run, which relies on opaque and translucent values not being mixed
    // within it.
    if (src[0] < rle_codec_t::FIRST_TRANSLUCENT_VALUE) {
        if (kind == plain) {
            memcpy(dst, src, size_t(n) * sizeof(PIXVAL));
        } else {
            const PIXVAL* map = rgbmap_current;
            for (int i = 0; i < n; i++) dst[i] = map[src[i]];
        }
        return;
    }
    // Reads the destination as well, so whatever lies behind must have been drawn before.
    for (int i = 0; i < n; i++) dst[i] = display_compose_translucent(src[i], dst[i]);
}

// Draws one row whose left edge is screen column x into the frame buffer row dst; with
// clipped, only columns in [xmin, xmax). Returns the start of the next row.
template <pixcopy_routines kind, bool clipped>
const PIXVAL* draw_row(PIXVAL* dst, const PIXVAL* sp, int x, int xmin, int xmax) {
    x += *sp++ & 0x7FFF;
    while (true) {
        const PIXVAL run = *sp++;
        const int n = run & 0x7FFF;
        if (n) {
            // Without clipping nothing guards the frame buffer: the caller must know that the full
            // image width lies inside.
            if (!clipped) {
                copy_run<kind>(dst + x, sp, n, run & 0x8000);
            } else if (xmin < xmax) {
                // The part cut off on the left is skipped in the source too. A hidden run still
                // advances sp below, as the row's end can be found just by walking it.
                const int l = max_i(x, xmin), r = min_i(x + n, xmax);
                if (l < r) copy_run<kind>(dst + l, sp + (l - x), r - l, run & 0x8000);
            }
        }
        sp += n;
        x += n;
        const PIXVAL clear = *sp++;
        // A zero clear count closes the row; sp then points to the next row.
        if (!clear) break;
        x += clear & 0x7FFF;
    }
    return sp;
}

template <pixcopy_routines kind>
void draw_rows_clipped(const PIXVAL* sp, int x, int y, int h, const clip_dimension& c) {
    PIXVAL* row = display_get_textur() + size_t(y) * size_t(display_get_row_length());
    const size_t stride = size_t(display_get_row_length());
    for (int i = 0; i < h; i++, row += stride) sp = draw_row<kind, true>(row, sp, x, c.x, c.xx);
}

template <pixcopy_routines kind>
void draw_rows_unclipped(const PIXVAL* sp, int x, int y, int h) {
    PIXVAL* row = display_get_textur() + size_t(y) * size_t(display_get_row_length());
    const size_t stride = size_t(display_get_row_length());
    // The two zeros are placeholders for limits that the unclipped variant does not read.
    for (int i = 0; i < h; i++, row += stride) sp = draw_row<kind, false>(row, sp, x, 0, 0);
}

template <pixcopy_routines kind>
void draw_rows_poly(const PIXVAL* sp, int x, int y, int h, const clip_dimension& c, sint8 clip_num) {
    clipping_info_t& cr = display_get_clip_context(clip_num);
    // The clip lines are set to the first row drawn and then advanced once per row. y must thus be
    // the first visible row, after any rows above the clip have been skipped.
    display_poly_clip_begin(cr, scr_coord_val(y));
    PIXVAL* row = display_get_textur() + size_t(y) * size_t(display_get_row_length());
    const size_t stride = size_t(display_get_row_length());
    for (int i = 0; i < h; i++, row += stride) {
        int xmin = c.x, xmax = c.xx;
        display_poly_clip_row(cr, xmin, xmax);
        // The lines only narrow the rectangle's span.
        xmin = max_i(xmin, c.x);
        xmax = min_i(xmax, c.xx);
        // Called even when the span is empty, because sp has to move on to the next row.
        sp = draw_row<kind, true>(row, sp, x, xmin, xmax);
    }
}

inline bool has_poly_clips(sint8 clip_num) {
    return display_get_clip_context(clip_num).number_of_clips > 0;
}

// Images without player colours share slot 0, which saves a copy per player. Player numbers
// outside 0 to MAX_PLAYER_COUNT - 1 use it too.
inline int slot_for(const imd& rec, sint8 player_nr) {
    if (!(img_recode_flags(rec) & IMG_HAS_PLAYER_COLOURS)) return 0;
    return player_nr >= 0 && player_nr < MAX_PLAYER_COUNT ? player_nr : 0;
}

// The on-the-fly copy of raw rows (colored kind) shared by display_color_img and display_base_img.
void draw_raw(const PIXVAL* sp, int ix, int iy, int iw, int ih, int xp, int yp, int dirty, sint8 clip_num) {
    if (ih <= 0 || iw <= 0 || !sp || !display_get_textur()) return;
    const clip_dimension c = display_effective_clip(clip_num);
    int x = xp + ix, y = yp + iy, h = ih;
    // Tested before marking, so an image wholly outside the clip rectangle leaves no dirty area.
    if (x >= c.xx || y >= c.yy || x + iw <= c.x || y + h <= c.y) return;
    if (dirty && x + iw - 1 >= 0 && y + h - 1 >= 0) {
        mark_rect_dirty_wc(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + iw - 1),
                           scr_coord_val(y + h - 1));
    }
    if (!display_clip_rows(c, y, h, sp)) return;
    if (has_poly_clips(clip_num)) {
        draw_rows_poly<colored>(sp, x, y, h, c, clip_num);
    } else {
        draw_rows_clipped<colored>(sp, x, y, h, c);
    }
}

} // namespace

clip_dimension display_effective_clip(sint8 clip_num) {
    clip_dimension c = display_get_clip_wh(clip_num);
    // A context may still hold a rectangle from before a resize: never draw outside the buffer.
    const int fw = display_get_row_length(), fh = display_get_height();
    if (c.x < 0) c.x = 0;
    if (c.y < 0) c.y = 0;
    if (c.xx > fw) c.xx = scr_coord_val(fw);
    if (c.yy > fh) c.yy = scr_coord_val(fh);
    // A rectangle that lies wholly beyond the buffer ends up with xx below x or yy below y. The
    // row and column tests of the drawing code then find nothing to draw.
    c.w = scr_coord_val(c.xx - c.x);
    c.h = scr_coord_val(c.yy - c.y);
    return c;
}

// Changes y, h and rows in place; after false they may be half adjusted and must not be used. With
// clip rows 0 to 100, y = -3 and h = 10 become y = 0 and h = 7, and rows moves on by three rows.
bool display_clip_rows(const clip_dimension& c, int& y, int& h, const PIXVAL*& rows) {
    if (y + h > c.yy) h = c.yy - y;
    if (h <= 0) return false;
    if (c.y > y) {
        const int skip = c.y - y;
        if (skip >= h) return false;
        h -= skip;
        // Rows differ in length, so the skipped ones have to be walked and cannot be jumped over
        // by a multiplication.
        rows = rle_codec_t::skip_rows(rows, skip);
        y = c.y;
    }
    return true;
}

PIXVAL display_compose_translucent(PIXVAL v, PIXVAL d) {
    if (v < rle_codec_t::FIRST_TRANSLUCENT_VALUE) return v; // malformed: not translucent
    // The value packs a colour index and an opacity from 1 to 31. An offset of 100 gives colour
    // 100 / 31 = 3 and opacity 100 % 31 + 1 = 8, which is 8/32 or a quarter.
    const int idx = v - rle_codec_t::FIRST_TRANSLUCENT_VALUE;
    const int c = idx / 31, a = idx % 31 + 1;
    const bool b15 = bitdepth == 15;
    // Quarter steps work on the whole pixel without splitting it. The table entry enters undivided
    // and so has to be a quarter of the colour; opacity 8 adds one of them to three quarters of
    // the background.
    if (a == 8 || a == 16 || a == 24) {
        const int k = a / 8;
        const PIXVAL q = PIXVAL((d >> 2) & (b15 ? 0x1CE7 : 0x39E7));
        return PIXVAL(k * transparent_map_day_night[c] + (4 - k) * q);
    }
    const uint8* rgb = transparent_map_day_night_rgb + c * 3;
    int r, g, b;
    if (b15) {
        r = (d >> 10) & 31;
        g = (d >> 5) & 31;
    } else {
        r = (d >> 11) & 31;
        g = (d >> 5) & 63;
    }
    b = d & 31;
    // Moves each field a/32 of the way to the colour. The difference may be negative and the shift
    // rounds down: from 20 towards 10 with a = 4, -40 >> 5 is -2, giving 18.
    r += ((rgb[0] - r) * a) >> 5;
    g += ((rgb[1] - g) * a) >> 5;
    b += ((rgb[2] - b) * a) >> 5;
    return b15 ? PIXVAL(r << 10 | g << 5 | b) : PIXVAL(r << 11 | g << 5 | b);
}

void display_img_aux(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr, int, int dirty,
                     sint8 clip_num) {
    imd* rec = display_get_image(n);
    if (!rec || !display_get_textur()) return;
    const int p = slot_for(*rec, player_nr);
    // Slot 0 is brought up to date here. Higher slots are merely checked for existence, so their
    // caller must have recoded them, as display_color_img does.
    if (p < 1) {
        if (img_needs_rezoom(*rec)) {
            rezoom_img(n);
            recode_img(n, 0);
        } else if (img_copy_stale(*rec, 0)) {
            recode_img(n, 0);
        }
        rec = display_get_image(n);
        if (!rec->data[0]) {
            if (rec->h > 0) printf("Img %u failed!\n", unsigned(n));
            return;
        }
    } else if (!rec->data[p]) {
        printf("CImg[%i] %u failed!\n", p, unsigned(n));
        return;
    }
    // An image without width has no pixels (its rows were checked at registration).
    if (rec->h <= 0 || rec->w <= 0) return;
    const PIXVAL* sp = rec->data[p];
    const clip_dimension c = display_effective_clip(clip_num);
    int y = yp + rec->y, h = rec->h;
    const int x = xp + rec->x, w = rec->w;
    if (!display_clip_rows(c, y, h, sp)) return;

    if (has_poly_clips(clip_num)) {
        draw_rows_poly<plain>(sp, x, y, h, c, clip_num);
        if (dirty) {
            mark_rect_dirty_clip(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + w - 1),
                                 scr_coord_val(y + h - 1), clip_num);
        }
        return;
    }
    // Columns alone decide between the fast and the clipped path, since the rows were cut above.
    if (x >= c.x && x + w <= c.xx) {
        if (dirty) {
            mark_rect_dirty_nc(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + w - 1),
                               scr_coord_val(y + h - 1));
        }
        draw_rows_unclipped<plain>(sp, x, y, h);
    } else if (x < c.xx && x + w > c.x) {
        draw_rows_clipped<plain>(sp, x, y, h, c);
        if (dirty) {
            mark_rect_dirty_clip(scr_coord_val(x), scr_coord_val(y), scr_coord_val(x + w - 1),
                                 scr_coord_val(y + h - 1), clip_num);
        }
    }
}

void display_color_img(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr, int daynight,
                       int dirty, sint8 clip_num) {
    imd* rec = display_get_image(n);
    if (!rec) return;
    const int p = slot_for(*rec, player_nr);
    if (img_needs_rezoom(*rec)) {
        rezoom_img(n);
        rec = display_get_image(n);
    }
    // The recoded copies suit if the night tint is wanted or there is none. Otherwise the image
    // must keep its day colours at night, and the raw rows are mapped on the fly.
    if (daynight || display_get_night_shift() == 0) {
        // Needed before the call below, which does not refresh slots above 0.
        if (img_copy_stale(*rec, p)) recode_img(n, sint8(p));
        display_img_aux(n, xp, yp, sint8(p), daynight, dirty, clip_num);
        return;
    }
    if (rec->h <= 0) return;
    activate_player_color(sint8(p), false);
    draw_raw(rec->zoom_data ? rec->zoom_data : rec->base_data, rec->x, rec->y, rec->w, rec->h, xp, yp, dirty,
             clip_num);
}

void display_base_img(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr, int daynight,
                      int dirty, sint8 clip_num) {
    if (current_tile_raster_width == base_tile_raster_width) {
        display_color_img(n, xp, yp, player_nr, daynight, dirty, clip_num);
        return;
    }
    const imd* rec = display_get_image(n);
    if (!rec || rec->base_h <= 0) return;
    // Sets the map that draw_raw reads; daynight decides whether the night tint goes into it.
    activate_player_color(sint8(player_nr < 0 ? 0 : player_nr), daynight != 0);
    draw_raw(rec->base_data, rec->base_x, rec->base_y, rec->base_w, rec->base_h, xp, yp, dirty, clip_num);
}

void display_color_img_wc(const PIXVAL* rows, scr_coord_val x, scr_coord_val y, scr_coord_val h,
                          sint8 clip_num) {
    if (!display_get_textur()) return;
    // Clips columns but not rows, and uses whichever colour map was activated last.
    draw_rows_clipped<colored>(rows, x, y, h, display_effective_clip(clip_num));
}

void display_img_pc(scr_coord_val h, scr_coord_val x, scr_coord_val y, const PIXVAL* rows, sint8 clip_num) {
    if (!display_get_textur()) return;
    // Clip lines are followed from row y on; the rows themselves must already lie inside the
    // buffer.
    draw_rows_poly<colored>(rows, x, y, h, display_effective_clip(clip_num), clip_num);
}
