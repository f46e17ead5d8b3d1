// The 16-bit software renderer's frame buffer, dirty tiles and clip contexts. Every drawing
// routine writes RGB565 pixels into one buffer, limits itself to a clip context and marks the
// 16 x 16 screen tiles it changed; once per frame the flush hands only those to the platform.
// Marking is lock-free (an atomic OR per word) and allocates nothing; flush, init, resize and
// exit run on the main thread while no drawing thread runs.
#pragma once

#include "display/scr_coord.h"
#include "jortypes.h"

// One display pixel, RGB565 (RGB555 on a 15-bit display).
typedef uint16 PIXVAL;

// Side of one dirty tile in pixels, and its shift.
constexpr int DIRTY_TILE_SIZE = 16;
constexpr int DIRTY_TILE_SHIFT = 4;

// Number of clip contexts: one per possible drawing thread; 0 is the main thread's.
constexpr int MAX_CLIP_CONTEXTS = 12;
// Player slots, each with its own colours and recoded image copies.
constexpr int MAX_PLAYER_COUNT = 16;

// Polygon clip lines per context.
constexpr int MAX_POLY_CLIPS = 6;

// What the renderer needs of the platform layer: the SDL backend's functions by default;
// tests install fakes with display_set_backend. A null entry does nothing.
struct display_backend_t {
    // Opens the window; returns the frame buffer's row length in pixels, <= 0 on failure.
    int (*os_open)(int width, int height, bool full_screen) = nullptr;
    void (*os_close)() = nullptr;
    // The pixel buffer the renderer draws into.
    PIXVAL* (*textur_init)() = nullptr;
    // Resizes the texture, stores the new buffer through the pointer, returns the new row length.
    int (*textur_resize)(PIXVAL** textur, int w, int h) = nullptr;
    // Copies one changed rectangle of the frame buffer to the screen (the platform clips it).
    void (*textur)(int x, int y, int w, int h) = nullptr;
    // Saves the screen as a BMP file; 1 on success, -1 on failure.
    int (*screenshot)(const char* filename, int x, int y, int w, int h) = nullptr;
    void (*show_pointer)(int yesno) = nullptr;
    void (*set_pointer)(int loading) = nullptr;
};

// Installs the platform functions (copied).
void display_set_backend(const display_backend_t& backend);
const display_backend_t& display_get_backend();

// The platform's colour mapping of 8-bit components to a display pixel (the SDL backend).
unsigned int get_system_color(unsigned int r, unsigned int g, unsigned int b);

// Start-up: opens the window and the frame buffer, loads env_t::fontname (else "font/prop.fnt"),
// prepares tiles, palettes and clip context 0. Never returns on failure (exit status -1).
void jorgraph_init(int width, int height, int full_screen);
// Closes the window and frees the dirty sets and every image with its copies.
void jorgraph_exit();
// Adapts to a new window size; marks everything dirty when anything changed.
void jorgraph_resize(scr_coord_val w, scr_coord_val h);
// True when a frame buffer exists and a font with at least one character is loaded.
bool is_display_init();
// The platform hands in a new frame buffer pointer.
void reset_textur(void* new_textur);

scr_coord_val display_get_width();
// The platform announces the screen size (values beyond 16 bits are cut to 32767).
void display_set_actual_width(int w);
scr_coord_val display_get_height();
void display_set_height(int h);

// The frame buffer: pixel (x, y) is element y * display_get_row_length() + x; null before init.
PIXVAL* display_get_textur();
// Row length of the frame buffer in pixels (may exceed the visible width).
scr_coord_val display_get_row_length();

// Sets the unzoomed tile width, recomputes the zoomed one; returns the previous base width.
sint16 display_set_base_raster_width(sint16 new_width);
sint16 display_get_base_raster_width();
// The tile width at the current zoom step.
sint16 get_tile_raster_width();
extern sint16 base_tile_raster_width;
extern sint16 tile_raster_width;
// Tile width the objects currently draw with (zoomed in the world view, base in small views).
extern sint16 current_tile_raster_width;

