// Test kit for city growth: a flat 24 x 24 map with a registered city road type, one city in
// its middle without buildings, city buildings made to order (kind, level, footprint, layouts,
// cluster bits) and city rules given as key/value pairs. Pictures place ways and buildings:
//   r  road (the world's city road, with sidewalk)   o  an older road of player 0, no sidewalk
//   1  a 1 x 1 residential building of level 0     c  a 1 x 1 commercial building of level 0
//   i  a 1 x 1 industrial building of level 0      C  as c, on a ground raised by one
//   .  free land
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bauer/wegbauer.h"
#include "boden/wege/strasse.h"
#include "dataobj/tabfile.h"
#include "descriptor/reader/infra_node_util.h"
#include "jorcity.h"
#include "obj/building_fixture.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

class city_growth_test : public building_test {
protected:
    static constexpr sint16 N = 24;

    way_desc_t* city_road = nullptr;
    way_desc_t* old_road = nullptr;
    stadt_t* city = nullptr;
    const building_desc_t* res0 = nullptr;
    const building_desc_t* com0 = nullptr;
    const building_desc_t* ind0 = nullptr;
    int made = 0;

    void SetUp() override {
        building_test::SetUp();
        world.init_tiles(N, N);
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                world.set_water_hgt(koord(x, y), world.get_groundwater());
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
                world.access(koord(x, y))->set_climate(temperate_climate);
            }
        // Every building and way type is available at any time.
        world.get_settings().set_use_timeline(0);
        way_builder_t::clear_descs();
        city_road = infra_test::make_way({.name = "city road", .topspeed = 50});
        old_road =
            infra_test::make_way({.name = "old road", .topspeed = 30, .maintenance = 70, .usable = false});
        way_builder_t::register_desc(city_road);
        world.recalc_average_speed();
        world.get_settings().set_industry_increase_every(0);
        world.init_new_player(0, player_t::HUMAN);
        stadt_t::cityrules_reset();
        setjorrand(4711, 0xFFFFFFFFu);
        city = new stadt_t(koord(12, 12), "Wachstum");
        world.add_city(city);
    }
    void TearDown() override {
        stadt_t::cityrules_reset();
        building_test::TearDown();
        way_builder_t::clear_descs();
        infra_test::free_tree(city_road);
        infra_test::free_tree(old_road);
    }

    // A city building registered under a name of its own.
    const building_desc_t* city_building(uint8 type, uint16 level, sint16 sx = 1, sint16 sy = 1,
                                         uint8 layouts = 1, uint32 clusters = 0, uint8 weight = 10) {
        building_def_t def;
        def.name = "city building " + std::to_string(made++);
        def.type = type;
        def.level = level;
        def.sx = sx;
        def.sy = sy;
        def.layouts = layouts;
        def.extra = clusters;
        def.weight = weight;
        def.flags = building_desc_t::FLAG_NO_PIT;
        return add_building(def);
    }
    // The three 1 x 1 buildings of level 0 the pictures draw.
    void small_kinds() {
        res0 = city_building(building_desc_t::city_res, 0);
        com0 = city_building(building_desc_t::city_com, 0);
        ind0 = city_building(building_desc_t::city_ind, 0);
    }

    // Replaces the city rules by these keys; all neighbour scores default to 0 here.
    void rules(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        tabfileobj_t c;
        for (const auto& p : pairs) c.put(p.first, p.second);
        // A key given already keeps its value.
        for (const char* key : {"ind_near_res", "ind_near_com", "ind_near_ind", "com_near_res",
                                "com_near_com", "com_near_ind", "res_near_res", "res_near_com",
                                "res_near_ind", "ind_start_score", "com_start_score", "res_start_score"})
            c.put(key, "0");
        std::string error;
        ASSERT_TRUE(stadt_t::cityrules_read(c, error)) << error;
    }

    weg_t* road(sint16 x, sint16 y, const way_desc_t* desc, player_t* owner = nullptr, bool sidewalk = true) {
        strasse_t* w = new strasse_t();
        w->set_desc(desc);
        w->set_gehweg(sidewalk);
        ground(x, y)->neuen_weg_bauen(w, ribi_t::all, owner);
        return w;
    }
    // A building of desc with its origin at (x, y) in the layout, registered with the city.
    gebaeude_t* house(sint16 x, sint16 y, const building_desc_t* desc, int layout = 0, bool in_city = true) {
        gebaeude_t* gb = hausbauer_t::build(nullptr, ground(x, y)->get_pos(), layout, desc);
        EXPECT_NE(gb, nullptr);
        if (gb && in_city) city->add_gebaeude_to_stadt(gb);
        return gb;
    }
    // Draws the picture with its top-left corner at 'at' (see the legend above).
    void draw(koord at, const std::vector<std::string>& rows) {
        sint16 y = 0;
        for (const std::string& row : rows) {
            for (sint16 x = 0; row[x]; x++) {
                const sint16 px = sint16(at.x + x), py = sint16(at.y + y);
                switch (row[x]) {
                case 'r':
                    road(px, py, city_road);
                    break;
                case 'o':
                    road(px, py, old_road, world.get_player(0), false);
                    break;
                case '1':
                    house(px, py, res0);
                    break;
                case 'c':
                    house(px, py, com0);
                    break;
                case 'C':
                    set_ground(px, py, 1);
                    house(px, py, com0);
                    break;
                case 'i':
                    house(px, py, ind0);
                    break;
                default:
                    break;
                }
            }
            y++;
        }
    }

    // The building tile on the surface at (x, y), or null.
    gebaeude_t* tile_at(sint16 x, sint16 y) {
        grund_t* gr = ground(x, y);
        obj_t* o = gr ? gr->first_obj() : nullptr;
        return o && o->get_typ() == obj_t::gebaeude ? static_cast<gebaeude_t*>(o) : nullptr;
    }
    const building_desc_t* desc_at(sint16 x, sint16 y) {
        gebaeude_t* gb = tile_at(x, y);
        return gb ? gb->get_tile()->get_desc() : nullptr;
    }
    // Gives the city citizens without letting it build (no rules, nothing to renovate).
    void citizens(sint32 n) {
        const bool had = !city->get_buildings().empty();
        ASSERT_FALSE(had) << "citizens() before any building";
        city->change_size(n, false);
        ASSERT_EQ(city->get_bev(), n);
    }
};
