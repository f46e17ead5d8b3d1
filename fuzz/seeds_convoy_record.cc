// Writes convoy records in each fuzzed version as seeds: a lorry convoy driving on the road,
// one of two lorries in its depot state, and one without schedule.
#include <string>

#include "convoy_stream.h"
#include "jorconvoi.h"
#include "vehicle/road_vehicle.h"
#include "vehicle_stream.h"

// Builds each convoy in a fresh world, streams it through rdwr and makes a seed of the stream, for
// four versions times three kinds, so twelve seeds. One temporary file is reused: it gets its
// header, then the record, and write_stream_seed takes it only after the stream is closed. A
// failed step ends the run with 1.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const vehicle_desc_t* lorry = register_vehicle_stream_descs();
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        for (int kind = 0; kind < 3; kind++) {
            const long header = write_stream_header(tmp, convoy_versions[v]);
            if (!header) return 1;
            {
                karte_t world;
                make_convoy_stream_world(world);
                convoi_t* cnv = new convoi_t(world.get_player(0));
                for (int i = 0; i < (kind == 1 ? 2 : 1); i++) {
                    vehicle_t* veh =
                        new road_vehicle_t(koord3d(1 + i, 1, 0), lorry, world.get_player(0), nullptr);
                    // The vehicle is not entered on any tile here, and the flag records that.
                    veh->set_flag(obj_t::not_on_map);
                    cnv->add_vehikel(veh);
                }
                if (kind != 2) {
                    schedule_t* s = new truck_schedule_t();
                    cnv->set_schedule(s);
                }
                // Kind 2 also gets DRIVING, so its record pairs a moving state with no schedule.
                cnv->set_state(kind == 1 ? convoi_t::INITIAL : convoi_t::DRIVING);
                cnv->set_home_depot(koord3d(0, 1, 0));
                loadsave_t f;
                if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", convoy_versions[v])) return 1;
                cnv->rdwr(&f);
                if (f.close()) return 1;
                // The convoy must go while its world still exists; the world ends with this block.
                cnv->destroy();
            }
            const std::string out = dir + "/convoy_" + std::to_string(v) + "_" + std::to_string(kind);
            if (!write_stream_seed(tmp, header, {(unsigned char)v}, out)) return 1;
        }
    }
    remove(tmp.c_str());
    return 0;
}
