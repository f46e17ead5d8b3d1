// Clip contexts: one rectangle with a one-level save slot and up to six slanted lines each.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "display/jorgraph.h"

namespace {

clipping_info_t clips[MAX_CLIP_CONTEXTS];

// A number outside the array, such as -1, lands on context 0, so an index built here is in range.
inline int clamp_context(sint8 clip_num) {
    return clip_num >= 0 && clip_num < MAX_CLIP_CONTEXTS ? clip_num : 0;
}

// Right and bottom edges in 64 bits: a size may be scr_size::inf.
void set_clamped(clip_dimension& c, int x, int y, int w, int h) {
    const int fw = display_get_row_length(), fh = display_get_height();
    // The right edge comes from the uncut x, so a cut at the left also shortens the width: in a
    // wide enough frame, x -10 and w 50 give x 0, xx 40 and w 40. A rectangle outside the frame
    // ends with w or h zero or negative.
    const int right = int(std::min<sint64>(sint64(x) + w, fw)),
              bottom = int(std::min<sint64>(sint64(y) + h, fh));
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    c.x = scr_coord_val(x);
    c.y = scr_coord_val(y);
    c.xx = scr_coord_val(right);
    c.yy = scr_coord_val(bottom);
    c.w = scr_coord_val(right - x);
    c.h = scr_coord_val(bottom - y);
}

} // namespace

clipping_info_t& display_get_clip_context(sint8 clip_num) {
    return clips[clamp_context(clip_num)];
}

clip_dimension display_get_clip_wh(sint8 clip_num) {
    return clips[clamp_context(clip_num)].clip_rect;
}

void display_set_clip_wh(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, sint8 clip_num,
                         bool fit) {
    clip_dimension& c = clips[clamp_context(clip_num)].clip_rect;
    if (!fit) {
        set_clamped(c, x, y, w, h);
        return;
    }
    const int left = x > c.x ? x : c.x, top = y > c.y ? y : c.y;
    const int right = int(std::min<sint64>(sint64(x) + w, c.xx)),
              bottom = int(std::min<sint64>(sint64(y) + h, c.yy));
    c.x = scr_coord_val(left);
    c.y = scr_coord_val(top);
    c.xx = scr_coord_val(right);
    c.yy = scr_coord_val(bottom);
    c.w = scr_coord_val(right - left);
    c.h = scr_coord_val(bottom - top);
}

void display_push_clip_wh(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                          sint8 clip_num) {
    // Named CR so that a second push fails with the assertion text "!CR.swap_active".
    clipping_info_t& CR = clips[clamp_context(clip_num)];
    assert(!CR.swap_active);
    CR.clip_rect_swap = CR.clip_rect;
    CR.swap_active = true;
    set_clamped(CR.clip_rect, x, y, w, h);
}

void display_swap_clip_wh(sint8 clip_num) {
    clipping_info_t& cr = clips[clamp_context(clip_num)];
    if (!cr.swap_active) return;
    const clip_dimension tmp = cr.clip_rect;
    cr.clip_rect = cr.clip_rect_swap;
    cr.clip_rect_swap = tmp;
}

// Puts back whatever the slot holds, so swaps between push and pop must come in pairs: after a
// single swap the slot holds the pushed rectangle, and that one would stay.
void display_pop_clip_wh(sint8 clip_num) {
    clipping_info_t& cr = clips[clamp_context(clip_num)];
    if (!cr.swap_active) return;
    cr.clip_rect = cr.clip_rect_swap;
    cr.swap_active = false;
}

// The direction decides the cut: a line with y1 > y0 hides what lies left of it, one with y1 < y0
// what lies right, and a level one the rows below it when it runs rightwards, above it when
// leftwards. Once the context is full, further lines are dropped silently.
void add_poly_clip(int x0, int y0, int x1, int y1, int ribi, sint8 clip_num) {
    clipping_info_t& cr = clips[clamp_context(clip_num)];
    const int n = cr.number_of_clips;
    if (n > MAX_POLY_CLIPS - 1) return;
    clip_line_t& l = cr.poly_clips[n];
    l.non_convex = (ribi & 16) != 0;
    l.x0 = x0;
    l.y0 = y0;
    l.dx = x1 - x0;
    l.dy = y1 - y0;
    const int steps = abs(l.dx) > abs(l.dy) ? abs(l.dx) : abs(l.dy);
    if (steps != 0) {
        // In 16.16, one step moves a full pixel along the longer axis: (0,0) to (64,32) gives sdx
        // 65536, sdy 32768 and inc 65536.
        l.sdx = int((sint64(l.dx) * 65536) / steps);
        l.sdy = int((sint64(l.dy) * 65536) / steps);
        if (0 < l.dy && l.dx < l.dy) {
            l.inc = 65536;
        } else if (0 < l.dy) {
            l.inc = int((sint64(l.dx) * 65536) / l.dy - 65536);
        } else if (l.dy < 0) {
            l.inc = 0;
        }
    }
    cr.clip_ribi[n] = uint8(ribi & 15);
    cr.number_of_clips = n + 1;
}

