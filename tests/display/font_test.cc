/*
 * Writes small font files in the BDF, hex and binary formats to the temp directory, loads them
 * with load_font() and checks the resulting glyph table. bdf_head() and bdf_char() build the text,
 * write() saves it, and glyph() reads the raw record of a code: its bitmap rows, a second column
 * for pixels from 8 on, and bytes for the first used row and the width. Damaged input must either
 * be mended in a defined way or refused with the font record unchanged. The last test loads the
 * font made by the build.
 */
#include "display/font.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class font_file_test : public ::testing::Test {
protected:
    // Paths written so far, for TearDown() to remove; its size also numbers the next file.
    std::vector<std::string> files;

    // Writes content to a temp file unique to this process and test; name_end is appended.
    std::string write(const std::string& content, const std::string& name_end = ".bdf") {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The running number keeps several files of one test apart, and name_end matters because
        // the loader looks at the name for binary fonts.
        std::string path = ::testing::TempDir() + "jor_font_" + std::to_string(getpid()) + "_" +
                           info->name() + "_" + std::to_string(files.size()) + name_end;
        FILE* f = fopen(path.c_str(), "wb");
        // Written by length in binary mode, so the zero bytes of binary fonts and the line ends
        // arrive unchanged.
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
        files.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::string& f : files) remove(f.c_str());
    }
};

// A BDF header with the given bounding box height and descent and a CHARS count.
std::string bdf_head(int h, int yoff, int chars) {
    return "STARTFONT 2.1\nFONT test\nSIZE 10 72 72\nFONTBOUNDINGBOX 8 " + std::to_string(h) + " 0 " +
           std::to_string(yoff) + "\nCHARS " + std::to_string(chars) + "\n";
}

// bbx holds width, height, x offset and y offset. rows must end with a line break of its own,
// since ENDCHAR follows directly, and an empty dwidth leaves the DWIDTH line out.
std::string bdf_char(int code, const std::string& bbx, const std::string& dwidth, const std::string& rows) {
    std::string s = "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) + "\n";
    if (!dwidth.empty()) s += "DWIDTH " + dwidth + " 0\n";
    s += "BBX " + bbx + "\nBITMAP\n" + rows + "ENDCHAR\n";
    return s;
}

// Reads the slot without asking has_glyph(), so code must be below num_chars. f.glyph() differs:
// it returns slot 0 for a code without a glyph.
const uint8* glyph(const font_t& f, int code) {
    return &f.char_data[(size_t)code * FONT_GLYPH_BYTES];
}

TEST_F(font_file_test, bdf_glyphs_land_on_their_rows_with_metrics) {
    // height 10, descent -2: a 3-row glyph with y offset 0 sits on rows 5 to 7
    const std::string text = bdf_head(10, -2, 3) + bdf_char('A', "3 3 0 0", "5", "40\nA0\nE0\n") +
                             bdf_char('W', "10 2 0 1", "11", "FFC0\n8040\n") + "ENDFONT\n";
    font_t f;
    ASSERT_TRUE(load_font(&f, write(text).c_str()));
    EXPECT_EQ(f.height, 10);
    EXPECT_EQ(f.descent, -2);
    // The table ends after the highest code stored.
    EXPECT_EQ(f.num_chars, 'W' + 1);
    EXPECT_STREQ(f.fname, "");

    // The first row is height + descent - glyph height - y offset: 10 - 2 - 3 - 0 = 5 for A, and
    // 10 - 2 - 2 - 1 = 5 for W.
    const uint8* a = glyph(f, 'A');
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(a[5], 0x40);
    EXPECT_EQ(a[6], 0xA0);
    EXPECT_EQ(a[7], 0xE0);
    EXPECT_EQ(a[FONT_GLYPH_TOP], 5);
    EXPECT_EQ(a[FONT_GLYPH_WIDTH], 3);
    EXPECT_EQ(f.screen_width['A'], 5);

    // wider than 8: the second column holds pixels 8 and 9; y offset 1 lifts it by one row
    const uint8* w = glyph(f, 'W');
    EXPECT_EQ(w[5], 0xFF);
    EXPECT_EQ(w[FONT_GLYPH_SECOND_COLUMN + 5], 0xC0);
    EXPECT_EQ(w[6], 0x80);
    EXPECT_EQ(w[FONT_GLYPH_SECOND_COLUMN + 6], 0x40);
    EXPECT_EQ(w[FONT_GLYPH_WIDTH], 10);

    // space gets half the height, codes without a glyph are marked
    EXPECT_EQ(f.screen_width[32], 5);
    EXPECT_FALSE(f.has_glyph('B'));
    EXPECT_TRUE(f.has_glyph('A'));
    EXPECT_FALSE(f.has_glyph(5000));
    // A code without a glyph takes the advance and bitmap of the box in slot 0, so unknown text
    // still takes up space on the screen.
    EXPECT_EQ(f.advance('B'), 8);
    EXPECT_EQ(f.glyph('B'), glyph(f, 0));

    // glyph 0 is the missing-character box
    const uint8* box = glyph(f, 0);
    // 0x7E sets pixels 1 to 6 and 0x42 just pixels 1 and 6, which draws a frame from row 1 to row
    // 8. The width is counted from column 0 and so is 7.
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0x7E);
    for (int row = 2; row <= 7; row++) EXPECT_EQ(box[row], 0x42) << row;
    EXPECT_EQ(box[8], 0x7E);
    EXPECT_EQ(box[9], 0);
    EXPECT_EQ(box[FONT_GLYPH_TOP], 1);
    EXPECT_EQ(box[FONT_GLYPH_WIDTH], 7);
    EXPECT_EQ(f.screen_width[0], 8);
}

