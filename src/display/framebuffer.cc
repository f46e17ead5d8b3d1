// Frame buffer, dirty tiles, flush and renderer start-up.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "display/blend.h"
#include "display/image_store.h"
#include "display/palette.h"
#include "display/text.h"
#include "display/zoom.h"
#include "display/jorgraph.h"
#include "dataobj/environment.h"
#include "jormem.h"
#include "jorsys.h"
#include "jorsys_s2.h"

namespace {

// Fills every entry of the table, so the null checks at the calls matter only for a table
// installed later through display_set_backend.
display_backend_t platform_backend() {
    display_backend_t b;
    b.os_open = dr_os_open;
    b.os_close = dr_os_close;
    b.textur_init = dr_textur_init;
    b.textur_resize = dr_textur_resize;
    b.textur = dr_textur;
    b.screenshot = dr_screenshot;
    b.show_pointer = show_pointer;
    b.set_pointer = set_pointer;
    return b;
}

display_backend_t backend = platform_backend();

// Clamps before narrowing: -5 becomes 0 and 40000 becomes 32767.
inline scr_coord_val to_coord(int v) {
    return scr_coord_val(v < 0 ? 0 : (v > 32767 ? 32767 : v));
}

// Belongs to the platform and is not freed here; init, resize and reset_textur set it, exit makes
// it null.
PIXVAL* textur = nullptr;
// Row length of the buffer in pixels, which may exceed the visible width in disp_actual_width.
// Clamping and the tile grid go by this one.
scr_coord_val disp_width = 0;
scr_coord_val disp_actual_width = 0;
scr_coord_val disp_height = 0;

int tiles_per_line = 0;
int tile_buffer_per_line = 0; // bits per tile row, a multiple of 32
int tile_lines = 0;
int tile_buffer_length = 0; // 32-bit words per set

// Marks of the current frame go into tile_dirty; tile_dirty_old keeps those of the previous frame
// until the flush merges both and swaps the pointers.
uint32* tile_dirty = nullptr;
uint32* tile_dirty_old = nullptr;

// A row of at most 32767 pixels has at most 2048 tiles, 64 words: the run mask of such rows
// lives on the stack; a wider frame buffer (the row length is not limited to 16 bits) uses the heap.
constexpr int MAX_ROW_WORDS = 64;

// Divisions round up, so partly filled tiles at the right and bottom edges count. For 1000 x 600
// pixels: 63 tiles per line, padded to 64 bits, 38 lines, 76 words. The sets must be allocated
// anew afterwards, since their length follows from this.
void set_tile_geometry() {
    tiles_per_line = (disp_width + DIRTY_TILE_SIZE - 1) / DIRTY_TILE_SIZE;
    // Padding lets each tile row start on a word boundary; the flush relies on it to address rows
    // by word and to apply one mask to several rows.
    tile_buffer_per_line = (tiles_per_line + 31) & ~31;
    tile_lines = (disp_height + DIRTY_TILE_SIZE - 1) / DIRTY_TILE_SIZE;
    tile_buffer_length = tile_lines * tile_buffer_per_line / 32;
}

// Drops all earlier marks. The current set starts full, so the next flush sends the whole buffer;
// a length of zero still asks for one word.
void alloc_tile_sets() {
    guarded_free(tile_dirty);
    guarded_free(tile_dirty_old);
    const size_t words = tile_buffer_length > 0 ? size_t(tile_buffer_length) : 1;
    tile_dirty = MALLOCN<uint32>(words);
    tile_dirty_old = MALLOCN<uint32>(words);
    memset(tile_dirty, 0xFF, words * sizeof(uint32));
    memset(tile_dirty_old, 0, words * sizeof(uint32));
}

// Two threads may mark tiles that share a word; a plain OR could lose one thread's bits. Relaxed
// order is enough because the bits publish no other data.
inline void atomic_or(uint32* word, uint32 bits) {
    __atomic_fetch_or(word, bits, __ATOMIC_RELAXED);
}

// Bits lo..hi (inclusive, 0..31) of a word.
inline uint32 bit_range(int lo, int hi) {
    // A shift by 32 is undefined, so hi = 31 has its own case. For lo = 4 and hi = 7 the result is
    // 0xFF without 0x0F, that is 0xF0.
    const uint32 upto_hi = hi >= 31 ? 0xFFFFFFFFu : ((1u << (hi + 1)) - 1);
    return upto_hi & ~((1u << lo) - 1);
}

// No range check here. With 64 bits per row, tile (3, 2) has index 131: word 4, bit 3.
inline bool test_bit(const uint32* set, int tx, int ty) {
    const int idx = tx + ty * tile_buffer_per_line;
    return (set[idx >> 5] >> (idx & 31)) & 1;
}

} // namespace

