// Test kit of factories: the factory builder's flat map and goods, and six factory kinds made in
// code with boosts, demands and fields: a producer, a two-input manufacturer, a consumer with
// passenger and mail demand, a power plant, a powered consumer and a field farm. The scheme
// (just_in_time) is set per test and put back in teardown.
#pragma once

#include <vector>

#include "bauer/factory_kit.h"
#include "descriptor/factory_desc.h"
#include "descriptor/field_group_desc.h"
#include "descriptor/skin_desc.h"
#include "jorfab.h"

// A field class: production and storage per field, and the weight it is drawn with.
struct fab_field_class_t {
    uint16 production = 10;
    uint16 storage = 0;
    uint16 weight = 1000;
};

// A factory kind beyond the builder's: its range, slot capacities, boosts, demands and fields.
struct fab_kind_t : factory_def_t {
    uint16 range = 0;
    uint16 capacity = 10;
    uint16 electric_boost = 0, pax_boost = 0, mail_boost = 0;
    uint16 electric_demand = 0, pax_demand = 0, mail_demand = 0;
    // Fields (none when classes is empty).
    std::vector<fab_field_class_t> classes;
    uint16 max_fields = 8, min_fields = 0, start_fields = 0;
};

class fab_test : public factory_world_test {
protected:
    // Kinds of the kit, registered in SetUp.
    const factory_desc_t *mine = nullptr, *mill = nullptr, *store = nullptr;
    const factory_desc_t *power_plant = nullptr, *works = nullptr, *farm = nullptr;

    void SetUp() override {
        factory_world_test::SetUp();
        saved_jit = world.get_settings().get_just_in_time();
        saved_periods = world.get_settings().get_factory_arrival_periods();
        fab_kind_t k;
        k.name = "Coal Mine";
        k.outputs = {coal};
        k.productivity = 10;
        mine = add_kind(k);
        k = fab_kind_t();
        k.name = "Mill";
        k.inputs = {wood, coal};
        k.outputs = {grain};
        k.sx = 2;
        k.sy = 1;
        k.layouts = 4;
        mill = add_kind(k);
        k = fab_kind_t();
        k.name = "Store";
        k.inputs = {grain};
        k.pax_demand = 100;
        k.mail_demand = 50;
        k.pax_boost = 30;
        k.mail_boost = 20;
        store = add_kind(k);
        k = fab_kind_t();
        k.name = "Coal Power Plant";
        k.inputs = {coal};
        k.electric_demand = 100;
        power_plant = add_kind(k);
        k = fab_kind_t();
        k.name = "Works";
        k.inputs = {wood};
        k.electric_demand = 65535;
        k.electric_boost = 256;
        works = add_kind(k);
        k = fab_kind_t();
        k.name = "Farm";
        k.outputs = {grain};
        k.productivity = 30;
        k.classes = {{10, 20, 1000}};
        k.min_fields = 2;
        k.start_fields = 6;
        farm = add_kind(k);
    }
    void TearDown() override {
        // A new map frees the factories of the old one; rem_fab frees only those still listed.
        for (fabrik_t* f : owned) {
            world.rem_fab(f);
        }
        owned.clear();
        world.get_settings().set_just_in_time(saved_jit);
        world.get_settings().set_factory_arrival_periods(saved_periods);
        factory_world_test::TearDown();
    }

