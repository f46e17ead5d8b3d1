// Test kit: cities drawn as ASCII pictures on a flat 32 x 24 map, with in-code town building
// descriptors. Each letter is one building tile: the upper-case letter marks a building's
// origin, the lower-case one the rest of its footprint.
//   H house (residential, level 2)     S shop (commercial, level 4)
//   W works (industrial 2 x 1, level 3, 'w' its east tile)
//   T town hall (level 5)              Q headquarters (level 1)
//   B block (residential 2 x 3 built in layout 1, so 3 wide and 2 deep, level 1, 'b' its rest)
//   A attraction (city attraction, level 6; in the world's list, not in a city)
//   '.' free land
// two_cities() draws Nordby (12 tiles) and Sudvik (16 tiles, the block among them).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "jorcity.h"
#include "obj/building_fixture.h"
#include "utils/jorrandom.h"

class city_kit_test : public building_test {
protected:
    static constexpr sint16 MAP_W = 32;
    static constexpr sint16 MAP_H = 24;

    const building_desc_t* house = nullptr;
    const building_desc_t* shop = nullptr;
    const building_desc_t* works = nullptr;
    const building_desc_t* hall = nullptr;
    const building_desc_t* hq = nullptr;
    const building_desc_t* block = nullptr;
    const building_desc_t* sight = nullptr;
    stadt_t* nordby = nullptr;
    stadt_t* sudvik = nullptr;
    uint32 saved_locality = koord::locality_factor;
    uint32 saved_density = stadt_t::get_min_building_density();

    void SetUp() override {
        building_test::SetUp();
        world.init_tiles(MAP_W, MAP_H);
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++) {
                world.set_water_hgt(koord(x, y), world.get_groundwater());
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        setjorrand(1234, 0xFFFFFFFFu);
        house = kind("House", building_desc_t::city_res, 2);
        shop = kind("Shop", building_desc_t::city_com, 4);
        works = kind("Works", building_desc_t::city_ind, 3, 2, 1);
        hall = kind("Hall", building_desc_t::townhall, 5);
        hq = kind("Seat", building_desc_t::headquarters, 1);
        block = kind("Block", building_desc_t::city_res, 1, 2, 3, 2);
        sight = kind("Sight", building_desc_t::attraction_city, 6);
    }
    void TearDown() override {
        koord::locality_factor = saved_locality;
        stadt_t::set_min_building_density(saved_density);
        building_test::TearDown();
    }

    const building_desc_t* kind(const char* name, uint8 type, uint16 level, sint16 sx = 1, sint16 sy = 1,
                                uint8 layouts = 1) {
        building_def_t def;
        def.name = name;
        def.type = type;
        def.level = level;
        def.sx = sx;
        def.sy = sy;
        def.layouts = layouts;
        def.flags = building_desc_t::FLAG_NO_PIT;
        return add_building(def);
    }

    // Builds the buildings of the picture with its top-left corner at 'at'; the origin tiles in
    // reading order.
    std::vector<gebaeude_t*> draw(koord at, std::initializer_list<const char*> rows) {
        std::vector<gebaeude_t*> built;
        sint16 y = 0;
        for (const char* row : rows) {
            for (sint16 x = 0; row[x]; x++) {
                const building_desc_t* desc = nullptr;
                int layout = 0;
                switch (row[x]) {
                case 'H':
                    desc = house;
                    break;
                case 'S':
                    desc = shop;
                    break;
                case 'W':
                    desc = works;
                    break;
                case 'T':
                    desc = hall;
                    break;
                case 'Q':
                    desc = hq;
                    break;
                case 'A':
                    desc = sight;
                    break;
                case 'B':
                    desc = block;
                    layout = 1;
                    break;
                default:
                    break;
                }
                if (!desc) continue;
                gebaeude_t* gb = hausbauer_t::build(
                    nullptr, ground(sint16(at.x + x), sint16(at.y + y))->get_pos(), layout, desc);
                EXPECT_NE(gb, nullptr) << row[x] << " at " << at.x + x << "," << at.y + y;
                if (gb) built.push_back(gb);
            }
            y++;
        }
        return built;
    }

    // A city named name at its town hall 'T' (else at the picture's corner) owning every town
    // building of the picture, registered in drawing order; entered into the world.
    stadt_t* draw_city(const char* name, koord at, std::initializer_list<const char*> rows) {
        koord pos = at;
        sint16 y = 0;
        for (const char* row : rows) {
            for (sint16 x = 0; row[x]; x++)
                if (row[x] == 'T') pos = at + koord(x, y);
            y++;
        }
        stadt_t* city = new stadt_t(pos, name);
        for (gebaeude_t* gb : draw(at, rows)) {
            if (gb->get_tile()->get_desc()->is_type(building_desc_t::attraction_city)) continue;
            city->add_gebaeude_to_stadt(gb);
        }
        world.add_city(city);
        return city;
    }

    // Nordby in the north-west, Sudvik in the south-east, a sight between them.
    void two_cities() {
        nordby = draw_city("Nordby", koord(2, 1),
                           {"HHSH",   //
                            "HTHH",   //
                            "SHWw"}); // 12 tiles
        sudvik = draw_city("Sudvik", koord(20, 13),
                           {"HHHS",   //
                            "HTHH",   //
                            "BbbH",   //
                            "bbbS"}); // 16 tiles
        draw(koord(12, 8), {"A"});
    }

    // The building tile on the surface at k, or null.
    gebaeude_t* tile_at(sint16 x, sint16 y) {
        grund_t* gr = ground(x, y);
        obj_t* o = gr ? gr->first_obj() : nullptr;
        return o && o->get_typ() == obj_t::gebaeude ? static_cast<gebaeude_t*>(o) : nullptr;
    }
};
