// Test kit for the builder script (tests/data/ai/builder/ai.nut): a generated 128 x 128 map of
// two towns without a road between them, company 3 a scripted one, and the script's folder with
// the params.nut it includes (waypoints of a road route, headquarters site, road name).
// Each world costs seconds under the sanitizers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../player/ai_end_to_end_kit.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "descriptor/building_desc.h"
#include "descriptor/way_desc.h"
#include "jorcity.h"
#include "jormesg.h"
#include "player/ai_scripted.h"
#include "script/script.h"

class ai_builder_kit_t : public ai_end_to_end_test_t {
protected:
    explicit ai_builder_kit_t(const char* prefix) : ai_end_to_end_test_t(prefix) {}

    std::string saved_program_dir = env_t::program_dir;
    const char* saved_user_dir = env_t::user_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();
    // The user folder the script's addons/ai/builder lies in (ends in '/').
    std::string user_dir;
    koord3d from, to; // the town centres' roads
    std::vector<koord3d> waypoints;

    void SetUp() override {
        ai_end_to_end_test_t::SetUp();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
        use_user_dir(folder);
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(saved_cwd);
        env_t::user_dir = saved_user_dir;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        ai_end_to_end_test_t::TearDown();
    }
    void use_user_dir(const std::string& dir) {
        user_dir = dir;
        std::filesystem::create_directories(user_dir);
        env_t::user_dir = user_dir.c_str();
    }
    std::string ai_folder() const { return user_dir + "addons/ai/"; }

    // Two towns without a road between them, map and random seed given; company 3 a scripted
    // one, the others off.
    void make_towns(uint32 seed = 4711) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(seed);
        s.set_city_count(2);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        s.set_bits_per_month(16);
        // no intercity road: the script is to build it
        env_t::intercity_road_length = 1;
        setjorrand(seed, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        ASSERT_EQ(world.get_cities().get_count(), 2u);
        from = world.lookup_kartenboden(world.get_cities()[0]->get_townhall_road())->get_pos();
        to = world.lookup_kartenboden(world.get_cities()[1]->get_townhall_road())->get_pos();
        if (world.get_player(3)) world.remove_player(3);
        ASSERT_EQ(world.init_new_player(3, player_t::AI_SCRIPTED), nullptr);
        alone(3);
    }

    // The script folder with params.nut: waypoints every few tiles along a road route the way
    // builder finds, the headquarters site, the road's name, the steps between two segments and
    // before the first.
    void write_script(int steps_per_segment = 40, int start_after = 0) {
        const way_desc_t* road = strasse_t::default_strasse;
        ASSERT_NE(road, nullptr);
        way_builder_t builder(world.get_player(3));
        builder.init_builder(way_builder_t::strasse, road);
        builder.calc_route(from, to);
        ASSERT_GT(builder.get_count(), 10u);
        std::vector<koord3d> points;
        for (uint32 i = 0; i < builder.get_count(); i += 12) points.push_back(builder.get_route()[i]);
        if (points.back() != builder.get_route().back()) points.push_back(builder.get_route().back());
        waypoints = points;
        ASSERT_FALSE(joined(points.front(), points.back())) << "the towns start apart";
        const building_desc_t* hq = hausbauer_t::get_headquarters(0, world.get_timeline_year_month());
        ASSERT_NE(hq, nullptr);
        koord3d site = koord3d::invalid;
        const koord c = world.get_cities()[0]->get_pos();
        for (sint16 r = 6; r < 30 && site == koord3d::invalid; r++)
            for (sint16 dx = (sint16)-r; dx <= r && site == koord3d::invalid; dx++) {
                const koord k = c + koord(dx, (sint16)-r);
                if (world.square_is_free(k - koord(1, 1), (sint16)(hq->get_size().x + 2),
                                         (sint16)(hq->get_size().y + 2), nullptr, ALL_CLIMATES))
                    site = world.lookup_kartenboden(k)->get_pos();
            }
        ASSERT_NE(site, koord3d::invalid);
        auto text = [](koord3d p) {
            return "coord3d(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                   std::to_string(p.z) + ")";
        };
        std::string params =
            "params <- {\n\thq = " + text(site) + ",\n\tway = \"" + road->get_name() + "\",\n";
        params += "\ttown = coord(" + std::to_string(points.back().x) + ", " +
                  std::to_string(points.back().y) + "),\n";
        params += "\tsteps_per_segment = " + std::to_string(steps_per_segment) + ",\n";
        params += "\tstart_after = " + std::to_string(start_after) + ",\n\tpoints = [";
        for (const koord3d& p : points) params += text(p) + ", ";
        params += "]\n}\n";
        const std::filesystem::path dir = std::filesystem::path(ai_folder()) / "builder";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(std::string(JOR_TEST_DATA_DIR) + "/../tests/data/ai/builder/ai.nut",
                                   dir / "ai.nut");
        std::ofstream(dir / "params.nut") << params;
    }

    ai_scripted_t* company() { return dynamic_cast<ai_scripted_t*>(world.get_player(3)); }

    // Whether company 3's or anybody's road leads from a to b.
    bool joined(koord3d a, koord3d b) const {
        std::set<std::pair<sint16, sint16>> seen;
        std::vector<koord3d> open{a};
        while (!open.empty()) {
            const koord3d p = open.back();
            open.pop_back();
            if (p == b) return true;
            if (!seen.insert({p.x, p.y}).second) continue;
            const grund_t* gr = world.lookup(p);
            const weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
            if (!w) continue;
            for (ribi_t::ribi r : {ribi_t::north, ribi_t::east, ribi_t::south, ribi_t::west}) {
                if (!(w->get_ribi_unmasked() & r)) continue;
                grund_t* next = nullptr;
                if (gr->get_neighbour(next, road_wt, r)) open.push_back(next->get_pos());
            }
        }
        return false;
    }
    bool told() {
        const message_t* m = world.get_message();
        for (uint32 i = 0; i < m->get_count(); i++)
            if (strcmp(m->get_message(i).msg, "The road between the towns is open") == 0) return true;
        return false;
    }
    // waypoint the script builds next (-1 when done), read from its state
    SQInteger next_waypoint() {
        script_vm_t* vm = company()->get_script();
        if (!vm || vm->eval_string("::probe <- persistent.next") != nullptr) return -2;
        sq_pushroottable(vm->get_vm());
        sq_pushstring(vm->get_vm(), "probe", -1);
        SQInteger n = -3;
        if (SQ_SUCCEEDED(sq_get(vm->get_vm(), -2))) {
            sq_getinteger(vm->get_vm(), -1, &n);
            sq_poptop(vm->get_vm());
        }
        sq_poptop(vm->get_vm());
        return n;
    }
};