TEST_F(font_file_test, bdf_with_many_chars_gets_the_large_table) {
    // The CHARS count of 300 selects the large table, although just two characters follow. Code
    // 70000 is not stored, and both vectors are cut to the highest stored code plus one, 1001
    // entries.
    const std::string text = bdf_head(12, -2, 300) + bdf_char(1000, "2 1 0 0", "3", "C0\n") +
                             bdf_char(70000, "2 1 0 0", "3", "C0\n") + "ENDFONT\n";
    font_t f;
    ASSERT_TRUE(load_font(&f, write(text).c_str()));
    EXPECT_EQ(f.num_chars, 1001);
    EXPECT_TRUE(f.has_glyph(1000));
    EXPECT_EQ(f.screen_width.size(), 1001u);
    EXPECT_EQ(f.char_data.size(), 1001u * FONT_GLYPH_BYTES);
}

TEST_F(font_file_test, bdf_small_table_refuses_codes_above_255) {
    // 300 does not fit a 256-entry table: it goes to slot 0, which the box replaces
    const std::string text = bdf_head(12, -2, 2) + bdf_char('a', "2 1 0 0", "3", "C0\n") +
                             bdf_char(300, "2 1 0 0", "9", "C0\n") + "ENDFONT\n";
    font_t f;
    ASSERT_TRUE(load_font(&f, write(text).c_str()));
    EXPECT_EQ(f.num_chars, 'a' + 1);
    // 8 is the box's advance and not the 9 given for code 300, so the box is put in after the
    // characters are read.
    EXPECT_EQ(f.screen_width[0], 8);
}

TEST_F(font_file_test, bdf_empty_glyph_keeps_its_advance) {
    const std::string text = bdf_head(12, -2, 1) + bdf_char('x', "4 2 0 0", "6", "00\n00\n");
    font_t f;
    ASSERT_TRUE(load_font(&f, write(text).c_str()));
    // Bitmap rows are numbered 0 to 22, so 23 as the first used row means that no pixel is set.
    // The advance of 6 stays, which lets a blank character act as a space.
    EXPECT_EQ(glyph(f, 'x')[FONT_GLYPH_TOP], 23);
    EXPECT_EQ(glyph(f, 'x')[FONT_GLYPH_WIDTH], 0);
    EXPECT_EQ(f.screen_width['x'], 6);
}

TEST_F(font_file_test, bdf_cuts_glyphs_at_the_last_row) {
    // 40 rows declared in a 30-row font: rows from 23 on are not stored, lines are consumed
    std::string rows;
    for (int i = 0; i < 40; i++) rows += "80\n";
    const std::string text =
        bdf_head(30, -10, 2) + bdf_char('l', "1 40 0 -20", "2", rows) + bdf_char('m', "1 1 0 0", "3", "80\n");
    font_t f;
    ASSERT_TRUE(load_font(&f, write(text).c_str()));
    // first row = 30 - 10 - 40 + 20 = 0
    for (int row = 0; row < 23; row++) EXPECT_EQ(glyph(f, 'l')[row], 0x80) << row;
    // The rows past the end must not spill into the second column. That m is found below shows
    // that the 17 unused lines were read past.
    EXPECT_EQ(glyph(f, 'l')[FONT_GLYPH_SECOND_COLUMN], 0);
    EXPECT_TRUE(f.has_glyph('m'));
    EXPECT_EQ(f.height, 30);
}

