// Image blits: copy a registered image's run-length rows into the frame buffer, clipped to a
// clip context (and its polygon lines), with player colours and the night tint, marking dirty
// tiles on request. Unclipped rows copy plain runs with memcpy; copies are prepared lazily.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"

// The image routines map objects draw themselves with; the world view points them at the
// zoomed routines, small world views in windows at the base-size ones.
typedef void (*display_image_proc)(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr,
                                   int daynight, int dirty, sint8 clip_num);
typedef void (*display_blend_proc)(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr,
                                   uint32 color_index, int daynight, int dirty, sint8 clip_num);
typedef void (*display_alpha_proc)(image_id n, image_id alpha_n, uint8 alpha_flags, scr_coord_val xp,
                                   scr_coord_val yp, sint8 player_nr, uint32 color_index, int daynight,
                                   int dirty, sint8 clip_num);

extern display_image_proc display_normal;
extern display_image_proc display_color;
extern display_blend_proc display_blend;
extern display_alpha_proc display_alpha;

// How a run is copied: plain words are display pixels, colored words are image values.
enum pixcopy_routines { plain = 0, colored = 1 };

// Draws the prepared (recoded, night-tinted) copy of slot 0, or of player_nr when the image
// has player colours and player_nr >= 1. daynight is not used.
void display_img_aux(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr, int daynight, int dirty,
                     sint8 clip_num = 0);
// Draws with player_nr's colours: the prepared copy when daynight is set or it is day, else
// the current version mapped through the all-day colours on the fly.
void display_color_img(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr, int daynight,
                       int dirty, sint8 clip_num = 0);
// Draws the unzoomed pak version (the same as display_color_img at the pak's tile width).
void display_base_img(image_id n, scr_coord_val xp, scr_coord_val yp, sint8 player_nr, int daynight,
                      int dirty, sint8 clip_num = 0);

// Copy h rows of raw image data from screen row y, left edge x, through rgbmap_current; the
// caller has clipped vertically. The first clips to the rectangle, the second also to the lines.
void display_color_img_wc(const PIXVAL* rows, scr_coord_val x, scr_coord_val y, scr_coord_val h,
                          sint8 clip_num = 0);
void display_img_pc(scr_coord_val h, scr_coord_val x, scr_coord_val y, const PIXVAL* rows,
                    sint8 clip_num = 0);

// A translucent image value composed over a display pixel.
PIXVAL display_compose_translucent(PIXVAL value, PIXVAL dest);

// The clip rectangle of a context, cut to the frame buffer.
clip_dimension display_effective_clip(sint8 clip_num);
// Vertical clipping of h rows drawn from screen row y: shrinks h, skips the rows above the
// clip rectangle (moving rows past them); false when no row is visible.
bool display_clip_rows(const clip_dimension& clip, int& y, int& h, const PIXVAL*& rows);
