// Test kit for the land tools: the computer player tool world with the general tool table, and
// trees, a consumer factory and a power line kind made on demand; the world kind of slopes, the
// network mode and the registered trees are put back after each test.
#pragma once

#include <gtest/gtest.h>

#include "descriptor/desc_fixture.h"
#include "boden/wasser.h"
#include "descriptor/ground_desc.h"
#include "descriptor/tree_desc.h"
#include "descriptor/tunnel_desc.h"
#include "bauer/wegbauer.h"
#include "dataobj/powernet.h"
#include "jorfab.h"
#include "network/network.h"
#include "network/nwc_tool.h"
#include "obj/baum.h"
#include "obj/gebaeude.h"
#include "obj/label.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "pakwriter/pak_bytes.h"
#include "player/ai_kit.h"

class land_tool_test : public ai_tools_test {
protected:
    bool saved_double = ground_desc_t::double_grounds;
    bool saved_net = env_t::networkmode;
    uint16 saved_port = network_server_port;
    std::vector<obj_desc_t*> trees;

    void SetUp() override {
        ai_tools_test::SetUp();
        baum_t::clear_descs();
        ground_desc_t::double_grounds = false;
    }
    void TearDown() override {
        for (fabrik_t* f : factories) world->rem_fab(f);
        world->destroy();
        way_builder_t::leitung_desc = nullptr;
        while (network_command_t* c = network_get_received_command()) delete c;
        env_t::networkmode = saved_net;
        network_server_port = saved_port;
        ground_desc_t::double_grounds = saved_double;
        baum_t::clear_descs();
        for (obj_desc_t* d : trees) delete_tree(d);
        ai_tools_test::TearDown();
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }
    sint8 grid(sint16 x, sint16 y) const { return world->lookup_hgt(koord(x, y)); }
    // Works general tool n with flags.
    const char* use(int n, player_t* p, koord3d pos, const char* param = "", uint8 flags = 0) {
        tool_t* tool = general(n);
        tool->flags = flags;
        tool->set_default_param(param);
        const char* err = tool->work(p, pos);
        tool->set_default_param(nullptr);
        tool->flags = 0;
        return err;
    }
    std::vector<fabrik_t*> factories;
    // A factory without kind (a consumer) on the surface of (x, y), and a power line kind.
    fabrik_t* factory(sint16 x, sint16 y) {
        powernet_t::new_world();
        pumpe_t::new_world();
        senke_t::new_world();
        if (!way_builder_t::leitung_desc) {
            way_builder_t::leitung_desc =
                add_way({.name = "Powerline", .wtyp = powerline_wt, .maintenance = 7});
        }
        building_def_t d;
        d.name = "Hall";
        d.type = building_desc_t::factory;
        const building_desc_t* hall = add(d);
        fabrik_t* f = new fabrik_t(nullptr);
        f->set_area(at(x, y), koord(1, 1));
        auto* gb = new gebaeude_t(at(x, y), nullptr, hall->get_tile(0, 0, 0));
        surface(x, y)->obj_add(gb);
        gb->set_fab(f);
        world->add_fab(f);
        factories.push_back(f);
        return f;
    }
    void add_tree(const char* name, uint16 climates) {
        tree_desc_t* t = node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(climates).u8(1).u8(1).take())
                             .read<tree_desc_t>();
        set_name(t, name, 3);
        t->children[2] = make_image_array({{10}, {11}, {12}, {13}, {14}});
        trees.push_back(t);
        baum_t::register_desc(t);
        baum_t::successfully_loaded();
    }
};
