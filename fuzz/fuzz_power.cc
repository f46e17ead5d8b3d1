// Feeds bytes to the map square reader as the body of a binary savegame of a 3 x 3 world, then
// finishes the power lines, feeders and consumers read, steps their nets and removes them one by
// one, so that joining and splitting run over whatever layout the bytes describe.
// The first byte chooses the savegame version.
#include <cstdint>
#include <cstdio>
#include <string>

#include "boden/grund.h"
#include "dataobj/powernet.h"
#include "jorworld.h"
#include "map_stream.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "tpl/vector_tpl.h"

namespace {

std::string path;

// Every power object on the map.
vector_tpl<leitung_t*> power_objects(karte_t& world) {
    vector_tpl<leitung_t*> found;
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 3; x++) {
            const planquadrat_t* plan = world.access(koord(x, y));
            for (uint8 b = 0; b < plan->get_boden_count(); b++) {
                const grund_t* gr = plan->get_boden_bei(b);
                for (uint8 i = 0; i < gr->get_top(); i++) {
                    obj_t* o = gr->obj_bei(i);
                    const obj_t::typ t = o->get_typ();
                    if (t == obj_t::leitung || t == obj_t::pumpe || t == obj_t::senke)
                        found.append(static_cast<leitung_t*>(o));
                }
            }
        }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = fuzz_stream_path("power");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_fuzz_savegame(path, data, size)) return 0;
    {
        karte_t world;
        if (read_map_squares(world, path)) {
            vector_tpl<leitung_t*> objs = power_objects(world);
            for (leitung_t* l : objs) l->finish_rd();
            powernet_t::step_all(1);
            pumpe_t::step_all(100);
            senke_t::step_all(senke_t::PAYMENT_PERIOD);
            for (leitung_t* l : objs) delete l;
        }
    }
    powernet_t::new_world();
    remove(path.c_str());
    return 0;
}
