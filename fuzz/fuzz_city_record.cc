// Feeds bytes to the city record reader as the body of a binary savegame on a 4 x 4 world with
// three factories; the first byte chooses the savegame version. Up to four cities are read as
// the world loads them, completed, turned four times and written back.
#include <cstdint>
#include <string>
#include <vector>

#include "factory_set_stream.h"
#include "jorcity.h"
#include "map_stream.h"

namespace {
std::string path, out_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("city_record");
    out_path = fuzz_stream_path("city_record_out");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        karte_t world;
        make_factory_set_world(world);
        std::vector<stadt_t*> cities;
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            for (int i = 0; i < 4 && !f.is_error() && !f.is_eof(); i++) {
                stadt_t* city = new stadt_t(&f);
                if (f.is_error()) {
                    delete city;
                    break;
                }
                world.add_city(city);
                cities.push_back(city);
            }
            f.close();
        }
        for (stadt_t* city : cities) {
            city->finish_rd();
            // The 4 x 4 map turns into itself.
            for (int turn = 0; turn < 4; turn++) city->rotate90(3);
        }
        loadsave_t out;
        if (out.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", map_versions[data[0] & 3])) {
            for (stadt_t* city : cities) city->rdwr(&out);
            out.close();
        }
        world.destroy();
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
