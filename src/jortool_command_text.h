// Readers of the fields of command texts that may come from other machines: every number is
// checked against its field's range before it is used; nothing here allocates.
#pragma once

#include <string>

#include "dataobj/koord3d.h"
#include "jortypes.h"

class jortool_command_text_t {
public:
    // Longest name a command may set, in bytes.
    static constexpr size_t MAX_NAME = 256;
    // Skips blanks and control characters (codes 1 to 32).
    static const char* skip_blanks(const char* p);
    // A decimal number, optionally signed, in [lo, hi] from p, which is left behind it; false
    // without digits or outside the range.
    static bool read_number(const char*& p, sint64 lo, sint64 hi, sint64& out);
    // Reads "," then a number as above.
    static bool read_field(const char*& p, sint64 lo, sint64 hi, sint64& out);
    // A position "x,y,z" from p, which is left behind z; false (pos unchanged) when a coordinate
    // is missing or out of its range.
    static bool read_pos(const char*& p, koord3d& pos);
    // The name cut to MAX_NAME bytes at a character boundary of its UTF-8.
    static std::string cut_name(const char* name);
};
