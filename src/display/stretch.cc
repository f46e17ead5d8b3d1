/*
 * Lays skin pieces out over a rectangle and passes each placement to a draw callback, so plain and
 * blended drawing share one layout. stretch finds the rows of a nine-patch and gives them to
 * three_row, which sets the end pieces and repeats the middle between them. Leftover strips are
 * cut by narrowing clip context 0 for one pass and then restoring it, so a callback has to draw
 * through that context. Single images are placed by alignment bits or given a zoom step for a
 * width.
 */
#include "display/stretch.h"

#include "display/blend.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/zoom.h"

namespace {

struct piece_t {
    bool present = false;
    int w = 0, h = 0;
};

// A piece whose image record is not found counts as present with size 0: it is still drawn but
// takes no space, and the repeat loops must guard against that size.
piece_t piece(image_id n) {
    piece_t p;
    if (n == IMG_EMPTY) return p;
    p.present = true;
    if (const imd* rec = display_get_image(n)) {
        p.w = rec->w;
        p.h = rec->h;
    }
    return p;
}

inline int max_i(int a, int b) {
    return a > b ? a : b;
}
inline int min_i(int a, int b) {
    return a < b ? a : b;
}

template <typename F>
void three_row(image_id i1, image_id i2, image_id i3, scr_rect row, F draw) {
    // r is the width still uncovered, col its left edge. In a row of 100 at x 0 with ends of 10
    // and a middle of 32, r falls to 80, copies at 10 and 42 leave 16, and the cut copy at 74 ends
    // at 90.
    int r = row.w, col = row.x;
    const piece_t left = piece(i1), middle = piece(i2), right = piece(i3);
    if (left.present) {
        draw(i1, col, row.y);
        col += left.w;
        r -= left.w;
    }
    if (right.present) {
        // col + r is still the row's right end here, so the right piece sits flush with it.
        draw(i3, col + r - right.w, row.y);
        r -= right.w;
    }
    // A middle piece without width could never fill the row.
    if (!middle.present || middle.w <= 0) return;
    while (middle.w <= r) {
        draw(i2, col, row.y);
        col += middle.w;
        r -= middle.w;
    }
    if (r > 0) {
        const clip_dimension c = display_get_clip_wh(0);
        // The narrowed clip stays within the one already set; its width stops at 0 when the strip
        // lies wholly to the left.
        const int right_edge = min_i(col + r, c.xx);
        display_set_clip_wh(c.x, c.y, scr_coord_val(max_i(right_edge - c.x, 0)), c.h, 0, false);
        draw(i2, col, row.y);
        display_set_clip_wh(c.x, c.y, c.w, c.h, 0, false);
    }
}

// The nine-patch layout; centre_h and centre_v_any select the plain and the blended variant.
template <typename F>
void stretch(const stretch_map_t& imag, scr_rect area, bool blended, F draw) {
    int x = area.x, y = area.y;
    const int top_h = piece(imag[0][0]).h, bottom_h = piece(imag[0][2]).h;
    const bool no_middle_left = !piece(imag[0][1]).present, no_middle_right = !piece(imag[2][1]).present;
    // With no middle row to repeat, the patch is centred vertically; the blended variant looks at
    // the left column only.
    if (blended ? no_middle_left : (no_middle_left && no_middle_right)) {
        y += (area.h - max_i(top_h, piece(imag[1][0]).h)) / 2;
    }
    if (!blended && !piece(imag[1][0]).present && !piece(imag[1][2]).present) {
        x += (area.w - max_i(piece(imag[0][0]).w, piece(imag[0][1]).w)) / 2;
    }
    auto row = [&](int r, int ry) {
        three_row(imag[0][r], imag[1][r], imag[2][r],
                  scr_rect(scr_coord_val(x), scr_coord_val(ry), area.w, 0), draw);
    };
    row(0, y);
    if (piece(imag[0][2]).present) row(2, y + area.h - bottom_h);
    const piece_t mid = piece(imag[0][1]);
    // The left column's piece alone sets the height of the middle row; with a height of 0 the loop
    // below would not end.
    if (!mid.present || mid.h <= 0) return;
    int ry = y + top_h, left = area.h - top_h - bottom_h;
    while (mid.h <= left) {
        row(1, ry);
        ry += mid.h;
        left -= mid.h;
    }
    if (left > 0) {
        const clip_dimension c = display_get_clip_wh(0);
        // Cuts at the bottom as three_row does at the right: 50 rows filled with a piece 20 high
        // show 10 rows of the third copy.
        const int bottom = min_i(ry + left, c.yy);
        display_set_clip_wh(c.x, c.y, c.w, scr_coord_val(max_i(bottom - c.y, 0)), 0, false);
        row(1, ry);
        display_set_clip_wh(c.x, c.y, c.w, c.h, 0, false);
    }
}

void draw_plain(image_id n, int x, int y) {
    display_color_img(n, scr_coord_val(x), scr_coord_val(y), 0, false, true, 0);
}

} // namespace

