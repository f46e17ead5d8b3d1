/*
 * Compares formatted money and numbers, folded lines, trimmed texts, prefix tests and path checks
 * with fixed expected results. The separators, the group size and the unit for large amounts are
 * global settings that the formatting functions read, so the fixture puts them back after each
 * test. Small helpers format into a local buffer and return a std::string, which lets several
 * results be compared without sharing memory.
 */
#include "utils/jorstring.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sets the separators for one test and puts the initial ones back afterwards.
class jorstring_test : public ::testing::Test {
protected:
    void TearDown() override {
        set_thousand_sep(',');
        set_fraction_sep('.');
        set_thousand_sep_exponent(3);
        // No amount in these tests comes near 1e99, so nothing is abbreviated until a test lowers
        // the limit.
        set_large_amout("M", 1e99);
    }
};

std::string money(double v, bool decimals = true) {
    char out[512];
    money_to_string(out, v, decimals);
    return out;
}

std::string number(double v, int decimals) {
    char out[512];
    number_to_string(out, v, decimals);
    return out;
}

std::string fit(double v, int decimals, int max_length) {
    char out[512];
    number_to_string_fit(out, v, decimals, max_length);
    return out;
}

TEST_F(jorstring_test, money_texts) {
    EXPECT_EQ(money(1234567.891), "1,234,567.89$");
    // Without decimals the fraction is cut off, not rounded: .891 would otherwise turn the last
    // digit into 8.
    EXPECT_EQ(money(1234567.891, false), "1,234,567$");
    EXPECT_EQ(money(-5), "-5.00$");
    EXPECT_EQ(money(0), "0.00$");
    EXPECT_EQ(money(-123456), "-123,456.00$");
    set_large_amout("M", 1e6);
    // With the unit at 1e6 this is 2500 units. The 900 million below stay written out, so reaching
    // 1e6 is not enough for money to be abbreviated.
    EXPECT_EQ(money(2500000000.0), "2,500M$");
    EXPECT_EQ(money(900000000.0), "900,000,000.00$");
    EXPECT_STREQ(get_large_money_string(), "M");
}

TEST_F(jorstring_test, number_texts_and_grouping) {
    struct number_case {
        double value;
        int decimals;
        const char* expected;
    };
    // Numbers are rounded, unlike money without decimals: 1234567.5 becomes 1,234,568. The pair
    // 999 and 1000 marks where the first separator appears, and -1 decimals print none, just like
    // 0.
    const number_case cases[] = {
        {123456, 0, "123,456"}, {123456, 2, "123,456.00"}, {999, 0, "999"},    {1000, 0, "1,000"},
        {-1000, -1, "-1,000"},  {-12.5, 1, "-12.5"},       {0.25, 3, "0.250"}, {1234567.5, 0, "1,234,568"},
    };
    for (const number_case& c : cases) EXPECT_EQ(number(c.value, c.decimals), c.expected) << c.value;

    set_thousand_sep('.');
    set_fraction_sep(',');
    EXPECT_EQ(number(1234567.25, 2), "1.234.567,25");
    EXPECT_EQ(get_fraction_sep(), ',');
    set_thousand_sep(',');
    set_fraction_sep('.');

    set_thousand_sep_exponent(4);
    EXPECT_EQ(number(12345678, 0), "1234,5678");
    EXPECT_EQ(number(123456789, 0), "1,2345,6789");
    // Zero and negative group sizes lead to groups of three. With a real size of 2, the 1234 below
    // would read 12,34.
    set_thousand_sep_exponent(0);
    EXPECT_EQ(number(12345678, 0), "12,345,678");
    set_thousand_sep_exponent(-2);
    EXPECT_EQ(number(1234, 0), "1,234");
}

TEST_F(jorstring_test, number_fit_drops_decimals_then_abbreviates) {
    EXPECT_EQ(fit(1234567, 2, 12), "1,234,567.00");
    EXPECT_EQ(fit(1234567, 2, 9), "1,234,567");
    set_large_amout("M", 1e6);
    // The text 1,234,567 has 9 characters and no longer fits into 8, so the value is divided by
    // 1e6 and gets the unit.
    EXPECT_EQ(fit(1234567, 2, 8), "1.23M");
    // The room decides about the decimals of an abbreviated number: 1.23M needs 5 characters, so a
    // length of 4 leaves 1M, although both calls ask for 0 decimals.
    EXPECT_EQ(fit(1234567, 0, 4), "1M");
    EXPECT_EQ(fit(1234567, 0, 5), "1.23M");
}

