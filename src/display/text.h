// The current interface font and the UTF-8 text routines that measure and draw with it.
// Drawing works on whole 8-pixel glyph columns with one mask each and allocates nothing;
// like all drawing it runs on one thread per clip context.
#pragma once

#include <cstddef>

#include "display/font.h"
#include "display/jorgraph.h"
#include "display/scr_coord.h"
#include "display/stretch.h"
#include "jortypes.h"
#include "unicode.h"

// Text flags: an alignment of control_alignments_t, optionally with DT_CLIP.
typedef uint16 control_alignment_t;
// Clip text to a clip context instead of the whole frame buffer.
constexpr control_alignment_t DT_CLIP = 0x4000;

// The font all text is drawn with; empty until display_load_font succeeds.
extern font_t large_font;
// Line height of the current font (its height) and its ascent (height + descent).
extern int large_font_total_height;
extern int large_font_ascent;

// Loads fname as the current font and records it in env_t::fontname; returns its number of
// characters, or 0 on failure (the current font then stays). Without reload, asking for the
// font already loaded returns at once.
int display_load_font(const char* fname, bool reload = false);

// --- Measuring ---

// Byte position of the character after pos.
size_t get_next_char(const char* text, size_t pos);
// Byte position of the character before pos; 0 when pos <= 0.
sint32 get_prev_char(const char* text, sint32 pos);
// Decodes the character at text and moves past it, giving its bytes and advance; at the end of
// the text or a line break returns 0 with both 0 and stays.
utf32 get_next_char_with_metrics(const char*& text, unsigned char& byte_length, unsigned char& pixel_width);
// Moves text back to the previous character (not before text_start) and gives its code, bytes
// and advance; 0 with both 0 when text is not after text_start.
utf32 get_prev_char_with_metrics(const char*& text, const char* text_start, unsigned char& byte_length,
                                 unsigned char& pixel_width);
// Advance of character c; a code without glyph counts as the missing-character box.
unsigned short display_get_char_width(utf32 c);
// True when the current font has a glyph of its own for c.
bool has_character(utf16 c);
// Widest advance over the raw bytes of text (len bytes, or up to the end for 0), undecoded.
unsigned short display_get_char_max_width(const char* text, size_t len = 0);
// Width of the characters that begin within the first len bytes, up to the end or a line break.
int display_calc_proportional_string_len_width(const char* text, size_t len);
// Number of bytes of text to draw in max_width pixels leaving room for an ellipsis of
// ellipsis_width; the whole text when it fits without one.
size_t display_fit_proportional(const char* text, scr_coord_val max_width, scr_coord_val ellipsis_width = 0);

// --- Drawing (colours are display pixels) ---

// Draws up to len bytes (len < 0: the whole text, at most 32767 bytes) of one line at x, y
// aligned by flags; with DT_CLIP cut to clip context clip_num, else to the frame buffer.
// Returns the width drawn.
int display_text_proportional_len_clip_rgb(scr_coord_val x, scr_coord_val y, const char* txt,
                                           control_alignment_t flags, PIXVAL color, bool dirty, sint32 len,
                                           sint8 clip_num = 0);
// One line in the box by align, cut with the translated ellipsis when too wide; optionally
// with a one-pixel shadow down and right. Returns the width drawn.
int display_proportional_ellipsis_rgb(scr_rect r, const char* text, int align, PIXVAL color, bool dirty,
                                      bool shadowed = false, PIXVAL shadow_color = 0);
// Text centred in a 12-pixel line with a diagonal outline in shadow_color; returns its width.
int display_outline_proportional_rgb(scr_coord_val x, scr_coord_val y, PIXVAL text_color, PIXVAL shadow_color,
                                     const char* text, bool dirty, sint32 len = -1);
// Text centred in a 12-pixel line with a shadow down and right; returns its width.
int display_shadow_proportional_rgb(scr_coord_val x, scr_coord_val y, PIXVAL text_color, PIXVAL shadow_color,
                                    const char* text, bool dirty, sint32 len = -1);
// A raised name plate width pixels wide with the text on it; returns the text's width.
int display_ddd_proportional_clip(scr_coord_val x, scr_coord_val y, scr_coord_val width, scr_coord_val hgt,
                                  PIXVAL ddd_color, PIXVAL text_color, const char* text, bool dirty,
                                  sint8 clip_num = 0);
// Draws each line of text (split at line breaks) at x, one line height apart; returns the
// width of the widest line, 0 for a null or empty text.
int display_multiline_text_rgb(scr_coord_val x, scr_coord_val y, const char* text, PIXVAL color);
