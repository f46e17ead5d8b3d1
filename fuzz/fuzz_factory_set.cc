// Feeds bytes to the factory slot statistics and arrival ring readers as the body of a binary
// savegame; the first byte chooses the savegame version. What was read is then used as a running
// factory uses it (weighted sums, month changes, rates, a full turn of each ring) and written back.
#include <cstdint>
#include <string>

#include "factory_record_stream.h"
#include "map_stream.h"

namespace {
std::string path, out_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("factory_set");
    out_path = fuzz_stream_path("factory_set_out");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        ware_production_t slot;
        fabrik_t::arrival_statistics_t pax, mail;
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            rdwr_factory_records(&f, slot, pax, mail);
            f.close();
        }
        exercise_factory_records(slot, pax, mail, data[0]);
        loadsave_t out;
        if (out.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", map_versions[data[0] & 3])) {
            rdwr_factory_records(&out, slot, pax, mail);
            out.close();
        }
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
