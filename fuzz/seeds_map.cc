// Writes the bodies of small valid map savegames (land, water, a tunnel and a bridge level,
// texts, a label, a tree, a ground object, an animal, buildings under old and generic names, a
// power line, a feeder and a consumer) in each fuzzed version as seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/groundobj.h"
#include "obj/label.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "map_stream.h"
#include "vehicle/movingobj.h"

namespace {

// A building record as another pak set wrote it: the fuzz world has no building descriptors,
// so the names lead the reader through its replacement rules.
class raw_building_t : public obj_t {
public:
    raw_building_t(koord3d pos, const char* name, sint16 idx) : obj_t(pos), name(name), idx(idx) {}
    typ get_typ() const override { return gebaeude; }
    image_id get_image() const override { return IMG_EMPTY; }
    void rdwr(loadsave_t* file) override {
        obj_t::rdwr(file);
        file->start_tag("gebaeude_t");
        file->rdwr_str(name);
        file->rdwr_short(idx);
        uint32 insta = 1234;
        file->rdwr_long(insta);
        if (file->is_version_less(99, 6)) {
            uint8 sync = 0;
            file->rdwr_byte(sync);
        }
        if (file->is_version_atleast(99, 14)) {
            sint32 city = -1;
            file->rdwr_long(city);
        }
        file->end_tag("gebaeude_t");
    }

private:
    const char* name;
    sint16 idx;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        {
            karte_t world;
            world.init_tiles(3, 3);
            for (sint16 y = 0; y < 3; y++)
                for (sint16 x = 0; x < 3; x++) {
                    grund_t* gr = x == 2 ? (grund_t*)new wasser_t(koord3d(x, y, -2))
                                         : (grund_t*)new boden_t(koord3d(x, y, 0), (slope_t::type)(y * 4));
                    world.access(koord(x, y))->kartenboden_setzen(gr, true);
                }
            world.lookup_kartenboden(0, 0)->set_text("Town");
            for (koord k : {koord(0, 1), koord(1, 0), koord(1, 2)}) {
                grund_t* gr = world.lookup_kartenboden(k);
                obj_t* o = k == koord(0, 1)   ? (obj_t*)new label_t(gr->get_pos(), nullptr, nullptr)
                           : k == koord(1, 0) ? (obj_t*)new baum_t(gr->get_pos(), (const tree_desc_t*)nullptr)
                                              : (obj_t*)new groundobj_t(gr->get_pos(), nullptr);
                gr->obj_add(o);
            }
            world.lookup_kartenboden(1, 0)->obj_add(new movingobj_t(koord3d(1, 0, 0), nullptr));
            grund_t* site = world.lookup_kartenboden(0, 2);
            site->obj_add(new raw_building_t(site->get_pos(), "07_WOHN", 0));
            site->obj_add(new raw_building_t(site->get_pos(), "RES_1_3", 5));
            world.lookup_kartenboden(1, 1)->obj_add(
                new raw_building_t(world.lookup_kartenboden(1, 1)->get_pos(), "OldBusStop", 2));
            // Power: a line, a feeder and a consumer in a row.
            for (sint16 x = 0; x < 2; x++) {
                grund_t* gr = world.lookup_kartenboden(koord(x, 2));
                obj_t* o = x == 0 ? (obj_t*)new pumpe_t(gr->get_pos(), nullptr)
                                  : (obj_t*)new senke_t(gr->get_pos(), nullptr);
                gr->obj_add(o);
            }
            world.lookup_kartenboden(koord(1, 1))
                ->obj_add(new leitung_t(world.lookup_kartenboden(koord(1, 1))->get_pos(), nullptr));
            world.access(koord(1, 1))->boden_hinzufuegen(new tunnelboden_t(koord3d(1, 1, -1), 0));
            world.access(koord(1, 1))->boden_hinzufuegen(new brueckenboden_t(koord3d(1, 1, 2), 0, 4));
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            for (sint16 y = 0; y < 3; y++)
                for (sint16 x = 0; x < 3; x++) world.access(koord(x, y))->rdwr(&f, koord(x, y));
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/map_" + std::to_string(v))) return 1;
    }
    remove(tmp.c_str());
    return 0;
}
