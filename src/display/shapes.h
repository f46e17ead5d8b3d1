// Plain shapes drawn into the frame buffer: filled and blended boxes, vertical lines, 3-D frames,
// straight and dashed lines, circles, Bezier curves and pixel arrays. Colours are display
// pixels; no call allocates. "Clamped" cuts to the frame buffer, "clipped" to a clip context.
#pragma once

#include "display/jorgraph.h"
#include "display/scr_coord.h"
#include "jortypes.h"

// Fills the box, clamped; marks its tiles dirty on request.
void display_fillbox_wh_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL color,
                            bool dirty);
// Fills the box clipped to context clip_num; marks its tiles dirty on request.
void display_fillbox_wh_clip_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                                 PIXVAL color, bool dirty, sint8 clip_num = 0);
// A vertical line of h pixels; nothing when x is off the frame buffer; rows clamped.
void display_vline_wh_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val h, PIXVAL color, bool dirty);
// The same, nothing when x lies outside the clip rectangle; rows clipped.
void display_vline_wh_clip_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val h, PIXVAL color, bool dirty,
                               sint8 clip_num = 0);
// Copies a w x h array of display pixels (rows of w) to x, y, clipped to context 0; marks dirty.
void display_array_wh(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                      const PIXVAL* pixels);
// Mixes color into the box by percent, clipped to context 0; marks nothing.
void display_blend_wh_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL color,
                          int percent);
// Moves the h rows from start_y left by dx pixels as one block; the caller redraws the right
// dx pixels of each row.
void display_scroll_band(scr_coord_val start_y, scr_coord_val dx, scr_coord_val h);
// A frame: top row and left column in tl_color, bottom row and right column in rd_color; clamped.
void display_ddd_box_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL tl_color,
                         PIXVAL rd_color, bool dirty);
// The same frame clipped to context 0, always marked dirty.
void display_ddd_box_clip_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                              PIXVAL tl_color, PIXVAL rd_color);
// A straight line including both ends, clipped to context 0, marked dirty.
void display_direct_line_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val xx, scr_coord_val yy,
                             PIXVAL color);
// The same line in dashes of draw points and gaps of dont_draw points (dont_draw 0: solid).
void display_direct_line_dotted_rgb(scr_coord_val x, scr_coord_val y, scr_coord_val xx, scr_coord_val yy,
                                    scr_coord_val draw, scr_coord_val dont_draw, PIXVAL color);
// The outline of a circle, clipped to context 0, marked dirty.
void display_circle_rgb(scr_coord_val x0, scr_coord_val y0, int radius, PIXVAL color);
// A filled circle, clipped to context 0, marked dirty.
void display_filled_circle_rgb(scr_coord_val x0, scr_coord_val y0, int radius, PIXVAL color);
// A cubic Bezier curve from A to B with the control points A + AD and B + BD, in 32 straight
// segments, dashed like display_direct_line_dotted_rgb when draw or dont_draw is not 0.
void draw_bezier_rgb(scr_coord_val Ax, scr_coord_val Ay, scr_coord_val Bx, scr_coord_val By,
                     scr_coord_val ADx, scr_coord_val ADy, scr_coord_val BDx, scr_coord_val BDy, PIXVAL color,
                     scr_coord_val draw, scr_coord_val dont_draw);
