// The way builder's step rule on small drawn maps: the cost of each kind's step, the crossing
// matrix, slopes with and without reshaping, and the runway's own rules.
#include <gtest/gtest.h>

#include "../obj/building_fixture.h"
#include "bauer/wegbauer.h"
#include "dataobj/scenario.h"
#include "dataobj/settings.h"
#include "jordepot_kinds.h"
#include "jortool.h"
#include "obj/leitung2.h"
#include "way_builder_world.h"

namespace {

class way_builder_rules : public way_builder_world_t {
protected:
    void SetUp() override {
        way_builder_world_t::SetUp();
        // Six digits by five rows make a flat map of 5 by 4 tiles at height 1, one tile fewer than
        // digits in each direction.
        draw({"111111", "111111", "111111", "111111", "111111"});
    }
    // The step east from (1,1) onto (2,1) for a builder of that kind; -1 when refused.
    sint32 step_east(uint32 kind, const way_desc_t* desc, player_t* player = nullptr) {
        way_builder_t b(player ? player : company);
        b.init_builder(kind, desc);
        sint32 cost = -1;
        // The cost is passed on only for an allowed step. A refusal needs -1 rather than 0,
        // because 0 is a real price: it is what a step onto an existing road costs.
        return b.is_allowed_step(ground(1, 1), ground(2, 1), &cost) ? cost : -1;
    }
};

TEST_F(way_builder_rules, each_kind_prices_its_step) {
    const sint32 S = world.get_settings().get_way_count_straight();
    const sint32 leaving = world.get_settings().get_way_count_leaving_road();
    // way_on_target and way_dirs describe what lies on (2,1) before the step. The costs are
    // written in terms of the settings, so the table holds when their values change.
    struct case_t {
        const char* what;
        uint32 kind;
        const way_desc_t* way_on_target; // null: bare land
        ribi_t::ribi way_dirs;
        bool use_rail;
        sint32 cost;
    } cases[] = {
        {"new road", way_builder_t::strasse, nullptr, 0, false, S},
        {"existing road", way_builder_t::strasse, road, ribi_t::eastwest, false, 0},
        {"road over a crossing track", way_builder_t::strasse, rail, ribi_t::northsouth, false, S + 4},
        {"road onto a tram track", way_builder_t::strasse, tram, ribi_t::eastwest, false, S + 4},
        {"new rail", way_builder_t::schiene, nullptr, 0, true, S + 1},
        {"existing rail", way_builder_t::schiene, rail, ribi_t::eastwest, true, S},
        {"computer rail over rail", way_builder_t::schiene | way_builder_t::bot_flag, rail, ribi_t::eastwest,
         true, -1},
        {"tram into a road", way_builder_t::schiene_tram, road, ribi_t::eastwest, false, S + 1 + S},
        {"new canal", way_builder_t::wasser, nullptr, 0, false, leaving},
        {"canal across a road", way_builder_t::wasser, road, ribi_t::northsouth, false, -1},
    };
    for (const case_t& c : cases) {
        // Clears the way left by the case before. A case lays one way at most, so looking at index
        // 0 is enough; a leftover way would change the price of the next step.
        if (weg_t* w = ground(2, 1)->get_weg_nr(0)) {
            ground(2, 1)->weg_entfernen(w->get_waytype(), false);
        }
        if (c.way_on_target) lay(c.way_on_target, 2, 1, c.way_dirs);
        // Kinds are compared exactly, so one that carries a flag matches neither test here. That
        // is why the rail cases, including the one with bot_flag, are picked by use_rail.
        const way_desc_t* desc = c.kind == way_builder_t::wasser         ? canal
                                 : c.kind == way_builder_t::schiene_tram ? tram
                                 : c.use_rail                            ? rail
                                                                         : road;
        EXPECT_EQ(step_east(c.kind, desc), c.cost) << c.what;
    }
}

TEST_F(way_builder_rules, a_new_crossing_needs_a_right_angle_over_a_through_way_of_a_known_pair) {
    struct case_t {
        const char* what;
        ribi_t::ribi rail_dirs;
        bool other_owner;
        bool allowed;
    } cases[] = {
        {"right angle", ribi_t::northsouth, false, true},
        {"parallel", ribi_t::eastwest, false, false},
        {"dead end", ribi_t::north, false, false},
        {"bend", ribi_t::northeast, false, false},
        {"another company's track", ribi_t::northsouth, true, false},
    };
    // Player 2 exists to own the track in the last case; in the other cases the track has no
    // owner, which lets the owner rule pass.
    world.init_new_player(2, player_t::HUMAN);
    for (const case_t& c : cases) {
        // Each case needs a track with its own directions, so the one from the case before is
        // removed first.
        if (ground(2, 1)->hat_wege()) ground(2, 1)->weg_entfernen(track_wt, false);
        lay(rail, 2, 1, c.rail_dirs, c.other_owner ? world.get_player(2) : nullptr);
        way_builder_t b(company);
        b.init_builder(way_builder_t::strasse, road);
        // The road comes in eastwards. A north-south track is at a right angle and runs through,
        // so it passes; east-west is parallel, north alone ends on the tile, and northeast turns
        // on it.
        EXPECT_EQ(b.check_crossing(koord(1, 0), ground(2, 1), road_wt, company), c.allowed) << c.what;
    }
    // Elevated and underground builders never make a crossing.
    way_builder_t up(company);
    up.init_builder(way_builder_t::strasse | way_builder_t::elevated_flag, road);
    EXPECT_FALSE(up.check_crossing(koord(1, 0), ground(2, 1), road_wt, company));
}

TEST_F(way_builder_rules, owners_pass_when_absent_equal_or_public) {
    world.init_new_player(2, player_t::HUMAN);
    way_builder_t b(company);
    player_t* pub = world.get_public_player();
    player_t* other = world.get_player(2);
    EXPECT_TRUE(b.check_owner(nullptr, company));
    EXPECT_TRUE(b.check_owner(company, company));
    // The public player passes on either side: here as the owner of what is met, and in the next
    // line as the one who builds. Of the pairs tried, only two different private companies are
    // refused.
    EXPECT_TRUE(b.check_owner(pub, company));
    EXPECT_TRUE(b.check_owner(other, pub));
    EXPECT_FALSE(b.check_owner(other, company));
}

TEST_F(way_builder_rules, a_way_over_a_power_line_crosses_it_at_a_right_angle_only) {
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    // On ground without a line the check passes both for a zero step and for a step east. The
    // steps that do meet lines are covered by way_builder_lines.
    EXPECT_TRUE(b.check_powerline(koord(0, 0), ground(2, 1)));
    EXPECT_TRUE(b.check_powerline(koord(1, 0), ground(2, 1)));
}

// A scenario of rules only, as on a network client, in the state the test gives it.
class rules_only_scenario_t : public scenario_t {
public:
    // what_scenario is set directly, so the scenario counts as running without any script being
    // loaded and its forbidding rules are the only thing in force.
    explicit rules_only_scenario_t(karte_t* welt) : scenario_t(welt) { what_scenario = SCRIPTED_NETWORK; }
    void set_state(uint16 state) { what_scenario = state; }
};

// The scenario judges the ground a step enters, while it runs and for the tool the builder is.
TEST_F(way_builder_rules, a_running_scenario_forbids_the_steps_into_its_box) {
    auto* scen = new rules_only_scenario_t(&world);
    world.set_scenario(scen);
    // The rule is stored under a tool number, so it has to be built from the same way tool, with
    // the general flag added, that the builder is checked as.
    const uint16 way_tool = (uint16)((int)tool_t::TOOL_BUILD_WAY | tool_t::GENERAL_TOOL);
    // Both corners are (2,1), so the box is a single tile, and the rule covers road_wt only.
    scen->forbid_way_tool_rect(15, way_tool, road_wt, koord(2, 1), koord(2, 1), "not here");
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    // Only the verdict matters here; the cost is dropped.
    auto allowed = [&](const way_builder_t& builder, koord from, koord to) {
        sint32 cost = 0;
        return builder.is_allowed_step(ground(from.x, from.y), ground(to.x, to.y), &cost);
    };
    EXPECT_FALSE(allowed(b, {1, 1}, {2, 1})) << "into the box";
    EXPECT_FALSE(allowed(b, {2, 1}, {2, 1})) << "standing in the box";
    // The tile being left is not judged, so a way can lead out of a forbidden box although none
    // can lead in. The case above counts as entering because its start and target are the same
    // tile.
    EXPECT_TRUE(allowed(b, {2, 1}, {3, 1})) << "out of the box";
    EXPECT_TRUE(allowed(b, {1, 1}, {1, 2})) << "beside the box";
    way_builder_t track(company);
    track.init_builder(way_builder_t::schiene, rail);
    EXPECT_TRUE(allowed(track, {1, 1}, {2, 1})) << "another way type";
    // The network state was covered by the checks above. SCRIPTED must refuse in the same way, and
    // INACTIVE must let the step through although the rule is still stored.
    for (uint16 state : {(uint16)scenario_t::SCRIPTED, (uint16)scenario_t::INACTIVE}) {
        scen->set_state(state);
        EXPECT_EQ(allowed(b, {1, 1}, {2, 1}), state == scenario_t::INACTIVE) << "state " << state;
    }
    // The world outlives the test's TearDown, so the scenario is taken off it here.
    world.set_scenario(nullptr);
}

class way_builder_lines : public way_builder_world_t {
protected:
    void SetUp() override {
        way_builder_world_t::SetUp();
        // Set after the base SetUp, which empties the way registry, and before the first line is
        // created, since the lines take their type from this default.
        way_builder_t::leitung_desc = add_way({.name = "powerline", .wtyp = powerline_wt});
        draw({"1111111", "1111111", "1111111", "1111111", "1111111", "1111111", "1111111"});
        // A line north-south through (1,0)-(1,2) and one east-west through (2,4)-(4,4).
        for (koord k : {koord(1, 0), koord(1, 1), koord(1, 2), koord(2, 4), koord(3, 4), koord(4, 4)}) {
            leitung_t* l = new leitung_t(at(k.x, k.y), company);
            ground(k.x, k.y)->obj_add(l);
            // finish_rd() follows obj_add(), so the line already stands on its ground when its
            // setup is completed.
            l->finish_rd();
        }
    }
    void TearDown() override {
        // The lines go with the map while their type is still the default one.
        world.destroy();
        // The pointer is static and would outlast the descriptor it refers to, which is freed
        // after the suite.
        way_builder_t::leitung_desc = nullptr;
        way_builder_world_t::TearDown();
    }
};

// On either end of the step, with or without a way beside the line on the same ground.
TEST_F(way_builder_lines, a_step_crosses_a_power_line_at_a_right_angle_only) {
    // Whether a step is allowed depends on its direction against the line's axis, on both tiles.
    // From (1,4) to (2,4) the start is bare, but the step runs east onto the end of an east-west
    // line and is refused.
    struct case_t {
        const char* what;
        koord from, to;
        bool allowed;
    } cases[] = {
        {"onto the line, across", {0, 1}, {1, 1}, true},
        {"off the line, across", {1, 1}, {2, 1}, true},
        {"along the line, onto its end", {1, 1}, {1, 2}, false},
        {"along the line, off its end", {1, 2}, {1, 1}, false},
        {"along the other line", {2, 4}, {3, 4}, false},
        {"onto the other line's end, along it", {1, 4}, {2, 4}, false},
        {"off the other line's end, along it", {2, 4}, {1, 4}, false},
        {"onto the other line, across", {3, 3}, {3, 4}, true},
        {"off the other line, across", {3, 4}, {3, 5}, true},
        {"standing on the line", {1, 1}, {1, 1}, true},
        {"beside the lines", {4, 1}, {5, 1}, true},
    };
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    for (bool with_roads : {false, true}) {
        // The roads are laid for the second pass only and cross their lines at a right angle. The
        // expected answers stay the same, so a way on the tile must not hide the line beside it.
        if (with_roads) {
            lay(road, 1, 1, ribi_t::eastwest);
            lay(road, 3, 4, ribi_t::northsouth);
        }
        for (const case_t& c : cases) {
            sint32 cost = 0;
            EXPECT_EQ(b.is_allowed_step(ground(c.from.x, c.from.y), ground(c.to.x, c.to.y), &cost), c.allowed)
                << c.what << (with_roads ? ", with roads" : "");
        }
    }
}

TEST_F(way_builder_rules, a_way_meets_a_building_or_depot_only_on_its_open_sides) {
    // Collects what the registrations allocate, to be freed at the end of the test.
    std::vector<obj_desc_t*> arrays;
    auto add = [&](const char* name, uint8 layouts) {
        building_def_t d;
        d.name = name;
        d.layouts = layouts;
        return register_test_building(d, arrays);
    };
    const building_desc_t *one = add("one", 1), *two = add("two", 2), *four = add("four", 4);
    // y grows towards the south, so south is (0, 1) and north is (0, -1).
    const koord south(0, 1), east(1, 0), north(0, -1), west(-1, 0);
    // dir points from the building to its neighbour. With four layouts, layout 0 opens south and
    // layout 3 west; with two, layout 0 lies on the north-south axis and layout 1 on the east-west
    // axis. A zero step passes even where the sides are closed.
    struct case_t {
        const char* what;
        bool depot;
        const building_desc_t* desc;
        uint8 layout;
        uint32 kind;
        koord dir;
        bool allowed;
    } cases[] = {
        {"depot, own kind, open south side", true, four, 0, way_builder_t::strasse, south, true},
        {"depot, own kind, closed east side", true, four, 0, way_builder_t::strasse, east, false},
        {"depot, own kind, back side", true, four, 0, way_builder_t::strasse, north, false},
        {"depot, own kind, layout 3 opens west", true, four, 3, way_builder_t::strasse, west, true},
        {"depot of another kind", true, four, 0, way_builder_t::schiene, south, false},
        {"depot with two layouts, along its axis", true, two, 1, way_builder_t::strasse, west, true},
        {"depot with two layouts, across its axis", true, two, 1, way_builder_t::strasse, north, false},
        {"depot with one layout", true, one, 0, way_builder_t::strasse, south, false},
        {"building with two layouts, along its axis", false, two, 0, way_builder_t::schiene, north, true},
        {"building with two layouts, across its axis", false, two, 0, way_builder_t::schiene, east, false},
        {"no step", true, one, 0, way_builder_t::schiene, koord(0, 0), true},
    };
    grund_t* gr = ground(2, 1);
    for (const case_t& c : cases) {
        const building_tile_desc_t* tile = c.desc->get_tile(c.layout, 0, 0);
        // The depot is a road depot in each case that has one, so schiene is the kind that does
        // not match it.
        gebaeude_t* gb = c.depot ? new strassendepot_t(gr->get_pos(), company, tile)
                                 : new gebaeude_t(gr->get_pos(), company, tile);
        gr->obj_add(gb);
        way_builder_t b(company);
        b.init_builder(c.kind, c.kind == way_builder_t::strasse ? road : rail);
        EXPECT_EQ(b.check_building(gr, c.dir), c.allowed) << c.what;
        // The step rule asks the same of the ground it leaves and of the ground it enters.
        const grund_t* next = world.lookup_kartenboden(gr->get_pos().get_2d() + c.dir);
        sint32 cost = 0;
        // Entering moves against dir but passes the same side: for south the step goes north from
        // (2,2) to (2,1), through the south side.
        EXPECT_EQ(b.is_allowed_step(next, gr, &cost), c.allowed) << c.what << ", entering";
        EXPECT_EQ(b.is_allowed_step(gr, next, &cost), c.allowed) << c.what << ", leaving";
        // Taken off the ground before it is deleted, so the tile holds no pointer to a dead object
        // and is bare for the next case.
        gr->obj_remove(gb);
        delete gb;
    }
    // The registry is emptied before the descriptors are freed, as it would otherwise keep
    // pointers to them.
    hausbauer_t::clear_descs();
    for (obj_desc_t* a : arrays) delete_tree(a);
}

// A builder searching again sees a building put up since its last search, on every square it
// read before.
TEST_F(way_builder_rules, a_second_search_of_the_same_builder_sees_a_new_building) {
    std::vector<obj_desc_t*> arrays;
    building_def_t d;
    d.name = "closed";
    // A single layout offers no open side, so a road cannot run through this building.
    d.layouts = 1;
    const building_desc_t* closed = register_test_building(d, arrays);
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road);
    // Compares map coordinates only, so the height at which a route passes the tile makes no
    // difference.
    auto crosses = [&](koord k) {
        for (const koord3d& p : b.get_route())
            if (p.get_2d() == k) return true;
        return false;
    };
    b.calc_route(at(0, 1), at(4, 1));
    ASSERT_EQ(b.get_count(), 5u);
    ASSERT_TRUE(crosses(koord(2, 1)));
    grund_t* gr = ground(2, 1);
    gebaeude_t* gb = new gebaeude_t(gr->get_pos(), company, closed->get_tile(0, 0, 0));
    gr->obj_add(gb);
    // The same builder is used on purpose: a result kept from the first search would send the road
    // straight through the building.
    b.calc_route(at(0, 1), at(4, 1));
    // Going round (2,1) takes at least seven tiles, for example (0,1), (1,1), (1,0), (2,0), (3,0),
    // (3,1), (4,1).
    EXPECT_GT(b.get_count(), 5u);
    EXPECT_FALSE(crosses(koord(2, 1)));
    gr->obj_remove(gb);
    delete gb;
    hausbauer_t::clear_descs();
    for (obj_desc_t* a : arrays) delete_tree(a);
}

