// Shared by the vehicle record fuzz target and its seed writer: the goods of the stop records
// and a lorry, a ship and an aircraft registered once, and the savegame versions tried (one from before steps
// were stored and one from before the purchase month was).
#pragma once

#include <cstring>

#include "bauer/vehikelbauer.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/vehicle_reader.h"
#include "descriptor/text_desc.h"
#include "descriptor/vehicle_desc.h"
#include "stop_stream.h"

static const char* const vehicle_versions[] = {"0.120.8.22", "0.112.6", "0.99.17", "0.86.5"};

namespace vehicle_stream {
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
inline void put32(uint8*& p, uint32 v) {
    put16(p, (uint16)v);
    put16(p, (uint16)(v >> 16));
}
} // namespace vehicle_stream

// A vehicle descriptor of a version 11 node: price, capacity, loading time, speed, weight,
// axle load, power, running cost, fixed cost, intro, retire, gear, way type, sound, engine,
// length, leaders, trailers, freight images.
inline vehicle_desc_t* make_vehicle_stream_desc(const char* name, waytype_t wt, uint16 kmh,
                                                const char* goods) {
    using namespace vehicle_stream;
    uint8 bytes[64];
    uint8* p = bytes;
    put16(p, 0x8000 | 11);
    put32(p, 10000);
    put16(p, 40);
    put16(p, 1000);
    put16(p, kmh);
    put32(p, 5000);
    put16(p, 0);
    put32(p, 100);
    put16(p, 10);
    put32(p, 0);
    put16(p, 0);
    put16(p, 0);
    put16(p, 64);
    *p++ = (uint8)wt;
    *p++ = (uint8)-1;
    *p++ = 1;
    *p++ = 8;
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    obj_node_info_t info;
    info.type = obj_vehicle;
    info.children = 3;
    info.size = (uint32)(p - bytes);
    obj_node_data_t data(info, bytes, "fuzz.pak");
    obj_desc_t* d = vehicle_reader_t::the_instance.read_node(data);
    d->node_type = obj_vehicle;
    d->children = new obj_desc_t* [3] {
        text(name), text(""), const_cast<goods_desc_t*>(goods_manager_t::get_info(goods))
    };
    d->child_count = 3;
    return static_cast<vehicle_desc_t*>(d);
}

// The kinds of vehicle records, chosen by bits 4 and 5 of a seed's first byte.
enum vehicle_stream_kind { STREAM_ROAD = 0, STREAM_SHIP = 1, STREAM_AIRCRAFT = 2 };

// The descriptors of each kind: the lorry "Lorry" (80 km/h, 40 units of Coal), the ship
// "Ferry" (30 km/h, passengers) and the aircraft "Plane" (250 km/h, passengers).
inline const vehicle_desc_t* vehicle_stream_desc(int kind) {
    static const vehicle_desc_t* descs[3] = {};
    if (!descs[0]) {
        register_stop_stream_goods();
        descs[STREAM_ROAD] = make_vehicle_stream_desc("Lorry", road_wt, 80, "Coal");
        descs[STREAM_SHIP] = make_vehicle_stream_desc("Ferry", water_wt, 30, "Passagiere");
        descs[STREAM_AIRCRAFT] = make_vehicle_stream_desc("Plane", air_wt, 250, "Passagiere");
        for (const vehicle_desc_t* d : descs)
            vehicle_builder_t::register_desc(const_cast<vehicle_desc_t*>(d));
        vehicle_builder_t::successfully_loaded();
    }
    return descs[kind >= 0 && kind < 3 ? kind : 0];
}

// Registers the goods and the vehicles of every kind once; the lorry.
inline const vehicle_desc_t* register_vehicle_stream_descs() {
    return vehicle_stream_desc(STREAM_ROAD);
}