// Dirty marking; all corners inclusive.
// Marks the tiles under the rectangle after clamping it to the frame buffer.
void mark_rect_dirty_wc(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2);
// As above without clamping: the caller guarantees 0 <= x1 <= x2 < row length, 0 <= y1 <= y2 < height.
void mark_rect_dirty_nc(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2);
// Marks only the part inside the clip rectangle of the given context.
void mark_rect_dirty_clip(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2,
                          sint8 clip_num = 0);
// Marks every tile, the bits right of the screen included.
void mark_screen_dirty();
// True when tile (tx, ty) is marked for the current frame.
bool display_is_tile_dirty(int tx, int ty);

// Hands every rectangle changed in this or the previous frame to the backend's textur.
void display_flush_buffer();
// Writes a screenshot "screenshot/jorscrNN.bmp" with the first free number NN.
void display_snapshot(int x, int y, int w, int h);
void display_show_pointer(int yesno);
// Does nothing (kept for callers).
void display_set_pointer(int pointer);
// Switches the busy pointer on or off.
void display_show_load_pointer(int loading);

// --- Clip contexts ---

// A clip rectangle; xx and yy are the exclusive right and bottom edges (xx = x + w, yy = y + h).
struct clip_dimension {
    scr_coord_val x, xx, w, y, yy, h;
};

// One slanted clip line; positions in pixels, steps in 16.16 fixed point.
struct clip_line_t {
    int x0, y0;
    int dx, dy;
    int sdy, sdx;
    int inc;
    bool non_convex;
};

// The running state of one clip line while an image is drawn.
struct xrange {
    int sx, sy;
    scr_coord_val y;
    bool non_convex_active;
};

struct clipping_info_t {
    clip_dimension clip_rect;
    clip_dimension clip_rect_swap;
    bool swap_active;
    int number_of_clips;
    // Bits 0-3 choose lines by their direction tag; bit 4 enables the non-convex mode.
    uint8 active_ribi;
    uint8 clip_ribi[MAX_POLY_CLIPS];
    clip_line_t poly_clips[MAX_POLY_CLIPS];
    xrange xranges[MAX_POLY_CLIPS];
};

// The context itself, for drawing routines; clip_num must be 0 to MAX_CLIP_CONTEXTS - 1.
clipping_info_t& display_get_clip_context(sint8 clip_num);

// A copy of the context's rectangle.
clip_dimension display_get_clip_wh(sint8 clip_num = 0);
// Sets the rectangle clamped to the frame buffer, or with fit intersects it with the current one.
void display_set_clip_wh(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                         sint8 clip_num = 0, bool fit = false);
// Saves the rectangle (one level only) and sets a new one clamped to the frame buffer.
void display_push_clip_wh(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h,
                          sint8 clip_num = 0);
// While a push is in effect, exchanges the current and the saved rectangle.
void display_swap_clip_wh(sint8 clip_num = 0);
// While a push is in effect, restores the saved rectangle.
void display_pop_clip_wh(sint8 clip_num = 0);

// Adds a clip line from (x0, y0) to (x1, y1); the low 4 bits of ribi are its direction tag,
// bit 4 its non-convex flag. Ignored when the context has 6 lines already.
void add_poly_clip(int x0, int y0, int x1, int y1, int ribi, sint8 clip_num = 0);
// Removes all lines and activates all direction tags (non-convex mode off).
void clear_all_poly_clip(sint8 clip_num = 0);
// Only lines whose tag shares a bit with ribi apply to the following blits.
void activate_ribi_clip(int ribi, sint8 clip_num = 0);

// Row ranges of the clip lines, for the blits that honour them: start before the first drawn
// row y_top, then call display_poly_clip_row once per row, in order, to narrow [xmin, xmax).
void display_poly_clip_begin(clipping_info_t& cr, scr_coord_val y_top);
void display_poly_clip_row(clipping_info_t& cr, int& xmin, int& xmax);
