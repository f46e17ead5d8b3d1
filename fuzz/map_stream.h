// Shared by the map fuzz target and its seed writer: the savegame versions tried and how a
// stream of map squares is written after a savegame header.
#pragma once

#include <cstdio>
#include <string>

#include "dataobj/loadsave.h"

static const char* const map_versions[] = {"0.120.8.22", "0.112.6", "0.102.2", "0.99.17"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_map_header(const std::string& path, int v) {
    {
        loadsave_t f;
        if (!f.wr_open(path.c_str(), loadsave_t::binary, "pak/", map_versions[v & 3])) return 0;
        if (f.close()) return 0;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    return size;
}
