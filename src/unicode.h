// UTF-8 decoding and cursor movement, and conversion to and from Latin-2 (ISO 8859-2).
// All functions work on zero-terminated texts and never read past the terminator.
#pragma once

#include <cstddef>

#include "jortypes.h"

typedef unsigned char utf8;
typedef uint16 utf16;
typedef uint32 utf32;

// Walks a zero-terminated UTF-8 text character by character.
class utf8_decoder_t {
public:
    explicit utf8_decoder_t(const utf8* text) : utf8str(text) {}

    // Decodes the character at text and moves text past it; an invalid sequence yields
    // its first byte as the code point and moves one byte.
    static utf32 decode(const utf8*& text);
    // Same as above without moving; len receives the bytes the character takes.
    static utf32 decode(const utf8* text, size_t& len);

    // Whether a character remains before the terminator.
    bool has_next() const { return *utf8str != 0; }
    // Decodes and advances; at the terminator returns 0 and stays there.
    utf32 next();
    const utf8* get_position() const { return utf8str; }

private:
    const utf8* utf8str;
};

// Byte index of the start of the character after pos (at least pos + 1); pos itself
// when pos is at the terminator.
size_t utf8_get_next_char(const utf8* text, size_t pos);
// Byte index of the start of the character before pos; -1 for pos 0.
sint32 utf8_get_prev_char(const utf8* text, size_t pos);

// Writes cp as UTF-8 (1 to 3 bytes, no terminator) and returns the byte count.
int utf16_to_utf8(utf16 cp, utf8* out);

// The Latin-2 byte 0xA0..0xFF for cp, or 0 when Latin-2 has no such character.
uint8 unicode_to_latin2(utf16 cp);
// Bytes up to 0x9F map to themselves, the upper range through the Latin-2 table.
utf16 latin2_to_unicode(uint8 c);
