#include "display/shapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/blend.h"
#include "display/colors.h"
#include "display/palette.h"

namespace {

// A pixel rectangle with exclusive right and bottom edges.
struct box_t {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

box_t frame_buffer_box() {
    return {0, 0, display_get_row_length(), display_get_height()};
}

// The clip rectangle of a context, cut to the frame buffer as well so that a stale context
// can never let a write through outside it.
box_t clip_box(sint8 clip_num) {
    const clip_dimension cr = display_get_clip_wh(clip_num);
    const box_t fb = frame_buffer_box();
    return {std::max<int>(cr.x, fb.left), std::max<int>(cr.y, fb.top), std::min<int>(cr.xx, fb.right),
            std::min<int>(cr.yy, fb.bottom)};
}

// The far edges in 64 bits: a size may be scr_size::inf.
box_t cut(int x, int y, int w, int h, const box_t& bounds) {
    return {std::max(x, bounds.left), std::max(y, bounds.top),
            int(std::min<sint64>(sint64(x) + w, bounds.right)),
            int(std::min<sint64>(sint64(y) + h, bounds.bottom))};
}

// Fills the box x, y, w, h cut to bounds (which lie inside the frame buffer).
void fill(int x, int y, int w, int h, const box_t& bounds, PIXVAL color, bool dirty) {
    if (display_get_textur() == nullptr || bounds.empty()) return;
    // keep the box inside the 16-bit coordinate range before handing it on
    const box_t b = cut(x, y, w, h, bounds);
    if (b.empty()) return;
    display_fb_internal(b.left, b.top, b.right - b.left, b.bottom - b.top, color, dirty, bounds.left,
                        bounds.right, bounds.top, bounds.bottom);
}

// Sets one pixel when it lies inside clip context 0 and marks its tile.
void plot_clip0(int x, int y, PIXVAL color, const box_t& clip) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    display_get_textur()[(size_t)y * display_get_row_length() + x] = color;
    mark_rect_dirty_nc(x, y, x, y);
}

// The first and last point index (of n) whose coordinate start + i * step, taken >> 16, can
// lie in [lo, hi); a superset by one point on either side. False when no point can.
bool visible_indices(sint64 start, sint64 step, int lo, int hi, sint64 n, sint64& first, sint64& last) {
    const sint64 l = sint64(lo) * 65536, h = sint64(hi) * 65536;
    if (step == 0) {
        if (start < l || start >= h) return false;
        first = 0;
        last = n - 1;
        return true;
    }
    const sint64 a = (l - start) / step, b = (h - start) / step;
    first = std::max<sint64>(std::min(a, b) - 1, 0);
    last = std::min<sint64>(std::max(a, b) + 1, n - 1);
    return first <= last;
}

// The n points of a straight line stepped in 16.16 fixed point; visit(point index, x, y) is
// called for the points that can lie inside bounds (coordinates are 32-bit, so a line may be
// far longer than the screen: points far outside are skipped, not walked).
template <typename F>
void walk_line(int x, int y, int xx, int yy, const box_t& bounds, F visit) {
    const sint64 dx = sint64(xx) - x, dy = sint64(yy) - y;
    sint64 n = std::max(std::abs(dx), std::abs(dy)) + 1;
    if (n == 1) n = 2;
    const sint64 sx = dx * 65536 / (n - 1);
    const sint64 sy = dy * 65536 / (n - 1);
    const sint64 X0 = sint64(x) * 65536, Y0 = sint64(y) * 65536;
    sint64 fx, lx, fy, ly;
    if (!visible_indices(X0, sx, bounds.left, bounds.right, n, fx, lx) ||
        !visible_indices(Y0, sy, bounds.top, bounds.bottom, n, fy, ly)) {
        return;
    }
    const sint64 first = std::max(fx, fy), last = std::min(lx, ly);
    for (sint64 i = first; i <= last; i++) visit(i, int((X0 + i * sx) >> 16), int((Y0 + i * sy) >> 16));
}

// Whether point i of a dashed line is drawn: the first dash is draw - 1 points, later dashes
// draw points, gaps dont_draw points (dont_draw 0: solid). A draw below 1 acts as 1, a
// negative dont_draw as 1.
bool dash_drawn(sint64 i, int draw, int dont_draw) {
    if (dont_draw == 0) return true;
    const sint64 d = std::max(draw, 1), g = std::max(dont_draw, 1);
    if (i < d - 1) return true;
    return (i - (d - 1)) % (d + g) >= g;
}

void dotted_line(int x, int y, int xx, int yy, int draw, int dont_draw, PIXVAL color) {
    if (display_get_textur() == nullptr) return;
    const box_t clip = clip_box(0);
    if (clip.empty()) return;
    walk_line(x, y, xx, yy, clip, [&](sint64 i, int px, int py) {
        if (dash_drawn(i, draw, dont_draw)) plot_clip0(px, py, color, clip);
    });
}

} // namespace