void display_three_image_row(image_id i1, image_id i2, image_id i3, scr_rect row) {
    three_row(i1, i2, i3, row, draw_plain);
}

void display_three_blend_row(image_id i1, image_id i2, image_id i3, scr_rect row, uint32 color) {
    three_row(i1, i2, i3, row, [color](image_id n, int x, int y) {
        display_rezoomed_img_blend(n, scr_coord_val(x), scr_coord_val(y), 0, color, false, true, 0);
    });
}

void display_img_stretch(const stretch_map_t& imag, scr_rect area) {
    stretch(imag, area, false, draw_plain);
}

void display_img_stretch_blend(const stretch_map_t& imag, scr_rect area, uint32 color) {
    stretch(imag, area, true, [color](image_id n, int x, int y) {
        display_rezoomed_img_blend(n, scr_coord_val(x), scr_coord_val(y), 0, color, false, true, 0);
    });
}

void display_img_aligned(image_id n, scr_rect area, int align, int dirty) {
    const imd* rec = display_get_image(n);
    if (!rec) return;
    const int x0 = rec->x, y0 = rec->y, w = rec->w, h = rec->h;
    int x = area.x, y = area.y;
    // ALIGN_RIGHT contains the bit of ALIGN_CENTER_H, so the whole two-bit field has to be
    // compared.
    switch (align & ALIGN_INTERNAL_H) {
    case ALIGN_CENTER_H:
        x = area.x - x0 + (area.w - w) / 2;
        break;
    case ALIGN_RIGHT:
        x = area.x + area.w - x0 - w;
        break;
    default:
        break;
    }
    switch (align & ALIGN_INTERNAL_V) {
    case ALIGN_CENTER_V:
        y = area.y - y0 + (area.h - h) / 2;
        break;
    case ALIGN_BOTTOM:
        y = area.y + area.h - y0 - h;
        break;
    default:
        break;
    }
    display_color_img(n, scr_coord_val(x), scr_coord_val(y), 0, false, dirty, 0);
}

void display_fit_img_to_width(image_id n, sint16 w) {
    const imd* rec = display_get_image(n);
    if (!rec || rec->base_h <= 0 || w == rec->w) return;
    // The first threshold not above w wins: for b = 64 and w = 50, 64 is too wide and 48 fits,
    // which gives step 4.
    const int b = rec->base_w;
    int step;
    if (w >= 2 * b) {
        step = 0;
    } else if (w >= 3 * b / 2) {
        step = 1;
    } else if (w >= 4 * b / 3) {
        step = 2;
    } else if (w >= b) {
        step = 3;
    } else if (w >= 3 * b / 4) {
        step = 4;
    } else if (w >= 5 * b / 8) {
        step = 5;
    } else if (w >= b / 2) {
        step = 6;
    } else if (w >= 3 * b / 8) {
        step = 7;
    } else if (w >= b / 4) {
        step = 8;
    } else if (w >= b / 8) {
        step = 9;
    } else {
        // Under an eighth of the base width no step fits, and the image stays as it is.
        return;
    }
    // An image already at that step needs no new copy: rezooming it again would throw away its
    // recoded colours at every drawing.
    const bool zoomed = rec->zoom_data != nullptr;
    if (!img_needs_rezoom(*rec) && zoomed == (step != ZOOM_NEUTRAL) &&
        rec->w == b * zoom_num[step] / zoom_den[step]) {
        return;
    }
    display_rezoom_img_at_step(n, step);
}