sint16 base_tile_raster_width = 16;
sint16 tile_raster_width = 16;
sint16 current_tile_raster_width = 16;

// A null os_open is not harmless: jorgraph_init then takes the row length as 0 and ends the
// program.
void display_set_backend(const display_backend_t& b) {
    backend = b;
}
const display_backend_t& display_get_backend() {
    return backend;
}

scr_coord_val display_get_width() {
    return disp_actual_width;
}
void display_set_actual_width(int w) {
    disp_actual_width = to_coord(w);
}
scr_coord_val display_get_height() {
    return disp_height;
}
void display_set_height(int h) {
    disp_height = to_coord(h);
}
PIXVAL* display_get_textur() {
    return textur;
}
scr_coord_val display_get_row_length() {
    return disp_width;
}
// Both tests are needed: during start-up the buffer exists before a font is loaded, and after
// jorgraph_exit the font may still be there without a buffer.
bool is_display_init() {
    return textur != nullptr && large_font.num_chars > 0;
}
// Only the pointer changes, so the new buffer must have the row length and height already in use.
void reset_textur(void* new_textur) {
    textur = static_cast<PIXVAL*>(new_textur);
}

sint16 display_get_base_raster_width() {
    return base_tile_raster_width;
}
sint16 get_tile_raster_width() {
    return tile_raster_width;
}

sint16 display_set_base_raster_width(sint16 new_width) {
    const sint16 old = base_tile_raster_width;
    base_tile_raster_width = new_width;
    tile_raster_width = display_zoomed_width(new_width);
    return old;
}

// Turns pixels into tiles by shifting, then sets one span of bits per tile row. With 64 bits per
// row, x 100 to 1000 in tile row 1 gives bits 70 to 126: bits 6 to 31 of word 2 and 0 to 30 of
// word 3.
void mark_rect_dirty_nc(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2) {
    if (!tile_dirty || x1 > x2 || y1 > y2) return;
    const int tx1 = x1 >> DIRTY_TILE_SHIFT, tx2 = x2 >> DIRTY_TILE_SHIFT;
    const int ty1 = y1 >> DIRTY_TILE_SHIFT, ty2 = y2 >> DIRTY_TILE_SHIFT;
    for (int ty = ty1; ty <= ty2; ty++) {
        const int row = ty * tile_buffer_per_line;
        const int first = row + tx1, last = row + tx2;
        const int w1 = first >> 5, w2 = last >> 5;
        if (w1 == w2) {
            atomic_or(&tile_dirty[w1], bit_range(first & 31, last & 31));
        } else {
            atomic_or(&tile_dirty[w1], bit_range(first & 31, 31));
            for (int w = w1 + 1; w < w2; w++) atomic_or(&tile_dirty[w], 0xFFFFFFFFu);
            atomic_or(&tile_dirty[w2], bit_range(0, last & 31));
        }
    }
}

void mark_rect_dirty_wc(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2) {
    if (x2 < 0 || y2 < 0 || x1 >= disp_width || y1 >= disp_height) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= disp_width) x2 = scr_coord_val(disp_width - 1);
    if (y2 >= disp_height) y2 = scr_coord_val(disp_height - 1);
    // Catches swapped corners, and a buffer of width or height 0, where clamping leaves the far
    // corner at -1.
    if (x1 > x2 || y1 > y2) return;
    mark_rect_dirty_nc(x1, y1, x2, y2);
}

void mark_rect_dirty_clip(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2,
                          sint8 clip_num) {
    const clip_dimension& c = display_get_clip_context(clip_num).clip_rect;
    if (x2 >= c.x && y2 >= c.y && x1 < c.xx && y1 < c.yy) {
        const scr_coord_val l = x1 > c.x ? x1 : c.x, t = y1 > c.y ? y1 : c.y;
        // The clip edges are exclusive but the corners inclusive, hence the - 1: with xx = 200, a
        // rectangle reaching to 250 is cut to 199.
        const scr_coord_val r = x2 < c.xx - 1 ? x2 : scr_coord_val(c.xx - 1);
        const scr_coord_val b = y2 < c.yy - 1 ? y2 : scr_coord_val(c.yy - 1);
        // A clip rectangle lies inside the frame buffer, but guard against a stale one.
        if (l < 0 || t < 0 || r >= disp_width || b >= disp_height || l > r || t > b) {
            mark_rect_dirty_wc(l, t, r, b);
            return;
        }
        mark_rect_dirty_nc(l, t, r, b);
    }
}

