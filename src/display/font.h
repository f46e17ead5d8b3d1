// A proportional bitmap font in memory and its loader for BDF, the old hex text format and
// the old binary .fnt format. Loading reads the whole file once; drawing only reads the tables.
#pragma once

#include <vector>

#include "jortypes.h"

// Size of one glyph record in char_data and the glyph limits it can hold.
enum : int {
    FONT_GLYPH_BYTES = 48,
    FONT_GLYPH_ROWS = 23,
    FONT_GLYPH_MAX_WIDTH = 16,
    // Byte offsets inside a glyph record.
    FONT_GLYPH_SECOND_COLUMN = 23,
    FONT_GLYPH_TOP = 46,
    FONT_GLYPH_WIDTH = 47,
};

// Advance value that marks a character code without a glyph of its own.
static constexpr uint8 FONT_NO_GLYPH = 255;

// One font: per code an advance and a glyph record of two 8-pixel columns of 23 rows each
// (bit 7 = leftmost pixel), then the first row with a pixel and the bitmap width.
struct font_t {
    char fname[4096];
    sint16 height;  // line height: rows drawn per glyph
    sint16 descent; // negative: the baseline lies that many rows above the bottom
    uint16 num_chars;
    std::vector<uint8> screen_width; // num_chars advances, FONT_NO_GLYPH for a missing glyph
    std::vector<uint8> char_data;    // num_chars glyph records of FONT_GLYPH_BYTES

    font_t();

    // True when code c has a glyph of its own.
    bool has_glyph(uint32 c) const { return c < num_chars && screen_width[c] != FONT_NO_GLYPH; }
    // The glyph record drawn for c: its own, else the missing-character box (glyph 0);
    // an empty record when no font is loaded.
    const uint8* glyph(uint32 c) const;
    // The advance of c: its own, else the box's; 0 when no font is loaded.
    uint8 advance(uint32 c) const {
        return has_glyph(c) ? screen_width[c] : (num_chars > 0 ? screen_width[0] : 0);
    }
    // Empties the record (no characters, no tables, empty name).
    void clear();
};

// Reads the font file fname into a fresh record that then replaces *fnt (its name left
// empty); false with a message on standard error when the file cannot be opened or is not
// a usable font, and *fnt is then unchanged.
bool load_font(font_t* fnt, const char* fname);

// Writes the font's metrics and the first column of the glyphs 32 to 127 to the debug log.
void debug_font(const font_t* fnt);
