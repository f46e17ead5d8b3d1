// Stops seen by scripts: the list of all stops, one stop's names, owner, goods, statistics,
// connections and lists, and what an instance of a gone or impossible stop answers.
#include <gtest/gtest.h>

#include "halt_factory_kit.h"
#include "boden/wasser.h"

namespace {

// Each test builds a small world natively, sends script expressions through eval or eval_str, and
// compares the returned text with values read straight from the native stops a and b. All but two
// tests begin with start_with_stops, after which scripts reach the stops through the fixture
// table; the empty world and dock tests call start alone and make what they need. A failing script
// call comes back as text beginning with "error: ", so failures are compared like ordinary
// results. Many expected values are read from the stop itself, and some literal numbers keep a
// match of zero with zero from passing unnoticed.
class halt_script_test : public halt_factory_kit {};

TEST_F(halt_script_test, a_world_without_stops_lists_none) {
    start(false);
    run(eval_functions);
    // Checked natively first, so that the count of 0 below stands for an empty world and not for a
    // walk that skipped something.
    ASSERT_TRUE(haltestelle_t::alle_haltestellen.empty());
    EXPECT_EQ(eval_str("local n = 0; foreach (h in halt_list_x()) n++; return n.tostring()"), "0");
    EXPECT_EQ(eval("halt_list_x()[0] == null"), "true");
}

TEST_F(halt_script_test, the_list_walks_every_stop_and_null_lies_outside) {
    start_with_stops(false);
    EXPECT_EQ(eval_str("local s = \"\"; foreach (h in halt_list_x()) s += h.id + \" \"; return s"),
              std::to_string(a.get_id()) + " " + std::to_string(b.get_id()) + " ");
    // unlike the city and factory lists, a negative index is no stop
    EXPECT_EQ(eval("halt_list_x()[-1] == null"), "true");
    // With two stops the indexes 0 and 1 are valid, so 2 is the first one past the end. It answers
    // null and raises no error.
    EXPECT_EQ(eval("halt_list_x()[2] == null"), "true");
    EXPECT_EQ(eval("halt_list_x()[1].id"), std::to_string(b.get_id()));
}

TEST_F(halt_script_test, name_owner_and_validity_come_from_the_stop) {
    start_with_stops(false);
    EXPECT_EQ(eval("halt_x(fixture.a).get_name()"), a->get_name());
    // The two stops belong to different companies, 3 and 1, so an owner taken from anywhere but
    // the stop itself would fail one of these two checks.
    EXPECT_EQ(eval("halt_x(fixture.a).get_owner().nr"), "3");
    EXPECT_EQ(eval("halt_x(fixture.b).get_owner().nr"), "1");
    EXPECT_EQ(eval("halt_x(fixture.a).is_valid()"), "true");
    // the tile's stop is the same stop
    EXPECT_EQ(eval("tile_x(fixture.halt_b.x, fixture.halt_b.y, fixture.halt_b.z).get_halt().id"),
              std::to_string(b.get_id()));
}

TEST_F(halt_script_test, a_dead_or_too_large_id_fails_with_the_stop_number) {
    start_with_stops(false);
    // A stop created and destroyed at once yields a number that named a real stop a moment ago but
    // resolves to none now. That is a different case from 65535 and 0 in the table.
    const uint16 gone = [&] {
        halthandle_t c = haltestelle_t::create(koord(1, 1), world->get_player(3));
        const uint16 id = c.get_id();
        haltestelle_t::destroy(c);
        return id;
    }();
    const std::string g = std::to_string(gone);
    // The readers name the id the script gave; the convoy list resolves the handle alone.
    const struct {
        // The two error columns differ just for 65535: the readers repeat that number, while the
        // convoy list reports 0, what is left once the handle fails to resolve. For the destroyed
        // stop both report its old number.
        std::string id, expected, list;
    } rows[] = {
        {g, "error: Invalid halt id " + g, "error: Invalid halt id " + g},
        {"65535", "error: Invalid halt id 65535", "error: Invalid halt id 0"},
        {"0", "error: Invalid halt id 0", "error: Invalid halt id 0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(eval("halt_x(" + r.id + ").get_name()"), r.expected);
        EXPECT_EQ(eval("halt_x(" + r.id + ").get_happy()"), r.expected);
        EXPECT_EQ(eval("halt_x(" + r.id + ").get_convoy_list()"), r.list);
        // is_valid is the one call in this loop that answers for a bad id instead of failing, so a
        // script can use it to test a stop before reading from it.
        EXPECT_EQ(eval("halt_x(" + r.id + ").is_valid()"), "false");
        // The rename command has its own message without a number, the same for all three ids.
        EXPECT_EQ(eval("halt_x(" + r.id + ").set_name(\"x\")"), "error: Invalid halt provided");
    }
    // ordering still compares the numbers
    EXPECT_EQ(eval("halt_x(" + g + ") <=> halt_x(fixture.a)"), std::to_string(gone - a.get_id()));
    EXPECT_EQ(eval("halt_x(fixture.a) < halt_x(fixture.b)"), a.get_id() < b.get_id() ? "true" : "false");
    EXPECT_EQ(eval("halt_x(fixture.b) <=> halt_x(fixture.a)"), std::to_string(b.get_id() - a.get_id()));
}

// Capacity is compared by slot: 0 for passengers, 1 for mail and 2 for freight, so Moebel and
// Kohle must give the same number. An argument that is no good, such as a coord or a player_x,
// answers false or 0 and raises no error.
TEST_F(halt_script_test, goods_and_capacity_go_by_category_with_one_freight_bit) {
    start_with_stops(false);
    const struct {
        const char* expr;
        std::string expected;
    } rows[] = {
        {"halt_x(fixture.a).accepts_good(good_desc_x.passenger)", "true"},
        {"halt_x(fixture.a).accepts_good(good_desc_x(\"Moebel\"))", "true"},
        {"halt_x(fixture.a).accepts_good(good_desc_x(\"Holz\"))", "true"},
        {"halt_x(fixture.b).accepts_good(good_desc_x(\"Moebel\"))", "false"},
        {"halt_x(fixture.a).accepts_good(coord(1, 1))", "false"},
        {"halt_x(fixture.a).get_capacity(good_desc_x(\"Moebel\"))", std::to_string(a->get_capacity(2))},
        {"halt_x(fixture.a).get_capacity(good_desc_x(\"Kohle\"))", std::to_string(a->get_capacity(2))},
        {"halt_x(fixture.a).get_capacity(good_desc_x.passenger)", std::to_string(a->get_capacity(0))},
        {"halt_x(fixture.a).get_capacity(good_desc_x.mail)", std::to_string(a->get_capacity(1))},
        {"halt_x(fixture.a).get_capacity(player_x(3))", "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(eval(r.expr), r.expected) << r.expr;
    // Without this check the two freight rows could pass by comparing 0 with 0.
    EXPECT_GT(a->get_capacity(2), 0u);
}

// The two queries count differently. By destination the first matching packet decides, so Moebel
// for the factory gives 10 although a second packet waits. By transfer stop the packets of that
// one good are added, so Moebel for B gives 10 + 5 = 15. A destination without packets, an unbound
// stop or an argument that is no good gives 0.
TEST_F(halt_script_test,
       waiting_freight_by_destination_takes_the_first_packet_and_by_transfer_sums_one_good) {
    start_with_stops(false);
    const std::string at = "halt_x(fixture.a).";
    const struct {
        const char* call;
        const char* expected;
    } rows[] = {
        // two Moebel packets wait for the factory: only the first counts
        {"get_freight_to_dest(good_desc_x(\"Moebel\"), coord(fixture.factory.x, fixture.factory.y))", "10"},
        {"get_freight_to_dest(good_desc_x(\"Stahl\"), coord(fixture.factory.x, fixture.factory.y))", "4"},
        {"get_freight_to_dest(good_desc_x(\"Moebel\"), coord(0, 0))", "0"},
        {"get_freight_to_dest(good_desc_x.passenger, coord(fixture.factory.x, fixture.factory.y))", "0"},
        {"get_freight_to_dest(player_x(3), coord(fixture.factory.x, fixture.factory.y))", "0"},
        // Moebel for B: 10 + 5; the Stahl of the same category is not added
        {"get_freight_to_halt(good_desc_x(\"Moebel\"), halt_x(fixture.b))", "15"},
        {"get_freight_to_halt(good_desc_x(\"Moebel\"), halt_x(fixture.a))", "7"},
        {"get_freight_to_halt(good_desc_x(\"Stahl\"), halt_x(fixture.b))", "4"},
        {"get_freight_to_halt(good_desc_x(\"Moebel\"), halt_x(65535))", "0"},
        {"get_freight_to_halt(coord(1, 1), halt_x(fixture.b))", "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(eval(at + r.call), r.expected) << r.call;
    // The rows that keep Stahl apart from Moebel prove something only while both goods share a
    // category index, so the shared index is checked too.
    EXPECT_EQ(stahl->get_catg_index(), moebel->get_catg_index());
}

TEST_F(halt_script_test, every_statistics_column_gives_twelve_months_current_first) {
    start_with_stops(false);
    // The order of these names is the contract: the position of a name must equal its column in
    // the stop's history.
    const char* names[] = {"get_arrived", "get_departed", "get_waiting", "get_happy",
                           "get_unhappy", "get_noroute",  "get_convoys", "get_walked"};
    // The history is one flat array of months with 8 values each, current month first, so month m
    // of column c lies at m * 8 + c. For get_walked, column 7, the oldest month is 11 * 8 + 7 =
    // 95, the last of 96 values.
    const sint64* history = a->get_finance_history_data();
    for (int col = 0; col < 8; col++) {
        const std::string call = std::string("halt_x(fixture.a).") + names[col] + "()";
        EXPECT_EQ(eval(call + ".len()"), "12") << names[col];
        EXPECT_EQ(eval(call + "[0]"), std::to_string(history[col])) << names[col];
        EXPECT_EQ(eval(call + "[11]"), std::to_string(history[11 * 8 + col])) << names[col];
    }
    // These literal values tie two columns to known numbers. Without them, a history full of zeros
    // would satisfy the loop above whatever the order of the columns.
    EXPECT_EQ(eval("halt_x(fixture.a).get_happy()[0]"), "5");
    EXPECT_EQ(eval("halt_x(fixture.a).get_walked()[0]"), "3");
}

TEST_F(halt_script_test, tiles_and_factories_are_listed_in_the_stops_order) {
    start_with_stops(false);
    EXPECT_EQ(eval_str("local s = \"\"; foreach (t in halt_x(fixture.a).get_tile_list()) s += t.y + \" \"; "
                       "return s"),
              std::to_string(road0.y) + " " + std::to_string(road0.y + 1) + " ");
    EXPECT_EQ(eval("halt_x(fixture.b).get_tile_list().len()"), "1");
    EXPECT_EQ(eval("halt_x(fixture.a).get_factory_list().len()"),
              std::to_string(a->get_fab_list().get_count()));
    // Element 0 is read next, so an empty list must stop the test here; the length check above
    // would also accept 0 against 0.
    ASSERT_FALSE(a->get_fab_list().empty());
    EXPECT_EQ(eval("halt_x(fixture.a).get_factory_list()[0].get_name()"), fab->get_name());
    // a stop without tiles
    halthandle_t bare = haltestelle_t::create(koord(1, 1), world->get_player(3));
    // No ground was ever added to this stop, yet it is a valid one: its tile list is empty and the
    // call does not fail.
    EXPECT_EQ(eval("halt_x(" + std::to_string(bare.get_id()) + ").get_tile_list().len()"), "0");
}

TEST_F(halt_script_test, connection_is_undecided_until_the_components_are_numbered) {
    start_with_stops(false);
    const std::string call = "halt_x(fixture.a).is_connected(halt_x(fixture.b), good_desc_x.passenger)";
    // The answer goes through three stages, so the order of the steps below matters: 0 while the
    // stop has no connections, -1 once connections exist but the components are not yet
    // renumbered, and 1 after the renumbering.
    EXPECT_EQ(eval(call), "0"); // no connections yet
    line_over_stops();
    a->rebuild_connections();
    b->rebuild_connections();
    // Makes sure the rebuild really found the line; otherwise the next check would not be testing
    // the undecided state.
    ASSERT_FALSE(a->get_connections(0).empty());
    EXPECT_EQ(eval(call), "-1");
    haltestelle_t::rebuild_connected_components();
    EXPECT_EQ(eval(call), "1");
    // With the components numbered, 0 is a definite no. An unbound stop and an argument that is no
    // good get the same answer and raise no error.
    EXPECT_EQ(eval("halt_x(fixture.a).is_connected(halt_x(fixture.b), good_desc_x(\"Moebel\"))"), "0");
    EXPECT_EQ(eval("halt_x(fixture.a).is_connected(halt_x(65535), good_desc_x.passenger)"), "0");
    EXPECT_EQ(eval("halt_x(fixture.a).is_connected(halt_x(fixture.b), coord(1, 1))"), "0");
}

TEST_F(halt_script_test, convoy_and_line_lists_carry_the_stop_number) {
    start_with_stops(false);
    const linehandle_t l = line_over_stops();
    // Shows that the stop knows the line natively. The script list checked next carries just the
    // stop's number, so its halt_id alone would not prove a registration.
    EXPECT_TRUE(a->get_registered_lines().is_contained(l));
    EXPECT_EQ(eval("halt_x(fixture.a).get_line_list().halt_id"), std::to_string(a.get_id()));
    EXPECT_EQ(eval("halt_x(fixture.b).get_convoy_list().halt_id"), std::to_string(b.get_id()));
    EXPECT_EQ(eval("halt_x(fixture.a).get_convoy_list() instanceof convoy_list_x"), "true");
    // without the list class the call fails with the constructor's error
    run("delete ::line_list_x");
    // The same call worked a few lines earlier, so the class is looked up by name at each call.
    // The deletion stays at the end because get_line_list cannot succeed in this test afterwards.
    EXPECT_EQ(eval("halt_x(fixture.a).get_line_list()"), "error: class line_list_x not found");
}

TEST_F(halt_script_test, rename_runs_the_rename_tool_for_the_scripts_company) {
    start_with_stops(false);
    EXPECT_EQ(eval("halt_x(fixture.a).set_name(\"Nordstation\")"), "true");
    EXPECT_STREQ(a->get_name(), "Nordstation");
    EXPECT_EQ(eval("halt_x(fixture.a).get_name()"), "Nordstation");
    // Only the presence of an error is required, not its wording. The check after it makes sure
    // that the refused call left the earlier name in place.
    EXPECT_NE(eval("halt_x(fixture.a).set_name(null)").find("error"), std::string::npos);
    EXPECT_STREQ(a->get_name(), "Nordstation");
}

TEST_F(halt_script_test, water_in_a_docks_catchment_answers_the_dock_and_water_beyond_it_none) {
    start(false);
    // a flat harbour of company 3 on the west end of a row, open water east of it
    const sint16 r = (sint16)world->get_settings().get_station_coverage();
    // The loop below starts at dx = 1, so a coverage of 0 would leave water[0] empty and the
    // script expressions broken.
    ASSERT_GE(r, 1);
    // The row needs r + 3 flat tiles: one for the quay and r + 2 for the water. With a coverage of
    // 2 that is five tiles, with water at dx 1 to 4.
    const koord3d quay = find_flat((sint16)(r + 3), 1);
    place(quay, "FlatHarbour", world->get_player(3));
    const halthandle_t dock = haltestelle_t::create(quay.get_2d(), world->get_player(3));
    dock->add_grund(ground(quay));
    // The lookup from the water depends on the stop counting as a dock, so a harbour that failed
    // to register as one ends the test here.
    ASSERT_TRUE(dock->get_station_type() & haltestelle_t::dock);
    std::string water[2];
    for (sint16 dx = 1; dx <= r + 2; dx++) {
        const koord k = quay.get_2d() + koord(dx, 0);
        planquadrat_t* plan = world->access(k);
        plan->boden_ersetzen(plan->get_kartenboden(), new wasser_t(koord3d(k, quay.z)));
        // The position is read back after the ground was replaced, so the script gets the
        // coordinates and height the world now holds.
        const koord3d at = plan->get_kartenboden()->get_pos();
        // Keeps the two tiles on either side of the catchment's edge: water[0] at distance r, the
        // last one inside, and water[1] at r + 1, the first one outside.
        if (dx == r || dx == r + 1) {
            water[dx - r] = "coord3d(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                            std::to_string(at.z) + ")";
        }
    }
    const std::string id = std::to_string(dock.get_id());
    const struct {
        std::string expr, expected;
    } rows[] = {
        // the last water tile of the catchment, for the dock's company and for nobody else
        {"schedule_entry_x(" + water[0] + ", 0, 0).get_halt(player_x(3)).id", id},
        {"schedule_entry_x(" + water[0] + ", 0, 0).get_halt(player_x(4)) == null", "true"},
        // one tile beyond it
        {"schedule_entry_x(" + water[1] + ", 0, 0).get_halt(player_x(3)) == null", "true"},
        // the tile itself holds no stop; only a schedule's entry looks for the dock around it
        {"tile_x(" + water[0] + ".x, " + water[0] + ".y, " + water[0] + ".z).get_halt() == null", "true"},
    };
    for (const auto& row : rows) EXPECT_EQ(eval(row.expr), row.expected) << row.expr;
}

} // namespace
