// Feeds bytes to the world's stream loader as the body of a binary savegame; the first byte chooses the
// savegame version. Maps larger than 16 x 16 are refused, so every input loads quickly.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/jorwin.h"
#include "jorworld.h"
#include "map_stream.h"

namespace {

std::string path;
karte_t* world = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("savegame");
    karte_t::max_load_tiles = 256;
    world = new karte_t();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        // The stream loader itself: the file loader around it would build a 64 x 64 default
        // world after every refusal, which costs more than the whole input.
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            if (!world->load(&f)) world->destroy();
            f.close();
        }
    }
    destroy_all_win(true);
    remove(path.c_str());
    return 0;
}
