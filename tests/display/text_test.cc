#include "display/text.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "display_fixture.h"
#include "utils/log_capture.h"

namespace {

// A tiny font, 8 rows high with descent -1 (glyph rows 0 to 6 above the baseline):
// 'A' a solid 3 x 7 block advancing 4, 'B' a 10 pixel wide bar in rows 5 and 6 advancing 11,
// '.' one pixel advancing 2, U+00E9 a 3 x 7 block advancing 5, 'z' an empty zero-width glyph.
const char* const TINY_BDF =
    "STARTFONT 2.1\nFONTBOUNDINGBOX 10 8 0 -1\nCHARS 5\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 3 7 0 0\nBITMAP\n"
    "E0\nE0\nE0\nE0\nE0\nE0\nE0\nENDCHAR\n"
    "STARTCHAR B\nENCODING 66\nDWIDTH 11 0\nBBX 10 2 0 0\nBITMAP\nFFC0\nFFC0\nENDCHAR\n"
    "STARTCHAR period\nENCODING 46\nDWIDTH 2 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
    "STARTCHAR eacute\nENCODING 233\nDWIDTH 5 0\nBBX 3 7 0 0\nBITMAP\n"
    "E0\nE0\nE0\nE0\nE0\nE0\nE0\nENDCHAR\n"
    "STARTCHAR z\nENCODING 122\nDWIDTH 0 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\nENDFONT\n";

const char* const E_ACUTE = "\xC3\xA9";
constexpr PIXVAL INK = 0xFFFF;
constexpr PIXVAL SHADOW = 0x1234;

class text_test : public display_test {
protected:
    std::string font_path;

