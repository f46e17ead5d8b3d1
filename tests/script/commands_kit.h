// A script host over a small world of the demo set for the construction commands and the path
// planning classes: every row runs over flat land at height 2, down a slope into a valley of
// two tiles at height 0 (x 3 and 4) and up again, so a bridge from (2, y, 1) ends at (5, y, 1).
// Companies 1 (public), 3 and 4 have money; the VM is a scenario's or company 3's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../bauer/ascii_terrain.h"
#include "../demo_pakset.h"
#include "bauer/wegbauer.h"
#include "boden/wege/weg.h"
#include "descriptor/reader/obj_reader.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script_host_kit.h"
#include "utils/log_capture.h"

class commands_kit : public script_host_kit {
protected:
    std::unique_ptr<karte_t> world;
    uint8 saved_rotation = script_api::coordinate_transform_t::rotation;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    void SetUp() override {}
    void TearDown() override {
        if (host) script_host_kit::TearDown();
        script_api::coordinate_transform_t::rotation = saved_rotation;
        world.reset();
    }

    // scenario: a scenario's VM, else company 3's.
    void start(bool scenario) {
        world = std::make_unique<karte_t>();
        world->get_settings().set_use_timeline(0);
        const std::string row = "2. 2. 1W 0. 0. 1E 2. 2. 2. 2. 2. 2.";
        ascii_terrain::lay_out(*world, std::vector<std::string>(8, row));
        // land a stop may stand on without a dock
        for (sint16 y = 0; y < 8; y++)
            for (sint16 x = 0; x < 12; x++) world->access(koord(x, y))->set_climate(temperate_climate);
        for (uint8 nr : {1, 3, 4}) {
            player_t* p = new player_t(nr);
            p->get_finance()->set_account_balance(100000000);
            world->set_player(nr, p);
        }
        script_host_kit::SetUp();
        script_api::coordinate_transform_t::rotation = 0;
        export_global_constants(vm());
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        register_export_function(vm(), scenario);
        if (!scenario) host->set_my_player(3);
        run("function ev(text) { try { local r = compilestring(text)(); "
            "return r == null ? \"null\" : r.tostring() } catch (e) { return \"raised: \" + e } }\n"
            "function pos_text(c) { return c.x + \",\" + c.y + \",\" + c.z }\n");
    }

    // The text of what the statements return ("null", the value, or "raised: " and the error).
    std::string ev(const std::string& text) {
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "ev", r, text.c_str()), nullptr) << text;
        return r.c_str() ? r.c_str() : "";
    }

    grund_t* ground(sint16 x, sint16 y) { return world->lookup_kartenboden(koord(x, y)); }

    weg_t* lay(sint16 x, sint16 y, const char* way, ribi_t::ribi r, uint8 owner) {
        const way_desc_t* desc = way_builder_t::get_desc(way);
        weg_t* w = weg_t::alloc(desc->get_waytype());
        w->set_desc(desc);
        ground(x, y)->neuen_weg_bauen(w, r, world->get_player(owner));
        weg_t* laid = ground(x, y)->get_weg(desc->get_waytype());
        if (laid != w) delete w;
        return laid;
    }
};
