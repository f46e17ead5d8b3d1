// Test helper: a small flat world of land grounds with road, rail and tram descriptors and a
// road/rail crossing type registered, and ways built through the grounds as a builder would.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "jorplan.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"

// A convoy vehicle of any way type and object type, not on the map.
class way_test_vehicle_t : public vehicle_t {
public:
    way_test_vehicle_t(waytype_t wt, typ t = rail_vehicle) : wt(wt), type(t) { set_flag(not_on_map); }
    typ get_typ() const override { return type; }
    image_id get_image() const override { return IMG_EMPTY; }
    waytype_t get_waytype() const override { return wt; }
    waytype_t wt;
    typ type;
};

class way_world_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    std::vector<obj_desc_t*> made;
    way_desc_t* road = nullptr;
    way_desc_t* rail = nullptr;
    way_desc_t* tram = nullptr;
    crossing_desc_t* level_crossing = nullptr;

    void SetUp() override {
        way_builder_t::clear_descs();
        crossing_logic_t::clear_descs();
        road = add_way({.name = "road", .wtyp = road_wt, .topspeed = 100, .maintenance = 10});
        rail = add_way({.name = "rail", .wtyp = track_wt, .topspeed = 160, .maintenance = 20});
        tram = add_way({.name = "tram", .wtyp = track_wt, .styp = type_tram, .topspeed = 60});
        strasse_t::default_strasse = road;
        schiene_t::default_schiene = rail;
        level_crossing = add_crossing("level", road_wt, track_wt, 50, 120);
        world = std::make_unique<karte_t>();
        world->init_tiles(8, 8);
        for (sint16 y = 0; y < 8; y++) {
            for (sint16 x = 0; x < 8; x++) {
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        }
    }
    void TearDown() override {
        world.reset();
        strasse_t::default_strasse = nullptr;
        schiene_t::default_schiene = nullptr;
        way_builder_t::clear_descs();
        crossing_logic_t::clear_descs();
        for (obj_desc_t* d : made) infra_test::free_tree(d);
    }

    way_desc_t* add_way(const infra_test::way_spec_t& kind) {
        way_desc_t* d = infra_test::make_way(kind);
        made.push_back(d);
        way_builder_t::register_desc(d);
        return d;
    }
    crossing_desc_t* add_crossing(const char* name, uint8 wt1, uint8 wt2, uint16 speed1, uint16 speed2) {
        pak_bytes_t b;
        b.version(2).u8(wt1).u8(wt2).u16(speed1).u16(speed2).u32(1).u32(1).s8(-1).u16(0).u16(65535);
        crossing_desc_t* d =
            infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
        infra_test::set_children(d, {infra_test::text(name)});
        made.push_back(d);
        crossing_logic_t::register_desc(d);
        return d;
    }

    grund_t* ground(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y)); }
    // A way of desc's kind with those directions on the surface ground at x, y.
    weg_t* build(const way_desc_t* desc, sint16 x, sint16 y, ribi_t::ribi ribi) {
        weg_t* w = weg_t::alloc(desc->get_waytype());
        w->set_desc(desc);
        grund_t* gr = ground(x, y);
        gr->neuen_weg_bauen(w, ribi, nullptr);
        // A ground that has a way of the kind keeps its own: the new one is not the map's.
        if (weg_t* there = gr->get_weg(desc->get_waytype()); there != w) {
            delete w;
            return there;
        }
        return w;
    }
};