    void SetUp() override {
        display_test::SetUp();
        font_path = ::testing::TempDir() + "jor_text_font_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bdf";
        FILE* f = fopen(font_path.c_str(), "wb");
        fputs(TINY_BDF, f);
        fclose(f);
        ASSERT_EQ(display_load_font(font_path.c_str(), true), 234);
        // start with a clean screen and no dirty tiles
        flush();
        flush();
    }
    void TearDown() override {
        remove(font_path.c_str());
        env_t::fontname = "font/prop.fnt";
        display_test::TearDown();
    }
    bool set(int x, int y) { return pixel(x, y) != 0; }
    // Number of set pixels in a column between rows y0 and y1 inclusive.
    int column_count(int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; y++) n += set(x, y);
        return n;
    }
    // The leftmost and rightmost set columns in row y (-1 when the row is empty).
    std::pair<int, int> row_extent(int y) {
        int first = -1, last = -1;
        for (int x = 0; x < WIDTH; x++) {
            if (set(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }
};

TEST_F(text_test, font_state_follows_the_loaded_font) {
    EXPECT_EQ(large_font_total_height, 8);
    EXPECT_EQ(large_font_ascent, 7);
    EXPECT_EQ(env_t::fontname, font_path);
    EXPECT_STREQ(large_font.fname, font_path.c_str());

    // the same name again without reload is not read again, even when the file is gone
    remove(font_path.c_str());
    EXPECT_EQ(display_load_font(font_path.c_str(), false), 234);
    // a reload that fails keeps the current font
    EXPECT_EQ(display_load_font(font_path.c_str(), true), 0);
    EXPECT_EQ(large_font.num_chars, 234);
    EXPECT_EQ(display_get_char_width('A'), 4);
    {
        log_capture_t log(1);
        EXPECT_EQ(display_load_font(nullptr, true), 0);
        EXPECT_NE(log.text().find("display_load_font:\tNULL filename"), std::string::npos);
    }
}

TEST_F(text_test, character_widths_and_missing_glyphs) {
    EXPECT_EQ(display_get_char_width('A'), 4);
    EXPECT_EQ(display_get_char_width(0xE9), 5);
    EXPECT_EQ(display_get_char_width(' '), 4); // half the font height
    // without a glyph, or beyond the font: the box's advance
    EXPECT_EQ(display_get_char_width('Q'), 8);
    EXPECT_EQ(display_get_char_width(0x4E00), 8);
    EXPECT_TRUE(has_character('A'));
    EXPECT_FALSE(has_character('Q'));
    EXPECT_FALSE(has_character(0x4E00));
    // raw bytes: the two bytes of U+00E9 are codes 0xC3 and 0xA9, both missing
    EXPECT_EQ(display_get_char_max_width("A."), 4);
    EXPECT_EQ(display_get_char_max_width("AB", 1), 4);
    EXPECT_EQ(display_get_char_max_width("A", 5), 4); // the terminator is not a character
    EXPECT_EQ(display_get_char_max_width(E_ACUTE), 8);
}

TEST_F(text_test, string_widths) {
    struct width_case {
        const char* text;
        size_t len;
        int width;
    } cases[] = {
        {"AB.", 99, 17},
        {"AB.", 2, 15},
        {"AB.", 0, 0},
        {"A\nB", 99, 4},
        {"\xC3\xA9"
         "A",
         1, 5}, // a character beginning within len counts whole
        {"Q", 99, 8},
        {"", 99, 0},
        {"A z A", 99, 16},
    };
    for (const width_case& c : cases) {
        EXPECT_EQ(display_calc_proportional_string_len_width(c.text, c.len), c.width)
            << c.text << " " << c.len;
    }
}

TEST_F(text_test, stepping_with_metrics) {
    const std::string s = std::string("A") + E_ACUTE + ".\nB";
    const char* p = s.c_str();
    unsigned char len = 9, w = 9;
    EXPECT_EQ(get_next_char_with_metrics(p, len, w), 'A');
    EXPECT_EQ(len, 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(get_next_char_with_metrics(p, len, w), 0xE9u);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(get_next_char_with_metrics(p, len, w), '.');
    const char* at_break = p;
    EXPECT_EQ(get_next_char_with_metrics(p, len, w), 0u);
    EXPECT_EQ(p, at_break);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(w, 0);

    // backwards over the two-byte character, and not before the start
    const char* start = s.c_str();
    const char* q = start + 3;
    EXPECT_EQ(get_prev_char_with_metrics(q, start, len, w), 0xE9u);
    EXPECT_EQ(q, start + 1);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(get_prev_char_with_metrics(q, start, len, w), 'A');
    EXPECT_EQ(get_prev_char_with_metrics(q, start, len, w), 0u);
    EXPECT_EQ(q, start);
    EXPECT_EQ(len, 0);

    EXPECT_EQ(get_next_char(s.c_str(), 1), 3u);
    EXPECT_EQ(get_prev_char(s.c_str(), 3), 1);
    EXPECT_EQ(get_prev_char(s.c_str(), 0), 0);
    EXPECT_EQ(get_prev_char(s.c_str(), -5), 0);
}

TEST_F(text_test, fitting_with_an_ellipsis) {
    struct fit_case {
        const char* text;
        int max_width, ellipsis;
        size_t bytes;
    } cases[] = {
        {"AAAA", 20, 6, 4},        // fits without ellipsis though it would not fit beside one
        {"AAAA", 16, 6, 2},        // cut: two letters leave room for the ellipsis
        {"AAAA", 10, 0, 2},        // no ellipsis: as many as fit below the width
        {"AAAA\nAAAA", 100, 6, 4}, // up to the line break
        {"zA", 5, 6, 0},           // the stopping character has no width
        {"", 5, 6, 0},
        {"AAAAA", 19, 2, 4}, // 4 letters + ellipsis reach 18 < 19, the fifth does not fit
    };
    for (const fit_case& c : cases) {
        EXPECT_EQ(display_fit_proportional(c.text, c.max_width, c.ellipsis), c.bytes)
            << c.text << " " << c.max_width;
    }
}

TEST_F(text_test, glyph_pixels_and_advance) {
    EXPECT_EQ(display_text_proportional_len_clip_rgb(10, 5, "AB", ALIGN_LEFT, INK, false, -1), 15);
    // 'A' covers columns 10 to 12, rows 5 to 11
    for (int x = 10; x <= 12; x++) EXPECT_EQ(column_count(x, 0, HEIGHT - 1), 7) << x;
    EXPECT_FALSE(set(13, 8));
    EXPECT_TRUE(set(10, 5));
    EXPECT_TRUE(set(12, 11));
    EXPECT_FALSE(set(10, 12));
    // 'B' at 14: ten pixels over both glyph columns in rows 10 and 11
    EXPECT_EQ(row_extent(10), std::make_pair(10, 23));
    EXPECT_FALSE(set(24, 10));
    EXPECT_EQ(pixel(15, 11), INK);
}

TEST_F(text_test, missing_character_is_the_box) {
    EXPECT_EQ(display_text_proportional_len_clip_rgb(10, 5, "\x01", ALIGN_LEFT, INK, false, -1), 8);
    // box: row 1 0x7E, rows 2 to 5 0x42, row 6 0x7E (glyph rows of an 8-row font)
    EXPECT_EQ(row_extent(6), std::make_pair(11, 16));
    EXPECT_EQ(row_extent(8), std::make_pair(11, 16));
    EXPECT_FALSE(set(12, 8));
    EXPECT_EQ(row_extent(11), std::make_pair(11, 16));
    EXPECT_EQ(row_extent(5), std::make_pair(-1, -1));
}

TEST_F(text_test, alignment) {
    struct align_case {
        control_alignment_t flags;
        int first_column;
    } cases[] = {{ALIGN_LEFT, 50}, {0, 50}, {ALIGN_CENTER_H, 46}, {ALIGN_RIGHT, 42}};
    for (const align_case& c : cases) {
        clear_screen();
        EXPECT_EQ(display_text_proportional_len_clip_rgb(50, 5, "AA", c.flags, INK, false, -1), 8);
        EXPECT_EQ(row_extent(5).first, c.first_column) << c.flags;
    }
    // right-aligned text ends at x: the last advance ends at 50
    clear_screen();
    display_text_proportional_len_clip_rgb(50, 5, "A", ALIGN_RIGHT, INK, false, -1);
    EXPECT_EQ(row_extent(5), std::make_pair(46, 48));
}

TEST_F(text_test, lengths) {
    EXPECT_EQ(display_text_proportional_len_clip_rgb(10, 5, "AA", ALIGN_LEFT, INK, true, 0), 0);
    EXPECT_EQ(row_extent(5).first, -1);
    EXPECT_FALSE(display_is_tile_dirty(0, 0));
    EXPECT_EQ(display_text_proportional_len_clip_rgb(10, 5, "A\nA", ALIGN_LEFT, INK, false, -1), 4);
    EXPECT_EQ(display_text_proportional_len_clip_rgb(10, 20, "AAA", ALIGN_LEFT, INK, false, 2), 8);
    const std::string s = std::string(E_ACUTE) + "A";
    EXPECT_EQ(display_text_proportional_len_clip_rgb(10, 30, s.c_str(), ALIGN_LEFT, INK, false, 1), 5);
}

TEST_F(text_test, clipping_to_a_clip_context) {
    display_set_clip_wh(20, 0, 10, HEIGHT, 0, false);
    // starting left of the clip rectangle: drawn from its first column
    EXPECT_EQ(display_text_proportional_len_clip_rgb(18, 5, "AAAA", ALIGN_LEFT | DT_CLIP, INK, false, -1),
              16);
    EXPECT_EQ(row_extent(5), std::make_pair(20, 28));
    EXPECT_FALSE(set(19, 5));
    EXPECT_FALSE(set(21, 5)); // advance gap between the first and second 'A'
    EXPECT_TRUE(set(22, 5));

    // a glyph straddling the right edge sets nothing at or beyond it
    clear_screen();
    display_set_clip_wh(0, 0, 21, HEIGHT, 0, false);
    display_text_proportional_len_clip_rgb(19, 5, "A", ALIGN_LEFT | DT_CLIP, INK, false, -1);
    EXPECT_EQ(row_extent(5), std::make_pair(19, 20));

    // wholly right of the clip rectangle: nothing drawn and nothing marked
    clear_screen();
    flush();
    flush();
    EXPECT_EQ(display_text_proportional_len_clip_rgb(40, 5, "AAAA", ALIGN_LEFT | DT_CLIP, INK, true, -1), 0);
    EXPECT_EQ(row_extent(5).first, -1);
    for (int tx = 0; tx < 7; tx++) EXPECT_FALSE(display_is_tile_dirty(tx, 0)) << tx;

    // without DT_CLIP the clip rectangle does not matter
    EXPECT_EQ(display_text_proportional_len_clip_rgb(40, 5, "A", ALIGN_LEFT, INK, false, -1), 4);
    EXPECT_TRUE(set(40, 5));
    display_set_clip_wh(0, 0, WIDTH, HEIGHT, 0, false);
}

TEST_F(text_test, rows_outside_the_screen_are_cut) {
    // above the top: glyph rows 3 to 6 land on screen rows 0 to 3
    display_text_proportional_len_clip_rgb(10, -3, "A", ALIGN_LEFT, INK, false, -1);
    EXPECT_EQ(column_count(10, 0, HEIGHT - 1), 4);
    // at the bottom: only the rows inside
    display_text_proportional_len_clip_rgb(30, HEIGHT - 2, "A", ALIGN_LEFT, INK, false, -1);
    EXPECT_EQ(column_count(30, 0, HEIGHT - 1), 2);
    // at the left and right screen edges
    display_text_proportional_len_clip_rgb(-2, 20, "A", ALIGN_LEFT, INK, false, -1);
    EXPECT_EQ(row_extent(20), std::make_pair(0, 0));
    const int row_length = fake_platform_t::row_length;
    EXPECT_EQ(display_text_proportional_len_clip_rgb(row_length - 1, 30, "B", ALIGN_LEFT, INK, false, -1),
              11);
    EXPECT_TRUE(set(row_length - 1, 30 + 5));
    // far off screen in every direction: nothing
    EXPECT_EQ(display_text_proportional_len_clip_rgb(-30000, -30000, "AAAA", ALIGN_LEFT, INK, true, -1), 0);
    EXPECT_EQ(display_text_proportional_len_clip_rgb(30000, 30000, "AAAA", ALIGN_LEFT, INK, true, -1), 0);
}

TEST_F(text_test, drawing_marks_the_covered_tiles) {
    display_text_proportional_len_clip_rgb(40, 20, "A", ALIGN_LEFT, INK, true, -1);
    EXPECT_TRUE(display_is_tile_dirty(2, 1));
    EXPECT_FALSE(display_is_tile_dirty(3, 1));
    EXPECT_FALSE(display_is_tile_dirty(2, 0));
    display_text_proportional_len_clip_rgb(60, 20, "A", ALIGN_LEFT, INK, false, -1);
    EXPECT_FALSE(display_is_tile_dirty(3, 1));
    // Beyond the 16-bit range of a wide frame buffer as well.
    jorgraph_resize(40000, HEIGHT);
    display_flush_buffer();
    display_flush_buffer();
    display_set_clip_wh(0, 0, 40000, HEIGHT, 1, false);
    display_text_proportional_len_clip_rgb(39000, 20, "A", ALIGN_LEFT | DT_CLIP, INK, true, -1, 1);
    EXPECT_TRUE(display_is_tile_dirty(39000 / 16, 1));
}

TEST_F(text_test, ellipsis_cuts_and_aligns) {
    // no translation: the ellipsis is "..." measured in the font, 6 pixels
    struct ellipsis_case {
        const char* name;
        const char* text;
        int align;
        int returned;
        int first_column;  // first ink column in the text's top row
        int dots_row_last; // last ink column in the dots' row, -1 when none is drawn
    } cases[] = {
        {"fits, left", "AA", ALIGN_LEFT, 8, 10, -1},
        {"fits, centred", "AA", ALIGN_CENTER_H, 8, 16, -1},
        {"fits, right", "AA", ALIGN_RIGHT, 8, 22, -1},
        {"fits exactly without ellipsis", "AAAAA", ALIGN_LEFT, 20, 10, -1},
        // AAA (12) + ... (6) = 18
        {"cut, left", "AAAAAA", ALIGN_LEFT, 18, 10, 26},
        // right contains the centre bit: centred in the space left, (20 - 12 - 6) / 2 = 1
        {"cut, right", "AAAAAA", ALIGN_RIGHT, 19, 11, 27},
    };
    for (const ellipsis_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_screen();
        EXPECT_EQ(display_proportional_ellipsis_rgb(scr_rect(10, 5, 20, 8), c.text, c.align, INK, false),
                  c.returned);
        EXPECT_EQ(row_extent(5).first, c.first_column);
        // the dots sit on glyph row 6 (screen row 11), letters fill that row as well
        if (c.dots_row_last >= 0) {
            EXPECT_EQ(row_extent(11).second, c.dots_row_last);
        }
    }
}

TEST_F(text_test, ellipsis_vertical_centre_and_shadow) {
    EXPECT_EQ(display_proportional_ellipsis_rgb(scr_rect(10, 10, 40, 20), "A", ALIGN_LEFT | ALIGN_CENTER_V,
                                                INK, false, true, SHADOW),
              4);
    // y = 10 + (20 - 8) / 2 = 16; the shadow one pixel down and right
    EXPECT_EQ(pixel(10, 16), INK);
    EXPECT_EQ(pixel(13, 17), SHADOW);
    EXPECT_EQ(pixel(10, 15), 0);

    clear_screen();
    EXPECT_EQ(display_proportional_ellipsis_rgb(scr_rect(10, 30, 20, 8), "AAAAAA", ALIGN_LEFT, INK, false,
                                                true, SHADOW),
              18);
    EXPECT_EQ(pixel(13, 31), SHADOW);
    // the shadow of the last dot, one right of it
    EXPECT_EQ(pixel(27, 37), SHADOW);
    EXPECT_EQ(pixel(26, 36), INK);
}

TEST_F(text_test, outline_and_shadow) {
    // y0 = y + (12 - 8) / 2 = y + 2
    EXPECT_EQ(display_outline_proportional_rgb(10, 10, INK, SHADOW, "A", false), 4);
    EXPECT_EQ(pixel(9, 11), SHADOW);  // the up-left copy
    EXPECT_EQ(pixel(13, 19), SHADOW); // the down-right copy
    EXPECT_EQ(pixel(10, 12), INK);
    EXPECT_EQ(pixel(12, 18), INK);
    EXPECT_EQ(pixel(10, 11), SHADOW);

    clear_screen();
    EXPECT_EQ(display_shadow_proportional_rgb(10, 10, INK, SHADOW, "A", false), 4);
    EXPECT_EQ(pixel(9, 11), 0);
    EXPECT_EQ(pixel(13, 19), SHADOW);
    EXPECT_EQ(pixel(10, 12), INK);
    EXPECT_EQ(pixel(12, 18), INK);
}

TEST_F(text_test, name_plate) {
    const PIXVAL plate = 0x8410;
    const int y = 20;
    EXPECT_EQ(display_ddd_proportional_clip(10, y, 30, 0, plate, INK, "A", true), 4);
    // box from x - 2 = 8, top = 20 - 4 - 2 = 14, 12 rows high, 30 wide
    const PIXVAL light = display_blend_colors(plate, color_idx_to_rgb(COL_WHITE), 25);
    const PIXVAL dark = display_blend_colors(plate, color_idx_to_rgb(COL_BLACK), 25);
    EXPECT_EQ(pixel(8, 14), light);  // left column
    EXPECT_EQ(pixel(9, 14), light);  // top row
    EXPECT_EQ(pixel(9, 25), dark);   // bottom row
    EXPECT_EQ(pixel(37, 20), dark);  // right column at x + width - 3
    EXPECT_EQ(pixel(20, 20), plate); // inside
    EXPECT_EQ(pixel(38, 20), 0);
    EXPECT_EQ(pixel(8, 13), 0);
    // the text at x + 2, y + (12 - 8) / 2 - 5 = y - 3
    EXPECT_EQ(pixel(12, 17), INK);
    EXPECT_EQ(pixel(12, 16), plate);
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
}

TEST_F(text_test, multiline) {
    EXPECT_EQ(display_multiline_text_rgb(10, 5, nullptr, INK), 0);
    EXPECT_EQ(display_multiline_text_rgb(10, 5, "", INK), 0);
    EXPECT_EQ(display_multiline_text_rgb(10, 5, "A\nBB\nA", INK), 22);
    EXPECT_EQ(pixel(10, 5), INK);
    EXPECT_EQ(pixel(10, 13 + 5), INK); // second line 8 rows lower, 'B' in its rows 5 and 6
    EXPECT_EQ(pixel(10, 21), INK);     // third line
    EXPECT_TRUE(display_is_tile_dirty(0, 0));
}

TEST(text_without_font, measuring_and_drawing_do_nothing) {
    font_t saved = std::move(large_font);
    large_font.clear();
    EXPECT_EQ(display_calc_proportional_string_len_width("AAA", 3), 0);
    EXPECT_EQ(display_get_char_width('A'), 0);
    EXPECT_EQ(display_text_proportional_len_clip_rgb(0, 0, "AAA", ALIGN_LEFT, INK, true, -1), 0);
    large_font = std::move(saved);
}

} // namespace