class way_builder_slopes : public way_builder_world_t {
protected:
    void SetUp() override {
        way_builder_world_t::SetUp();
        // Tile (1,1) rises towards the east.
        draw({"11111", "11211", "11211", "11111"});
    }
};

TEST_F(way_builder_slopes, a_sideways_slope_is_refused_unless_the_builder_may_reshape) {
    // Guards the drawing: on flat ground the refusals below would test nothing.
    ASSERT_NE(ground(1, 1)->get_grund_hang(), slope_t::flat);
    const sint32 S = world.get_settings().get_way_count_straight();
    const sint32 slope = world.get_settings().get_way_count_slope();
    way_builder_t plain(company);
    plain.init_builder(way_builder_t::strasse, road);
    sint32 cost = 0;
    // Along the rise: allowed, with the slope's extra cost.
    ASSERT_TRUE(plain.is_allowed_step(ground(0, 1), ground(1, 1), &cost));
    EXPECT_EQ(cost, S + slope);
    // Across it from the north: refused.
    EXPECT_FALSE(plain.is_allowed_step(ground(1, 0), ground(1, 1), &cost));
    // Asked directly, the slope rule gives the same refusal, so it is the slope that stops the
    // step above.
    EXPECT_FALSE(plain.check_slope(ground(1, 0), ground(1, 1)));

    way_builder_t shaper(company);
    shaper.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road);
    // With terraform_flag the same step from the north is open, because the builder may reshape
    // the tile to suit the way.
    EXPECT_TRUE(shaper.is_allowed_step(ground(1, 0), ground(1, 1), &cost));
}

