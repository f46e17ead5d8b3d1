// Feeds bytes to the world's stream loader as the body of a binary savegame; the first byte chooses the
// savegame version. With its top bit set, the rest is a whole savegame file as it is (zlib, bzip2 or
// plain), read by the reader of several threads. Maps that the body cannot hold are refused; whole
// files, which may be compressed far beyond their size, are limited to 16 x 16 squares, so every
// input loads quickly. A whole file is also read as the other records a network join reads from
// a file of its own: a game summary and the company password digests.
#include <cstdint>
#include <cstdio>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/gameinfo.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "map_stream.h"

namespace {

std::string path;
karte_t* world = nullptr;
uint64 real_limit = 0;

bool write_whole_file(const uint8_t* data, size_t size) {
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    fwrite(data, 1, size, out);
    fclose(out);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("savegame");
    real_limit = karte_t::max_load_tiles;
    env_t::num_threads = 4;
    // The window block at the end of a savegame is read as well.
    env_t::restore_UI = true;
    world = new karte_t();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool whole = size > 0 && (data[0] & 0x80);
    if (whole ? size > 1 << 16 || !write_whole_file(data + 1, size - 1)
              : !write_fuzz_savegame(path, data, size))
        return 0;
    karte_t::max_load_tiles = whole ? 256 : real_limit;
    {
        // The stream loader itself: the file loader around it would build a 64 x 64 default
        // world after every refusal, which costs more than the whole input.
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            if (!world->load(&f)) world->destroy();
            f.close();
        }
    }
    if (whole) {
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            gameinfo_t info(&f);
            f.close();
        }
        loadsave_t g;
        if (g.rd_open(path.c_str())) {
            world->rdwr_player_password_hashes(&g);
            g.close();
        }
    }
    destroy_all_win(true);
    remove(path.c_str());
    return 0;
}
