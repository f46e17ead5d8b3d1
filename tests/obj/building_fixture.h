// Test helper: building descriptors made in memory (tiles with numbered images per season,
// phase and layer) and registered like the pak loader does, on the small scenery world.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../descriptor/desc_fixture.h"
#include "bauer/hausbauer.h"
#include "descriptor/building_desc.h"
#include "map_obj_fixture.h"
#include "obj/gebaeude.h"
#include "pakwriter/pak_bytes.h"

struct building_def_t {
    std::string name;
    uint8 type = building_desc_t::others;
    uint16 level = 1;
    sint16 sx = 1, sy = 1;
    uint8 layouts = 1;
    uint8 flags = 0;
    uint16 anim = 100;
    uint8 phases = 1;
    uint8 seasons = 1;
    uint8 layers = 1;
    // The background (not only the foreground) changes with the phase.
    bool animated_background = false;
    uint32 extra = 0;
    uint16 climates = 0xFFFE;
    uint8 weight = 10;
    uint16 intro = 1900 * 12, retire = 2999 * 12;
    // Services (passengers 1, mail 2, freight 4) and storage capacity of a stop building.
    uint8 enables = 0;
    uint16 capacity = 10;
    // Tile indices drawn without any image.
    std::vector<uint32> empty_tiles;
};

// Image number of a tile's picture: distinct per tile, season, layer, phase and side.
inline image_id building_image(uint32 tile, uint8 season, uint8 layer, uint8 phase, bool front) {
    return image_id(10000 + tile * 1000 + season * 100 + layer * 10 + phase + (front ? 5 : 0));
}

// Registers the building like the pak loader does (and sorts the registry's lists); the image
// arrays made go to arrays, which the caller frees with delete_tree after the registry's clear.
inline const building_desc_t* register_test_building(const building_def_t& s,
                                                     std::vector<obj_desc_t*>& arrays) {
    const uint16 tiles = uint16(s.sx * s.sy * s.layouts);
    pak_bytes_t b;
    b.version(8).u8(3).u8(s.type).u16(s.level).u32(s.extra).s16(s.sx).s16(s.sy).u8(s.layouts);
    b.u16(s.climates).u8(s.enables).u8(s.flags).u8(s.weight).u16(s.intro).u16(s.retire).u16(s.anim);
    b.u16(s.capacity).s32(building_desc_t::PRICE_MAGIC).s32(building_desc_t::PRICE_MAGIC).u8(2);
    obj_desc_t* d = node_bytes_t(obj_building, b.take(), uint16(2 + tiles)).read<obj_desc_t>();
    set_name(d, s.name.c_str(), uint16(2 + tiles));
    for (uint16 i = 0; i < tiles; i++) {
        building_tile_desc_t* t =
            node_bytes_t(obj_tile, pak_bytes_t().version(2).u16(s.phases).u16(i).u8(s.seasons).take(),
                         uint16(2 * s.seasons))
                .read<building_tile_desc_t>();
        make_children(t, uint16(2 * s.seasons));
        const bool empty =
            std::find(s.empty_tiles.begin(), s.empty_tiles.end(), uint32(i)) != s.empty_tiles.end();
        for (uint8 season = 0; season < s.seasons && !empty; season++) {
            std::vector<std::vector<image_id>> back, front(1);
            for (uint8 layer = 0; layer < s.layers; layer++) {
                std::vector<image_id> row;
                for (uint8 p = 0; p < (s.animated_background ? s.phases : 1); p++)
                    row.push_back(building_image(i, season, layer, p, false));
                back.push_back(row);
            }
            for (uint8 p = 0; p < s.phases; p++) front[0].push_back(building_image(i, season, 0, p, true));
            t->children[2 * season] = make_image_array(back);
            t->children[2 * season + 1] = make_image_array(front);
            arrays.push_back(t->children[2 * season]);
            arrays.push_back(t->children[2 * season + 1]);
        }
        d->children[2 + i] = t;
    }
    obj_reader_t::find_reader(obj_building)->register_obj(d);
    hausbauer_t::successfully_loaded();
    return hausbauer_t::get_desc(s.name.c_str());
}

class building_test : public map_obj_test {
protected:
    void SetUp() override {
        map_obj_test::SetUp();
        // A pak set loaded by an earlier test may have left its buildings registered.
        hausbauer_t::clear_descs();
        gebaeude_t::register_loader();
    }
    void TearDown() override {
        // Destroy the map first: its buildings point at the descriptors.
        world.destroy();
        hausbauer_t::clear_descs();
        for (obj_desc_t* a : arrays) delete_tree(a);
        arrays.clear();
        map_obj_test::TearDown();
    }

    // Registers the building (and sorts the registry's lists).
    const building_desc_t* add_building(const building_def_t& s) { return register_test_building(s, arrays); }

    // A tile object placed on the surface of (x, y) without the builder.
    gebaeude_t* place(sint16 x, sint16 y, const building_tile_desc_t* tile, player_t* owner = nullptr) {
        grund_t* gr = ground(x, y);
        gebaeude_t* gb = new gebaeude_t(gr->get_pos(), owner, tile);
        gr->obj_add(gb);
        return gb;
    }

    std::vector<obj_desc_t*> arrays;
};