TEST_F(way_builder_rules, runways_stay_off_the_map_edge_for_every_company_and_need_one_axis) {
    // The builder is the public player, so its privileges do not lift the rule about the edge.
    way_builder_t ai(world.get_public_player());
    ai.init_builder(way_builder_t::luft, runway);
    // The map is 5 by 4: every runway is within 5 tiles of an edge.
    ai.calc_straight_route(at(0, 1), at(4, 1));
    // A refused straight route shows as an empty one; there is no separate error value.
    EXPECT_EQ(ai.get_count(), 0u);
    way_builder_t own(company);
    own.init_builder(way_builder_t::luft, runway);
    own.calc_straight_route(at(0, 1), at(4, 1));
    EXPECT_EQ(own.get_count(), 0u);
    // Closes any window still open, so that none is carried into the next test.
    destroy_all_win(true);
}

class way_builder_airfield : public way_builder_world_t {
protected:
    void SetUp() override {
        way_builder_world_t::SetUp();
        // Seventeen digits by seventeen rows give 16 by 16 tiles. A runway from x = 6 to x = 10
        // then has six tiles to its west and five to its east, enough to stay clear of the edge.
        std::vector<std::string> grid(16, std::string(17, '1'));
        grid.push_back(std::string(17, '1'));
        draw(grid);
    }
};

