// The world script kit over the demo set plus a pak made in memory (nothing is written to disk) of
// one of two sets of types. Dated types: ways whose names share a hash bucket, a road without build
// tool, signs, bridges with and without double ramps and rail stops. Goods and vehicles: eleven more
// goods (20 in all) and narrow-gauge vehicles with known costs, dates and couplings. A suite has the
// goods and vehicles unless its SetUpTestSuite loads dated_types().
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
#include "pakwriter/goods_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_file.h"
#include "pakwriter/pak_raster.h"
#include "pakwriter/skin_writer.h"
#include "pakwriter/vehicle_writer.h"
#include "pakwriter/way_writer.h"
#include "utils/log_capture.h"
#include "world_script_kit.h"

class desc_script_kit : public world_script_kit {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(load(goods_and_vehicles())); }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    // Loads the demo set and nodes as one more pak into empty registries; false when a part failed.
    static bool load(std::vector<pak_node_t> nodes) {
        log_capture_t log;
        if (!demo_pakset::load()) return false;
        pak_file_t file;
        for (pak_node_t& node : nodes) file.root.add_child(std::move(node));
        std::vector<uint8> bytes;
        std::string error;
        if (!file.to_bytes(bytes, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        obj_reader_t::read_memory("fixture.pak", bytes.data(), bytes.size());
        return obj_reader_t::finish_loading();
    }

    // A list of n one-pixel images.
    static pak_node_t images(int n) {
        std::vector<pak_node_t> list;
        for (int i = 0; i < n; i++) list.push_back(image_writer_t::image(pak_raster_t(1, 1, 5)));
        return image_writer_t::image_list(std::move(list));
    }

    // The way type and system type that only the dated ways "z", "ab" and "ba" have.
    static constexpr uint8 WAYTYPE = 8;
    static constexpr uint8 SYSTEM_TYPE = 3;
    // "ab" and the rail terminus are on the timeline from month 1000 to 1100, the double ramp bridge
    // from month 1000 on; "ba" is introduced in month 23.
    static constexpr uint16 INTRO = 1000;
    static constexpr uint16 RETIRE = 1100;

    // A way of the fixture's types; without cursor no tool builds it.
    static pak_node_t way(const char* name, uint8 wtyp, uint8 styp, uint16 intro, uint16 retire,
                          int slope_images, bool with_tool, sint32 maintenance = 300) {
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

    static pak_node_t sign(const char* name, uint8 wtyp, uint16 flags, int count) {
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
    static pak_node_t bridge(const char* name, int images_per_list, uint16 intro,
                             const char* cursor = nullptr) {
        bridge_writer_t::bridge_t b;
        b.name = name;
        b.wtyp = WAYTYPE;
        b.topspeed = 70;
        b.price = 800;
        b.maintenance = 40;
        b.max_length = 7;
        b.max_height = 3;
        b.intro = intro;
        b.background = images(images_per_list);
        b.foreground = images(images_per_list);
        b.cursor_images = images(2);
        pak_node_t node = bridge_writer_t::bridge(std::move(b));
        // children: name, copyright, background, foreground, cursor
        if (cursor) node.children[4] = skin_writer_t::cursor(cursor, "", images(2));
        return node;
    }

    static pak_node_t building(const building_writer_t::building_t& b) {
        std::vector<pak_node_t> tiles;
        const int count = b.layouts * b.size_x * b.size_y;
        for (int i = 0; i < count; i++) {
            std::vector<pak_node_t> back;
            back.push_back(image_writer_t::image_array({images(1)}));
            tiles.push_back(building_writer_t::tile((uint16)i, 1, std::move(back), {}));
        }
        return building_writer_t::building(b, std::move(tiles));
    }

    static building_writer_t::building_t rail_building(const char* name, uint8 type, uint8 enables,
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

    // The dated types, loaded by load(dated_types()).
    static std::vector<pak_node_t> dated_types() {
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

    // A narrow-gauge vehicle: power 0 makes a wagon for 40 Apfel.
    struct narrow_t {
        const char* name;
        uint16 intro, retire;
        uint32 power, fixed_cost;
        std::vector<std::string> leaders, trailers;
    };

    // The goods and the narrow-gauge vehicles, which a suite has by default.
    static std::vector<pak_node_t> goods_and_vehicles() {
        std::vector<pak_node_t> out;
        // value 100 and speed bonus 10 for the revenue example; two sharing category 7; one special
        const struct {
            const char* name;
            uint16 value;
            uint8 catg;
            uint16 bonus, weight;
        } goods[] = {{"Apfel", 100, 7, 10, 250}, {"Birne", 20, 7, 0, 100},  {"Gold", 500, 0, 50, 1},
                     {"Glas", 10, 8, 0, 100},    {"Hopfen", 10, 9, 0, 100}, {"Kies", 10, 10, 0, 100},
                     {"Lehm", 10, 11, 0, 100},   {"Milch", 10, 12, 0, 100}, {"Sand", 10, 13, 0, 100},
                     {"Tee", 10, 14, 0, 100},    {"Zink", 10, 15, 0, 100}};
        for (const auto& g : goods) {
            goods_writer_t::goods_t w;
            w.name = g.name;
            w.value = g.value;
            w.catg = g.catg;
            w.speed_bonus = g.bonus;
            w.weight_per_unit = g.weight;
            out.push_back(goods_writer_t::goods(w));
        }
        const narrow_t vehicles[] = {
            {"NG_Engine", 100, 5000, 1000, 70000, {""}, {"NG_Wagon"}},
            {"NG_Wagon", 100, 5000, 0, 300, {"NG_Engine"}, {}},
            {"NG_Open", 100, 5000, 0, 0, {}, {}},
            {"NG_Any", 100, 5000, 0, 0, {"", "any"}, {"any"}},
            {"NG_Picky", 100, 5000, 0, 0, {"NG_Engine", "NG_Engine"}, {""}},
            {"NG_New", 1200, 5000, 200, 0, {}, {}},
            {"NG_Future", 1201, 5000, 200, 0, {}, {}},
            {"NG_Retired", 100, 1200, 200, 0, {}, {}},
        };
        for (const narrow_t& n : vehicles) {
            vehicle_writer_t::vehicle_t v;
            v.name = n.name;
            v.waytype = (uint8)narrowgauge_wt;
            v.capacity = n.power ? 0 : 40;
            v.freight = n.power ? "" : "Apfel";
            v.power = n.power;
            v.fixed_cost = n.fixed_cost;
            v.intro_date = n.intro;
            v.retire_date = n.retire;
            v.weight_kg = 12345;
            v.len = 6;
            v.running_cost = 17;
            v.leaders = n.leaders;
            v.trailers = n.trailers;
            out.push_back(vehicle_writer_t::vehicle(v, images(8), images(8)));
        }
        return out;
    }
};
