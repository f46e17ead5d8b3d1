/*
 * Measures, cuts and draws UTF-8 text in one shared font, large_font, which display_load_font
 * fills together with the two height globals. Measuring and drawing walk the text the same way:
 * decode a character, stop at the terminator or a newline, add its advance. The outlined,
 * shadowed, shortened, name-plate and multi-line texts are all built from calls to
 * display_text_proportional_len_clip_rgb, which writes the pixels and returns the width it walked.
 * Those callers place later parts by that width and draw shadows before the text they lie under. A
 * font has to be loaded first, or that function draws nothing and returns 0.
 */
#include "display/text.h"
#include "display/text_observer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "jordebug.h"
#include "dataobj/translator.h"

font_t large_font;
int large_font_total_height = 0;
int large_font_ascent = 0;

namespace {

// Longest text drawn for a negative length.
constexpr sint32 MAX_TEXT_BYTES = 32767;
// Line height the outlined, shadowed and name-plate texts are centred in.
constexpr int CENTRED_LINE_HEIGHT = 12;

const utf8* as_utf8(const char* s) {
    return reinterpret_cast<const utf8*>(s);
}

// The pixels of an 8-pixel glyph column starting at xc that lie inside [left, right);
// bit 7 is the column's leftmost pixel.
inline uint8 get_h_mask(int xc, int left, int right) {
    // For xc = 10 and the range [13, 15) the left cut gives 0x1F and the right cut 0xF8; together
    // 0x18 keeps pixels 13 and 14. The tests against 8 keep a column far outside from shifting by
    // more bits than an int has.
    uint8 mask = 0xFF;
    if (xc < left) mask = left - xc >= 8 ? 0 : (uint8)(mask >> (left - xc));
    if (xc + 8 > right) {
        const int cut = xc + 8 - right;
        mask &= cut >= 8 ? 0 : (uint8)(0xFF << cut);
    }
    return mask;
}

// For each byte of glyph bits, the eight pixels' masks (bit 7 the leftmost pixel): a glyph row
// is written eight pixels at once, where testing bit by bit branches at every pixel.
struct glyph_row_masks_t {
    // The entry for 0xA0 has 0xFFFF at places 0 and 2 and 0 elsewhere, so one AND with a colour
    // yields either the colour or nothing.
    PIXVAL m[256][8];
    constexpr glyph_row_masks_t() : m() {
        for (int set = 0; set < 256; set++)
            for (int bit = 0; bit < 8; bit++)
                m[set][bit] = (set & (0x80 >> bit)) ? PIXVAL(0xFFFF) : PIXVAL(0);
    }
};
constexpr glyph_row_masks_t glyph_row_masks;

// The translated ellipsis and the current language's width of it; a language whose width was
// never measured (0) gets the ellipsis measured in the current font.
const char* get_ellipsis(int& width) {
    const char* text = translator::translate("...");
    const translator::lang_info* lang = translator::get_lang();
    width = lang ? lang->ellipsis_width : 0;
    // The language's width is used as it stands, so it has to be measured in the font in use; only
    // a 0 is measured here.
    if (width == 0) width = display_calc_proportional_string_len_width(text, strlen(text));
    return text;
}

} // namespace

int display_load_font(const char* fname, bool reload) {
    if (fname == nullptr) {
        dbg->error("display_load_font", "NULL filename");
        return 0;
    }
    // The early return compares only the name, so a file changed under the same name is read again
    // only with reload set.
    if (!reload && large_font.num_chars > 0 && strcmp(large_font.fname, fname) == 0) {
        return large_font.num_chars;
    }
    // Loading into a separate font keeps the current one and its heights intact when the file
    // cannot be loaded.
    font_t fresh;
    if (!load_font(&fresh, fname)) return 0;
    large_font.height = fresh.height;
    large_font.descent = fresh.descent;
    large_font.num_chars = fresh.num_chars;
    large_font.screen_width = std::move(fresh.screen_width);
    large_font.char_data = std::move(fresh.char_data);
    snprintf(large_font.fname, sizeof(large_font.fname), "%s", fname);
    // These globals repeat values of large_font for the layout code and have to change with it.
    large_font_total_height = large_font.height;
    large_font_ascent = large_font.height + large_font.descent;
    env_t::fontname = fname;
    return large_font.num_chars;
}