struct bdf_mend_case {
    const char* name;
    // May hold two characters, with the check on the second one, to show that reading recovers
    // after a damaged first.
    std::string chars;
    int code;
    int advance;    // expected advance, -1 = code must be missing
    int width;      // expected glyph width
    int row;        // a row to check
    uint8 row_bits; // its first column
};

TEST_F(font_file_test, bdf_malformed_characters_are_clipped) {
    // With height 12 and descent -2, a one-row glyph at y offset 0 lies on row 12 - 2 - 1 = 9, the
    // row checked in nearly all cases. An x offset of 2 moves 0xE0 right to 0x38. The two-row
    // glyph with bad digits starts at row 8, left empty, and its C0 follows on row 9. An offset of
    // 20 would start at 12 - 2 - 2 - 20 = -12, above the top, and one of -50 at row 58, below the
    // bottom.
    const bdf_mend_case cases[] = {
        {"no DWIDTH takes width + 1", bdf_char('a', "3 1 0 0", "", "E0\n"), 'a', 4, 3, 9, 0xE0},
        {"huge DWIDTH is cut to 254", bdf_char('a', "3 1 0 0", "300", "E0\n"), 'a', 254, 3, 9, 0xE0},
        {"negative DWIDTH is 0", bdf_char('a', "3 1 0 0", "-5", "E0\n"), 'a', 0, 3, 9, 0xE0},
        {"too wide bitmap is cut to 16", bdf_char('a', "40 1 0 0", "9", "FFFF\n"), 'a', 9, 16, 9, 0xFF},
        {"negative x offset draws at the origin", bdf_char('a', "3 1 -1 0", "3", "E0\n"), 'a', 3, 3, 9, 0xE0},
        {"x offset shifts right", bdf_char('a', "3 1 2 0", "5", "E0\n"), 'a', 5, 3, 9, 0x38},
        {"huge x offset leaves the glyph empty", bdf_char('a', "3 1 99999 0", "5", "E0\n"), 'a', 5, 0, 9, 0},
        {"extra bitmap lines are skipped",
         bdf_char('a', "3 1 0 0", "4", "E0\nFF\nFF\n") + bdf_char('b', "3 1 0 0", "4", "80\n"), 'b', 4, 3, 9,
         0x80},
        {"short bitmap ends at ENDCHAR",
         bdf_char('a', "3 5 0 0", "4", "E0\n") + bdf_char('b', "3 1 0 0", "4", "80\n"), 'b', 4, 3, 9, 0x80},
        {"bad hex digits are empty rows", bdf_char('a', "3 2 0 0", "4", "zz\nC0\n"), 'a', 4, 3, 9, 0xC0},
        {"glyph above the top is dropped", bdf_char('a', "3 2 0 20", "4", "E0\nE0\n"), 'a', 4, 0, 0, 0},
        {"glyph below the bottom is dropped", bdf_char('a', "3 2 0 -50", "4", "E0\nE0\n"), 'a', 4, 0, 9, 0},
        {"negative BBX height reads nothing", bdf_char('a', "3 -5 0 0", "4", "E0\n"), 'a', 4, 0, 9, 0},
        {"ENCODING 0 goes to the box slot", bdf_char(0, "3 1 0 0", "4", "E0\n"), 'a', -1, 0, 0, 0},
        {"negative ENCODING goes to the box slot", bdf_char(-1, "3 1 0 0", "4", "E0\n"), 'a', -1, 0, 0, 0},
    };
    for (const bdf_mend_case& c : cases) {
        SCOPED_TRACE(c.name);
        font_t f;
        ASSERT_TRUE(load_font(&f, write(bdf_head(12, -2, 2) + c.chars + "ENDFONT\n").c_str()));
        // Stops before reading the slot: the table ends after the highest stored code, so it need
        // not reach the code asked for.
        if (c.advance < 0) {
            EXPECT_FALSE(f.has_glyph(c.code));
            continue;
        }
        ASSERT_TRUE(f.has_glyph(c.code));
        EXPECT_EQ(f.screen_width[c.code], c.advance);
        EXPECT_EQ(glyph(f, c.code)[FONT_GLYPH_WIDTH], c.width);
        EXPECT_EQ(glyph(f, c.code)[c.row], c.row_bits);
    }
}

