// Feeds bytes to the old signal block reader as the body of an old binary savegame, then
// converts what was read on a 4 x 4 world with a track. The first byte chooses the version.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jorworld.h"
#include "old_blockmanager.h"
#include "old_blocks_stream.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    env_t::verbose_debug = 0;
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_old_blocks_" + std::to_string(getpid()) + ".sve";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    if (!write_old_blocks_header(path, data[0])) return 0;
    FILE* out = fopen(path.c_str(), "ab");
    if (!out) return 0;
    fwrite(data + 1, 1, size - 1, out);
    fclose(out);
    {
        karte_t world;
        world.init_tiles(4, 4);
        for (sint16 y = 0; y < 4; y++)
            for (sint16 x = 0; x < 4; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            old_blockmanager_t::rdwr(&world, &f);
            f.close();
        }
        old_blockmanager_t::finish_rd(&world);
        // Problems are shown as news windows.
        destroy_all_win(true);
    }
    remove(path.c_str());
    return 0;
}
