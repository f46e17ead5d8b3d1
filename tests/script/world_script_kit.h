// A script host over a generated 64 x 64 world of the demo set with a row of fixtures (a road, a
// crossing, a sign and a signal on one road, a 2 x 2 attraction, a bridge over a road, a label,
// two cities), in a scenario's VM or a company's. Scripts find the fixtures in the table "fixture";
// eval() and error_of() give what one line of script gives or raises as text.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../generated_world.h"
#include "../test_objects.h"
#include "bauer/hausbauer.h"
#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "jordepot_kinds.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "script/api/script_marks.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/api/api_const.h"
#include "script_host_kit.h"

class world_script_kit : public script_host_kit {
protected:
    std::unique_ptr<karte_t> world;
    uint8 saved_rotation = script_api::coordinate_transform_t::rotation;
    std::vector<koord> used;
    stadt_t* nordby = nullptr;
    stadt_t* sudvik = nullptr;

    // scenario: a scenario's VM, else company 3's.
    void start(bool scenario) {
        world = std::make_unique<karte_t>();
        generated_world::make(*world, 64, 64);
        world->set_player(3, new player_t(3));
        world->set_player(4, new player_t(4));
        script_host_kit::SetUp();
        script_api::coordinate_transform_t::rotation = 0;
        build_fixtures();
        export_global_constants(vm());
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        register_export_function(vm(), scenario);
        if (!scenario) host->set_my_player(3);
        run(fixture_table);
    }
    void SetUp() override {}
    void TearDown() override {
        if (host) script_host_kit::TearDown();
        script_api::coordinate_transform_t::rotation = saved_rotation;
        world.reset();
        script_marks_t::clear();
    }

    std::string fixture_table = "::fixture <- {}\n";

    std::map<std::string, koord3d> fixtures;
    sint16 fixture_x(const char* name) { return fixtures[name].x; }
    sint16 fixture_y(const char* name) { return fixtures[name].y; }

    void add_fixture(const char* name, koord3d pos) {
        fixtures[name] = pos;
        fixture_table += std::string("::fixture.") + name + " <- coord3d(" + std::to_string(pos.x) + ", " +
                         std::to_string(pos.y) + ", " + std::to_string(pos.z) + ")\n";
    }

    // The north-west corner of a w x h block of flat land (cleared of trees) at one height not used before,
    // with a free border around it.
    koord3d find_flat(sint16 w, sint16 h) {
        for (sint16 y = 2; y + h + 2 < 64; y++)
            for (sint16 x = 2; x + w + 2 < 64; x++) {
                const grund_t* first = world->lookup_kartenboden(x, y);
                bool ok = first != nullptr;
                for (sint16 dy = -1; ok && dy <= h; dy++)
                    for (sint16 dx = -1; ok && dx <= w; dx++) {
                        const koord k(x + dx, y + dy);
                        const grund_t* gr = world->lookup_kartenboden(k);
                        ok = gr && gr->get_typ() == grund_t::boden && gr->get_grund_hang() == slope_t::flat &&
                             gr->get_pos().z == first->get_pos().z &&
                             (gr->get_top() == 0 || gr->suche_obj(obj_t::baum));
                        for (koord u : used) ok = ok && koord_distance(u, k) > 1;
                    }
                if (!ok) continue;
                for (sint16 dy = -1; dy <= h; dy++)
                    for (sint16 dx = -1; dx <= w; dx++)
                        world->lookup_kartenboden(x + dx, y + dy)->remove_trees();
                for (sint16 dy = 0; dy < h; dy++)
                    for (sint16 dx = 0; dx < w; dx++) used.push_back(koord(x + dx, y + dy));
                return first->get_pos();
            }
        ADD_FAILURE() << "no flat block of " << w << " x " << h;
        return koord3d::invalid;
    }

    grund_t* ground(koord3d pos) { return world->lookup_kartenboden(pos.get_2d()); }

    weg_t* lay(koord3d pos, waytype_t wt, ribi_t::ribi r) {
        weg_t* w = weg_t::alloc(wt);
        // The answer mixes a cost (the way is placed) with refusals (it is not): ask the ground.
        ground(pos)->neuen_weg_bauen(w, r, world->get_player(1));
        if (ground(pos)->get_weg(wt) != w) delete w;
        return ground(pos)->get_weg(wt);
    }

    // Levels the south-east corner (away from the generated road and railway) for the fixtures.
    void flatten() {
        const sint8 h = (sint8)(world->get_groundwater() + 2);
        for (sint16 y = 30; y <= 64; y++)
            for (sint16 x = 40; x <= 64; x++) world->set_grid_hgt(koord(x, y), h);
        for (sint16 y = 30; y < 64; y++)
            for (sint16 x = 40; x < 64; x++) {
                const koord k(x, y);
                planquadrat_t* plan = world->access(k);
                plan->get_kartenboden()->remove_trees();
                plan->boden_ersetzen(plan->get_kartenboden(), new boden_t(koord3d(k, h), slope_t::flat));
            }
    }

