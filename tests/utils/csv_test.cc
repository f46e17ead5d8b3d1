/*
 * Checks CSV_t as a writer, as a reader and as a parser of whole texts. The static encode and
 * decode handle one field each, and the object adds separators, a line count and a read position.
 * Decode results above zero count the characters used up, while line end, end of data and
 * malformed input have codes of their own. Reading stops at a line end until next_line is called,
 * so a caller loops over fields inside a loop over lines.
 */
#include "utils/csv.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(csv, writes_fields_with_quoting) {
    CSV_t csv;
    csv.add_field("a");
    csv.add_field("b,c");
    csv.add_field("say \"hi\"");
    csv.add_field(" x");
    csv.add_field(5);
    // Commas, quotes and outer spaces cause quoting, and a quote inside is doubled. The number is
    // written bare.
    EXPECT_STREQ(csv.get_str(), "a,\"b,c\",\"say \"\"hi\"\"\",\" x\",5");
    csv.new_line();
    csv.add_field("a");
    csv.add_field("");
    csv.add_field("b");
    EXPECT_STREQ(csv.get_str(), "a,\"b,c\",\"say \"\"hi\"\"\",\" x\",5\na,,b");
    // The line being written counts too, although no line break follows it.
    EXPECT_EQ(csv.get_lines(), 2);

    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"x ", "\"x \""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
        {"\"", "\"\"\"\""},
        {"-12", "-12"},
        {"in ner", "in ner"},
    };
    for (const auto& c : cases) {
        cbuffer_t out;
        // The result is the length of the encoded text, including added quotes: "x " has two
        // characters and gives 4.
        EXPECT_EQ(CSV_t::encode(c.text, out), (int)strlen(c.encoded)) << c.text;
        EXPECT_STREQ(out.get_str(), c.encoded);
    }
}

TEST(csv, decodes_fields_and_result_codes) {
    // The count includes quotes and a following comma, but not a line end: "a,b" gives 2 for the a
    // and its comma, "ab\ncd" gives 2 for the letters alone.
    const struct {
        const char* text;
        int result;
        const char* value;
    } cases[] = {
        {"", CSV_t::END_OF_DATA, ""},
        {"\nx", CSV_t::END_OF_LINE, ""},
        {"\rx", CSV_t::END_OF_LINE, ""},
        {"a,b", 2, "a"},
        {"abc", 3, "abc"},
        {"ab\ncd", 2, "ab"},
        {"a\rb,", 4, "a\rb"}, // a carriage return does not end an unquoted field
        {",x", 1, ""},
        {"\"b,c\"", 5, "b,c"},
        {"\"b,c\",d", 6, "b,c"},
        {"\"a\"\"b\"\n", 6, "a\"b"},
        {"\"a\"\r", 3, "a"},
        {"\"\"", 2, ""},
        {"\"abc\"x", CSV_t::MALFORMED, nullptr},
        {"\"abc", CSV_t::MALFORMED, nullptr}, // unterminated
        {"\"", CSV_t::MALFORMED, nullptr},
    };
    for (const auto& c : cases) {
        cbuffer_t out;
        EXPECT_EQ(CSV_t::decode(c.text, out), c.result) << c.text;
        if (c.value) {
            EXPECT_STREQ(out.get_str(), c.value) << c.text;
        }
    }
}

TEST(csv, reads_fields_line_by_line) {
    CSV_t csv("a,\"b,c\"");
    cbuffer_t f;
    EXPECT_EQ(csv.get_next_field(f), 2);
    EXPECT_STREQ(f.get_str(), "a");
    f.clear();
    EXPECT_EQ(csv.get_next_field(f), 5);
    EXPECT_STREQ(f.get_str(), "b,c");
    EXPECT_EQ(csv.get_next_field(f), CSV_t::END_OF_DATA);

    CSV_t lines("x,y\nz\n");
    f.clear();
    EXPECT_EQ(lines.get_next_field(f), 2);
    EXPECT_EQ(lines.get_next_field(f), 1);
    // The second field ended before the line break, which only next_line passes.
    EXPECT_EQ(lines.get_next_field(f), CSV_t::END_OF_LINE);
    EXPECT_EQ(lines.get_next_field(f), CSV_t::END_OF_LINE); // stays until next_line
    EXPECT_TRUE(lines.next_line());
    f.clear();
    EXPECT_EQ(lines.get_next_field(f), 1);
    EXPECT_STREQ(f.get_str(), "z");
    // The final line break opens an empty third line, so this call still succeeds and the next one
    // fails.
    EXPECT_TRUE(lines.next_line());
    EXPECT_FALSE(lines.next_line());
    lines.reset();
    EXPECT_TRUE(lines.next_line()); // skips the unread fields of the first line
    f.clear();
    EXPECT_EQ(lines.get_next_field(f), 1);
    EXPECT_STREQ(f.get_str(), "z");
}

TEST(csv, parsing_rebuilds_normal_form) {
    const struct {
        const char* text;
        const char* normal;
        int lines;
    } cases[] = {
        {"\"a\"\r\nb", "a\n\nb", 3}, // quoted: CR and LF each end a line
        {"a\r\nb", "\"a\r\"\nb", 2}, // unquoted: the CR belongs to the value
        {"\" a\",\"b\"", "\" a\",b", 1},
        {"a,\"bad\"x,c", "a", 1}, // stops at the malformed field
        {"a,,b,", "a,,b", 1},
    };
    // Parsing reads the fields and writes them again, so needless quotes vanish. A trailing comma
    // adds no empty field: "a,,b," becomes "a,,b".
    for (const auto& c : cases) {
        CSV_t csv(c.text);
        EXPECT_STREQ(csv.get_str(), c.normal) << c.text;
        EXPECT_EQ(csv.get_lines(), c.lines) << c.text;
    }
    // The first field of an unquoted CR line reads back with the CR.
    CSV_t cr("a\r\nb");
    cbuffer_t f;
    // The carriage return survives because the rebuilt text holds this field in quotes.
    EXPECT_GT(cr.get_next_field(f), 0);
    EXPECT_STREQ(f.get_str(), "a\r");
}

TEST(csv, write_position_follows_when_reading_caught_up) {
    CSV_t csv;
    csv.add_field("one");
    cbuffer_t f;
    // This read uses up all the text written so far.
    EXPECT_EQ(csv.get_next_field(f), 3);
    // Were the position left before the comma, the next read would return an empty field with
    // result 1 instead of "two".
    csv.add_field("two"); // the read position moves past the new comma
    f.clear();
    EXPECT_EQ(csv.get_next_field(f), 3);
    EXPECT_STREQ(f.get_str(), "two");
}

} // namespace