size_t get_next_char(const char* text, size_t pos) {
    return utf8_get_next_char(as_utf8(text), pos);
}

sint32 get_prev_char(const char* text, sint32 pos) {
    if (pos <= 0) return 0;
    return utf8_get_prev_char(as_utf8(text), (size_t)pos);
}

utf32 get_next_char_with_metrics(const char*& text, unsigned char& byte_length, unsigned char& pixel_width) {
    size_t len = 0;
    const utf32 c = utf8_decoder_t::decode(as_utf8(text), len);
    // At an end the pointer stays put, so further calls return 0 again instead of running past the
    // terminator.
    if (c == 0 || c == '\n') {
        byte_length = 0;
        pixel_width = 0;
        return 0;
    }
    text += len;
    byte_length = (unsigned char)len;
    pixel_width = large_font.advance(c);
    return c;
}

utf32 get_prev_char_with_metrics(const char*& text, const char* text_start, unsigned char& byte_length,
                                 unsigned char& pixel_width) {
    if (text <= text_start) {
        byte_length = 0;
        pixel_width = 0;
        return 0;
    }
    // Steps back over UTF-8 continuation bytes to the lead byte, but not before text_start. Behind
    // the two bytes C3 A9, p goes from A9 to C3 and byte_length becomes 2. A newline does not end
    // the walk here, unlike in the forward direction.
    const char* p = text - 1;
    while (p > text_start && (unsigned char)*p >= 0x80 && (unsigned char)*p <= 0xBF) p--;
    size_t len = 0;
    const utf32 c = utf8_decoder_t::decode(as_utf8(p), len);
    byte_length = (unsigned char)(text - p);
    pixel_width = large_font.advance(c);
    text = p;
    return c;
}

unsigned short display_get_char_width(utf32 c) {
    return large_font.advance(c);
}

bool has_character(utf16 c) {
    return large_font.has_glyph(c);
}

unsigned short display_get_char_max_width(const char* text, size_t len) {
    unsigned short widest = 0;
    // the terminator ends the text even within len
    for (size_t i = 0; (len == 0 || i < len) && text[i] != 0; i++) {
        widest = std::max<unsigned short>(widest, large_font.advance((unsigned char)text[i]));
    }
    return widest;
}

int display_calc_proportional_string_len_width(const char* text, size_t len) {
    if (text == nullptr) return 0;
    const utf8* const start = as_utf8(text);
    const utf8* p = start;
    int width = 0;
    // The limit is tested before decoding, so a character that starts inside len counts with its
    // full width. A len beyond the text is harmless because the terminator ends the loop.
    while ((size_t)(p - start) < len) {
        const utf32 c = utf8_decoder_t::decode(p);
        if (c == 0 || c == '\n') break;
        width += large_font.advance(c);
    }
    return width;
}

// Returns a number of bytes, not characters. The first pass accepts characters while they and the
// ellipsis stay below max_width; the second checks whether the whole text fits without one. With
// advances of 6, an ellipsis of 9 and max_width 30, the first pass accepts 3 characters. A text of
// 4 is then accepted whole at 24, while one of 5 reaches 30 and is cut to 3.
size_t display_fit_proportional(const char* text, scr_coord_val max_width, scr_coord_val ellipsis_width) {
    const utf8* const start = as_utf8(text);
    const utf8* p = start;
    int width = 0;
    int stop_width = 0;
    const utf8* stop = nullptr;
    while (true) {
        const utf8* before = p;
        const utf32 c = utf8_decoder_t::decode(p);
        if (c == 0 || c == '\n') return (size_t)(before - start);
        const int w = large_font.advance(c);
        // The width has to stay strictly below max_width, whereas
        // display_proportional_ellipsis_rgb also accepts an exact fit.
        if (width + w + ellipsis_width >= max_width) {
            stop = before;
            stop_width = w;
            break;
        }
        width += w;
    }
    const size_t accepted = (size_t)(stop - start);
    if (stop_width == 0 || ellipsis_width == 0) return accepted;
    // The rest may still fit when no ellipsis is needed at all.
    int total = width;
    p = stop;
    while (true) {
        const utf8* before = p;
        const utf32 c = utf8_decoder_t::decode(p);
        if (c == 0 || c == '\n') return total < max_width ? (size_t)(before - start) : accepted;
        total += large_font.advance(c);
        if (total >= max_width) return accepted;
    }
}