    // Registers a kind with the factory builder, as the pak loader would.
    const factory_desc_t* add_kind(const fab_kind_t& f) {
        building_def_t b;
        b.name = f.name;
        b.type = building_desc_t::factory;
        b.sx = f.sx;
        b.sy = f.sy;
        b.layouts = f.layouts;
        b.climates = f.climates;
        const building_desc_t* building = add_building(b);
        const uint16 s = (uint16)f.inputs.size(), p = (uint16)f.outputs.size();
        const bool fields = !f.classes.empty();
        const uint16 children = uint16(2 + s + p + (fields ? 1 : 0));
        pak_bytes_t bytes;
        bytes.version(4).u16(f.placement).u16(f.productivity).u16(f.range).u16(f.weight).u8(0);
        bytes.u8(fields ? 1 : 0).u16(s).u16(p).u16(f.pax_level);
        bytes.u16(0).u16(0).u16(0).u16(0);
        bytes.u16(f.electric_boost).u16(f.pax_boost).u16(f.mail_boost);
        bytes.u16(f.electric_demand).u16(f.pax_demand).u16(f.mail_demand);
        bytes.u32(0).s8(-1);
        obj_desc_t* node = node_bytes_t(obj_factory, bytes.take(), children).read<obj_desc_t>();
        make_children(node, children);
        node->children[0] = const_cast<building_desc_t*>(building);
        int next = 2;
        for (const goods_desc_t* in : f.inputs) {
            obj_desc_t* sup =
                node_bytes_t(obj_fsupplier,
                             pak_bytes_t().u16(f.capacity).u16(f.supplier_count).u16(f.consumption).take(), 1)
                    .read<obj_desc_t>();
            make_children(sup, 1);
            sup->children[0] = const_cast<goods_desc_t*>(in);
            node->children[next++] = sup;
        }
        for (const goods_desc_t* out : f.outputs) {
            obj_desc_t* prod =
                node_bytes_t(obj_fproduct, pak_bytes_t().version(1).u16(f.capacity).u16(f.factor).take(), 1)
                    .read<obj_desc_t>();
            make_children(prod, 1);
            prod->children[0] = const_cast<goods_desc_t*>(out);
            node->children[next++] = prod;
        }
        if (fields) {
            const uint16 n = (uint16)f.classes.size();
            pak_bytes_t g;
            g.version(3).u16(10000).u16(f.max_fields).u16(f.min_fields).u16(f.start_fields).u16(n);
            field_group_desc_t* group = node_bytes_t(obj_ffield, g.take(), n).read<field_group_desc_t>();
            make_children(group, n);
            for (uint16 i = 0; i < n; i++) {
                const fab_field_class_t& c = f.classes[i];
                obj_desc_t* cls =
                    node_bytes_t(
                        obj_ffldclass,
                        pak_bytes_t().version(1).u8(0).u16(c.production).u16(c.storage).u16(c.weight).take(),
                        1)
                        .read<obj_desc_t>();
                make_children(cls, 1);
                skin_desc_t* skin = new skin_desc_t();
                skin->node_type = obj_field;
                set_name(skin, "Field", 3);
                skin->children[2] = make_image_list({10, 11});
                cls->children[0] = skin;
                group->children[i] = cls;
            }
            group->init_field_class_indices();
            node->children[next++] = group;
        }
        obj_reader_t::find_reader(obj_factory)->register_obj(node);
        return factory_builder_t::get_desc(f.name.c_str());
    }

    // A new factory of kind d at (x, y), listed in the world (which frees it with the map); built
    // (building, fields, types) unless build is false.
    fabrik_t* found(const factory_desc_t* d, sint16 x, sint16 y, sint32 prodbase = -1, bool build = true,
                    bool fields = true, sint32 rotation = 0) {
        fabrik_t* f = new fabrik_t(koord3d(x, y, 0), nullptr, d, prodbase);
        if (build) f->build(rotation, fields, false);
        world.add_fab(f);
        owned.push_back(f);
        return f;
    }
    // Frees a factory of the kit early (it leaves the world's list first).
    void remove(fabrik_t* f) {
        for (size_t i = 0; i < owned.size(); i++) {
            if (owned[i] == f) owned.erase(owned.begin() + (long)i);
        }
        world.rem_fab(f);
    }
    void scheme(uint8 just_in_time) { world.get_settings().set_just_in_time(just_in_time); }

    std::vector<fabrik_t*> owned;

private:
    uint8 saved_jit = 1;
    uint16 saved_periods = 4;
};
