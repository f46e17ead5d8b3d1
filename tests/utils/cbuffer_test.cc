#include "utils/cbuffer.h"

#include <gtest/gtest.h>
#include <string>

#include "utils/jorstring.h"
#include "utils/log_capture.h"

namespace {

TEST(cbuffer_test, starts_empty_and_appends) {
    cbuffer_t b;
    EXPECT_EQ(b.len(), 0u);
    EXPECT_EQ(b.get_capacity(), 256u);
    EXPECT_STREQ(b.get_str(), "");
    b.append("abc");
    b.append("defgh", 2);
    b.append("xy", 10);
    EXPECT_STREQ(b, "abcdexy");
    EXPECT_EQ(b.len(), 7u);
    b.clear();
    EXPECT_STREQ(b.get_str(), "");
    EXPECT_EQ(b.get_capacity(), 256u);
    b.append(1234.5, 1);
    b.append(" ");
    b.append_money(-5);
    EXPECT_STREQ(b.get_str(), "1,234.5 -5.00$");
}

TEST(cbuffer_test, growth_doubles_or_grows_to_fit) {
    struct growth_case {
        size_t appended;
        unsigned int expected_capacity;
    };
    // 255 bytes still fit with the terminator; 256 need the first doubling; 512 are one
    // more than doubling gives, so the array grows to exactly 513.
    const growth_case cases[] = {{255, 256}, {256, 512}, {300, 512}, {511, 512}, {512, 513}, {1000, 1001}};
    for (const growth_case& c : cases) {
        cbuffer_t b;
        b.append(std::string(c.appended, 'a').c_str());
        EXPECT_EQ(b.len(), c.appended);
        EXPECT_EQ(b.get_capacity(), c.expected_capacity) << c.appended;
    }
    cbuffer_t b;
    b.extend(100);
    EXPECT_EQ(b.get_capacity(), 256u);
    b.extend(256);
    EXPECT_EQ(b.get_capacity(), 512u);
}

TEST(cbuffer_test, copies_are_independent) {
    cbuffer_t a;
    a.append(std::string(600, 'x').c_str());
    cbuffer_t b(a);
    EXPECT_EQ(b.get_capacity(), a.get_capacity());
    EXPECT_STREQ(b.get_str(), a.get_str());
    cbuffer_t c;
    c.append("old");
    c = a;
    EXPECT_STREQ(c.get_str(), a.get_str());
    a.clear();
    a.append("new");
    EXPECT_EQ(b.len(), 600u);
    EXPECT_EQ(c.len(), 600u);
    cbuffer_t& self = c;
    c = self;
    EXPECT_EQ(c.len(), 600u);
}

TEST(cbuffer_test, appending_own_text_survives_growth) {
    cbuffer_t b;
    b.append(std::string(200, 'q').c_str());
    b.append(b.get_str());
    EXPECT_EQ(b.len(), 400u);
    EXPECT_EQ(std::string(b.get_str()), std::string(400, 'q'));
}

TEST(cbuffer_test, printf_appends_and_grows) {
    cbuffer_t b;
    b.printf("%d-%s", 42, "x");
    b.printf("|%05.1f", 3.14159);
    EXPECT_STREQ(b.get_str(), "42-x|003.1");
    const std::string big(5000, 'z');
    b.printf("%s", big.c_str());
    EXPECT_EQ(b.len(), 10u + 5000u);
    EXPECT_EQ(std::string(b.get_str() + 10), big);
}

struct positional_case {
    const char* format;
    const char* expected;
};

TEST(cbuffer_test, positional_formats_reorder_and_repeat) {
    cbuffer_t b;
    b.printf("%2$s owes %1$d", 5, "Bob");
    EXPECT_STREQ(b.get_str(), "Bob owes 5");
    b.clear();
    b.printf("%1$s and %1$s", "x");
    EXPECT_STREQ(b.get_str(), "x and x");
    b.clear();
    // The first occurrence's spec prints the value for every use.
    b.printf("[%1$5d] [%1$d] %2$.2f%%", 7, 2.5);
    EXPECT_STREQ(b.get_str(), "[    7] [    7] 2.50%");
    b.clear();
    b.printf("%3$s%2$s%1$s%9$s%8$s%7$s%6$s%5$s%4$s", "1", "2", "3", "4", "5", "6", "7", "8", "9");
    EXPECT_STREQ(b.get_str(), "321987654");
    // An escaped percent sign starts no placeholder: "%%1$s" is text.
    b.clear();
    b.printf("100%%1$s %1$d", 3);
    EXPECT_STREQ(b.get_str(), "100%1$s 3");
    b.clear();
    b.printf("%s 100%%1$s", "plain");
    EXPECT_STREQ(b.get_str(), "plain 100%1$s");
}

TEST(cbuffer_test, positional_result_grows_buffer) {
    cbuffer_t b;
    b.append(std::string(250, '.').c_str());
    const std::string arg(300, 'a');
    // Four uses of one argument exceed the first size estimate; the buffer must still fit.
    b.printf("%1$s%1$s%1$s%1$s", arg.c_str());
    EXPECT_EQ(b.len(), 250u + 1200u);
    EXPECT_EQ(std::string(b.get_str() + 250), arg + arg + arg + arg);
}

TEST(cbuffer_test, positional_overlong_print_appends_nothing) {
    cbuffer_t b;
    b.append("keep");
    const std::string huge(16000, 'h');
    b.printf("%1$s!", huge.c_str());
    EXPECT_STREQ(b.get_str(), "keep");
}

TEST(cbuffer_test, positional_formats_outside_the_rules_append_nothing) {
    log_capture_t capture;
    const std::string long_spec = "%1$" + std::string(300, '0') + "d";
    const char* formats[] = {
        "%1$s %3$s",     // position 3 is never collected (2 is missing)
        "%1$s %10$s",    // more than nine positions
        "%1$s %x",       // a non-positional conversion
        "%1$*d",         // width from an argument
        "%1$n",          // writes through an argument
        "%1$",           // no conversion at all
        "%1$123456789s", // a text of gigabytes
        long_spec.c_str(),
    };
    for (const char* format : formats) {
        cbuffer_t b;
        b.append("keep");
        b.printf(format, "a", "b", "c");
        EXPECT_STREQ(b.get_str(), "keep") << format;
    }
    EXPECT_NE(capture.text().find("Warning: cbuffer_t::vprintf:\tPositional format '%1$s %3$s' not used"),
              std::string::npos);
}

struct format_check_case {
    const char* master;
    const char* translated;
    bool ok;
    const char* warning; // a part of the logged line, or null for no warning
};

TEST(cbuffer_test, check_format_strings_cases) {
    const format_check_case cases[] = {
        {"%d trains", "%s Züge", false,
         "Warning: cbuffer_t::check_format_strings:\tParameter 1 in translation string '%s Züge' of '%d "
         "trains' has to be of type '%i' instead of '%s', Typemasks: Master = i vs Translated = s\n"},
        {"%s and %d", "%2$d und %1$s", true, nullptr},
        {"%s and %d", "%1$d und %2$s", false, "Parameter 1 in translation string"},
        {"100 percent", "100%%", true, nullptr},
        {"%d", "%d %s", false,
         "Warning: cbuffer_t::check_format_strings:\tTranslation string '%d %s' has more parameters than "
         "master string '%d'\n"},
        {"%1$s %3$s", "x", false,
         "Warning: cbuffer_t::check_format_strings:\tBroken master string '%1$s %3$s': Positional parameter "
         "1 "
         "not specified.\n"},
        {"%s %1$d", "x", false,
         "Broken master string '%s %1$d': Either all or no parameters have to be positional.\n"},
        {"%1$d %d", "x", false, "Either all or no parameters have to be positional."},
        {"%s", "%1$s %1$s", false, "Broken translation string '%1$s %1$s': Positional parameter 1 not"},
        {"%d of %s", "%d", true, nullptr},            // fewer parameters are fine
        {"no parameters", "%d %s %f", true, nullptr}, // a master without any accepts all
        {"%s", "no parameters", true, nullptr},
        {"%5.2f %lu %c %p", "%e %x %C %p", true, nullptr},
        {"%s", "%11$s", false, "Broken translation string '%11$s': More than 10 parameters."},
        {"%d%d%d%d%d%d%d%d%d%d%d", "x", false, "More than 10 parameters."},
        {"%d", "%", true, nullptr}, // a lone percent at the end records nothing
        // "%%" reads nothing, also when a letter follows it.
        {"%d %s", "100%%d%s", false,
         "has to be of type '%i' instead of '%s', Typemasks: Master = is vs Translated = s\n"},
        {"%1$s", "%1$s 100%%", true, nullptr},
        {"%d", "50%%ige %d", true, nullptr},
        // A conversion character the C library does not know makes it read the format
        // in a way of its own: such a text may not serve as a format with parameters.
        {"%c%lu%s%s",
         "%\xff\xff"
         "c%lu%s%s",
         false,
         "Broken translation string '%\xff\xff"
         "c%lu%s%s': Unknown conversion.\n"},
        {"%d %s", "%D %s", false, "Broken translation string '%D %s': Unknown conversion.\n"},
        {"%d %s", "50% R %d %s", false, "Unknown conversion."},
        {"%d %s %s", "%LL%%%%4$s", false, "Unknown conversion."},
        {"%d %d %s", "%hhd %lld %s", true, nullptr},
        {"50% Rabatt", "50% Rabatt", true, nullptr}, // plain texts keep their translations
        {"50% Rabatt %d", "x", false, "Broken master string '50% Rabatt %d': Unknown conversion."},
        {"%s", "% s", true, nullptr}, // a space flag, then the conversion
        {"%d", "100% sure", false, "has to be of type '%i' instead of '%s'"},
        {"%f", "%Lf", false, "has to be of type '%f' instead of '%F'"},
        {"%1$s", "%1$s 50% R", false, "Either all or no parameters have to be positional."},
        {"%s", "%0$s", false, "Positional parameter 0 does not exist."},
        // Any position makes the C library read all arguments up to it.
        {"%s %d", "%\x81%1212$$", false,
         "Broken translation string '%\x81%1212$$': More than 10 parameters."},
        {"%s", "%1$K", false, "Unknown conversion of a positional parameter."},
        {"%d %d", "%*2$d", false, "Widths from arguments ('*') cannot be positional."},
        // Widths that would make texts of gigabytes.
        {"%d", "%2000000005d", false,
         "Broken translation string '%2000000005d': Field width or precision too large."},
        {"%s", "%.99999s", false, "Field width or precision too large."},
        {"%s", "%-9999.9999s", true, nullptr},
        // A '*' width reads an argument of its own.
        {"%d %s", "%*d %s", false,
         "Parameter 2 in translation string '%*d %s' of '%d %s' has to be of type '%s' "
         "instead of '%i', Typemasks: Master = is vs Translated = iis"},
        {"%*d %s", "%*d %s", true, nullptr},
        {"%.*f", "%d %f", true, nullptr},
        {"%1$s", "%1$*d", false, "Broken translation string '%1$*d': Widths from arguments ('*') cannot be"},
        // Wide texts are read in 4-byte characters and never stand in for byte texts.
        {"%s", "%ls", false, "has to be of type '%s' instead of '%w'"},
        {"%s", "%S", false, "has to be of type '%s' instead of '%w'"},
        {"%ld items", "%lu Stück", true, nullptr},
    };
    for (const format_check_case& c : cases) {
        log_capture_t capture(2);
        EXPECT_EQ(cbuffer_t::check_format_strings(c.master, c.translated), c.ok)
            << c.master << " / " << c.translated;
        const std::string log = capture.text();
        if (c.warning) {
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "") << c.master << " / " << c.translated;
        }
    }
    EXPECT_FALSE(cbuffer_t::check_format_strings(nullptr, "x"));
    EXPECT_FALSE(cbuffer_t::check_format_strings("x", nullptr));
}

} // namespace
