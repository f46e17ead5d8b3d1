// Buildings and depots as scripts see them: what a building tile belongs to and generates,
// whether two tiles are one building, and the depot commands that buy and start convoys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../demo_pakset.h"
#include "bauer/fabrikbauer.h"
#include "bauer/vehikelbauer.h"
#include "descriptor/factory_desc.h"
#include "jorfab.h"
#include "descriptor/reader/obj_reader.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "utils/log_capture.h"
#include "demo_world_script_kit.h"

namespace {

// Compares what scripts read from buildings and depots with what the C++ objects say, and checks
// that depot commands from a script change the depot. A test starts the kit as a scenario or as a
// company, builds a script expression as text and evaluates it in the demo world. The places come
// from the kit's fixtures table, which the script side reads as well. Because script instances
// name their object by position or id, several tests remove the object and use the old instance
// again.
class building_script_test : public demo_world_script_kit {
protected:
    // Called by the tests themselves and not from SetUp, as some need a scenario and others a
    // company's script.
    void start(bool scenario) { demo_world_script_kit::start(scenario); }

    // Looked up anew at each call, so it follows what stands on the tile at that moment.
    depot_t* depot() { return ground(fixtures["depot"])->get_depot(); }
    // Null if the tile holds no building, so callers check the result before using it.
    gebaeude_t* sight_tile(sint16 dx, sint16 dy) {
        return static_cast<gebaeude_t*>(
            ground(fixtures["sight"] + koord(dx, dy))->suche_obj(obj_t::gebaeude));
    }

