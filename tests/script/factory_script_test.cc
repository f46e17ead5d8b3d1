// Factories seen by scripts: the list, an instance with its slot tables, the statistics with
// their unit conversions, base production by month length, and a gone factory's answers.
#include <gtest/gtest.h>

#include "descriptor/factory_desc.h"
#include "halt_factory_kit.h"

namespace {

// Evaluates expressions on the furniture factory of halt_factory_kit and compares the text they
// give with the engine's values. Each test first calls start_with_stops, with false for a company
// and true for a scenario, which builds the world and sets fab. Several tests then change
// statistics, month length or the factory list from C++ and read the effect through the script. A
// script failure comes back as text beginning with "error: ".
class factory_script_test : public halt_factory_kit {
protected:
    void TearDown() override {
        // The world is missing if a test stopped before it was built.
        if (world) world->set_ticks_per_world_month_shift(saved_shift);
        halt_factory_kit::TearDown();
    }
    // TearDown writes this value in each test that has a world. Only the month length test
    // replaces it with the value it found; the others write 18.
    uint32 saved_shift = 18;

    std::string at() const { return "(" + std::string(fab->get_pos().get_str()) + ")"; }
    ware_production_t& input(uint32 i) { return fab->access_input()[i]; }
};

// Each expression that starts with this text constructs a new factory_x from the coordinates, so
// it fails once the factory is gone.
const char* const F = "factory_x(fixture.factory.x, fixture.factory.y)";

TEST_F(factory_script_test, slots_are_numbered_inputs_first_with_their_scaling_and_storage) {
    start_with_stops(false);
    ASSERT_EQ(fab->get_input().get_count(), 2u);
    ASSERT_EQ(fab->get_output().get_count(), 1u);
    const std::string f = F;
    // Numbering runs on from the inputs to the outputs: Stahl 0, Holz 1, Moebel 2. The engine
    // keeps max with ten binary places, so the shift by 10 gives the whole units scripts see.
    const struct {
        std::string expr, expected;
    } rows[] = {
        {f + ".input.Stahl.index", "0"},
        {f + ".input.Holz.index", "1"},
        {f + ".output.Moebel.index", "2"},
        {f + ".input.Stahl.scaling", "128"},
        {f + ".input.Holz.scaling", "256"},
        {f + ".output.Moebel.scaling", "256"},
        {f + ".input.Stahl.good", "Stahl"},
        {f + ".input.Stahl.max_storage", std::to_string(fab->get_input()[0].max >> 10)},
        {f + ".output.Moebel.max_storage", std::to_string(fab->get_output()[0].max >> 10)},
        {f + ".input.Holz.x == fixture.factory.x", "true"},
        {f + ".get_name()", fab->get_name()},
        {f + ".is_valid()", "true"},
        {f + ".get_tile_list().len()", "2"},
        {f + ".get_consumers().len()", "0"},
        {f + ".get_suppliers().len()", "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(eval(r.expr), r.expected) << r.expr;
    // storage holds twice the units at half the factor
    EXPECT_EQ(fab->get_input()[0].max >> 10, 2 * (fab->get_input()[1].max >> 10));
}

TEST_F(factory_script_test, any_tile_finds_the_factory_and_keeps_its_own_coordinates) {
    start_with_stops(false);
    const std::string g = "factory_x(fixture.factory.x + 1, fixture.factory.y)";
    EXPECT_EQ(eval(g + ".get_name()"), fab->get_name());
    // The instance and its slots keep the coordinates they were made with, not those of the
    // factory's first tile.
    EXPECT_EQ(eval(g + ".x - fixture.factory.x"), "1");
    EXPECT_EQ(eval(g + ".output.Moebel.x - fixture.factory.x"), "1");
    EXPECT_EQ(eval("factory_x(1, 1)"), "error: No factory found at (1,1)");
}

TEST_F(factory_script_test, factors_are_percent_and_a_slot_of_the_other_side_names_its_offset) {
    start_with_stops(false);
    const std::string f = F;
    // The scaling counts in 256ths: 128 * 100 / 256 is 50 percent.
    EXPECT_EQ(eval(f + ".input.Stahl.get_consumption_factor()"), "50");
    EXPECT_EQ(eval(f + ".input.Holz.get_consumption_factor()"), "100");
    EXPECT_EQ(eval(f + ".output.Moebel.get_production_factor()"), "100");
    // Stahl has index 0, and less the two inputs that is output -2. Moebel has index 2, which is
    // past inputs 0 and 1.
    EXPECT_EQ(eval(f + ".input.Stahl.get_production_factor()"),
              "error: No output slot [-2] in factory at " + at());
    EXPECT_EQ(eval(f + ".output.Moebel.get_consumption_factor()"),
              "error: No input slot [2] in factory at " + at());
    // The index is a plain field that a script can overwrite, and it is read at the time of the
    // call: 3 less two inputs asks for output 1, but there is only output 0.
    run("::slot <- " + f + ".input.Holz; ::slot.index = 3");
    EXPECT_EQ(eval("::slot.get_storage()"), "error: No production slot [1] in factory at " + at());
}

TEST_F(factory_script_test, statistics_convert_power_boosts_and_goods_units) {
    start_with_stops(false);
    // Power is divided by 4096, so 8192 reads 2. Boosts turn from 256ths into percent and are
    // rounded to the nearest: 128 gives 50, 2 gives 0.78 and reads 1, 1 gives 0.39 and reads 0.
    // Passengers stay as they are.
    fab->set_stat(8192, FACTORY_STAT_POWER);
    fab->set_stat(128, 2);
    fab->set_stat(2, 3);
    fab->set_stat(1, 4);
    fab->set_stat(77, 5);
    input(0).set_stat(1 << 17, 0);
    // Just below minus one unit of 1 << 17. The expected -1 needs a division that truncates
    // towards zero; an arithmetic shift would give -2. Consumed and produced both read this
    // statistic, while received and delivered share statistic 1, which is not converted.
    input(0).set_stat(-(1 << 17) - 1, 2);
    input(0).set_stat(9, 1);
    const std::string f = F;
    const struct {
        std::string expr;
        const char* expected;
    } rows[] = {
        {f + ".get_power()[0]", "2"},
        {f + ".get_boost_electric()[0]", "50"},
        {f + ".get_boost_pax()[0]", "1"},
        {f + ".get_boost_mail()[0]", "0"},
        {f + ".get_pax_generated()[0]", "77"},
        {f + ".get_mail_arrived().len()", "12"},
        {f + ".input.Stahl.get_storage()[0]", "1"},
        {f + ".input.Stahl.get_consumed()[0]", "-1"},
        {f + ".input.Stahl.get_produced()[0]", "-1"},
        {f + ".input.Stahl.get_received()[0]", "9"},
        {f + ".input.Stahl.get_delivered()[0]", "9"},
        {f + ".input.Stahl.get_in_transit().len()", "12"},
    };
    for (const auto& r : rows) EXPECT_EQ(eval(r.expr), r.expected) << r.expr;
}

TEST_F(factory_script_test, base_production_scales_with_the_month_length) {
    start_with_stops(false);
    ASSERT_EQ(fab->get_base_production(), 100);
    saved_shift = world->get_ticks_per_world_month_shift();
    // At shift 18 the script's figure equals the factory's base production of 100; each step up
    // doubles it and each step down halves it.
    world->set_ticks_per_world_month_shift(18);
    const std::string f = F;
    EXPECT_EQ(eval(f + ".output.Moebel.get_base_production()"), "100");
    EXPECT_EQ(eval(f + ".input.Holz.get_base_consumption()"), "100");
    EXPECT_EQ(eval(f + ".input.Stahl.get_base_consumption()"), "50");
    // The calculation uses the scaling held by the script's slot: 100 * 100 / 256 is 39.06 and
    // reads 39.
    run("::slot <- " + f + ".input.Holz; ::slot.scaling = 100");
    EXPECT_EQ(eval("::slot.get_base_consumption()"), "39");
    world->set_ticks_per_world_month_shift(19);
    EXPECT_EQ(eval(f + ".output.Moebel.get_base_production()"), "200");
    world->set_ticks_per_world_month_shift(17);
    EXPECT_EQ(eval(f + ".output.Moebel.get_base_production()"), "50");
}

TEST_F(factory_script_test, the_list_reads_negative_as_the_first_and_walks_linearly) {
    start_with_stops(false);
    const std::string count = std::to_string(world->get_fab_list().get_count());
    EXPECT_EQ(eval("factory_list_x().get_count()"), count);
    EXPECT_EQ(eval_str("local n = 0; foreach (f in factory_list_x()) n++; return n.tostring()"), count);
    EXPECT_EQ(eval("factory_list_x()[-1].get_name()"), world->get_fab_list().front()->get_name());
    // The index just past the end gives null instead of an error.
    EXPECT_EQ(eval("factory_list_x()[" + count + "] == null"), "true");
    // a walk backwards after a forward one still finds each factory
    EXPECT_EQ(
        eval_str(
            "local l = factory_list_x(); local n = l.get_count(); local s = \"\"; "
            "for (local i = n - 1; i >= 0; i--) s += l[i].x + \",\" + l[i].y + \" \"; "
            "local t = \"\"; foreach (f in l) t = f.x + \",\" + f.y + \" \" + t; return (s == t).tostring()"),
        "true");
}

TEST_F(factory_script_test, a_gone_factory_fails_except_validity_and_base_production) {
    start_with_stops(false);
    // Both instances are made while the factory still stands, since constructing one at an empty
    // position is an error itself.
    run("::f <- " + std::string(F) + "; ::slot <- ::f.output.Moebel");
    // Taken before the removal, and in two dimensions because this error prints x and y without
    // the height.
    const std::string where = "(" + std::string(fab->get_pos().get_2d().get_str()) + ")";
    world->rem_fab(fab);
    // The pointer must not be used after rem_fab; from here on the script's instances alone refer
    // to the factory.
    fab = nullptr;
    EXPECT_EQ(eval("::f.is_valid()"), "false");
    EXPECT_EQ(eval("::f.get_name()"), "error: no factory at position " + where);
    EXPECT_EQ(eval("::f.get_production()"), "error: no factory at position " + where);
    EXPECT_EQ(eval("::slot.get_storage()"), "error: no factory at position " + where);
    EXPECT_EQ(eval("::slot.get_base_production()"), "0");
    EXPECT_EQ(eval("halt_x(fixture.a).get_factory_list().len()"), "0");
}

TEST_F(factory_script_test, the_stops_of_the_factory_are_those_of_its_square) {
    start_with_stops(false);
    const planquadrat_t* plan = world->access(fab->get_pos().get_2d());
    EXPECT_EQ(eval(std::string(F) + ".get_halt_list().len()"), std::to_string(plan->get_haltlist_count()));
    // Guards the access to the first entry below.
    ASSERT_GT(plan->get_haltlist_count(), 0);
    EXPECT_EQ(eval(std::string(F) + ".get_halt_list()[0].id"),
              std::to_string(plan->get_haltlist()[0].get_id()));
}

TEST_F(factory_script_test, a_scenario_renames_a_factory_as_the_public_service) {
    start_with_stops(true);
    eval(std::string(F) + ".set_name(\"Tischlerei\")");
    EXPECT_STREQ(fab->get_name(), "Tischlerei");
}

TEST_F(factory_script_test, a_companys_rename_of_a_factory_changes_nothing) {
    start_with_stops(false);
    // A copy, because the pointer from get_name may not outlast a rename.
    const std::string before = fab->get_name();
    // The answer is ignored: the test holds whether the call fails or silently does nothing, as
    // long as the name stays.
    eval(std::string(F) + ".set_name(\"Tischlerei\")");
    EXPECT_EQ(std::string(fab->get_name()), before);
}

} // namespace
