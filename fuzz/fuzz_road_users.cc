// Feeds bytes to the object list reader of the centre ground of a 3 x 3 road crossing as the
// body of a binary savegame; the first byte chooses the savegame version. City cars and
// pedestrians read are then finished, stepped, turned, described and saved again, as a loaded
// game would.
#include <cstdint>
#include <string>

#include "dataobj/objlist.h"
#include "jorworld.h"
#include "stream_seed.h"
#include "traffic_stream.h"
#include "utils/cbuffer.h"

namespace {
std::string path;
std::string out_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("road_users");
    out_path = path + ".out";
    register_traffic_stream_descs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const char* version = traffic_versions[data[0] & 3];
    if (!write_stream_file(path, version, data + 1, size - 1)) return 0;
    {
        karte_t world;
        make_traffic_world(world);
        // The ring length is a saved setting: let the input choose it too.
        world.get_settings().set_citycar_max_look_forward((uint16)((data[0] >> 2) * 5));
        grund_t* gr = world.lookup_kartenboden(koord(1, 1));
        {
            objlist_t list;
            loadsave_t f;
            if (f.rd_open(path.c_str())) {
                list.rdwr(&f, gr->get_pos());
                f.close();
            }
            // Onto the ground, as the ground's own reader leaves them.
            while (list.get_top() > 0) {
                obj_t* o = list.bei((uint8)(list.get_top() - 1));
                list.remove(o);
                if (!gr->obj_add(o)) {
                    o->set_flag(obj_t::not_on_map);
                    delete o;
                }
            }
        }
        for (uint8 i = 0; i < gr->get_top(); i++) {
            obj_t* o = gr->obj_bei(i);
            if (o->get_typ() != obj_t::road_user && o->get_typ() != obj_t::pedestrian) continue;
            o->finish_rd();
            cbuffer_t buf;
            o->info(buf);
            int x = 0, y = 0;
            static_cast<vehicle_base_t*>(o)->get_screen_offset(x, y, 64);
            (void)o->get_image();
            // A full turn brings every position back to its ground.
            for (int r = 0; r < 4; r++) o->rotate90();
        }
        {
            // Saved again from a list of their own (the ground keeps them).
            objlist_t out;
            for (uint8 i = 0; i < gr->get_top(); i++) out.add(gr->obj_bei(i));
            loadsave_t f;
            if (f.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", version)) {
                out.rdwr(&f, gr->get_pos());
                f.close();
            }
            while (out.get_top() > 0) out.remove(out.bei((uint8)(out.get_top() - 1)));
        }
        // The walkers step on until their time is up; the cars count theirs down.
        for (int frame = 0; frame < 8; frame++) world.sync_step(700, true, false);
    }
    remove(path.c_str());
    remove(out_path.c_str());
    return 0;
}