TEST_F(way_builder_airfield, a_runway_lies_on_one_axis_and_never_meets_another_beside_its_end) {
    way_builder_t b(company);
    b.init_builder(way_builder_t::luft, runway);
    // One builder serves several searches, and each replaces the route before it. A start equal to
    // the target gives no direction, so there is no axis to lie on.
    b.calc_straight_route(at(6, 8), at(6, 8));
    EXPECT_EQ(b.get_count(), 0u) << "to itself";
    // Three tiles east and two south is neither a row nor a column.
    b.calc_straight_route(at(6, 6), at(9, 8));
    EXPECT_EQ(b.get_count(), 0u) << "off the axis";
    b.calc_straight_route(at(6, 8), at(10, 8));
    ASSERT_EQ(b.get_count(), 5u);
    EXPECT_EQ(b.get_route()[0], at(6, 8));
    EXPECT_EQ(b.get_route()[4], at(10, 8));

    // A runway running through (8,6)..(8,10) north-south may be crossed; one ending on the
    // axis tile may not.
    for (sint16 y = 6; y <= 10; y++)
        lay(runway, 8, y, y == 6 ? ribi_t::south : y == 10 ? ribi_t::north : ribi_t::northsouth);
    // Row 8 meets the other runway at (8,8), where it runs north-south straight through.
    b.calc_straight_route(at(6, 8), at(10, 8));
    EXPECT_EQ(b.get_count(), 5u) << "crossing";
    // Row 10 meets it at (8,10), where it has only its northern direction left, so that tile is an
    // end.
    b.calc_straight_route(at(6, 10), at(10, 10));
    EXPECT_EQ(b.get_count(), 0u) << "meets the end";
    // A taxiway never joins a runway's end.
    way_builder_t taxi(company);
    // Runway and taxiway share the kind luft; the descriptor is what tells them apart.
    taxi.init_builder(way_builder_t::luft, taxiway);
    sint32 cost = 0;
    // The step goes south from (8,5) onto (8,6), which opens south only. It is refused although it
    // lies in line with the runway.
    EXPECT_FALSE(taxi.is_allowed_step(ground(8, 5), ground(8, 6), &cost));
}

} // namespace
