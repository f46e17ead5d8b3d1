// Skin images that cover rectangles of any size: nine-patches (corners fixed, edges and centre
// repeated and cut), aligned icons, and icons scaled once to fit a width. Main thread only,
// clip context 0, player slot 0 colours without night tint.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"

// Alignment bits: horizontal in bits 2-3, vertical in bits 0-1.
enum control_alignments_t {
    ALIGN_TOP = 1,
    ALIGN_CENTER_V = 2,
    ALIGN_BOTTOM = 3,
    ALIGN_INTERNAL_V = 3,
    ALIGN_LEFT = 4,
    ALIGN_CENTER_H = 8,
    ALIGN_RIGHT = 12,
    ALIGN_INTERNAL_H = 12,
    // Outside the target (below or above, right or left) and taking the target's height or width.
    ALIGN_EXTERIOR_V = 16,
    ALIGN_STRETCH_V = 32,
    ALIGN_EXTERIOR_H = 64,
    ALIGN_STRETCH_H = 128,
};

// A nine-patch is indexed [column][row]; IMG_EMPTY marks a missing piece.
typedef image_id stretch_map_t[3][3];

// Fills area with the nine-patch (dirty, clip context 0).
void display_img_stretch(const stretch_map_t& imag, scr_rect area);
// The same blended with the blend value.
void display_img_stretch_blend(const stretch_map_t& imag, scr_rect area, uint32 color);
// One row of a nine-patch at the rectangle's x, y across its width.
void display_three_image_row(image_id i1, image_id i2, image_id i3, scr_rect row);
void display_three_blend_row(image_id i1, image_id i2, image_id i3, scr_rect row, uint32 color);
// Draws image n inside area by the alignment bits.
void display_img_aligned(image_id n, scr_rect area, int align, int dirty);
// Gives image n a version scaled to the zoom step that fits width w, leaving the world's zoom.
void display_fit_img_to_width(image_id n, sint16 w);
