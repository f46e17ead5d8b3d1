/*
 * Loads a bitmap font in one of three formats into a common table of fixed-size glyph records and
 * serves glyphs from it. load_font picks a reader by the first byte and the file name; the reader
 * rewinds, parses into a fresh font_t and reports success, and only then do the tables move into
 * the caller's font. Character codes index the advances and the glyph records directly, and glyph
 * look-ups of a missing code fall back to glyph 0. Glyph pointers lead into char_data, so they
 * must not be kept across a load or clear.
 */
#include "display/font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "jordebug.h"
#include "jorsys.h"

namespace {

// Size of the old binary .fnt format: widths, advances and 10 rows per code.
constexpr size_t FNT_FILE_SIZE = 3072;
// Values in BDF lines are clamped to this magnitude so that the row arithmetic cannot overflow.
constexpr long BDF_VALUE_LIMIT = 100000;
// Largest font height and descent magnitude accepted from FONTBOUNDINGBOX.
constexpr int BDF_MAX_HEIGHT = 255;

// Reads one line into buf (at most size - 1 characters, the rest of a longer line is dropped)
// without the line end; false at the end of the file when nothing was read.
bool read_line(FILE* f, char* buf, size_t size) {
    size_t n = 0;
    int c;
    bool any = false;
    while ((c = fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n + 1 < size) buf[n++] = (char)c;
    }
    if (n > 0 && buf[n - 1] == '\r') n--;
    buf[n] = 0;
    // A blank line still returns true, so that it does not pass for the end of the file.
    return any;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two hexadecimal digits at s as a byte, or -1 when they are not both hex digits.
int hex_byte(const char* s) {
    int hi = hex_digit(s[0]);
    // Stopping here keeps s[1] unread when s is already at the terminator.
    if (hi < 0) return -1;
    int lo = hex_digit(s[1]);
    if (lo < 0) return -1;
    return hi * 16 + lo;
}

// True when line starts with keyword followed by a blank, a control character or its end.
bool is_keyword(const char* line, const char* keyword) {
    size_t n = strlen(keyword);
    // The unsigned cast keeps bytes above 127 from counting as blanks, and testing the next
    // character keeps CHARS from matching a longer word such as CHARSET_REGISTRY.
    return strncmp(line, keyword, n) == 0 && (unsigned char)line[n] <= 32;
}

// Parses up to n integers after the keyword; missing ones are 0, all clamped to the limit.
void parse_ints(const char* line, size_t skip, long* out, int n) {
    const char* p = line + skip;
    for (int i = 0; i < n; i++) {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p) {
            // p stays on the unparsable text, so all later values become 0 too.
            out[i] = 0;
            continue;
        }
        out[i] = std::clamp(v, -BDF_VALUE_LIMIT, BDF_VALUE_LIMIT);
        p = end;
    }
}

uint8* glyph_at(std::vector<uint8>& data, size_t code) {
    return &data[code * FONT_GLYPH_BYTES];
}

// One BDF bitmap line: high byte from the first two digits, low byte from the next two for
// glyphs wider than 8, shifted right by the glyph's x offset into the two columns.
void decode_bdf_row(const char* line, uint8* glyph, int row, int gw, int gx) {
    int hi = hex_byte(line);
    int lo = 0;
    if (gw > 8 && hi >= 0) lo = hex_byte(line + 2);
    if (hi < 0) hi = 0;
    if (lo < 0) lo = 0;
    // With gw 10 and gx 2, FFC0 becomes 0x3FF0: 0x3F in the first column and 0xF0 in the second.
    // Pixels pushed past the sixteenth column are lost, and invalid digits count as blank.
    uint32 value = ((uint32)hi << 8 | (uint32)lo) >> gx;
    glyph[row] = (uint8)(value >> 8);
    if (gw + gx > 8) glyph[FONT_GLYPH_SECOND_COLUMN + row] = (uint8)(value & 0xFF);
}

bool allocate(std::vector<uint8>& v, size_t n, uint8 fill) {
    try {
        v.assign(n, fill);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// State of the character being read between STARTCHAR and ENDCHAR.
struct bdf_char_t {
    // Without an ENCODING line the character lands in slot 0, which the box overwrites at the end.
    size_t slot = 0;
    long gw = 0, gh = 0, gx = 0, gy = 0;
    // -1 means that no DWIDTH was read; values that are read are held at 0 or more.
    long advance = -1;
};

void finish_bdf_char(const bdf_char_t& ch, std::vector<uint8>& data, std::vector<uint8>& widths,
                     size_t& highest) {
    uint8* g = glyph_at(data, ch.slot);
    int top = FONT_GLYPH_ROWS;
    for (int row = 0; row < FONT_GLYPH_ROWS; row++) {
        if (g[row] | g[FONT_GLYPH_SECOND_COLUMN + row]) {
            top = row;
            break;
        }
    }
    g[FONT_GLYPH_TOP] = (uint8)top;
    g[FONT_GLYPH_WIDTH] =
        top == FONT_GLYPH_ROWS ? 0 : (uint8)std::clamp<long>(ch.gw, 0, FONT_GLYPH_MAX_WIDTH);
    long advance = ch.advance;
    if (advance < 0) {
        fprintf(stderr, "BDF warning: %i has no screen width assigned!\n", (int)ch.slot);
        advance = ch.gw + 1;
    }
    // 255 would mark the code as missing; a wider advance is cut to the widest real one.
    widths[ch.slot] = (uint8)std::clamp<long>(advance, 0, FONT_NO_GLYPH - 1);
    highest = std::max(highest, ch.slot);
}

// Works line by line: CHARS allocates the tables, and characters before it are ignored.
// FONTBOUNDINGBOX has to come before CHARS and the bitmaps, because h and yoff set the default
// space advance and the row at which each glyph starts.
bool read_bdf_font(FILE* f, font_t* fnt, const char* fname) {
    fprintf(stderr, "Loading BDF font '%s'\n", fname);
    rewind(f);

    long h = 0, yoff = 0;
    bool have_tables = false;
    size_t table_size = 0;
    size_t highest = 0;
    std::vector<uint8> data, widths;
    bool in_char = false;
    bdf_char_t ch;
    char line[256];

    while (read_line(f, line, sizeof(line))) {
        if (is_keyword(line, "FONTBOUNDINGBOX")) {
            long v[4];
            parse_ints(line, 15, v, 4);
            if (v[1] <= 0 || v[1] > BDF_MAX_HEIGHT || v[3] < -BDF_MAX_HEIGHT || v[3] > BDF_MAX_HEIGHT) {
                dbg->warning("load_font",
                             "BDF font '%s' has an unusable bounding box height %li, descent %li", fname,
                             v[1], v[3]);
                return false;
            }
            h = v[1];
            yoff = v[3];
        } else if (is_keyword(line, "CHARS")) {
            // Allocating again would wipe the glyphs read so far.
            if (have_tables) {
                dbg->warning("load_font", "BDF font '%s': repeated CHARS line ignored", fname);
                continue;
            }
            long n;
            parse_ints(line, 5, &n, 1);
            // 65534 slots keep the highest code + 1 within the 16 bits of num_chars.
            table_size = n <= 256 ? 256 : 65534;
            if (!allocate(data, table_size * FONT_GLYPH_BYTES, 0) ||
                !allocate(widths, table_size, FONT_NO_GLYPH)) {
                fprintf(stderr, "No enough memory for font allocation!\n");
                return false;
            }
            // A default for fonts without a space glyph, h / 2 held between 3 and 23; a real one
            // replaces it.
            widths[32] = (uint8)std::max<long>(std::min<long>(h / 2, FONT_GLYPH_ROWS), 3);
            have_tables = true;
        } else if (is_keyword(line, "STARTCHAR")) {
            if (!have_tables) continue;
            in_char = true;
            ch = bdf_char_t();
        } else if (!in_char) {
            continue;
        } else if (is_keyword(line, "ENCODING")) {
            long e;
            parse_ints(line, 8, &e, 1);
            if (e <= 0 || (size_t)e >= table_size) {
                fprintf(stderr, "Unexpected character (%i) for %i character font!\n", (int)e,
                        (int)table_size);
                // Unusable codes go to slot 0 so that their lines can be parsed as usual; the box
                // replaces them later.
                e = 0;
            }
            ch.slot = (size_t)e;
            memset(glyph_at(data, ch.slot), 0, FONT_GLYPH_BYTES);
        } else if (is_keyword(line, "BBX")) {
            long v[4];
            parse_ints(line, 3, v, 4);
            ch.gw = v[0];
            ch.gh = v[1];
            ch.gx = v[2];
            ch.gy = v[3];
        } else if (is_keyword(line, "DWIDTH")) {
            parse_ints(line, 6, &ch.advance, 1);
            ch.advance = std::max<long>(ch.advance, 0);
        } else if (is_keyword(line, "BITMAP")) {
            // A glyph cannot reach left of its origin here; a negative offset draws it at the origin.
            const int gx = (int)std::clamp<long>(ch.gx, 0, FONT_GLYPH_MAX_WIDTH);
            const int gw = (int)std::clamp<long>(ch.gw, 0, FONT_GLYPH_MAX_WIDTH);
            // Rows count from the top of the text line, and h + yoff is the baseline: h 16, yoff
            // -4, gh 10 and gy -2 give rows 4 to 13. Lines for negative rows are read but not
            // stored; those for rows from 23 on are left to the outer loop, which ignores them.
            const long first_row = h + yoff - ch.gh - ch.gy;
            const long end_row = std::min<long>(ch.gh + first_row, FONT_GLYPH_ROWS);
            uint8* g = glyph_at(data, ch.slot);
            for (long row = first_row; row < end_row; row++) {
                // A file that ends here leaves the character unfinished and its advance unchanged.
                if (!read_line(f, line, sizeof(line))) break;
                if (is_keyword(line, "ENDCHAR")) {
                    // fewer bitmap lines than declared: the character ends here
                    finish_bdf_char(ch, data, widths, highest);
                    in_char = false;
                    break;
                }
                if (row >= 0) decode_bdf_row(line, g, (int)row, gw, gx);
            }
        } else if (is_keyword(line, "ENDCHAR")) {
            finish_bdf_char(ch, data, widths, highest);
            in_char = false;
        }
    }

    if (!have_tables) {
        dbg->warning("load_font", "BDF font '%s' has no CHARS line", fname);
        return false;
    }

    // Glyph 0 is the box drawn for every character the font lacks.
    uint8* box = glyph_at(data, 0);
    // Done last, as characters with unusable codes may have written to slot 0.
    memset(box, 0, FONT_GLYPH_BYTES);
    const int hh = (int)std::min<long>(h, FONT_GLYPH_ROWS);
    if (h <= 4) {
        box[1] = box[2] = 0x7E;
    } else {
        box[1] = 0x7E;
        // For h 16 this draws the sides in rows 2 to 13, between the bars in rows 1 and 14.
        for (int row = 2; row <= hh - 3; row++) box[row] = 0x42;
        box[hh - 2] = 0x7E;
    }
    box[FONT_GLYPH_TOP] = 1;
    box[FONT_GLYPH_WIDTH] = 7;
    widths[0] = 8;

    fnt->num_chars = (uint16)(highest + 1);
    data.resize((size_t)fnt->num_chars * FONT_GLYPH_BYTES);
    data.shrink_to_fit();
    widths.resize(fnt->num_chars);
    widths.shrink_to_fit();
    fnt->char_data = std::move(data);
    fnt->screen_width = std::move(widths);
    fnt->height = (sint16)h;
    fnt->descent = (sint16)yoff;
    debug_font(fnt);
    return true;
}

// A usable line holds four hex digits of code, one separator and fourteen digits for seven rows,
// 19 characters in all; shorter or malformed lines are skipped. All 256 codes get advance 4 and
// width 3, so none counts as missing and a code without a line draws blank.
bool read_hex_font(FILE* f, font_t* fnt, const char* fname) {
    fprintf(stderr, "Reading hex-font %s.\n", fname);
    rewind(f);
    if (!allocate(fnt->char_data, 256 * FONT_GLYPH_BYTES, 0) || !allocate(fnt->screen_width, 256, 4)) {
        fprintf(stderr, "No enough memory for font allocation!\n");
        return false;
    }
    char line[80];
    while (read_line(f, line, sizeof(line))) {
        if (strlen(line) < 19) continue;
        int code = 0;
        bool valid = true;
        for (int i = 0; i < 4 && valid; i++) {
            int d = hex_digit(line[i]);
            valid = d >= 0;
            code = code * 16 + d;
        }
        if (!valid || code > 255) continue;
        // Collected first, so that a bad digit leaves the glyph untouched.
        uint8 rows[7];
        for (int i = 0; i < 7 && valid; i++) {
            int b = hex_byte(line + 5 + 2 * i);
            valid = b >= 0;
            rows[i] = (uint8)b;
        }
        if (!valid) continue;
        memcpy(glyph_at(fnt->char_data, (size_t)code), rows, sizeof(rows));
    }
    for (size_t c = 0; c < 256; c++) {
        uint8* g = glyph_at(fnt->char_data, c);
        g[FONT_GLYPH_TOP] = 0;
        g[FONT_GLYPH_WIDTH] = 3;
    }
    fnt->num_chars = 256;
    fnt->height = 7;
    fnt->descent = -1;
    fprintf(stderr, "%s successfully loaded as old format hex font!\n", fname);
    return true;
}

// The data is three blocks: 256 widths, 256 advances, then 10 row bytes per code, so code 65 has
// its rows at 512 + 650 = 1162. Longer files load too, as only the first 3072 bytes are read.
bool read_fnt_font(FILE* f, font_t* fnt, const char* fname) {
    printf("Loading font '%s'\n", fname);
    rewind(f);
    std::vector<uint8> raw(FNT_FILE_SIZE);
    if (fread(raw.data(), 1, FNT_FILE_SIZE, f) != FNT_FILE_SIZE) {
        fprintf(stderr, "Error: %s wrong size for old format prop font!\n", fname);
        return false;
    }
    if (!allocate(fnt->char_data, 256 * FONT_GLYPH_BYTES, 0) || !allocate(fnt->screen_width, 256, 0)) {
        fprintf(stderr, "No enough memory for font allocation!\n");
        return false;
    }
    for (size_t c = 0; c < 256; c++) {
        uint8* g = glyph_at(fnt->char_data, c);
        const uint8* rows = &raw[512 + 10 * c];
        memcpy(g, rows, 10);
        int top = 10;
        for (int row = 0; row < 10; row++) {
            if (rows[row]) {
                top = row;
                break;
            }
        }
        g[FONT_GLYPH_TOP] = (uint8)top;
        g[FONT_GLYPH_WIDTH] = std::min<uint8>(raw[c], FONT_GLYPH_MAX_WIDTH);
        const uint8 advance = raw[256 + c];
        // An advance of 0 in the file marks the code as missing, so glyph 0 is drawn for it.
        fnt->screen_width[c] = advance == 0 ? FONT_NO_GLYPH : advance;
    }
    // The space gets a real advance and no bitmap, whatever the file holds for it.
    fnt->screen_width[32] = 4;
    glyph_at(fnt->char_data, 32)[FONT_GLYPH_WIDTH] = 0;
    fnt->num_chars = 256;
    fnt->height = 11;
    fnt->descent = -2;
    fprintf(stderr, "%s successfully loaded as old format prop font!\n", fname);
    return true;
}

} // namespace

// The plain members have no initialisers of their own, so clear sets their first values.
font_t::font_t() {
    clear();
}

void font_t::clear() {
    fname[0] = 0;
    height = 0;
    descent = 0;
    num_chars = 0;
    screen_width.clear();
    // Clearing a vector keeps its capacity; this asks for the memory back.
    screen_width.shrink_to_fit();
    char_data.clear();
    char_data.shrink_to_fit();
}

const uint8* font_t::glyph(uint32 c) const {
    // Static, so the returned pointer stays valid after the call.
    static const uint8 empty[FONT_GLYPH_BYTES] = {};
    if (num_chars == 0) return empty;
    return &char_data[(size_t)(has_glyph(c) ? c : 0) * FONT_GLYPH_BYTES];
}

bool load_font(font_t* fnt, const char* fname) {
    FILE* f = dr_fopen(fname, "rb");
    if (!f) {
        fprintf(stderr, "Error: Cannot open '%s'\n", fname);
        return false;
    }
    const int first = fgetc(f);
    if (first == EOF) {
        fprintf(stderr, "Error: Cannot parse font '%s'\n", fname);
        fclose(f);
        return false;
    }
    // A reader may fail after filling part of its font, so it works on this one and *fnt keeps its
    // old tables until a load has succeeded.
    font_t fresh;
    bool ok;
    // '0' is tested first because it would also pass the next test. Another first byte of 32 or
    // more means BDF, even in a .fnt file; a control byte means the binary format only when the
    // name contains .fnt.
    if (first == '0') {
        ok = read_hex_font(f, &fresh, fname);
    } else if (first >= 32 || !strstr(fname, ".fnt")) {
        ok = read_bdf_font(f, &fresh, fname);
    } else {
        ok = read_fnt_font(f, &fresh, fname);
    }
    fclose(f);
    if (ok) {
        fnt->fname[0] = 0;
        fnt->height = fresh.height;
        fnt->descent = fresh.descent;
        fnt->num_chars = fresh.num_chars;
        fnt->screen_width = std::move(fresh.screen_width);
        fnt->char_data = std::move(fresh.char_data);
    }
    return ok;
}

void debug_font(const font_t* fnt) {
    dbg->debug("debug_font", "Loaded font %s with %i characters\n", fnt->fname, (int)fnt->num_chars);
    dbg->debug("debug_font", "height: %i, descent: %i", (int)fnt->height, (int)fnt->descent);
    // The second bound is needed because a font may hold fewer than 128 characters and the records
    // are indexed directly here.
    for (uint32 c = 32; c < 128 && c < fnt->num_chars; c++) {
        const uint8* g = &fnt->char_data[(size_t)c * FONT_GLYPH_BYTES];
        const int width = std::min<int>(g[FONT_GLYPH_WIDTH], 8);
        std::string rows;
        for (int row = 0; row < FONT_GLYPH_ROWS; row++) {
            for (int x = 0; x < width; x++) rows += (g[row] & (0x80 >> x)) ? '*' : ' ';
            rows += '\n';
        }
        dbg->debug("character data", "char %c: width %i, top %i\n%s", (char)c, (int)g[FONT_GLYPH_WIDTH],
                   (int)g[FONT_GLYPH_TOP], rows.c_str());
    }
}