void display_fillbox_wh_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL color,
                            bool dirty) {
    fill(x, y, w, h, frame_buffer_box(), color, dirty);
}

void display_fillbox_wh_clip_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                                 PIXVAL color, bool dirty, sint8 clip_num) {
    fill(x, y, w, h, clip_box(clip_num), color, dirty);
}

void display_vline_wh_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val h, PIXVAL color, bool dirty) {
    fill(x, y, 1, h, frame_buffer_box(), color, dirty);
}

void display_vline_wh_clip_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val h, PIXVAL color, bool dirty,
                               sint8 clip_num) {
    fill(x, y, 1, h, clip_box(clip_num), color, dirty);
}

void display_array_wh(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                      const PIXVAL* pixels) {
    PIXVAL* const textur = display_get_textur();
    const box_t b = cut(x, y, w, h, clip_box(0));
    if (b.empty() || textur == nullptr || pixels == nullptr) return;
    const int row_length = display_get_row_length();
    for (int row = b.top; row < b.bottom; row++) {
        const PIXVAL* src = pixels + (size_t)(row - y) * w + (b.left - x);
        memcpy(textur + (size_t)row * row_length + b.left, src, sizeof(PIXVAL) * (b.right - b.left));
    }
    mark_rect_dirty_nc(b.left, b.top, b.right - 1, b.bottom - 1);
}

void display_blend_wh_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL color,
                          int percent) {
    PIXVAL* const textur = display_get_textur();
    const box_t b = cut(x, y, w, h, clip_box(0));
    if (b.empty() || textur == nullptr) return;
    const int a = std::clamp(percent, 0, 100) * 64 / 100;
    if (a == 0) return;
    const int row_length = display_get_row_length();
    if (a == 64) {
        display_fb_internal(b.left, b.top, b.right - b.left, b.bottom - b.top, color, b.left, b.right, b.top,
                            b.bottom);
        return;
    }
    if (a == 16 || a == 32 || a == 48) {
        // the outline routines mix the colour over the screen and never read their source
        const blend_proc mix = outline[a / 16 - 1];
        for (int row = b.top; row < b.bottom; row++) {
            PIXVAL* p = textur + (size_t)row * row_length + b.left;
            mix(p, p, color, b.right - b.left);
        }
        return;
    }
    const int green_bits = bitdepth == 15 ? 5 : 6;
    const int green_mask = (1 << green_bits) - 1;
    const int red_shift = 5 + green_bits;
    for (int row = b.top; row < b.bottom; row++) {
        PIXVAL* p = textur + (size_t)row * row_length + b.left;
        for (int i = 0; i < b.right - b.left; i++) {
            const PIXVAL d = p[i];
            // per channel, flooring: d + (a * (c - d)) >> 6
            auto mix = [a](int c, int d) { return d + ((a * (c - d)) >> 6); };
            const int r = mix((color >> red_shift) & 31, (d >> red_shift) & 31);
            const int g = mix((color >> 5) & green_mask, (d >> 5) & green_mask);
            const int bl = mix(color & 31, d & 31);
            p[i] = (PIXVAL)(r << red_shift | g << 5 | bl);
        }
    }
}

void display_scroll_band(scr_coord_val start_y, scr_coord_val dx, scr_coord_val h) {
    PIXVAL* const textur = display_get_textur();
    const int row_length = display_get_row_length();
    const int height = display_get_height();
    if (textur == nullptr || start_y < 0 || start_y >= height || h <= 0 || dx < 0) return;
    const int rows = std::min<int>(h, height - start_y);
    const size_t count = (size_t)row_length * rows;
    if ((size_t)dx >= count) return;
    PIXVAL* band = textur + (size_t)start_y * row_length;
    memmove(band, band + dx, sizeof(PIXVAL) * (count - dx));
}

void display_ddd_box_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL tl_color,
                         PIXVAL rd_color, bool dirty) {
    const box_t fb = frame_buffer_box();
    fill(x, y, w, 1, fb, tl_color, dirty);
    fill(x, y + h - 1, w, 1, fb, rd_color, dirty);
    fill(x, y + 1, 1, h - 2, fb, tl_color, dirty);
    fill(x + w - 1, y + 1, 1, h - 2, fb, rd_color, dirty);
}

