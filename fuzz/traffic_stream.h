// Shared by the road user fuzz target and its seed writer: one city car type and a plain and an
// animated pedestrian type registered once, the savegame versions tried (one edition with the
// route ring, one without, one from before steps were stored, one from before lifetimes were),
// and the 3 x 3 world of roads whose centre's object list is read.
#pragma once

#include <cstring>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/pedestrian_desc.h"
#include "descriptor/reader/citycar_reader.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/pedestrian_reader.h"
#include "descriptor/text_desc.h"
#include "jorplan.h"
#include "jorworld.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"

static const char* const traffic_versions[] = {"0.120.8.22", "0.120.8.14", "0.99.17", "0.86.1"};

namespace traffic_stream {
inline text_desc_t* text(const char* s) {
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(s) + 1);
    strcpy(t->get_text(), s);
    t->node_type = obj_text;
    return t;
}
inline void put16(uint8*& p, uint16 v) {
    *p++ = (uint8)v;
    *p++ = (uint8)(v >> 8);
}
template <class R>
obj_desc_t* read(R& reader, uint32 type, uint8* bytes, uint8* end, const char* name) {
    obj_node_info_t info;
    info.type = type;
    info.children = 2;
    info.size = (uint32)(end - bytes);
    obj_node_data_t data(info, bytes, "fuzz.pak");
    obj_desc_t* d = reader.read_node(data);
    d->node_type = type;
    d->children = new obj_desc_t* [2] { text(name), text("") };
    d->child_count = 2;
    return d;
}
} // namespace traffic_stream

// Registers the city car "Runabout" and the pedestrians "Stroller" and "Jogger" (animated) once,
// with both lists built (no timeline).
inline void register_traffic_stream_descs() {
    static bool done = false;
    if (done) return;
    done = true;
    using namespace traffic_stream;
    uint8 car[16];
    uint8* p = car;
    put16(p, 0x8000 | 2);
    put16(p, 1);
    put16(p, 60 * 16);
    put16(p, 0);
    put16(p, 65535);
    private_car_t::register_desc(
        static_cast<citycar_desc_t*>(read(citycar_reader_t::the_instance, obj_citycar, car, p, "Runabout")));
    for (uint16 frames : {0, 16}) {
        uint8 walker[16];
        p = walker;
        put16(p, 0x8000 | 1);
        put16(p, 1);
        put16(p, frames);
        put16(p, 20);
        pedestrian_t::register_desc(static_cast<pedestrian_desc_t*>(read(
            pedestrian_reader_t::the_instance, obj_pedestrian, walker, p, frames ? "Jogger" : "Stroller")));
    }
    private_car_t::successfully_loaded();
    pedestrian_t::successfully_loaded();
    private_car_t::build_timeline_list(0);
}

// Fills world with a 3 x 3 map whose middle row and column are road (a crossing at the centre).
inline void make_traffic_world(karte_t& world) {
    world.init_tiles(3, 3);
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 3; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    for (sint16 i = 0; i < 3; i++) {
        for (koord k : {koord(1, i), koord(i, 1)}) {
            grund_t* gr = world.lookup_kartenboden(k);
            if (gr->hat_weg(road_wt)) continue;
            ribi_t::ribi r = 0;
            for (ribi_t::ribi d : ribi_t::nsew) {
                const koord n = k + koord(d);
                if (n.x >= 0 && n.y >= 0 && n.x < 3 && n.y < 3 && (n.x == 1 || n.y == 1)) r |= d;
            }
            gr->neuen_weg_bauen(weg_t::alloc(road_wt), r, nullptr);
        }
    }
}