    // Gives "x, y, z", ready to go between the brackets of a script constructor.
    static std::string at(koord3d p) {
        return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    }
    static const char* const depot_expr;
};
const char* const building_script_test::depot_expr =
    "depot_x(fixture.depot.x, fixture.depot.y, fixture.depot.z)";

// Without a city the levels count for the whole building, level times its number of tiles. With a
// city they are computed from the level and the passenger factor instead: level 10 at factor 16
// gives ((10 + 6) >> 2) * 16 / 16 = 4, and for mail the 5 in place of the 6 gives 15 >> 2 = 3.
TEST_F(building_script_test, passenger_and_mail_levels_by_city_or_none) {
    start(true);
    gebaeude_t* tile = sight_tile(0, 0);
    ASSERT_NE(tile, nullptr);
    const building_desc_t* desc = tile->get_tile()->get_desc();
    const int level = desc->get_level(), mail = desc->get_mail_level();
    const int area = desc->get_size().x * desc->get_size().y;
    const std::string b = "building_x(" + at(tile->get_pos()) + ")";
    EXPECT_EQ(eval(b + ".get_passenger_level()"), std::to_string(level * area));
    EXPECT_EQ(eval(b + ".get_mail_level()"), std::to_string(mail * area));
    EXPECT_EQ(eval(b + ".get_city() == null"), "true");
    EXPECT_EQ(eval(b + ".get_factory() == null"), "true");
    EXPECT_EQ(eval(b + ".is_townhall()"), desc->is_type(building_desc_t::townhall) ? "true" : "false");
    EXPECT_EQ(eval(b + ".is_monument() || " + b + ".is_headquarter()"), "false");
    EXPECT_EQ(eval(b + ".get_desc().get_name()"), desc->get_name());

    // as a city's building the levels follow the passenger factor
    tile->set_stadt(nordby);
    const sint32 factor = world->get_settings().get_passenger_factor();
    EXPECT_EQ(eval(b + ".get_passenger_level()"), std::to_string(((level + 6) >> 2) * factor / 16));
    EXPECT_EQ(eval(b + ".get_mail_level()"), std::to_string(((mail + 5) >> 2) * factor / 16));
    EXPECT_EQ(eval(b + ".get_city().get_name()"), "Nordby");
    // The link was made by hand, so it is taken off again before the world is torn down.
    tile->set_stadt(nullptr);
}

TEST_F(building_script_test, a_factory_tile_belongs_to_its_factory_and_to_no_city) {
    start(true);
    const factory_desc_t* mine = factory_builder_t::get_desc("Eisenerzmine");
    ASSERT_NE(mine, nullptr);
    const building_desc_t* desc = mine->get_building();
    // The space is sought with the size of the factory's building, so that the whole of it fits on
    // flat ground.
    const koord3d pos = find_flat(desc->get_size().x, desc->get_size().y);
    fabrik_t* fab = factory_builder_t::build_factory(nullptr, mine, -1, 0, pos, world->get_public_player());
    ASSERT_NE(fab, nullptr);
    const gebaeude_t* tile = static_cast<gebaeude_t*>(ground(pos)->suche_obj(obj_t::gebaeude));
    ASSERT_NE(tile, nullptr);
    const std::string b = "building_x(" + at(tile->get_pos()) + ")";
    EXPECT_EQ(eval("(" + b + ".get_factory() instanceof factory_x)"), "true");
    EXPECT_EQ(eval(b + ".get_factory().x"), std::to_string(fab->get_pos().x));
    EXPECT_EQ(eval(b + ".get_city() == null"), "true");
    // No city is involved, so the plain rule applies: level times the number of tiles.
    const int area = desc->get_size().x * desc->get_size().y;
    EXPECT_EQ(eval(b + ".get_passenger_level()"), std::to_string(desc->get_level() * area));
    EXPECT_EQ(eval(b + ".get_mail_level()"), std::to_string(desc->get_mail_level() * area));
}

TEST_F(building_script_test, same_building_by_origin_and_height) {
    start(true);
    const koord3d s = fixtures["sight"];
    gebaeude_t* first = sight_tile(0, 0);
    ASSERT_NE(first, nullptr);
    // one tile of the same descriptor below a bridge deck and one on the deck: same origin, two heights
    const koord3d under = fixtures["bridge"] - koord3d(0, 0, 1);
    // Uses the very tile description of the first building, so the position is all that can tell
    // them apart. The two new tiles share x and y and differ by one in height.
    gebaeude_t* low = new gebaeude_t(under, world->get_player(1), first->get_tile());
    world->lookup(under)->obj_add(low);
    gebaeude_t* high = new gebaeude_t(fixtures["bridge"], world->get_player(1), first->get_tile());
    world->lookup(fixtures["bridge"])->obj_add(high);
    run("::b <- building_x(" + at(s) + ")");
    // Offset (1, 1) belongs to the same building, so a different tile alone does not make a
    // different building. A plain tile and a depot are answered with false, not with an error.
    const struct {
        std::string expr, want;
    } table[] = {
        {"b.is_same_building(b)", "true"},
        {"b.is_same_building(building_x(" + at(s + koord(1, 1)) + "))", "true"},
        {"b.is_same_building(building_x(" + at(under) + "))", "false"},
        {"building_x(" + at(under) + ").is_same_building(building_x(" + at(fixtures["bridge"]) + "))",
         "false"},
        {"b.is_same_building(tile_x(" + at(s) + "))", "false"},
        {"b.is_same_building(" + std::string(depot_expr) + ")", "false"},
    };
    for (const auto& t : table) EXPECT_EQ(eval(t.expr), t.want) << t.expr;
}

// A depot passes as a building in the script's class tree but has no description, city or
// passengers to report, so those queries must answer null or 0 and not fail.
TEST_F(building_script_test, depots_are_buildings_of_their_own_kind_with_fresh_convoy_arrays) {
    start(false);
    const std::string d = depot_expr;
    EXPECT_EQ(eval(d + ".get_type()"), "13");
    EXPECT_EQ(eval("(" + d + " instanceof building_x)"), "true");
    EXPECT_EQ(eval(d + ".get_passenger_level()"), "0");
    EXPECT_EQ(eval(d + ".get_desc() == null"), "true");
    EXPECT_EQ(eval(d + ".get_city() == null"), "true");
    EXPECT_EQ(eval(d + ".get_convoy_list().len()"), "0");
    // Appending to one list must not show in the other, as each call hands out a new array.
    run("::d <- " + d + "; ::l1 <- d.get_convoy_list(); ::l2 <- d.get_convoy_list(); l1.append(1)");
    EXPECT_EQ(eval("l2.len()"), "0");
}

TEST_F(building_script_test, append_vehicle_buys_into_the_named_convoy_or_a_new_one) {
    start(false);
    const std::string d = depot_expr;
    // No convoy has the id 0, so the depot makes one for the vehicle.
    EXPECT_EQ(eval(d + ".append_vehicle(player_x(3), convoy_x(0), vehicle_desc_x(\"Bus\"))"), "true");
    ASSERT_EQ(depot()->get_convoy_list().get_count(), 1u);
    const convoihandle_t cnv = depot()->get_convoy_list().front();
    EXPECT_EQ(cnv->get_vehicle_count(), 1);
    const std::string c = "convoy_x(" + std::to_string(cnv.get_id()) + ")";
    // With the id of a convoy in the depot the vehicle joins it: the count goes to 2 and no second
    // convoy appears.
    EXPECT_EQ(eval(d + ".append_vehicle(player_x(3), " + c + ", vehicle_desc_x(\"Bus\"))"), "true");
    EXPECT_EQ(cnv->get_vehicle_count(), 2);
    EXPECT_EQ(eval(d + ".get_convoy_list()[0].id"), std::to_string(cnv.get_id()));

    const struct {
        std::string vehicle;
    } bad[] = {{"vehicle_desc_x(\"No such bus\")"}, {"player_x(3)"}, {"null"}};
    for (const auto& t : bad) {
        // For null it is enough that some error is raised; the other two must give the exact text.
        if (t.vehicle == "null") {
            EXPECT_NE(error_of(d + ".append_vehicle(player_x(3), " + c + ", null)"), "") << t.vehicle;
        } else {
            EXPECT_EQ(error_of(d + ".append_vehicle(player_x(3), " + c + ", " + t.vehicle + ")"),
                      "Invalid vehicle_desc_x provided")
                << t.vehicle;
        }
    }
    // None of the refused calls may have bought a vehicle.
    EXPECT_EQ(cnv->get_vehicle_count(), 2);

    // a gone convoy's old id: the depot starts a new convoy for the vehicle
    const uint16 old = cnv.get_id();
    depot()->disassemble_convoi(cnv, true);
    ASSERT_EQ(depot()->get_convoy_list().get_count(), 0u);
    EXPECT_EQ(eval(d + ".append_vehicle(player_x(3), convoy_x(" + std::to_string(old) +
                   "), vehicle_desc_x(\"Bus\"))"),
              "true");
    ASSERT_EQ(depot()->get_convoy_list().get_count(), 1u);
    EXPECT_EQ(depot()->get_convoy_list().front()->get_vehicle_count(), 1);
}

// Unlike append_vehicle, which takes an unknown id as a wish for a new convoy, start_convoy has
// nothing to start then and must raise an error.
TEST_F(building_script_test, start_convoy_refuses_a_gone_convoy_and_start_all_takes_none) {
    start(false);
    const std::string d = depot_expr;
    convoihandle_t cnv = depot()->add_convoi(false);
    // Read before the convoy is taken apart, since the error text is compared with this id later.
    const uint16 id = cnv.get_id();
    const std::string c = "convoy_x(" + std::to_string(id) + ")";
    // without a schedule it stays in the depot
    EXPECT_EQ(eval(d + ".start_convoy(player_x(3), " + c + ")"), "true");
    EXPECT_EQ(depot()->get_convoy_list().get_count(), 1u);
    depot()->disassemble_convoi(cnv, true);
    EXPECT_EQ(error_of(d + ".start_convoy(player_x(3), " + c + ")"),
              "Invalid convoi id " + std::to_string(id));
    EXPECT_EQ(error_of(d + ".start_convoy(player_x(3), convoy_x(65000))"), "Invalid convoi id 65000");
    // The depot is empty by now, and starting nothing still counts as success.
    EXPECT_EQ(eval(d + ".start_all_convoys(player_x(3))"), "true");
}

TEST_F(building_script_test, a_depot_instance_fails_once_its_depot_is_gone) {
    start(false);
    // Made while the depot still stands, so the constructor succeeds and the calls below are what
    // fails.
    run("::d <- " + std::string(depot_expr));
    grund_t* gr = ground(fixtures["depot"]);
    depot_t* dep = gr->get_depot();
    // Taken off the tile before it is deleted; otherwise the tile would keep a pointer to freed
    // memory.
    gr->obj_remove(dep);
    delete dep;
    for (const char* call :
         {"d.get_convoy_list()", "d.start_all_convoys(player_x(3))",
          "d.append_vehicle(player_x(3), convoy_x(0), vehicle_desc_x(\"Bus\"))", "d.get_passenger_level()"})
        EXPECT_NE(error_of(call), "") << call;
    // The one question a stale instance may be asked: it answers false instead of raising.
    EXPECT_EQ(eval("d.is_valid()"), "false");
}

// Compares the whole output with a stored text, so a change in wording or order of what the script
// prints needs the .out file changed along with it.
TEST_F(building_script_test, building_script_file_output_matches) {
    start(false);
    const std::string dir = JOR_TEST_DATA_DIR "/../tests/script/";
    EXPECT_EQ(run_file("building"), read_text(dir + "building.out"));
}

} // namespace
