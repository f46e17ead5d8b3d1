// Feeds bytes to the map square reader as the body of a binary savegame of a 3 x 3 world.
// The first byte chooses the savegame version.
#include <cstdint>
#include <cstdio>
#include <string>

#include "jorworld.h"
#include "map_stream.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("map");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        karte_t world;
        read_map_squares(world, path);
    }
    remove(path.c_str());
    return 0;
}