void display_ddd_box_clip_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                              PIXVAL tl_color, PIXVAL rd_color) {
    const box_t clip = clip_box(0);
    fill(x, y, w, 1, clip, tl_color, true);
    fill(x, y + h - 1, w, 1, clip, rd_color, true);
    fill(x, y + 1, 1, h - 2, clip, tl_color, true);
    fill(x + w - 1, y + 1, 1, h - 2, clip, rd_color, true);
}

void display_direct_line_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val xx, scr_coord_val yy,
                             PIXVAL color) {
    dotted_line(x, y, xx, yy, 0, 0, color);
}

void display_direct_line_dotted_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val xx, scr_coord_val yy,
                                    scr_coord_val draw, scr_coord_val dont_draw, PIXVAL color) {
    dotted_line(x, y, xx, yy, draw, dont_draw, color);
}

void display_circle_rgb(scr_coord_val x0, scr_coord_val y0, int radius, PIXVAL color) {
    if (display_get_textur() == nullptr) return;
    const box_t clip = clip_box(0);
    auto plot = [&](int x, int y) { plot_clip0(x, y, color, clip); };
    plot(x0, y0 + radius);
    plot(x0, y0 - radius);
    plot(x0 + radius, y0);
    plot(x0 - radius, y0);
    int f = 1 - radius;
    int ddF_x = 1, ddF_y = -2 * radius;
    int x = 0, y = radius;
    while (x < y) {
        if (f >= 0) {
            y--;
            ddF_y += 2;
            f += ddF_y;
        }
        x++;
        ddF_x += 2;
        f += ddF_x;
        plot(x0 + x, y0 + y);
        plot(x0 - x, y0 + y);
        plot(x0 + x, y0 - y);
        plot(x0 - x, y0 - y);
        plot(x0 + y, y0 + x);
        plot(x0 - y, y0 + x);
        plot(x0 + y, y0 - x);
        plot(x0 - y, y0 - x);
    }
}

void display_filled_circle_rgb(scr_coord_val x0, scr_coord_val y0, int radius, PIXVAL color) {
    if (display_get_textur() == nullptr) return;
    const box_t clip = clip_box(0);
    auto span = [&](int x, int y, int w) { fill(x, y, w, 1, clip, color, true); };
    span(x0 - radius, y0, 2 * radius + 1);
    plot_clip0(x0, y0 + radius, color, clip);
    plot_clip0(x0, y0 - radius, color, clip);
    plot_clip0(x0 + radius, y0, color, clip);
    plot_clip0(x0 - radius, y0, color, clip);
    int f = 1 - radius;
    int ddF_x = 1, ddF_y = -2 * radius;
    int r = radius;
    for (int i = 0; i < r; i++) {
        span(x0 - i - 1, y0 + r, 2 * (i + 1));
        if (f >= 0) {
            r--;
            ddF_y += 2;
            f += ddF_y;
        }
        ddF_x += 2;
        f += ddF_x;
        span(x0 - i - 1, y0 - r, 2 * (i + 1));
        span(x0 - r, y0 + i + 1, 2 * r);
        span(x0 - r, y0 - i - 1, 2 * r);
    }
}

void draw_bezier_rgb(scr_coord_val Ax, scr_coord_val Ay, scr_coord_val Bx, scr_coord_val By,
                     scr_coord_val ADx, scr_coord_val ADy, scr_coord_val BDx, scr_coord_val BDy, PIXVAL color,
                     scr_coord_val draw, scr_coord_val dont_draw) {
    const sint64 p0x = Ax, p0y = Ay;
    const sint64 p1x = Ax + ADx, p1y = Ay + ADy;
    const sint64 p2x = Bx + BDx, p2y = By + BDy;
    const sint64 p3x = Bx, p3y = By;
    const bool dashed = draw != 0 || dont_draw != 0;
    int prev_x = Ax, prev_y = Ay;
    for (sint64 k = 1; k <= 32; k++) {
        // t = k / 32, exact in integers scaled by 32^3, floored by the arithmetic shift
        const sint64 u = 32 - k;
        const sint64 c0 = u * u * u, c1 = 3 * u * u * k, c2 = 3 * u * k * k, c3 = k * k * k;
        const int x = (int)((c0 * p0x + c1 * p1x + c2 * p2x + c3 * p3x) >> 15);
        const int y = (int)((c0 * p0y + c1 * p1y + c2 * p2y + c3 * p3y) >> 15);
        if (dashed) {
            dotted_line(x, y, prev_x, prev_y, draw, dont_draw, color);
        } else {
            dotted_line(x, y, prev_x, prev_y, 0, 0, color);
        }
        prev_x = x;
        prev_y = y;
    }
}
