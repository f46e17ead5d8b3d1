// Shared by the vehicle record fuzz target and its seed writer: the goods of the stop records
// and one coal lorry registered once, and the savegame versions tried (one from before steps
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

// Registers the goods and the road vehicle "Lorry" (80 km/h, 40 units of Coal) once.
inline const vehicle_desc_t* register_vehicle_stream_descs() {
    static const vehicle_desc_t* lorry = nullptr;
    if (lorry) return lorry;
    register_stop_stream_goods();
    using namespace vehicle_stream;
    // A version 11 vehicle node: price, capacity, loading time, speed, weight, axle load,
    // power, running cost, fixed cost, intro, retire, gear, way type, sound, engine, length,
    // leaders, trailers, freight images.
    uint8 bytes[64];
    uint8* p = bytes;
    put16(p, 0x8000 | 11);
    put32(p, 10000);
    put16(p, 40);
    put16(p, 1000);
    put16(p, 80);
    put32(p, 5000);
    put16(p, 0);
    put32(p, 100);
    put16(p, 10);
    put32(p, 0);
    put16(p, 0);
    put16(p, 0);
    put16(p, 64);
    *p++ = (uint8)road_wt;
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
        text("Lorry"), text(""), const_cast<goods_desc_t*>(goods_manager_t::get_info("Coal"))
    };
    d->child_count = 3;
    lorry = static_cast<vehicle_desc_t*>(d);
    vehicle_builder_t::register_desc(lorry);
    vehicle_builder_t::successfully_loaded();
    return lorry;
}
