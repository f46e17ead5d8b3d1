/*
 * Converts between UTF-8, 16-bit code points and ISO 8859-2, and steps through zero-terminated
 * UTF-8 text. One decode overload validates a sequence and reports its length; the other adds that
 * length to the caller's pointer, which is how next() advances utf8str. Malformed input raises no
 * error: the lead byte comes back as its own value with length 1, so decoding still moves on. Both
 * Latin-2 conversions share one table for bytes from 0xA0 up.
 */
#include "unicode.h"

namespace {

// ISO 8859-2 code points of the bytes 0xA0 .. 0xFF.
const utf16 latin2_table[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

bool is_continuation(utf8 c) {
    return c >= 0x80 && c <= 0xBF;
}

} // namespace

utf32 utf8_decoder_t::decode(const utf8* text, size_t& len) {
    const utf8 b0 = text[0];
    len = 1;
    if (b0 < 0x80) return b0;

    size_t length;
    utf32 value;
    utf8 second_min = 0x80, second_max = 0xBF;
    // Covers stray continuation bytes and 0xC0 and 0xC1, which could only start overlong forms.
    if (b0 < 0xC2) {
        return b0;
    } else if (b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
    } else if (b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0) second_min = 0xA0; // overlong
        if (b0 == 0xED) second_max = 0x9F; // surrogates
    } else if (b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) second_min = 0x90; // overlong
        if (b0 == 0xF4) second_max = 0x8F; // above U+10FFFF
    } else {
        return b0;
    }

    // Each byte is checked before the next one is looked at, so the terminator of a
    // truncated sequence stops the scan.
    if (text[1] < second_min || text[1] > second_max) return b0;
    for (size_t i = 1; i < length; i++) {
        if (!is_continuation(text[i])) return b0;
        // Each continuation byte adds six bits: 0xC4 0x8D gives 4 * 64 + 0x0D = 0x10D.
        value = value * 64 + (text[i] & 0x3F);
    }
    len = length;
    return value;
}

utf32 utf8_decoder_t::decode(const utf8*& text) {
    size_t len;
    const utf32 cp = decode(text, len);
    text += len;
    return cp;
}

utf32 utf8_decoder_t::next() {
    // decode reports length 1 even for the terminator, so without this test repeated calls would
    // run past the end.
    if (*utf8str == 0) return 0;
    return decode(utf8str);
}

size_t utf8_get_next_char(const utf8* text, size_t pos) {
    // At the terminator the position stays, so a caller stepping forward never walks
    // past the end of the text.
    if (text[pos] == 0) return pos;
    pos++;
    while (is_continuation(text[pos])) pos++;
    return pos;
}

// Returns -1 at the start of the text; otherwise backs over continuation bytes, stopping at index
// 0 at the latest.
sint32 utf8_get_prev_char(const utf8* text, size_t pos) {
    if (pos == 0) return -1;
    sint32 p = (sint32)pos - 1;
    while (p > 0 && is_continuation(text[p])) p--;
    return p;
}

// Writes up to three bytes without a terminator and returns their number; 0x0104 becomes 0xC4
// 0x84.
int utf16_to_utf8(utf16 cp, utf8* out) {
    if (cp < 0x80) {
        out[0] = (utf8)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (utf8)(0xC0 | (cp >> 6));
        out[1] = (utf8)(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = (utf8)(0xE0 | (cp >> 12));
    out[1] = (utf8)(0x80 | ((cp >> 6) & 0x3F));
    out[2] = (utf8)(0x80 | (cp & 0x3F));
    return 3;
}

uint8 unicode_to_latin2(utf16 cp) {
    for (int i = 0; i < 96; i++) {
        if (latin2_table[i] == cp) return (uint8)(0xA0 + i);
    }
    // Also reached for values below 0xA0, which the table does not hold.
    return 0;
}

utf16 latin2_to_unicode(uint8 c) {
    return c < 0xA0 ? c : latin2_table[c - 0xA0];
}
