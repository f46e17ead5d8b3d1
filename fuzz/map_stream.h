// Shared by the map fuzz target and its seed writer: the savegame versions tried and how a
// stream of map squares is written after a savegame header.
#pragma once

#include <string>

#include "stream_seed.h"

static const char* const map_versions[] = {"0.120.8.22", "0.112.6", "0.102.2", "0.99.17"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_map_header(const std::string& path, int v) {
    return write_stream_header(path, map_versions[v & 3]);
}