void mark_screen_dirty() {
    if (tile_dirty) memset(tile_dirty, 0xFF, size_t(tile_buffer_length) * sizeof(uint32));
}

// Looks at the current set alone, so a tile reads as clean right after a flush. Padding columns up
// to the full bit row may be asked for.
bool display_is_tile_dirty(int tx, int ty) {
    if (!tile_dirty || tx < 0 || ty < 0 || tx >= tile_buffer_per_line || ty >= tile_lines) return false;
    return test_bit(tile_dirty, tx, ty);
}

// Splits the merged marks into rectangles: takes a run to the right, extends it downwards as long
// as the rows below contain it, and clears what it has covered. A tile marked once is sent by this
// flush and by the next one.
void display_flush_buffer() {
    if (!tile_dirty) return;
    for (int i = 0; i < tile_buffer_length; i++) tile_dirty_old[i] |= tile_dirty[i];

    const int row_words = tile_buffer_per_line / 32;
    uint32 stack_mask[MAX_ROW_WORDS];
    std::vector<uint32> wide_mask;
    if (row_words > MAX_ROW_WORDS) wide_mask.resize(size_t(row_words));
    uint32* const mask = row_words > MAX_ROW_WORDS ? wide_mask.data() : stack_mask;
    // Padding bits start no run of their own: they get set along with their entire row, whose run
    // from column 0 takes them in.
    for (int x = 0; x < tiles_per_line; x++) {
        int y = 0;
        while (y < tile_lines) {
            if (!test_bit(tile_dirty_old, x, y)) {
                y++;
                continue;
            }
            // Measure the run of set bits from column x rightwards, word by word.
            uint32* row = tile_dirty_old + y * row_words;
            const int w_first = x >> 5;
            int w_last = w_first;
            int end = tile_buffer_per_line; // first clear column, or the row end
            for (int w = w_first; w < row_words; w++) {
                // Bits left of x are forced to 1 so that the search for a clear bit starts at x.
                // For x = 35 and a word of 0x38: below is 7, forced 0x3F, the first clear bit 6,
                // so end is 38 and the mask 0x38, three tiles.
                const uint32 below = w == w_first ? ((1u << (x & 31)) - 1) : 0;
                const uint32 forced = row[w] | below;
                const uint32 run_bits = (w == w_first ? ~below : 0xFFFFFFFFu);
                w_last = w;
                if (forced != 0xFFFFFFFFu) {
                    const int zero = std::countr_zero(~forced);
                    end = w * 32 + zero;
                    // zero is 0 when the run stopped exactly at the end of the previous word; this
                    // word then adds an empty mask, which every row below matches.
                    mask[w - w_first] = run_bits & (zero == 0 ? 0u : bit_range(0, zero - 1));
                    break;
                }
                mask[w - w_first] = run_bits;
            }
            const int nwords = w_last - w_first + 1;
            // Cleared at once, so that later columns do not send the same tiles again.
            for (int i = 0; i < nwords; i++) row[w_first + i] &= ~mask[i];
            int rows = 1;
            while (y + rows < tile_lines) {
                uint32* next = tile_dirty_old + (y + rows) * row_words;
                bool all = true;
                // Further bits in the lower row do not matter. If one row has tiles 4 to 6 and the
                // next 4 to 9, the rectangle takes 4 to 6 of both, and 7 to 9 follow when x
                // reaches 7.
                for (int i = 0; i < nwords && all; i++) all = (next[w_first + i] & mask[i]) == mask[i];
                if (!all) break;
                for (int i = 0; i < nwords; i++) next[w_first + i] &= ~mask[i];
                rows++;
            }
            if (backend.textur) {
                backend.textur(x * DIRTY_TILE_SIZE, y * DIRTY_TILE_SIZE, (end - x) * DIRTY_TILE_SIZE,
                               rows * DIRTY_TILE_SIZE);
            }
            y += rows;
        }
    }
    // tile_dirty was only read above, so it still holds exactly this frame's marks and serves as
    // the previous set next time.
    uint32* swap = tile_dirty;
    tile_dirty = tile_dirty_old; // all zero now
    tile_dirty_old = swap;
}