// Called once for each drawing call that has a text and a font, even if clipping then hides
// everything. A shadowed text therefore arrives twice, and len may still be negative.
void (*display_text_observer)(const char* txt, sint32 len) = nullptr;

int display_text_proportional_len_clip_rgb(scr_coord_val x_in, scr_coord_val y_in, const char* txt,
                                           control_alignment_t flags, PIXVAL color, bool dirty, sint32 len,
                                           sint8 clip_num) {
    if (txt == nullptr || large_font.num_chars == 0) return 0;
    if (display_text_observer) display_text_observer(txt, len);
    if (len < 0) len = MAX_TEXT_BYTES;
    PIXVAL* const textur = display_get_textur();
    const int row_length = display_get_row_length();
    const int disp_height = display_get_height();

    // The drawable area is half-open, columns [cL, cR) and rows [cT, cB); without DT_CLIP it is
    // the whole frame buffer.
    int cL = 0, cR = row_length, cT = 0, cB = disp_height;
    if (flags & DT_CLIP) {
        const clip_dimension cr = display_get_clip_wh(clip_num);
        // never trust a clip rectangle to lie inside the frame buffer
        cL = std::max<int>(cr.x, 0);
        cR = std::min<int>(cr.xx, row_length);
        cT = std::max<int>(cr.y, 0);
        cB = std::min<int>(cr.yy, disp_height);
    }

    int x = x_in;
    const int y = y_in;
    // x_in is the left edge, the centre or the right edge: for 100 and a text 30 wide, drawing
    // starts at 100, 85 or 70.
    switch (flags & ALIGN_INTERNAL_H) {
    case ALIGN_CENTER_H:
        x -= display_calc_proportional_string_len_width(txt, (size_t)len) / 2;
        break;
    case ALIGN_RIGHT:
        x -= display_calc_proportional_string_len_width(txt, (size_t)len);
        break;
    default:
        break;
    }

    const int height = large_font.height;
    // A text wholly right of, above or below the area returns 0, not its width. One off to the
    // left is still walked, since later characters may reach the area.
    if (x >= cR || y >= cB || cT >= y + height || textur == nullptr) return 0;
    // Glyph rows from first_row up to but not including rows can be seen: at y = 95 with cB = 100
    // at most rows 0 to 4 are drawn. The bound FONT_GLYPH_ROWS keeps a taller font from reading
    // past the stored rows.
    const int rows = std::min({height, cB - y, (int)FONT_GLYPH_ROWS});
    const int first_row = std::max(cT - y, 0);

    const int x0 = x;
    const utf8* const start = as_utf8(txt);
    const utf8* p = start;
    while (p - start < len) {
        const utf32 c = utf8_decoder_t::decode(p);
        if (c == 0 || c == '\n') break;
        const uint8* glyph = large_font.glyph(c);
        const int gw = glyph[FONT_GLYPH_WIDTH];
        const int top = std::max<int>(glyph[FONT_GLYPH_TOP], first_row);
        // The bits of a glyph lie in two columns of 8 pixels; a glyph 11 wide uses all of the
        // first and 3 pixels of the second.
        for (int column = 0; column < 2; column++) {
            const int xc = x + 8 * column;
            const int cw = column == 0 ? std::min(gw, 8) : gw - 8;
            if (cw <= 0 || xc + cw <= cL || xc >= cR || top >= rows) continue;
            const uint8 mask = get_h_mask(xc, cL, cR);
            if (mask == 0) continue;
            const uint8* bits = glyph + column * FONT_GLYPH_SECOND_COLUMN;
            // xc may lie left of the clip, so dst can point at pixels that must not change; the
            // mask keeps them from being written.
            PIXVAL* dst = textur + (size_t)(y + top) * row_length + xc;
            // All eight pixels inside the clip: unset ones may be written back unchanged.
            const bool whole = xc >= cL && xc + 8 <= cR;
            for (int row = top; row < rows; row++, dst += row_length) {
                const uint8 set = bits[row] & mask;
                if (set == 0) continue;
                if (whole) {
                    const PIXVAL* m = glyph_row_masks.m[set];
                    for (int bit = 0; bit < 8; bit++)
                        dst[bit] = PIXVAL((dst[bit] & ~m[bit]) | (color & m[bit]));
                    continue;
                }
                for (int bit = 0; bit < 8; bit++) {
                    if (set & (0x80 >> bit)) dst[bit] = color;
                }
            }
        }
        // Clipped glyphs advance x too, so the returned width does not depend on how much of the
        // text was visible.
        x += large_font.advance(c);
    }

    if (dirty && x > x0) mark_rect_dirty_clip(x0, y_in, x - 1, y + large_font_total_height - 1, clip_num);
    return x - x0;
}

