// Test kit of the factory builder: a flat temperate map drawn as in the stops kit, factory kinds
// made in code from its goods (buildings with real tiles, so that they can be built), and the
// builder's registry, occupancy map and the world's factories emptied between tests.
#pragma once

#include <string>
#include <vector>

#include "../descriptor/desc_fixture.h"
#include "../stops_kit.h"
#include "bauer/fabrikbauer.h"
#include "descriptor/factory_desc.h"
#include "jorworld.h"
#include "pakwriter/pak_bytes.h"

struct factory_def_t {
    std::string name;
    uint16 placement = factory_desc_t::Land;
    std::vector<const goods_desc_t*> inputs;
    std::vector<const goods_desc_t*> outputs;
    uint16 weight = 1;
    sint16 sx = 1, sy = 1;
    uint8 layouts = 1;
    uint16 productivity = 10;
    uint16 pax_level = 0;
    // Of every input: the number of supplying factories wanted (0: any) and the consumption.
    uint16 supplier_count = 1;
    uint16 consumption = 256;
    // Of every output.
    uint16 factor = 256;
    uint16 climates = 0xFFFE;
    // Building tiles drawn without any image.
    std::vector<uint32> empty_tiles;
};

class factory_world_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        // Start without factory kinds another suite left registered.
        factory_builder_t::clear_descs();
        flat(32, 32);
    }
    void TearDown() override {
        factory_builder_t::clear_descs();
        stops_test::TearDown();
        factory_builder_t::new_world();
    }

    // A flat temperate w x h map with an empty occupancy map.
    void flat(sint16 w, sint16 h) {
        std::vector<std::string> rows((size_t)h, std::string((size_t)w, '.'));
        std::vector<const char*> p;
        for (const std::string& r : rows) p.push_back(r.c_str());
        layout_rows(p);
        factory_builder_t::new_world();
    }
    // As the stops kit's layout, for land ('.') and water ('~') only, from rows made at run time.
    void layout_rows(const std::vector<const char*>& rows) {
        world.destroy();
        stops.clear();
        convoys.clear();
        world.init_tiles((sint16)strlen(rows[0]), (sint16)rows.size());
        for (sint16 y = 0; y < (sint16)rows.size(); y++) {
            for (sint16 x = 0; x < (sint16)strlen(rows[0]); x++) {
                planquadrat_t* pl = world.access(koord(x, y));
                if (rows[(size_t)y][x] == '~') {
                    pl->kartenboden_setzen(new wasser_t(koord3d(x, y, 0)), true);
                    pl->set_climate(water_climate);
                } else {
                    pl->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
                    pl->set_climate(temperate_climate);
                }
            }
        }
    }

    const factory_desc_t* add_factory(const factory_def_t& f) {
        building_def_t b;
        b.name = f.name;
        b.type = building_desc_t::factory;
        b.sx = f.sx;
        b.sy = f.sy;
        b.layouts = f.layouts;
        b.climates = f.climates;
        b.empty_tiles = f.empty_tiles;
        const building_desc_t* building = add_building(b);
        const uint16 s = (uint16)f.inputs.size(), p = (uint16)f.outputs.size();
        pak_bytes_t bytes;
        bytes.version(4).u16(f.placement).u16(f.productivity).u16(0).u16(f.weight).u8(0).u8(0).u16(s).u16(p);
        bytes.u16(f.pax_level);
        for (int i = 0; i < 10; i++) bytes.u16(0);
        bytes.u32(0).s8(-1);
        obj_desc_t* node = node_bytes_t(obj_factory, bytes.take(), uint16(2 + s + p)).read<obj_desc_t>();
        make_children(node, uint16(2 + s + p));
        node->children[0] = const_cast<building_desc_t*>(building);
        int next = 2;
        for (const goods_desc_t* in : f.inputs) {
            obj_desc_t* sup =
                node_bytes_t(obj_fsupplier,
                             pak_bytes_t().u16(10).u16(f.supplier_count).u16(f.consumption).take(), 1)
                    .read<obj_desc_t>();
            make_children(sup, 1);
            sup->children[0] = const_cast<goods_desc_t*>(in);
            node->children[next++] = sup;
        }
        for (const goods_desc_t* out : f.outputs) {
            obj_desc_t* prod =
                node_bytes_t(obj_fproduct, pak_bytes_t().version(1).u16(10).u16(f.factor).take(), 1)
                    .read<obj_desc_t>();
            make_children(prod, 1);
            prod->children[0] = const_cast<goods_desc_t*>(out);
            node->children[next++] = prod;
        }
        obj_reader_t::find_reader(obj_factory)->register_obj(node);
        return factory_builder_t::get_desc(f.name.c_str());
    }

    // The world's factories of a kind.
    std::vector<fabrik_t*> built(const char* name) {
        std::vector<fabrik_t*> out;
        for (fabrik_t* fab : world.get_fab_list()) {
            if (fab->get_desc() && f_name(fab) == name) out.push_back(fab);
        }
        return out;
    }
    static std::string f_name(const fabrik_t* fab) { return fab->get_desc()->get_name(); }
};
