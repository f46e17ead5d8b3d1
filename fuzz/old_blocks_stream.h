// Shared by the old signal block fuzz target and its seed writer: the old savegame versions
// tried (both trailer layouts) and the header written before a block list.
#pragma once

#include <string>

#include "stream_seed.h"

static const char* const old_block_versions[] = {"0.88.5", "0.88.3", "0.85.0", "0.89.0"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_old_blocks_header(const std::string& path, int v) {
    return write_stream_header(path, old_block_versions[v & 3]);
}
