// Feeds bytes to the convoy's loading constructor as the body of a binary savegame on a small
// world; the first byte chooses the savegame version. A convoy read is completed as after a
// load and written back, as a loaded game that is saved again would.
#include <cstdint>
#include <string>

#include "convoy_stream.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "vehicle_stream.h"

namespace {
std::string path;
std::string out_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("convoy_record");
    out_path = path + ".out";
    register_vehicle_stream_descs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const char* version = convoy_versions[data[0] & 3];
    if (!write_stream_file(path, version, data + 1, size - 1)) return 0;
    {
        karte_t world;
        make_convoy_stream_world(world);
        haltestelle_t::start_load_koord_index();
        convoi_t* cnv = nullptr;
        {
            loadsave_t f;
            if (f.rd_open(path.c_str())) {
                cnv = new convoi_t(&f);
                if (f.is_error()) {
                    cnv->destroy();
                    cnv = nullptr;
                }
                f.close();
            }
        }
        if (cnv && cnv->is_load_refused()) {
            cnv->destroy();
            cnv = nullptr;
        }
        if (cnv) {
            const convoihandle_t h = cnv->get_handle();
            world.add_convoi(h);
            cnv->finish_rd();
            if (h.is_bound()) {
                loadsave_t f;
                if (f.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", version)) {
                    h->rdwr(&f);
                    f.close();
                }
                h->destroy();
            }
        }
        haltestelle_t::end_load_koord_index();
        haltestelle_t::destroy_all();
        // A convoy without a route makes the news, which may open a window.
        destroy_all_win(true);
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