// The order matters: the row length comes from os_open, and the tile sets and the clip rectangle
// are derived from it.
void jorgraph_init(int width, int height, int full_screen) {
    disp_actual_width = scr_coord_val(width);
    disp_height = scr_coord_val(height);
    display_zoom_init();

    const int row_length = backend.os_open ? backend.os_open(width, height, full_screen != 0) : 0;
    if (row_length <= 0) {
        char text[128];
        snprintf(text, sizeof(text), "Error: can't open window of %dx%d!\n", width, height);
        dr_fatal_notify(text);
        exit(-1);
    }
    disp_width = scr_coord_val(row_length);
    textur = backend.textur_init ? backend.textur_init() : nullptr;

    // Starts from an empty font, so that a second start-up in one process does not keep the former
    // one.
    large_font = font_t();
    // The second font is tried only when the first load returns 0; start-up fails when both do.
    if (display_load_font(env_t::fontname.c_str(), false) == 0 &&
        display_load_font("font/prop.fnt", false) == 0) {
        std::string text = "Error: No fonts found! Neither " + env_t::fontname + " nor font/prop.fnt";
        char here[4096];
        if (getcwd(here, sizeof(here))) text += std::string(" in ") + here;
        text += " could be read.\n";
        dr_fatal_notify(text.c_str());
        exit(-1);
    }

    set_tile_geometry();
    alloc_tile_sets();

    display_palette_init_offsets();
    display_set_clip_wh(0, 0, disp_width, disp_height, 0, false);
    // The pixel layout first, so that the translucent tables are built for it.
    display_select_pixel_routines();
    display_palette_init_day_night();

    printf("Init done.\n");
    fflush(stdout);
}

// Lifts a width below 16 to 16 and a height of 0 or less to 64, so the platform is not asked for
// an empty buffer.
void jorgraph_resize(scr_coord_val w, scr_coord_val h) {
    disp_actual_width = w < 16 ? scr_coord_val(16) : w;
    const scr_coord_val height = h <= 0 ? scr_coord_val(64) : h;
    if (w == disp_width && height == disp_height) return;

    // The platform may return a longer row than requested. If the row length and height come out
    // as before, the tile sets keep their size and are merely refilled.
    const int row_length =
        backend.textur_resize ? backend.textur_resize(&textur, disp_actual_width, height) : disp_actual_width;
    if (row_length != disp_width || height != disp_height) {
        disp_width = scr_coord_val(row_length);
        disp_height = height;
        set_tile_geometry();
        alloc_tile_sets();
        // Rows may be longer than the window is wide; clipping to the smaller value keeps drawing
        // within the visible part.
        const scr_coord_val cw = disp_width < disp_actual_width ? disp_width : disp_actual_width;
        clip_dimension& c = display_get_clip_context(0).clip_rect;
        c.x = 0;
        c.y = 0;
        c.w = cw;
        c.xx = cw;
        c.h = disp_height;
        c.yy = disp_height;
    }
    // Reached with unchanged sizes too, because textur may now point to another buffer. The
    // previous set can be emptied, as the full current one covers it.
    if (tile_dirty) {
        memset(tile_dirty, 0xFF, size_t(tile_buffer_length) * sizeof(uint32));
        memset(tile_dirty_old, 0, size_t(tile_buffer_length) * sizeof(uint32));
    }
}

// Nulling the sets turns later marking and flushing into no-ops until the next jorgraph_init.
void jorgraph_exit() {
    if (backend.os_close) backend.os_close();
    guarded_free(tile_dirty);
    guarded_free(tile_dirty_old);
    tile_dirty = tile_dirty_old = nullptr;
    tile_buffer_length = 0;
    display_free_image_table();
    display_zoom_exit();
    textur = nullptr;
    // Without a window there is nothing to draw on: dialogues and views see a size of 0.
    disp_width = disp_actual_width = disp_height = 0;
}

void display_snapshot(int x, int y, int w, int h) {
    // From 0 each time: the first free number, also after files were removed or in a second
    // session of the same process.
    int number = 0;
    char png[64], bmp[64];
    while (true) {
        snprintf(png, sizeof(png), "screenshot/jorscr%02d.png", number);
        snprintf(bmp, sizeof(bmp), "screenshot/jorscr%02d.bmp", number);
        // A number counts as taken when either name is found: with jorscr00.png and jorscr01.bmp
        // present, the next file is jorscr02.bmp.
        if (access(png, W_OK) == -1 && access(bmp, W_OK) == -1) break;
        number++;
    }
    if (backend.screenshot) backend.screenshot(bmp, x, y, w, h);
}

void display_show_pointer(int yesno) {
    if (backend.show_pointer) backend.show_pointer(yesno);
}
void display_set_pointer(int) {}
void display_show_load_pointer(int loading) {
    if (backend.set_pointer) backend.set_pointer(loading);
}
