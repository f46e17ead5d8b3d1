// Feeds bytes to the map square reader as the body of a binary savegame of a 3 x 3 world.
// The first byte chooses the savegame version.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "jorplan.h"
#include "jorworld.h"
#include "map_stream.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_map_" + std::to_string(getpid()) + ".sve";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    if (!write_map_header(path, data[0])) return 0;
    FILE* out = fopen(path.c_str(), "ab");
    if (!out) return 0;
    fwrite(data + 1, 1, size - 1, out);
    fclose(out);
    {
        karte_t world;
        world.init_tiles(3, 3);
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            for (sint16 y = 0; y < 3 && !f.is_error(); y++)
                for (sint16 x = 0; x < 3 && !f.is_error(); x++)
                    world.access(koord(x, y))->rdwr(&f, koord(x, y));
            f.close();
        }
    }
    remove(path.c_str());
    return 0;
}
