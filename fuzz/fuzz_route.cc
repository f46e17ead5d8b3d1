// Feeds bytes to the vehicle route reader as the body of a binary savegame; the first byte
// chooses the savegame version. A route read is then written again, cut, joined and rotated.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "dataobj/route.h"
#include "route_stream.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("route");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    if (!write_stream_file(path, route_versions[data[0] & 1], data + 1, size - 1)) return 0;
    route_t r;
    {
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            r.rdwr(&f);
            if (f.is_error() && !r.empty()) __builtin_trap(); // a refused record keeps nothing
            f.close();
        }
    }
    if (!r.empty()) {
        route_t copy;
        copy.append(&r);
        copy.rotate90(255);
        copy.remove_koord_from(copy.get_count() / 2);
        loadsave_t f;
        if (f.wr_open(path.c_str(), loadsave_t::binary, "pak/", route_versions[data[0] & 1])) {
            copy.rdwr(&f);
            f.close();
        }
    }
    remove(path.c_str());
    return 0;
}
