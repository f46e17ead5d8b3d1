/*
 * Checks the conversions between UTF-8, UTF-16 units, Latin-2 and code points, and the cursor
 * steps through UTF-8 text. Decoding never fails outright: a byte that starts no valid sequence is
 * returned as its own value and uses up one byte. Reading therefore always advances until the
 * terminator, whatever the text holds. The tables sit on the limits of each sequence length, where
 * a wrong comparison would show.
 */
#include "unicode.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// For a rejected sequence, first is the lead byte itself and first_len is 1.
struct decode_case {
    std::vector<utf8> bytes; // without terminator
    utf32 first;
    size_t first_len;
};

TEST(utf8_decoder, decodes_valid_and_rejects_invalid_sequences) {
    const decode_case cases[] = {
        {{0x41}, 0x41, 1},
        {{0xC3, 0xA9}, 0xE9, 2},
        {{0xC0, 0xA9}, 0xC0, 1},         // overlong two-byte form
        {{0xC1, 0xBF}, 0xC1, 1},         // overlong two-byte form
        {{0xE0, 0x80, 0x80}, 0xE0, 1},   // overlong three-byte form
        {{0xE0, 0xA0, 0x80}, 0x800, 3},  // smallest three-byte value
        {{0xED, 0xA0, 0x80}, 0xED, 1},   // surrogate
        {{0xED, 0x9F, 0xBF}, 0xD7FF, 3}, // just below the surrogates
        {{0xE2, 0x82, 0xAC}, 0x20AC, 3},
        {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4},
        {{0xF0, 0x8F, 0xBF, 0xBF}, 0xF0, 1}, // overlong four-byte form
        {{0xF4, 0x8F, 0xBF, 0xBF}, 0x10FFFF, 4},
        {{0xF4, 0x90, 0x80, 0x80}, 0xF4, 1}, // above U+10FFFF
        {{0xF5, 0x80, 0x80, 0x80}, 0xF5, 1},
        {{0xFF}, 0xFF, 1},
        {{0x80}, 0x80, 1},             // stray continuation byte
        {{0xC3, 0x41}, 0xC3, 1},       // continuation missing
        {{0xE2, 0x82, 0x41}, 0xE2, 1}, // third byte missing
        {{0xE2, 0x82}, 0xE2, 1},       // truncated by the terminator
        {{0xF0, 0x9F, 0x98}, 0xF0, 1}, // truncated by the terminator
    };
    for (const decode_case& c : cases) {
        std::vector<utf8> text = c.bytes;
        // The zero ends the truncated cases: it is no continuation byte, so decoding need not read
        // beyond the array.
        text.push_back(0);
        // No case expects 99, so a length that decode failed to write would be noticed.
        size_t len = 99;
        EXPECT_EQ(utf8_decoder_t::decode(text.data(), len), c.first) << "first byte " << (int)c.bytes[0];
        EXPECT_EQ(len, c.first_len) << "first byte " << (int)c.bytes[0];
        // The overload without a length moves the pointer instead, by the same number of bytes.
        const utf8* p = text.data();
        EXPECT_EQ(utf8_decoder_t::decode(p), c.first);
        EXPECT_EQ(p, text.data() + c.first_len);
    }
}

TEST(utf8_decoder, iterates_and_stops_at_the_terminator) {
    const utf8 text[] = {0xC3, 0x41, 0xE2, 0x82, 0xAC, 0};
    utf8_decoder_t dec(text);
    std::vector<utf32> got;
    while (dec.has_next()) got.push_back(dec.next());
    // After the lone 0xC3 only one byte is skipped, so the 'A' behind it is not swallowed.
    EXPECT_EQ(got, (std::vector<utf32>{0xC3, 0x41, 0x20AC}));
    EXPECT_EQ(dec.get_position(), text + 5);
    // At the terminator next returns 0 and stays, so a further call cannot run past the text.
    EXPECT_EQ(dec.next(), 0u);
    EXPECT_EQ(dec.get_position(), text + 5);
}

TEST(utf8_cursor, moves_by_whole_characters) {
    // "a€b": a at 0, € at 1..3, b at 4
    const utf8 text[] = {'a', 0xE2, 0x82, 0xAC, 'b', 0};
    EXPECT_EQ(utf8_get_next_char(text, 0), 1u);
    EXPECT_EQ(utf8_get_next_char(text, 1), 4u);
    EXPECT_EQ(utf8_get_next_char(text, 4), 5u);
    EXPECT_EQ(utf8_get_next_char(text, 5), 5u); // stays at the terminator
    EXPECT_EQ(utf8_get_prev_char(text, 4), 1);
    EXPECT_EQ(utf8_get_prev_char(text, 1), 0);
    // There is no character before offset 0, and -1 says so. The result must be kept in a signed
    // type.
    EXPECT_EQ(utf8_get_prev_char(text, 0), -1);
    // Continuation bytes at the very start never move the cursor below 0.
    const utf8 broken[] = {0x82, 0x82, 'x', 0};
    // Stepping back from 'x' passes over both continuation bytes without finding a lead byte and
    // ends at 0.
    EXPECT_EQ(utf8_get_prev_char(broken, 2), 0);
}

TEST(utf16_to_utf8, writes_one_to_three_bytes) {
    utf8 out[4];
    EXPECT_EQ(utf16_to_utf8(0x41, out), 1);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(utf16_to_utf8(0xE9, out), 2);
    EXPECT_EQ(memcmp(out, "\xC3\xA9", 2), 0);
    EXPECT_EQ(utf16_to_utf8(0x20AC, out), 3);
    EXPECT_EQ(memcmp(out, "\xE2\x82\xAC", 3), 0);
    // 0x7FF is the largest value that fits the 11 bits of two bytes, so 0x800 is the first to need
    // three.
    EXPECT_EQ(utf16_to_utf8(0x7FF, out), 2);
    EXPECT_EQ(utf16_to_utf8(0x800, out), 3);
    // A lone surrogate is written like any other unit, although the decoder rejects these same
    // three bytes.
    EXPECT_EQ(utf16_to_utf8(0xD800, out), 3);
    EXPECT_EQ(memcmp(out, "\xED\xA0\x80", 3), 0);
}

TEST(latin2, converts_both_ways) {
    EXPECT_EQ(unicode_to_latin2(0x0141), 0xA3);
    // 0 means that there is no Latin-2 byte for the character. ASCII gives 0 as well, so a caller
    // has to handle it before asking.
    EXPECT_EQ(unicode_to_latin2(0x20AC), 0);
    EXPECT_EQ(unicode_to_latin2(0x41), 0);
    EXPECT_EQ(unicode_to_latin2(0x00A0), 0xA0);
    EXPECT_EQ(unicode_to_latin2(0x02D9), 0xFF);
    EXPECT_EQ(latin2_to_unicode(0xA3), 0x0141);
    // Bytes below 0xA0 map to themselves in this direction.
    EXPECT_EQ(latin2_to_unicode(0x41), 0x41);
    EXPECT_EQ(latin2_to_unicode(0x9F), 0x9F);
    EXPECT_EQ(latin2_to_unicode(0xFF), 0x02D9);
    // Each byte of the upper range must have a code point of its own, or the way back could not
    // return the same byte.
    for (int b = 0xA0; b <= 0xFF; b++) EXPECT_EQ(unicode_to_latin2(latin2_to_unicode((uint8)b)), b);
}

} // namespace