TEST_F(font_file_test, bdf_truncated_and_broken_files) {
    const std::string good = bdf_head(12, -2, 2) + bdf_char('a', "3 2 0 0", "4", "E0\nE0\n");
    // every prefix of a good file loads or is refused without harm
    for (size_t n = 1; n < good.size(); n++) {
        font_t f;
        load_font(&f, write(good.substr(0, n)).c_str());
    }
    struct refused_case {
        const char* name;
        std::string text;
    };
    // Height and descent size the glyph rows, so values out of range refuse the whole font, unlike
    // a damaged character, which is mended. The last height has 20 digits and does not fit 64 bits
    // either.
    const refused_case refused[] = {
        {"no CHARS line",
         "STARTFONT 2.1\nFONTBOUNDINGBOX 8 12 0 -2\n" + bdf_char('a', "3 1 0 0", "4", "E0\n")},
        {"huge height", bdf_head(100000, -2, 2)},
        {"zero height", bdf_head(0, 0, 2)},
        {"huge descent", bdf_head(12, -99999999, 2)},
        {"height past the int range", "FONTBOUNDINGBOX 8 99999999999999999999 0 0\nCHARS 1\n"},
    };
    for (const refused_case& c : refused) {
        SCOPED_TRACE(c.name);
        font_t f;
        EXPECT_FALSE(load_font(&f, write(c.text).c_str()));
    }
}

TEST_F(font_file_test, bdf_keywords_need_a_separator_and_long_lines_stay_one_line) {
    // CHARSET_REGISTRY is not CHARS; a long comment line ending in a keyword is not a keyword line
    const std::string text = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 12 0 -2\nCHARSET_REGISTRY \"x\"\nCOMMENT " +
                             std::string(300, 'x') + "CHARS 1\n";
    font_t f;
    EXPECT_FALSE(load_font(&f, write(text).c_str()));
}

TEST_F(font_file_test, failed_load_leaves_the_record_alone) {
    font_t f;
    ASSERT_TRUE(load_font(&f, write(bdf_head(12, -2, 1) + bdf_char('a', "3 1 0 0", "4", "E0\n")).c_str()));
    // The three failures come from a bad header, a file that does not exist and an empty file. The
    // values of the first load must survive each of them, so a loader may fill the record only
    // once the file has proved good.
    EXPECT_FALSE(load_font(&f, write(bdf_head(0, 0, 1)).c_str()));
    EXPECT_FALSE(load_font(&f, (::testing::TempDir() + "jor_font_missing_file.bdf").c_str()));
    EXPECT_FALSE(load_font(&f, write("").c_str()));
    EXPECT_EQ(f.num_chars, 'a' + 1);
    EXPECT_EQ(f.height, 12);
}

TEST_F(font_file_test, hex_font_whatever_its_name) {
    // code 0041: 7 rows; lower-case digits are accepted too; other lines are skipped
    const std::string text = "0041:1824427E424242\n0042:fe8282fc8282fc\n0100:FFFFFFFFFFFFFF\n0043:zz\n";
    font_t f;
    ASSERT_TRUE(load_font(&f, write(text, ".fnt").c_str()));
    EXPECT_EQ(f.num_chars, 256);
    EXPECT_EQ(f.height, 7);
    EXPECT_EQ(f.descent, -1);
    const uint8 a_rows[7] = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42};
    for (int row = 0; row < 7; row++) EXPECT_EQ(glyph(f, 'A')[row], a_rows[row]);
    EXPECT_EQ(glyph(f, 'A')[7], 0);
    EXPECT_EQ(glyph(f, 'B')[0], 0xFE);
    EXPECT_EQ(glyph(f, 'C')[0], 0);
    // The metrics are the same for codes the file does not list, and slot 0 gets no box metrics
    // here.
    for (int c = 0; c < 256; c++) {
        ASSERT_EQ(f.screen_width[c], 4);
        ASSERT_EQ(glyph(f, c)[FONT_GLYPH_TOP], 0);
        ASSERT_EQ(glyph(f, c)[FONT_GLYPH_WIDTH], 3);
    }
}

