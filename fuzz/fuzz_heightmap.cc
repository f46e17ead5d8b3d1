// Feeds arbitrary bytes to the height-map reader, both as a size query and as a full load.
#include <cstdio>
#include <cstdlib>

#include "dataobj/environment.h"
#include "dataobj/height_map_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    env_t::verbose_debug = 0;
    for (bool size_only : {true, false}) {
        FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (!file) return 0;
        sint8* field = nullptr;
        sint16 w = 0, h = 0;
        height_map_loader_t loader((data[0] & 1) != 0);
        if (loader.get_height_data(file, -2, field, w, h, size_only) && !size_only) {
            // Touch every cell so a short allocation shows up under the sanitizer.
            int sum = 0;
            for (long i = 0; i < (long)w * h; i++) sum += field[i];
            asm volatile("" : : "r"(sum));
        }
        delete[] field;
        fclose(file);
    }
    return 0;
}
