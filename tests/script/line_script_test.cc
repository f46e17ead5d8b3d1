// Lines as scripts see them: the lists of a company and of a stop, one line's statistics and
// waytype, and the commands that rename, give a schedule and delete.
#include <gtest/gtest.h>

#include <vector>

#include "dataobj/schedule.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "demo_world_script_kit.h"

namespace {

// Creates lines and stops of company 3 natively, lets scripts read or change them through the root
// slot ::l, and checks both the returned text and the native line. make_line must come before any
// expression that uses l, and each further call binds l to the newest line. Stops are made on road
// tiles counted from the road fixture, and road writes such a tile as a script expression.
// TearDown removes the stops while the world still exists.
class line_script_test : public demo_world_script_kit {
protected:
    player_t* company() { return world->get_player(3); }

    // A line of company 3 with the script instance ::l bound to it.
    linehandle_t make_line(int type = jorline_t::truckline) {
        linehandle_t line = company()->jorlinemgmt.create_line(type, company());
        // The <- operator creates the slot or overwrites it, so a test that makes two lines has l
        // on the second and must keep the first one's handle itself.
        run("::l <- line_x(" + std::to_string(line.get_id()) + ")");
        return line;
    }
    // A stop of company 3 on the road tile dy away from the road fixture.
    halthandle_t make_stop(sint16 dy) {
        const koord3d pos = fixtures["road"] + koord(0, dy);
        halthandle_t halt = haltestelle_t::create(pos.get_2d(), company());
        halt->add_grund(ground(pos));
        return halt;
    }
    std::string road(sint16 dy) {
        const koord3d p = fixtures["road"] + koord(0, dy);
        return "coord3d(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
               ")";
    }
    void TearDown() override {
        // Stops are held in static lists and not in this fixture, so they would outlast the test.
        // They go before the kit's own TearDown, and the check covers a test that ended without a
        // world.
        if (world) haltestelle_t::destroy_all();
        demo_world_script_kit::TearDown();
    }
};

class line_nut_test : public line_script_test, public ::testing::WithParamInterface<bool> {};

TEST_P(line_nut_test, output_matches) {
    start(GetParam());
    make_line();
    const std::string expected = expected_output("line", GetParam());
    // An empty expectation would match a script that printed nothing, so it stops the test.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(run_file("line"), expected);
}

INSTANTIATE_TEST_SUITE_P(scripts, line_nut_test, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "scenario" : "company"); });

TEST_F(line_script_test, a_list_is_the_stops_while_it_exists_else_the_companys) {
    start(true);
    make_line();
    linehandle_t second = make_line();
    halthandle_t halt = make_stop(-1);
    // Only the second line is registered at the stop, so a count of 1 means the list came from the
    // stop and a count of 2 that it came from the company.
    halt->register_line(second);
    run("::both <- line_list_x(); both.halt_id = " + std::to_string(halt.get_id()) + "; both.player_id = 3");
    EXPECT_EQ(eval("both.get_count()"), "1");
    EXPECT_EQ(eval("both[0].id"), std::to_string(second.get_id()));
    haltestelle_t::destroy(halt);
    // The list still carries the number of the destroyed stop. As that no longer resolves,
    // player_id takes over and both lines of company 3 appear without the script changing
    // anything.
    EXPECT_EQ(eval("both.get_count()"), "2");
    run("::ids <- []; foreach (x in both) ids.append(x.id)");
    EXPECT_EQ(eval("ids.len()"), "2");
    // Unlike the stop list, an index outside the range gives a line instance with id 0 that is not
    // valid, not null.
    EXPECT_EQ(eval("both[2].is_valid()"), "false");
    EXPECT_EQ(eval("both[2].id"), "0");
    EXPECT_EQ(eval("both[-1].id"), "0");
    // Four lists with nothing to draw from: no member set, two players that yield no list, and a
    // stop number that does not resolve. get_count answers 0 for them, but indexing and walking
    // raise an error.
    const struct {
        const char* setup;
    } none[] = {{""}, {"x.player_id = 5"}, {"x.player_id = 15"}, {"x.halt_id = 60000"}};
    for (const auto& c : none) {
        run(std::string("::x <- line_list_x(); ") + c.setup);
        EXPECT_EQ(eval("x.get_count()"), "0") << c.setup;
        EXPECT_EQ(eval("x[0]"), "error: Invalid line list.") << c.setup;
        // foreach is a statement, so it is wrapped in a function that is called at once to fit
        // into an expression.
        EXPECT_EQ(eval("function() { foreach (y in x) {} }()"), "error: Invalid line list.") << c.setup;
    }
}

TEST_F(line_script_test, money_statistics_round_half_away_from_zero) {
    start(false);
    linehandle_t line = make_line();
    // The expected units match adding 50 to the cents, dividing by 100 and dropping the rest: 150
    // gives 200 / 100 = 2, -150 gives -100 / 100 = -1, and -149 gives -99 / 100, which is 0.
    const struct {
        sint64 cents;
        const char* units;
    } table[] = {{-149, "0"}, {150, "2"}, {-150, "-1"}, {149, "1"}, {-151, "-1"}};
    for (const auto& c : table) {
        // book adds to the month's value, so the difference to the current value is booked to land
        // exactly on c.cents. Going from -149 to 150 books 299.
        line->book(c.cents - line->get_finance_history(0, LINE_PROFIT), LINE_PROFIT);
        EXPECT_EQ(eval("l.get_profit()[0]"), c.units) << c.cents;
    }
    line->book(-151, LINE_TRANSPORTED_GOODS);
    line->book(250, LINE_WAYTOLL);
    line->book(7, LINE_DISTANCE);
    // Goods and distance are plain counts and come back unscaled, while the toll of 250 cents is
    // money and becomes 3.
    EXPECT_EQ(eval("l.get_transported_goods()[0]"), "-151");
    EXPECT_EQ(eval("l.get_way_tolls()[0]"), "3");
    EXPECT_EQ(eval("l.get_traveled_distance()[0]"), "7");
    EXPECT_EQ(eval("l.get_revenue().len()"), "12");
}

