// Feeds arbitrary bytes to the UTF-8 decoder and the cursor movement and checks that they
// stay inside the text and agree with each other.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts are zero-terminated: the decoder sees exactly the bytes up to the first zero.
    std::vector<utf8> text(data, data + size);
    text.push_back(0);
    const size_t len = strlen(reinterpret_cast<const char*>(text.data()));

    utf8_decoder_t dec(text.data());
    size_t chars = 0;
    while (dec.has_next()) {
        const utf8* before = dec.get_position();
        size_t n;
        const utf32 peek = utf8_decoder_t::decode(before, n);
        const utf32 cp = dec.next();
        if (cp != peek || dec.get_position() != before + n || n < 1 || n > 4) abort();
        if (cp > 0x10FFFF || (n > 1 && cp >= 0xD800 && cp <= 0xDFFF)) abort();
        if ((size_t)(dec.get_position() - text.data()) > len) abort();
        chars++;
    }
    if (dec.next() != 0) abort();

    // Forward steps reach the terminator without passing it; backward steps reach -1.
    size_t pos = 0;
    size_t steps = 0;
    while (text[pos] != 0) {
        const size_t next = utf8_get_next_char(text.data(), pos);
        if (next <= pos || next > len) abort();
        pos = next;
        steps++;
    }
    if (utf8_get_next_char(text.data(), pos) != pos) abort();
    sint32 back = (sint32)len;
    while (back >= 0) {
        const sint32 prev = utf8_get_prev_char(text.data(), (size_t)back);
        if (prev >= back) abort();
        back = prev;
    }
    (void)chars;
    (void)steps;

    // Every 16-bit code point encodes into a form the decoder reads back.
    if (size >= 2) {
        const utf16 cp = (utf16)(data[0] | (data[1] << 8));
        utf8 buf[4] = {0, 0, 0, 0};
        const int n = utf16_to_utf8(cp, buf);
        if (n < 1 || n > 3) abort();
        size_t dl;
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (cp != 0 && !surrogate && (utf8_decoder_t::decode(buf, dl) != cp || dl != (size_t)n)) abort();
        const uint8 l2 = unicode_to_latin2(cp);
        if (l2 != 0 && latin2_to_unicode(l2) != cp) abort();
    }
    return 0;
}
