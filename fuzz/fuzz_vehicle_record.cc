// Feeds bytes to a vehicle's loading constructor as the body of a binary savegame on a 3 x 3
// world; the first byte chooses the savegame version (bits 0 and 1), the first and last flags
// (bits 2 and 3) and the kind (bits 4 and 5: road vehicle, ship, aircraft). The vehicle read
// is then bound as the leading vehicle of a convoy with a short route (aircraft check their
// route indices there), written back as a loaded game saved again would be, and turned.
#include <cstdint>
#include <string>

#include "boden/boden.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "map_stream.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/water_vehicle.h"
#include "vehicle_stream.h"

namespace {
std::string path;
std::string out_path;

vehicle_t* read_kind(loadsave_t* f, int kind, bool first, bool last) {
    switch (kind) {
    case STREAM_SHIP:
        return new water_vehicle_t(f, first, last);
    case STREAM_AIRCRAFT:
        return new air_vehicle_t(f, first, last);
    default:
        return new road_vehicle_t(f, first, last);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("vehicle_record");
    out_path = path + ".out";
    register_vehicle_stream_descs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const char* version = vehicle_versions[data[0] & 3];
    const int kind = (data[0] >> 4) & 3;
    if (!write_stream_file(path, version, data + 1, size - 1)) return 0;
    {
        karte_t world;
        world.init_tiles(3, 3);
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) {
                grund_t* gr = new boden_t(koord3d(x, y, 0), slope_t::flat);
                world.access(koord(x, y))->kartenboden_setzen(gr, true);
            }
        haltestelle_t::start_load_koord_index();
        vehicle_t* v = nullptr;
        {
            loadsave_t f;
            if (f.rd_open(path.c_str())) {
                v = read_kind(&f, kind, (data[0] & 4) != 0, (data[0] & 8) != 0);
                v->set_flag(obj_t::not_on_map);
                f.close();
            }
        }
        if (v) {
            if (kind == STREAM_AIRCRAFT && v->get_desc()) {
                convoi_t* cnv = new convoi_t(nullptr);
                for (sint16 x = 0; x < 3; x++) cnv->access_route()->append(koord3d(x, 1, 0));
                cnv->set_state(convoi_t::DRIVING);
                v->set_leading(true);
                cnv->add_vehikel(v);
                cnv->remove_vehikel_bei(0);
                cnv->destroy();
            }
            loadsave_t f;
            if (v->get_desc() && f.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", version)) {
                v->rdwr_from_convoi(&f);
                f.close();
            }
            v->rotate90();
            delete v;
        }
        haltestelle_t::end_load_koord_index();
        haltestelle_t::destroy_all();
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
