// Feeds bytes to the way kinds' record readers as the body of a binary savegame on a 3 x 3
// world. The first byte chooses the savegame version, the second the way type.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "boden/wege/weg.h"
#include "jorworld.h"
#include "map_stream.h"
#include "way_stream.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_ways_" + std::to_string(getpid()) + ".sve";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 12) return 0;
    if (!write_map_header(path, data[0])) return 0;
    FILE* out = fopen(path.c_str(), "ab");
    if (!out) return 0;
    fwrite(data + 2, 1, size - 2, out);
    fclose(out);
    {
        karte_t world;
        world.init_tiles(3, 3);
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            weg_t::reader_t reader = weg_t::get_reader(way_stream_types[data[1] & 7]);
            weg_t* w = reader(&f);
            w->set_flag(obj_t::not_on_map);
            delete w;
            f.close();
        }
    }
    remove(path.c_str());
    return 0;
}