    void build_fixtures() {
        flatten();
        // a north-south road of three tiles; the middle one is "road"
        koord3d road = find_flat(1, 3);
        for (sint16 i = 0; i < 3; i++) lay(road + koord(0, i), road_wt, ribi_t::northsouth);
        add_fixture("road", road + koord(0, 1));
        // a level crossing: a road east-west, a track north-south
        koord3d crossing = find_flat(1, 1);
        lay(crossing, road_wt, ribi_t::eastwest);
        lay(crossing, track_wt, ribi_t::northsouth);
        add_fixture("crossing", crossing);
        // a road with a sign and a signal (the signal first in the list)
        koord3d signs = find_flat(1, 1);
        lay(signs, road_wt, ribi_t::northsouth);
        for (obj_t::typ kind : {obj_t::signal, obj_t::roadsign}) {
            obj_t* sign = new test_obj_t(kind);
            sign->set_pos(signs);
            ground(signs)->obj_add(sign);
        }
        add_fixture("signs", signs);
        // a 2 x 2 building listed as an attraction with all four tiles
        koord3d sight = find_flat(2, 2);
        const building_desc_t* desc = hausbauer_t::get_desc("Townhall_1000");
        if (desc) {
            hausbauer_t::build(world->get_player(1), sight, 0, desc);
            for (sint16 dy = 0; dy < 2; dy++)
                for (sint16 dx = 0; dx < 2; dx++) {
                    obj_t* gb = ground(sight + koord(dx, dy))->suche_obj(obj_t::gebaeude);
                    if (gb) world->add_attraction(static_cast<gebaeude_t*>(gb));
                }
        }
        add_fixture("sight", sight);
        // a bridge deck one level above a road
        koord3d under = find_flat(1, 1);
        lay(under, road_wt, ribi_t::northsouth);
        world->access(under.get_2d())->boden_hinzufuegen(new brueckenboden_t(under + koord3d(0, 0, 1), 0, 0));
        add_fixture("bridge", under + koord3d(0, 0, 1));
        // a label
        koord3d mark = find_flat(1, 1);
        ground(mark)->obj_add(new label_t(mark, world->get_player(3), "Fixture label"));
        add_fixture("label", mark);
        // a road depot on its own tile
        koord3d depot = find_flat(1, 1);
        ground(depot)->obj_add(new strassendepot_t(depot, world->get_player(3), nullptr));
        add_fixture("depot", depot);
        // an empty tile
        add_fixture("empty", find_flat(1, 1));
        // two cities
        koord3d n = find_flat(1, 1), s = find_flat(1, 1);
        nordby = new stadt_t(n.get_2d(), "Nordby");
        world->add_city(nordby);
        sudvik = new stadt_t(s.get_2d(), "Sudvik");
        world->add_city(sudvik);
        for (int i = 0; i < 12; i++) nordby->get_city_history_month()[i * MAX_CITY_HISTORY] = 1000 - i;
        add_fixture("nordby", n);
        add_fixture("sudvik", s);
    }

    // The text the expression gives on the main VM ("null" for null); "error: <text>" when it raises.
    std::string eval(const std::string& text) {
        return eval_str(
            "try { local v = (" + text +
            "); return v == null ? \"null\" : v.tostring() } catch (e) { return \"error: \" + e }");
    }
    // The error the statement raises, "" when none.
    std::string error_of(const std::string& text) {
        return eval_str("try { " + text + "; return \"\" } catch (e) { return e.tostring() }");
    }
    // What a function of this body returns, run on the main VM.
    std::string eval_str(const std::string& body) {
        run("function eval_now() { " + body + " }");
        plainstring r;
        EXPECT_EQ(host->call_function(script_vm_t::FORCEX, "eval_now", r), nullptr) << body;
        return r.c_str() ? r.c_str() : "";
    }

    // The whole file, or "" when it cannot be read.
    static std::string read_text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::string();
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // tests/script/<name>.scenario.out or <name>.company.out for this kind of VM, else <name>.out.
    static std::string expected_output(const std::string& name, bool scenario) {
        const std::string dir = JOR_TEST_DATA_DIR "/../tests/script/";
        const std::string own = read_text(dir + name + (scenario ? ".scenario.out" : ".company.out"));
        return own.empty() ? read_text(dir + name + ".out") : own;
    }

    // Runs name.nut's run_test() and returns the text it gave back.
    std::string run_file(const std::string& name) {
        const std::string file = std::string(JOR_TEST_DATA_DIR "/../tests/script/") + name + ".nut";
        EXPECT_EQ(host->call_script(file.c_str()), nullptr) << file;
        plainstring r;
        const char* err = host->call_function(script_vm_t::FORCEX, "run_test", r);
        EXPECT_EQ(err, nullptr) << file << ": " << (err ? err : "") << " " << last_error(vm());
        return r.c_str() ? r.c_str() : "";
    }
};