TEST_F(line_script_test, waytypes_cross_for_tram_and_maglev) {
    start(false);
    const struct {
        int type;
        const char* waytype;
    } table[] = {{jorline_t::truckline, "1"},  {jorline_t::trainline, "2"},      {jorline_t::shipline, "3"},
                 {jorline_t::airline, "16"},   {jorline_t::monorailline, "5"},   {jorline_t::tramline, "7"},
                 {jorline_t::maglevline, "6"}, {jorline_t::narrowgaugeline, "8"}};
    for (const auto& c : table) {
        // Each pass binds l to the line just made, so the next call reads the waytype of that line
        // type.
        make_line(c.type);
        EXPECT_EQ(eval("l.get_waytype()"), c.waytype) << c.type;
    }
}

TEST_F(line_script_test, a_schedule_read_and_given_back_is_the_same) {
    start(false);
    linehandle_t line = make_line();
    make_stop(-1);
    make_stop(1);
    schedule_t* s = line->get_schedule();
    s->append(ground(fixtures["road"] + koord(0, -1)), 40, 3);
    s->append(ground(fixtures["road"] + koord(0, 1)), 0, -2);
    // Set to the second stop on purpose: the check for 0 further down then shows that the schedule
    // given back starts at its first stop.
    s->set_current_stop(1);
    // Copied by value before the change, because the line's schedule is fetched anew afterwards
    // and s is not used again.
    const std::vector<schedule_entry_t> entries(s->get_entries().begin(), s->get_entries().end());
    EXPECT_EQ(eval("l.get_schedule().entries.len()"), "2");
    EXPECT_EQ(eval("l.get_schedule().entries[1].wait"), "-2");
    EXPECT_EQ(eval("l.change_schedule(player_x(3), l.get_schedule())"), "true");
    schedule_t* now = line->get_schedule();
    ASSERT_EQ(now->get_count(), 2);
    for (uint8 i = 0; i < 2; i++) {
        EXPECT_EQ(now->get_entry(i).pos, entries[i].pos);
        EXPECT_EQ(now->get_entry(i).minimum_loading, entries[i].minimum_loading);
        EXPECT_EQ(now->get_entry(i).waiting_time_shift, entries[i].waiting_time_shift);
        EXPECT_EQ(now->get_entry(i).coupling_point, 0);
    }
    EXPECT_EQ(now->get_current_stop(), 0);
    // a schedule of another kind is refused by the line tool: nothing changes
    EXPECT_EQ(eval("l.change_schedule(player_x(3), schedule_x(wt_rail, []))"), "true");
    // The call answered true although the rail schedule was refused, so the return value does not
    // tell whether the schedule changed; the native count does.
    EXPECT_EQ(line->get_schedule()->get_count(), 2);
    // null is stopped by the parameter type check before the command runs, so only the start of
    // the message is compared. The coord3d in the next case is an instance, gets past that check
    // and meets the command's own message.
    EXPECT_EQ(eval("l.change_schedule(player_x(3), null)").find("error: parameter 2 has an invalid type"),
              0u);
    EXPECT_EQ(eval("l.change_schedule(player_x(3), coord3d(1, 2, 3))"), "error: Invalid schedule provided");
    EXPECT_EQ(eval("l.change_schedule(player_x(3), schedule_x(wt_road, [" + road(1) + "]))"), "true");
    EXPECT_EQ(line->get_schedule()->get_count(), 1);
}

TEST_F(line_script_test, a_line_with_convoys_stays) {
    start(false);
    linehandle_t line = make_line();
    convoi_t* cnv = new convoi_t(company());
    convoihandle_t h = cnv->get_handle();
    world->add_convoi(h);
    line->add_convoy(h);
    EXPECT_EQ(eval("l.destroy(player_x(3))"), "error: Cannot delete lines with associated convoys");
    EXPECT_EQ(eval("l.get_convoy_list().line_id"), std::to_string(line.get_id()));
    // Once its only convoy is gone the line can be deleted, which shows that the convoy alone held
    // up the first attempt.
    line->remove_convoy(h);
    EXPECT_EQ(eval("l.destroy(player_x(3))"), "true");
    EXPECT_FALSE(line.is_bound());
    EXPECT_EQ(eval("l.is_valid()"), "false");
    EXPECT_EQ(eval("l.get_name()").find("error: Invalid line id"), 0u);
    // For 65535 the convoy list and the name reader fail with different messages.
    EXPECT_EQ(eval("line_x(65535).get_convoy_list()"), "error: Invalid id 65535, too large");
    EXPECT_EQ(eval("line_x(65535).get_name()"), "error: Invalid line id 65535");
}

TEST_F(line_script_test, rename_goes_through_the_rename_tool) {
    start(true);
    linehandle_t line = make_line();
    EXPECT_EQ(eval("l.set_name(\"Coast, express\")"), "true");
    // The comma belongs to the name and must reach the line whole through the tool.
    EXPECT_STREQ(line->get_name(), "Coast, express");
    EXPECT_EQ(eval("l.get_name()"), "Coast, express");
    EXPECT_EQ(eval("l.get_owner().nr"), "3");
}

} // namespace
