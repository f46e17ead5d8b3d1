// Blending at 25/50/75 %, outlines in one colour, per-pixel alpha from a second image, and the
// box fill of the shape routines. Pixel routines are picked once for the display's pixel layout.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"

// Blend value bits: 0-15 a display pixel, 19 outline instead of the image, 21-22 the level.
constexpr uint32 BLEND_OUTLINE = 0x80000;
constexpr uint32 BLEND_LEVEL_SHIFT = 21;
constexpr uint32 TRANSPARENT25 = 1u << BLEND_LEVEL_SHIFT;
constexpr uint32 TRANSPARENT50 = 2u << BLEND_LEVEL_SHIFT;
constexpr uint32 TRANSPARENT75 = 3u << BLEND_LEVEL_SHIFT;

// Which fields of an alpha image's pixels add up to the opacity.
enum : uint8 { ALPHA_USE_RED = 1, ALPHA_USE_GREEN = 2, ALPHA_USE_BLUE = 4 };

// One run: destination, source, colour, number of pixels.
typedef void (*blend_proc)(PIXVAL* dest, const PIXVAL* src, PIXVAL colour, int len);
typedef void (*alpha_proc)(PIXVAL* dest, const PIXVAL* src, const PIXVAL* alphamap, uint8 alpha_flags,
                           PIXVAL colour, int len);

// Index = level - 1. The _recode forms map raw image values through rgbmap_current first.
extern blend_proc blend[3];
extern blend_proc blend_recode[3];
extern blend_proc outline[3];
extern alpha_proc alpha;
extern alpha_proc alpha_recode;

// Renderer start-up: detects RGB565 or RGB555 and picks the pixel routines.
void display_select_pixel_routines();

// Blend or outline of image n's current version (slot 0 colours, current night tint).
void display_rezoomed_img_blend(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr,
                                uint32 color_index, int daynight, int dirty, sint8 clip_num = 0);
// Image n with per-pixel opacity from image alpha_n, which must have n's row and run layout.
void display_rezoomed_img_alpha(image_id n, image_id alpha_n, uint8 alpha_flags, scr_coord_val xp,
                                scr_coord_val yp, sint8 player_nr, uint32 color_index, int daynight,
                                int dirty, sint8 clip_num = 0);
// As above on the unzoomed pak versions, mapped on the fly with player_nr's colours.
void display_base_img_blend(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr,
                            uint32 color_index, int daynight, int dirty, sint8 clip_num = 0);
void display_base_img_alpha(image_id n, image_id alpha_n, uint8 alpha_flags, scr_coord_val xp,
                            scr_coord_val yp, sint8 player_nr, uint32 color_index, int daynight, int dirty,
                            sint8 clip_num = 0);

// Walk h rows from screen row y and call the routine for the visible part of every run.
void display_img_blend_wc(scr_coord_val h, scr_coord_val x, scr_coord_val y, const PIXVAL* rows,
                          uint32 color_index, blend_proc routine, sint8 clip_num = 0);
void display_img_alpha_wc(scr_coord_val h, scr_coord_val x, scr_coord_val y, const PIXVAL* rows,
                          const PIXVAL* alpha_rows, uint8 alpha_flags, uint32 color_index, alpha_proc routine,
                          sint8 clip_num = 0);

// Fills [x, x + w) x [y, y + h) cut to [left, right) x [top, bottom) with one pixel value;
// with dirty the cut box is marked. The limits must lie inside the frame buffer.
void display_fb_internal(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL colour,
                         bool dirty, scr_coord_val cL, scr_coord_val cR, scr_coord_val cT, scr_coord_val cB);
// The same without marking.
void display_fb_internal(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL colour,
                         scr_coord_val cL, scr_coord_val cR, scr_coord_val cT, scr_coord_val cB);
