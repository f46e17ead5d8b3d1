// A small pak file of dated object types read after the demo set: ways whose names share a hash
// bucket, a road without build tool, signs, bridges with and without double ramps and rail stops.
// Built from pak writer nodes each time; nothing is written to disk.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "pakwriter/basic_writer.h"
#include "pakwriter/bridge_writer.h"
#include "pakwriter/building_writer.h"
#include "pakwriter/crossing_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_file.h"
#include "pakwriter/pak_raster.h"
#include "pakwriter/skin_writer.h"
#include "pakwriter/way_writer.h"
#include "utils/log_capture.h"

namespace desc_fixture {

// The way type and system type that only the fixture ways "z", "ab" and "ba" have.
constexpr uint8 WAYTYPE = 8;
constexpr uint8 SYSTEM_TYPE = 3;
// "ab" and the rail terminus are on the timeline from month 1000 to 1100, the double ramp bridge
// from month 1000 on; "ba" is introduced in month 23.
constexpr uint16 INTRO = 1000;
constexpr uint16 RETIRE = 1100;

// A list of n one-pixel images.
inline pak_node_t images(int n) {
    std::vector<pak_node_t> list;
    for (int i = 0; i < n; i++) list.push_back(image_writer_t::image(pak_raster_t(1, 1, 5)));
    return image_writer_t::image_list(std::move(list));
}

// A way of the fixture's types; without cursor no tool builds it.
inline pak_node_t way(const char* name, uint8 wtyp, uint8 styp, uint16 intro, uint16 retire, int slope_images,
                      bool with_tool, sint32 maintenance = 300) {
    way_writer_t::way_t w;
    w.name = name;
    w.wtyp = wtyp;
    w.styp = styp;
    w.intro = intro;
    w.retire = retire;
    w.price = 1234;
    w.maintenance = maintenance;
    w.topspeed = 90;
    w.images.push_back(images(16));
    w.images.push_back(images(slope_images));
    w.images.push_back(images(4));
    if (with_tool) w.images.push_back(skin_writer_t::cursor(name, "", images(2)));
    return way_writer_t::way(std::move(w));
}

inline pak_node_t sign(const char* name, uint8 wtyp, uint16 flags, int count) {
    crossing_writer_t::roadsign_t s;
    s.name = name;
    s.wtyp = wtyp;
    s.flags = flags;
    s.price = 500;
    s.images = images(count);
    s.cursor_images = images(2);
    return crossing_writer_t::roadsign(std::move(s));
}

// A bridge is known by its cursor's name; cursor names the cursor differently when given.
inline pak_node_t bridge(const char* name, int pieces, uint16 intro, const char* cursor = nullptr) {
    bridge_writer_t::bridge_t b;
    b.name = name;
    b.wtyp = WAYTYPE;
    b.topspeed = 70;
    b.price = 800;
    b.maintenance = 40;
    b.max_length = 7;
    b.max_height = 3;
    b.intro = intro;
    b.background = images(pieces);
    b.foreground = images(pieces);
    b.cursor_images = images(2);
    pak_node_t node = bridge_writer_t::bridge(std::move(b));
    // children: name, copyright, background, foreground, cursor
    if (cursor) node.children[4] = skin_writer_t::cursor(cursor, "", images(2));
    return node;
}

inline pak_node_t building(const building_writer_t::building_t& b) {
    std::vector<pak_node_t> tiles;
    const int count = b.layouts * b.size_x * b.size_y;
    for (int i = 0; i < count; i++) {
        std::vector<pak_node_t> back;
        back.push_back(image_writer_t::image_array({images(1)}));
        tiles.push_back(building_writer_t::tile((uint16)i, 1, std::move(back), {}));
    }
    return building_writer_t::building(b, std::move(tiles));
}

inline building_writer_t::building_t rail_building(const char* name, uint8 type, uint8 enables,
                                                   uint8 layouts) {
    building_writer_t::building_t b;
    b.name = name;
    b.type = type;
    b.extra_data = 2;
    b.enables = enables;
    b.layouts = layouts;
    b.level = 3;
    b.capacity = 32;
    return b;
}

inline std::vector<pak_node_t> nodes() {
    std::vector<pak_node_t> n;
    n.push_back(way("ab", WAYTYPE, SYSTEM_TYPE, INTRO, RETIRE, 8, true));
    n.push_back(way("ba", WAYTYPE, SYSTEM_TYPE, 23, 0xFFFF, 4, true));
    n.push_back(way("z", WAYTYPE, SYSTEM_TYPE, 0, 0xFFFF, 4, true));
    n.push_back(way("Toolless road", 1, 0, 0, 0xFFFF, 4, false));
    n.push_back(way("Minus way", WAYTYPE, SYSTEM_TYPE + 1, 0, 0xFFFF, 4, true, -3));
    n.push_back(sign("One-way sign", 1, 1, 8));
    n.push_back(sign("Private road sign", 1, 4, 4));
    n.push_back(sign("Fixture signal", 2, 8, 8));
    n.push_back(bridge("Double ramp bridge", 24, INTRO));
    // shares its name "ba" with a way
    n.push_back(bridge("Plain bridge", 12, 0, "ba"));
    // 2 x 3 tiles at 1000 a tile
    building_writer_t::building_t freight = rail_building("Freight rail stop", 34, 4, 2);
    freight.size_x = 2;
    freight.size_y = 3;
    freight.price = 1000;
    freight.maintenance = 500;
    n.push_back(building(freight));
    building_writer_t::building_t terminus = rail_building("Rail terminus", 34, 1, 4);
    terminus.intro_date = INTRO;
    terminus.retire_date = RETIRE;
    terminus.allow_underground = 1;
    n.push_back(building(terminus));
    n.push_back(building(rail_building("Fixture rail depot", 33, 0, 4)));
    return n;
}

// Loads the demo set and the fixture types into empty registries; false when a part failed.
inline bool load() {
    log_capture_t log;
    if (!demo_pakset::load()) return false;
    pak_file_t file;
    for (pak_node_t& node : nodes()) file.root.add_child(std::move(node));
    std::vector<uint8> bytes;
    std::string error;
    if (!file.to_bytes(bytes, &error)) return false;
    obj_reader_t::read_memory("fixture.pak", bytes.data(), bytes.size());
    return obj_reader_t::finish_loading();
}

} // namespace desc_fixture
