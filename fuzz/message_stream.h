// Shared by the news list fuzz target and its seed writer: the savegame versions tried (one
// with the 32-bit colours, one with the older 16-bit form) and the header they follow.
#pragma once

#include <string>

#include "stream_seed.h"

static const char* const message_versions[] = {"0.120.8.22", "0.120.4"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_message_header(const std::string& path, int v) {
    return write_stream_header(path, message_versions[v & 1]);
}