// An old binary font: widths, advances and 10 rows for each of the 256 codes.
std::string fnt_file(size_t size) {
    // 3072 bytes are 256 widths, 256 advances and 256 * 10 bitmap rows. Row 2 of A is at 512 + 10
    // * 65 + 2 = 1164.
    std::string s(3072, '\0');
    s[65] = 5;       // width of 'A'
    s[256 + 65] = 6; // advance of 'A'
    s[256 + 66] = 0; // 'B': no glyph
    s[256 + 32] = 9; // space: overridden to 4
    s[32] = 7;       // space glyph width: overridden to 0
    s[90] = 40;      // width of 'Z': cut to 16
    s[256 + 90] = 3;
    s[512 + 10 * 65 + 2] = (char)0xF8; // row 2 of 'A'
    s[512 + 10 * 65 + 9] = (char)0x88;
    // Cut after filling, so a size of 3071 drops the last row of code 255 and leaves the rest
    // intact.
    s.resize(size);
    return s;
}

TEST_F(font_file_test, fnt_font_reads_its_tables) {
    font_t f;
    ASSERT_TRUE(load_font(&f, write(fnt_file(3072), ".fnt").c_str()));
    EXPECT_EQ(f.num_chars, 256);
    EXPECT_EQ(f.height, 11);
    EXPECT_EQ(f.descent, -2);
    EXPECT_EQ(glyph(f, 'A')[2], 0xF8);
    EXPECT_EQ(glyph(f, 'A')[9], 0x88);
    EXPECT_EQ(glyph(f, 'A')[FONT_GLYPH_TOP], 2);
    EXPECT_EQ(glyph(f, 'A')[FONT_GLYPH_WIDTH], 5);
    EXPECT_EQ(f.screen_width['A'], 6);
    // An advance of 0 marks a code as having no glyph. Its first used row is 10, one past the last
    // of the 10 rows, because no bit is set.
    EXPECT_FALSE(f.has_glyph('B'));
    EXPECT_EQ(glyph(f, 'B')[FONT_GLYPH_TOP], 10);
    EXPECT_EQ(f.screen_width[32], 4);
    EXPECT_EQ(glyph(f, 32)[FONT_GLYPH_WIDTH], 0);
    EXPECT_EQ(glyph(f, 'Z')[FONT_GLYPH_WIDTH], 16);
}

TEST_F(font_file_test, fnt_font_of_wrong_size_is_refused) {
    font_t f;
    // One byte short is enough: the format has no header, so the exact size is what identifies it.
    EXPECT_FALSE(load_font(&f, write(fnt_file(3071), ".fnt").c_str()));
    // without the .fnt name a binary file is taken for BDF, which it is not
    EXPECT_FALSE(load_font(&f, write(fnt_file(3072), ".bin").c_str()));
}

// Reads the font from the build directory, so the build has to produce it before this test runs.
// No temp file is written, and the fixture is not needed.
TEST(build_font, loads_with_ascii_and_latin_letters) {
    font_t f;
    ASSERT_TRUE(load_font(&f, JOR_BUILD_DIR "/font/prop.fnt"));
    EXPECT_GT(f.height, 8);
    EXPECT_LE(f.height, FONT_GLYPH_ROWS);
    for (int c = 33; c < 127; c++) {
        ASSERT_TRUE(f.has_glyph(c)) << c;
        // A first used row of FONT_GLYPH_ROWS would mean a blank bitmap. The space is blank by
        // nature, so it is checked apart from this loop, for its presence alone.
        EXPECT_LT(f.glyph(c)[FONT_GLYPH_TOP], FONT_GLYPH_ROWS) << "empty glyph " << c;
        EXPECT_GT(f.advance(c), 0) << c;
    }
    EXPECT_TRUE(f.has_glyph(' '));
    // common Latin letters: é ü ß ñ Å ø Ł œ Š
    for (int c : {0xE9, 0xFC, 0xDF, 0xF1, 0xC5, 0xF8, 0x141, 0x153, 0x160}) {
        ASSERT_TRUE(f.has_glyph(c)) << c;
        EXPECT_LT(f.glyph(c)[FONT_GLYPH_TOP], FONT_GLYPH_ROWS) << "empty glyph " << c;
    }
}

} // namespace
