// Descriptors the stop benchmarks build by hand: raw pak nodes read through their readers, the
// three special goods and a one-tile bus stop building. Each is made once per call; cheap.
#pragma once

#include <cstring>
#include <vector>

#include "bauer/goods_manager.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/building_reader.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/reader/tile_reader.h"
#include "descriptor/text_desc.h"
#include "pakwriter/pak_bytes.h"

namespace bench_descs {

// A node of type read from bytes, with room for children (all null).
inline obj_desc_t* read_node(obj_reader_t& reader, uint32 type, const std::vector<uint8>& bytes,
                             uint16 children) {
    obj_node_info_t info;
    info.type = type;
    info.children = children;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "bench.pak");
    obj_desc_t* d = reader.read_node(data);
    d->node_type = type;
    delete[] d->children;
    d->children = children ? new obj_desc_t*[children]() : nullptr;
    d->child_count = children;
    return d;
}

inline text_desc_t* text(const char* s) {
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(s) + 1);
    strcpy(t->get_text(), s);
    t->node_type = obj_text;
    return t;
}

// Registers passengers, mail and "None" unless another benchmark of the run already did.
inline void ensure_special_goods() {
    if (goods_manager_t::get_info("Passagiere")) return;
    for (const char* name : {"Passagiere", "Post", "None"}) {
        obj_desc_t* g = read_node(goods_reader_t::the_instance, obj_good,
                                  pak_bytes_t().version(3).u16(100).u8(0).u16(10).u16(10).u8(255).take(), 1);
        g->children[0] = text(name);
        goods_manager_t::register_desc(static_cast<goods_desc_t*>(g));
    }
    goods_manager_t::successfully_loaded();
}

// A new one-tile building of kind type and level named name, for way type wt, with the enables
// bits and capacity given (city buildings take none of them).
inline const building_tile_desc_t* make_building_tile(const char* name, uint8 type, uint16 level, uint32 wt,
                                                      uint8 enables, uint16 capacity) {
    pak_bytes_t b;
    b.version(8).u8(3).u8(type).u16(level).u32(wt).s16(1).s16(1).u8(1);
    b.u16(0xFFFE).u8(enables).u8(0).u8(10).u16(0).u16(65535).u16(100);
    b.u16(capacity).s32(building_desc_t::PRICE_MAGIC).s32(building_desc_t::PRICE_MAGIC).u8(2);
    building_reader_t building_reader;
    obj_desc_t* building = read_node(building_reader, obj_building, b.take(), 3);
    building->children[0] = text(name);
    tile_reader_t tile_reader;
    building_tile_desc_t* t = static_cast<building_tile_desc_t*>(
        read_node(tile_reader, obj_tile, pak_bytes_t().version(2).u16(1).u16(0).u8(1).take(), 2));
    t->set_desc(static_cast<building_desc_t*>(building));
    building->children[2] = t;
    return t;
}

// A new one-tile road stop building serving every goods category, named name.
inline const building_tile_desc_t* make_stop_tile(const char* name, uint16 capacity = 32) {
    return make_building_tile(name, building_desc_t::generic_stop, 1, road_wt, 7, capacity);
}

} // namespace bench_descs
