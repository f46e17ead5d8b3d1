// Shared by the route record fuzz target and its seed writer: the savegame versions tried (one
// with byte heights, one with the older short heights) and the header they follow.
#pragma once

#include <string>

#include "stream_seed.h"

static const char* const route_versions[] = {"0.120.8", "0.99.4"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_route_header(const std::string& path, int v) {
    return write_stream_header(path, route_versions[v & 1]);
}