int display_proportional_ellipsis_rgb(scr_rect r, const char* text, int align, PIXVAL color, bool dirty,
                                      bool shadowed, PIXVAL shadow_color) {
    if (text == nullptr) return 0;
    const control_alignment_t flags = ALIGN_LEFT | DT_CLIP;
    int ellipsis_width = 0;
    const char* const ellipsis = get_ellipsis(ellipsis_width);

    // This tests a single bit, which ALIGN_BOTTOM contains as well, so both values centre the text
    // vertically.
    const int y = (align & ALIGN_CENTER_V) ? r.y + (r.h - large_font_total_height) / 2 : r.y;

    // Walk until the ellipsis would no longer fit behind the characters accepted so far.
    const utf8* const start = as_utf8(text);
    const utf8* p = start;
    int width = 0;
    const utf8* stop = nullptr;
    int stop_width = 0;
    while (true) {
        const utf8* before = p;
        const utf32 c = utf8_decoder_t::decode(p);
        if (c == 0 || c == '\n') break;
        const int w = large_font.advance(c);
        if (width + w + ellipsis_width > r.w) {
            stop = before;
            stop_width = w;
            break;
        }
        width += w;
    }

    int used = width;
    bool cut = false;
    // The text overran only together with the ellipsis, so its full width is tested alone. With
    // r.w = 30, advances of 6 and an ellipsis of 9, the walk stops at 18: five characters total 30
    // and are drawn whole, six total 36 and are cut.
    if (stop != nullptr && ellipsis_width != 0 && stop_width != 0) {
        int total = width;
        p = stop;
        while (true) {
            const utf32 c = utf8_decoder_t::decode(p);
            if (c == 0 || c == '\n') break;
            total += large_font.advance(c);
        }
        if (total <= r.w) {
            used = total;
        } else {
            cut = true;
        }
    }

    if (!cut) {
        int x = r.x;
        switch (align & ALIGN_INTERNAL_H) {
        case ALIGN_CENTER_H:
            x = r.x + (r.w - used) / 2;
            break;
        case ALIGN_RIGHT:
            x = r.x + r.w - used;
            break;
        default:
            break;
        }
        // The shadow goes first so that the text covers it where they overlap.
        if (shadowed)
            display_text_proportional_len_clip_rgb(x + 1, y + 1, text, flags, shadow_color, dirty, -1, 0);
        return display_text_proportional_len_clip_rgb(x, y, text, flags, color, dirty, -1, 0);
    }

    const sint32 n = (sint32)(stop - start);
    // ALIGN_RIGHT contains the centre bit: a cut text is centred in the space left.
    const int g = (align & ALIGN_CENTER_H) ? (r.w - width - ellipsis_width) / 2 : 0;
    const int x = r.x + g;
    int m;
    if (shadowed) {
        display_text_proportional_len_clip_rgb(x + 1, y + 1, text, flags, shadow_color, dirty, n, 0);
        m = display_text_proportional_len_clip_rgb(x, y, text, flags, color, dirty, n, 0);
        // m, the width just drawn, places the ellipsis directly behind the text, so the text has
        // to be drawn before it.
        display_text_proportional_len_clip_rgb(x + m + 1, y + 1, ellipsis, flags, shadow_color, dirty, -1, 0);
    } else {
        m = display_text_proportional_len_clip_rgb(x, y, text, flags, color, dirty, n, 0);
    }
    const int e =
        display_text_proportional_len_clip_rgb(r.x + m + g, y, ellipsis, flags, color, dirty, -1, 0);
    // Counts from r.x to the end of the ellipsis, including the gap g; an uncut text returns its
    // own width without the gap.
    return m + g + e;
}