TEST_F(jorstring_test, single_line_strings) {
    struct single_line_case {
        const char* text;
        int lines;
        const char* expected;
    };
    const std::string long_text(100, 'w');
    // Runs of blanks and line breaks become one space, and none stays at either end. A line count
    // of 0 or less gives an empty text. An expected nullptr marks the long text, which is compared
    // with 62 letters instead.
    const single_line_case cases[] = {
        {"  Hello\n\nWorld  ", 5, "Hello World"},
        {"  Hello\n\nWorld  ", 1, "Hello"},
        {"\n\nHello\nWorld", 1, "Hello"}, // leading line breaks use up no line
        {"one  two\nthree\nfour", 2, "one two three"},
        {"tab\there\t\t\x01x", 3, "tab here x"}, // control characters fold like blanks
        {"   \n  ", 3, ""},
        {"text", 0, ""},
        {"text", -1, ""},
        {"", 2, ""},
        {long_text.c_str(), 1, nullptr},
    };
    for (const single_line_case& c : cases) {
        const char* result = make_single_line_string(c.text, c.lines);
        if (c.expected) {
            EXPECT_STREQ(result, c.expected) << c.text;
        } else {
            EXPECT_EQ(std::string(result), std::string(62, 'w'));
        }
    }
    // The limit never cuts a UTF-8 character in two.
    const std::string umlauts = std::string(61, 'a') + "\xC3\xA4\xC3\xA4";
    // The 61 letters and the first two-byte character make 63 bytes, one more than the limit of
    // 62, so the whole character is dropped.
    EXPECT_EQ(std::string(make_single_line_string(umlauts.c_str(), 1)), std::string(61, 'a'));
    // Here 60 letters and three bytes make 63 again and the character goes. In the next case 60
    // and two fill the 62 bytes exactly and stay.
    const std::string euro = std::string(60, 'a') + "\xE2\x82\xAC";
    EXPECT_EQ(std::string(make_single_line_string(euro.c_str(), 1)), std::string(60, 'a'));
    const std::string fits = std::string(60, 'a') + "\xC3\xA4";
    EXPECT_EQ(std::string(make_single_line_string(fits.c_str(), 1)), fits);
    // A text of blanks and tabs up to the limit ends in no trailing space.
    std::string spaced;
    for (int i = 0; i < 40; i++) spaced += "a\t";
    const char* result = make_single_line_string(spaced.c_str(), 1);
    // Each pair folds to a letter and a space, so the 62nd byte would be a space. It is dropped,
    // which leaves 61 bytes ending in a letter.
    EXPECT_EQ(strlen(result), 61u);
    EXPECT_NE(result[60], ' ');
}

TEST_F(jorstring_test, small_text_helpers) {
    char dest[4];
    // The size includes the closing zero, so four bytes hold three letters.
    tstrncpy(dest, "abcdef", sizeof(dest));
    EXPECT_STREQ(dest, "abc");
    tstrncpy(dest, "ab", sizeof(dest));
    EXPECT_STREQ(dest, "ab");
    tstrncpy(dest, "zz", 0); // nothing to write into
    EXPECT_STREQ(dest, "ab");

    char text[] = "  line \t\r\n";
    EXPECT_STREQ(rtrim(text), "  line");
    char empty[] = " \t";
    EXPECT_STREQ(rtrim(empty), "");
    EXPECT_STREQ(ltrim("\t\n  x y "), "x y ");
    EXPECT_EQ(trim(" \t a b \t"), "a b");
    // Only blanks and tabs are removed by trim, while rtrim above also takes line breaks.
    EXPECT_EQ(trim(" a\n"), "a\n");
    EXPECT_EQ(trim(" \t "), "");

    EXPECT_STREQ(strstart("abcdef", "abc"), "def");
    // A full match returns the empty rest, not nullptr, so callers have to test the pointer to
    // learn whether the prefix was there.
    EXPECT_STREQ(strstart("abc", "abc"), "");
    EXPECT_EQ(strstart("ab", "abc"), nullptr);
    EXPECT_EQ(strstart("xbc", "abc"), nullptr);
    EXPECT_TRUE(strempty(nullptr));
    EXPECT_TRUE(strempty(""));
    EXPECT_FALSE(strempty(" "));
}

TEST_F(jorstring_test, safe_relative_paths_stay_inside_their_folder) {
    using namespace std::string_view_literals;
    // Two dots are refused only as a whole path component, so a..b and ..x/y pass.
    for (std::string_view ok : {""sv, "pak/"sv, "save/game.sve"sv, "a..b"sv, "..x/y"sv, "pak.old/"sv}) {
        EXPECT_TRUE(is_safe_relative_path(ok)) << ok;
    }
    // The sv suffix keeps the zero byte inside the text. Read as a C string, that entry would end
    // after pak/, which is accepted above.
    for (std::string_view bad :
         {"/etc/passwd"sv, ".."sv, "../x"sv, "a/../b"sv, "a/.."sv, "pak/\0x"sv, "/"sv}) {
        EXPECT_FALSE(is_safe_relative_path(bad)) << bad;
    }
}

} // namespace