void clear_all_poly_clip(sint8 clip_num) {
    clipping_info_t& cr = clips[clamp_context(clip_num)];
    cr.number_of_clips = 0;
    // 15 activates lines of all four direction bits but leaves out bit 16, which the non-convex
    // handling needs.
    cr.active_ribi = 15;
}

void activate_ribi_clip(int ribi, sint8 clip_num) {
    clips[clamp_context(clip_num)].active_ribi = uint8(ribi);
}

// Must run before the first display_poly_clip_row and with the same active_ribi, since only active
// lines are set up and stepped. The state is left one row above y_top because the row function
// steps before it cuts.
void display_poly_clip_begin(clipping_info_t& cr, scr_coord_val y_top) {
    for (int i = 0; i < cr.number_of_clips; i++) {
        if (!(cr.clip_ribi[i] & cr.active_ribi)) continue;
        const clip_line_t& l = cr.poly_clips[i];
        xrange& r = cr.xranges[i];
        r.y = scr_coord_val(y_top - 1);
        r.non_convex_active = false;
        int s = y_top - 1;
        // Above both ends of a non-convex line, stepping starts at its upper end instead of y_top;
        // until that row the cut is vertical, at the upper end's column.
        if (l.non_convex && (cr.active_ribi & 16) && s < l.y0 && s < l.y0 + l.dy) {
            r.non_convex_active = true;
            s = (l.dy < 0 ? l.y0 + l.dy : l.y0) - 1;
        }
        if (l.dy != 0 && l.sdy != 0) {
            // Steps from the line's start to row s: for (0,0) to (64,32) and y_top 10, s is 9, t
            // 18, sx 19.0 and sy 9.0.
            const sint64 t = sint64(int((sint64(s - l.y0) * 65536) / l.sdy));
            r.sx = int(t * l.sdx + l.inc + sint64(l.x0) * 65536);
            r.sy = int(t * l.sdy + sint64(l.y0) * 65536);
        }
    }
}

// Only ever narrows xmin and xmax, so an emptied row stays empty whatever lines follow. Call it
// once per row from y_top down, in order.
void display_poly_clip_row(clipping_info_t& cr, int& xmin, int& xmax) {
    for (int i = 0; i < cr.number_of_clips; i++) {
        if (!(cr.clip_ribi[i] & cr.active_ribi)) continue;
        const clip_line_t& l = cr.poly_clips[i];
        xrange& r = cr.xranges[i];
        r.y++;
        const int y = r.y;
        if (r.non_convex_active) {
            if (y == (l.dy < 0 ? l.y0 + l.dy : l.y0)) {
                r.non_convex_active = false;
            } else {
                if (l.dy < 0) {
                    if (l.x0 + l.dx < xmax) xmax = l.x0 + l.dx;
                } else {
                    if (l.x0 + 1 > xmin) xmin = l.x0 + 1;
                }
                continue;
            }
        }
        if (l.dy == 0) {
            if (sint64(y - l.y0) * l.dx > 0) {
                xmin = 1;
                xmax = -1;
            }
        } else if (l.sdy == 0) {
            // Too long to step in 16.16: such a line cuts nothing.
        } else if (l.dy > 0) {
            // A flat line needs several steps per row: for (0,0) to (64,32), row 10 takes two
            // after the setup and raises xmin to 21.
            do {
                r.sy += l.sdy;
                r.sx += l.sdx;
            } while ((r.sy >> 16) < y);
            if ((r.sx >> 16) > xmin) xmin = r.sx >> 16;
        } else {
            do {
                r.sy -= l.sdy;
                r.sx -= l.sdx;
            } while ((r.sy >> 16) < y);
            if ((r.sx >> 16) < xmax) xmax = r.sx >> 16;
        }
    }
}
