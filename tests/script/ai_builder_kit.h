// Test kit for the builder script (tests/data/ai/builder/ai.nut): a generated 128 x 128 map of
// two towns without a road between them, company 3 a scripted one, the script's folder, and
// readers of the script's state (its waypoints, the next one it builds).
// Each world costs seconds under the sanitizers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../player/ai_end_to_end_kit.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorcity.h"
#include "jormesg.h"
#include "player/ai_scripted.h"
#include "script/script.h"
#include "town_world.h"

class ai_builder_kit_t : public ai_end_to_end_test_t {
protected:
    explicit ai_builder_kit_t(const char* prefix) : ai_end_to_end_test_t(prefix) {}

    std::string saved_program_dir = env_t::program_dir;
    const char* saved_user_dir = env_t::user_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();
    // The user folder the script's addons/ai/builder lies in (ends in '/').
    std::string user_dir;
    koord3d from, to; // the town centres' roads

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
        // no intercity road: the script is to build it
        town_world::make(world, 128, 2, 0, seed);
        ASSERT_EQ(world.get_cities().get_count(), 2u);
        from = world.lookup_kartenboden(world.get_cities()[0]->get_townhall_road())->get_pos();
        to = world.lookup_kartenboden(world.get_cities()[1]->get_townhall_road())->get_pos();
        if (world.get_player(3)) world.remove_player(3);
        ASSERT_EQ(world.init_new_player(3, player_t::AI_SCRIPTED), nullptr);
        alone(3);
    }

    // The script's folder with its ai.nut; the script finds the towns and the road type itself.
    void install_script() {
        ASSERT_FALSE(joined(from, to)) << "the towns start apart";
        const std::filesystem::path dir = std::filesystem::path(ai_folder()) / "builder";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(std::string(JOR_TEST_DATA_DIR) + "/../tests/data/ai/builder/ai.nut",
                                   dir / "ai.nut");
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
        SQInteger n = -3;
        if (!probe("persistent.next")) return -2;
        sq_getinteger(company()->get_script()->get_vm(), -1, &n);
        sq_pop(company()->get_script()->get_vm(), 2);
        return n;
    }
    // The waypoints of the script's planned road, empty before it planned.
    std::vector<koord3d> script_points() {
        std::vector<koord3d> points;
        if (!probe("(function() { local s = \"\"; foreach (p in persistent.points) "
                   "s += p.x + \" \" + p.y + \" \" + p.z + \" \"; return s })()"))
            return points;
        const SQChar* text = nullptr;
        sq_getstring(company()->get_script()->get_vm(), -1, &text);
        std::istringstream in(text ? text : "");
        for (int x, y, z; in >> x >> y >> z;) points.emplace_back((sint16)x, (sint16)y, (sint8)z);
        sq_pop(company()->get_script()->get_vm(), 2);
        return points;
    }
    // Pushes the root table and the value of expression (read in the script's VM); whether it could.
    bool probe(const std::string& expression) {
        script_vm_t* vm = company() ? company()->get_script() : nullptr;
        if (!vm || vm->eval_string(("::probe <- " + expression).c_str()) != nullptr) return false;
        sq_pushroottable(vm->get_vm());
        sq_pushstring(vm->get_vm(), "probe", -1);
        if (SQ_SUCCEEDED(sq_get(vm->get_vm(), -2))) return true;
        sq_poptop(vm->get_vm());
        return false;
    }
};
