// The opening steps the convoy and line commands share: an unsigned id field checked against its
// range before use, and a refusal that logs why under the tool's name.
#pragma once

#include "jordebug.h"
#include "jortypes.h"

namespace jortool_command_reader {
// An unsigned decimal number of at most max from p, which is left behind it; false when no digit
// comes first or the value does not fit.
inline bool read_unsigned(const char*& p, uint32 max, uint32& out) {
    if (*p < '0' || *p > '9') return false;
    uint32 v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10u + (uint32)(*p - '0');
        if (v > max) return false;
        p++;
    }
    out = v;
    return true;
}

// Logs the refusal of the command param under who; false.
inline bool refuse(const char* who, const char* why, const char* param) {
    dbg->warning(who, "%s: '%s'", why, param);
    return false;
}
} // namespace jortool_command_reader
