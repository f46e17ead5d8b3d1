// Shared by the news list fuzz target and its seed writer: the savegame versions tried (one
// with the 32-bit colours, one with the older 16-bit form) and the header they follow.
#pragma once

#include <cstdio>
#include <string>

#include "dataobj/loadsave.h"

static const char* const message_versions[] = {"0.120.8.22", "0.120.4"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_message_header(const std::string& path, int v) {
    {
        loadsave_t f;
        if (!f.wr_open(path.c_str(), loadsave_t::binary, "pak/", message_versions[v & 1])) return 0;
        if (f.close()) return 0;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    return size;
}
