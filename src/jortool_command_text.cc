/*
 * Parses command fields by moving the caller's pointer only past accepted text, and shortens names
 * without splitting a UTF-8 character.
 */
#include "jortool_command_text.h"

#include <cstring>

const char* jortool_command_text_t::skip_blanks(const char* p) {
    while (*p >= 1 && *p <= 32) p++;
    return p;
}

// Works on the copy q, so a refused number leaves both p and out as they were.
bool jortool_command_text_t::read_number(const char*& p, sint64 lo, sint64 hi, sint64& out) {
    const char* q = p;
    bool negative = false;
    if (*q == '-' || *q == '+') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    sint64 v = 0;
    for (; *q >= '0' && *q <= '9'; q++) {
        v = v * 10 + (*q - '0');
        // Beyond every field's range: stop before it can overflow.
        if (v > 0xFFFFFFFFll) return false;
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    p = q;
    return true;
}

bool jortool_command_text_t::read_field(const char*& p, sint64 lo, sint64 hi, sint64& out) {
    if (*p != ',') return false;
    const char* q = p + 1;
    if (!read_number(q, lo, hi, out)) return false;
    p = q;
    return true;
}

// After a refusal p may already stand behind x or y, so a caller that wants to retry must keep its
// own copy.
bool jortool_command_text_t::read_pos(const char*& p, koord3d& pos) {
    sint64 x, y, z;
    if (!read_number(p, -32768, 32767, x) || !read_field(p, -32768, 32767, y) || !read_field(p, -128, 127, z))
        return false;
    pos = koord3d((sint16)x, (sint16)y, (sint8)z);
    return true;
}

std::string jortool_command_text_t::cut_name(const char* name) {
    size_t n = strlen(name);
    if (n <= MAX_NAME) return std::string(name, n);
    // If a two-byte character fills bytes 255 and 256, name[256] is a continuation byte, so n
    // drops to 255 and the whole character is left out.
    n = MAX_NAME;
    // Back over continuation bytes to the start of the character that does not fit.
    while (n > 0 && ((unsigned char)name[n] & 0xC0) == 0x80) n--;
    return std::string(name, n);
}
