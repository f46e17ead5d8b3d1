// Feeds bytes to the saved speed bonus tables as the body of a current binary savegame, then
// looks up every way type in a few months and writes the tables again.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "dataobj/environment.h"
#include "stream_seed.h"

namespace {

std::string path, out_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    env_t::verbose_debug = 0;
    path = fuzz_stream_path("speedbonus");
    out_path = path + ".out";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    if (!write_stream_file(path, "0.120.8", data, size)) return 0;
    vehicle_builder_t::clear_speedbonus();
    {
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            vehicle_builder_t::rdwr_speedbonus(&f);
            f.close();
        }
    }
    for (waytype_t wt : {road_wt, track_wt, water_wt, air_wt, overheadlines_wt, ignore_wt, powerline_wt}) {
        for (sint32 month : {0, 1, 1925 * 12, -5, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
            vehicle_builder_t::get_speedbonus(month, wt);
        }
    }
    loadsave_t f;
    if (f.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", "0.120.8")) {
        vehicle_builder_t::rdwr_speedbonus(&f);
        f.close();
    }
    remove(out_path.c_str());
    remove(path.c_str());
    return 0;
}
