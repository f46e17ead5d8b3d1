// Writes the bodies of small valid map savegames (land, water, a tunnel and a bridge level,
// texts, a label, a tree, a ground object, buildings under old and generic names, a power
// line, a feeder and a consumer, a bridge piece, a pillar, a tunnel, a way object, a sign, a
// signal, a crossing and an animal) in each fuzzed version as seeds.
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
#include "obj/bruecke.h"
#include "obj/crossing.h"
#include "obj/groundobj.h"
#include "obj/label.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "obj/pillar.h"
#include "obj/signal.h"
#include "obj/wayobj.h"
#include "map_stream.h"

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

// Writes a tunnel record as the tunnel kind does; the kind itself needs a pak type to exist.
class tunnel_record_t : public obj_t {
public:
    explicit tunnel_record_t(koord3d pos) : obj_t(pos) {}
    typ get_typ() const override { return tunnel; }
    image_id get_image() const override { return IMG_EMPTY; }
    void rdwr(loadsave_t* file) override {
        file->start_tag("tunnel_t");
        obj_t::rdwr(file);
        if (file->is_version_atleast(99, 1)) {
            const char* name = "RoadTunnel";
            file->rdwr_str(name);
        }
        file->end_tag("tunnel_t");
    }
};
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    return write_map_seeds(argv[1], "map", [](karte_t& world) {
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
        grund_t* tunnel = new tunnelboden_t(koord3d(1, 1, -1), 0);
        world.access(koord(1, 1))->boden_hinzufuegen(tunnel);
        tunnel->obj_add(new tunnel_record_t(tunnel->get_pos()));
        grund_t* deck = new brueckenboden_t(koord3d(1, 1, 2), 0, 4);
        world.access(koord(1, 1))->boden_hinzufuegen(deck);
        deck->obj_add(new bruecke_t(deck->get_pos(), nullptr, nullptr, bridge_desc_t::S_Ramp));
        grund_t* under = world.lookup_kartenboden(1, 1);
        under->obj_add(new pillar_t(under->get_pos(), nullptr, nullptr, bridge_desc_t::NS_Pillar, 16));
        grund_t* wired = world.lookup_kartenboden(0, 2);
        wired->obj_add(new wayobj_t(wired->get_pos(), nullptr, ribi_t::north, nullptr));
        // Sign, signal and crossing records (their types are unknown to the reader).
        grund_t* signs = world.lookup_kartenboden(0, 2);
        signs->obj_add(new roadsign_t(nullptr, signs->get_pos(), ribi_t::north, nullptr));
        signs->obj_add(new signal_t(nullptr, signs->get_pos(), ribi_t::east, nullptr));
        grund_t* last = world.lookup_kartenboden(2, 2);
        last->obj_add(new crossing_t(nullptr, last->get_pos(), nullptr, 1));
    });
}
