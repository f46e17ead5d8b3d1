// Feeds bytes to the factory record reader as the body of a binary savegame on a small world
// with a town and the demo factories; the first byte chooses the savegame version. A factory
// read whole is completed, stepped, described and written back, as a loaded game would.
#include <cstdint>
#include <string>

#include "dataobj/loadsave.h"
#include "factory_load_stream.h"
#include "stream_seed.h"
#include "utils/cbuffer.h"

namespace {
std::string path, out_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("factory_record");
    out_path = fuzz_stream_path("factory_record_out");
    return load_factory_demo_set() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const char* version = factory_record_versions[data[0] & 3];
    if (!write_stream_file(path, version, data + 1, size - 1)) return 0;
    {
        karte_t world;
        make_factory_record_world(world);
        world.get_settings().set_just_in_time((uint8)((data[0] >> 2) % 3));
        world.get_settings().set_crossconnect_factories(data[0] & 0x10);
        world.get_settings().set_factory_maximum_intransit_percentage((uint16)((data[0] >> 5) * 30));
        fabrik_t* fab = nullptr;
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            fab = new fabrik_t(&f);
            f.close();
        }
        if (fab && fab->get_desc()) {
            world.add_fab(fab);
            fab->finish_rd();
            for (uint32 t : {1u, 1025u, 16385u, 70000u}) fab->step(t);
            cbuffer_t buf;
            fab->info_prod(buf);
            fab->info_conn(buf);
            loadsave_t out;
            if (out.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", version)) {
                fab->rdwr(&out);
                out.close();
            }
        } else {
            delete fab;
        }
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