int display_outline_proportional_rgb(scr_coord_val x, scr_coord_val y, PIXVAL text_color, PIXVAL shadow_color,
                                     const char* text, bool dirty, sint32 len) {
    const control_alignment_t flags = ALIGN_LEFT | DT_CLIP;
    // Centres the font in the nominal line: a height of 10 moves the text down by 1, a height of
    // 14 up by 1.
    const int y0 = y + (CENTRED_LINE_HEIGHT - large_font_total_height) / 2;
    // The outline is two copies shifted diagonally, up-left and down-right; the text comes last to
    // lie on top, and only its width is returned.
    display_text_proportional_len_clip_rgb(x - 1, y0 - 1, text, flags, shadow_color, dirty, len, 0);
    display_text_proportional_len_clip_rgb(x + 1, y0 + 1, text, flags, shadow_color, dirty, len, 0);
    return display_text_proportional_len_clip_rgb(x, y0, text, flags, text_color, dirty, len, 0);
}

int display_shadow_proportional_rgb(scr_coord_val x, scr_coord_val y, PIXVAL text_color, PIXVAL shadow_color,
                                    const char* text, bool dirty, sint32 len) {
    const control_alignment_t flags = ALIGN_LEFT | DT_CLIP;
    const int y0 = y + (CENTRED_LINE_HEIGHT - large_font_total_height) / 2;
    display_text_proportional_len_clip_rgb(x + 1, y0 + 1, text, flags, shadow_color, dirty, len, 0);
    return display_text_proportional_len_clip_rgb(x, y0, text, flags, text_color, dirty, len, 0);
}

int display_ddd_proportional_clip(scr_coord_val x, scr_coord_val y, scr_coord_val width, scr_coord_val hgt,
                                  PIXVAL ddd_color, PIXVAL text_color, const char* text, bool dirty,
                                  sint8 clip_num) {
    // Halving first makes the box height even: a font height of 11 gives half = 5 and a box of 14
    // rows.
    const int half = large_font_total_height / 2;
    const int top = y - hgt - half - 2;
    const int box_height = 2 * half + 4;
    const PIXVAL light = display_blend_colors(ddd_color, color_idx_to_rgb(COL_WHITE), 25);
    const PIXVAL dark = display_blend_colors(ddd_color, color_idx_to_rgb(COL_BLACK), 25);

    // The fill has to come first, as the edges are drawn over it. For x = 100 and width = 50 it
    // covers columns 98 to 147; the vertical lines take 98 and 147, and the horizontal ones run
    // from 99 to 146, leaving the corners to the vertical lines.
    display_fillbox_wh_clip_rgb(x - 2, top, width, box_height, ddd_color, dirty, clip_num);
    display_fillbox_wh_clip_rgb(x - 1, top, width - 2, 1, light, dirty, 0);
    display_fillbox_wh_clip_rgb(x - 1, top + box_height - 1, width - 2, 1, dark, dirty, 0);
    display_vline_wh_clip_rgb(x - 2, top, box_height, light, dirty, 0);
    display_vline_wh_clip_rgb(x + width - 3, top, box_height, dark, dirty, 0);

    const int ty = y + (CENTRED_LINE_HEIGHT - large_font_total_height) / 2 - 5;
    return display_text_proportional_len_clip_rgb(x + 2, ty, text, ALIGN_LEFT | DT_CLIP, text_color, dirty,
                                                  -1, 0);
}

int display_multiline_text_rgb(scr_coord_val x, scr_coord_val y, const char* text, PIXVAL color) {
    if (text == nullptr || *text == 0) return 0;
    int widest = 0;
    int line_y = y;
    const char* line = text;
    while (true) {
        // The whole rest of the text can be passed because drawing stops at the newline by itself.
        // A line wholly above, below or right of the clip returns 0 and so does not add to the
        // widest width.
        const int w =
            display_text_proportional_len_clip_rgb(x, line_y, line, ALIGN_LEFT | DT_CLIP, color, true, -1, 0);
        widest = std::max(widest, w);
        const char* next = strchr(line, '\n');
        // A newline at the very end opens no further line, while an empty line in the middle still
        // moves line_y down.
        if (next == nullptr || next[1] == 0) break;
        line = next + 1;
        line_y += large_font_total_height;
    }
    return widest;
}
