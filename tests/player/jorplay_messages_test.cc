/*
 * Checks what a company shows to its user: the texts that float above a tile after a booking, and
 * the news about convoys that are stuck or lost. The first test drives a company without a world
 * and follows its texts from being added, through aging, to removal. The second needs a world,
 * because the distance of a tile from the viewport decides whether a booking leaves a text. The
 * third takes one convoy through several states and compares the world's message list before and
 * after each report.
 */
#include <gtest/gtest.h>
#include <string>

#include "display/viewport.h"
#include "jorconvoi.h"
#include "jormesg.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

// A text starts with an age value of 127 and loses 5 per call of age_messages, so 122 marks one
// that has aged once. Only texts not yet aged are added up, as 150 + 250 = 400 shows.
TEST(income_messages, FreshTextsOfOneTileAddUpAndAgedOnesVanish) {
    player_t p(3);
    p.add_message(150, koord(2, 2));
    p.add_message(250, koord(2, 2));
    ASSERT_EQ(p.get_messages().get_count(), 1u);
    EXPECT_EQ(p.get_messages().front()->amount, 400);
    p.add_message(5, koord(3, 2));
    EXPECT_EQ(p.get_messages().get_count(), 2u);
    // Once aged, a text of the same tile is not topped up.
    p.age_messages(0);
    p.add_message(7, koord(3, 2));
    EXPECT_EQ(p.get_messages().get_count(), 3u);
    EXPECT_EQ(p.get_messages().front()->alter, 122);
    // 127 - 5 * 42 = -83 falls below -80.
    for (int i = 1; i < 41; i++) p.age_messages(0);
    // With the single call above this makes 41 rounds. The oldest texts stand at 127 - 5 * 41 =
    // -78 and are still kept.
    EXPECT_EQ(p.get_messages().get_count(), 3u);
    p.age_messages(0);
    // Round 42 takes the two older texts to -83. The text of 7 was added one round later, stands
    // at -78 and stays.
    EXPECT_EQ(p.get_messages().get_count(), 1u);
    EXPECT_EQ(p.get_messages().front()->amount, 7);
}

class construction_cost_test : public world_test_t {};

TEST_F(construction_cost_test, CostsNearTheViewFloatAboveTheirTile) {
    make_map(16, 16);
    world.get_viewport()->change_world_position(koord(4, 4));
    // Read back from the viewport, so that the test uses the position the viewport really took.
    const koord view = world.get_viewport()->get_world_position();
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(1, player_t::HUMAN);
    player_t* p = world.get_player(0);
    player_t::book_construction_costs(p, -1200, view, road_wt);
    // These four calls must leave no text: a zero amount, an invalid position, the public service
    // in slot 1 and no company at all.
    player_t::book_construction_costs(p, 0, view + koord(1, 0), road_wt);
    player_t::book_construction_costs(p, -300, koord::invalid, road_wt);
    player_t::book_construction_costs(world.get_player(1), -300, view, road_wt);
    player_t::book_construction_costs(nullptr, -300, view, road_wt);
    // The cost without a valid position is booked all the same: -1200 + 0 - 300 = -1500.
    EXPECT_EQ(p->get_construction_costs(), -1500);
    ASSERT_EQ(p->get_messages().get_count(), 1u);
    EXPECT_EQ(p->get_messages().front()->pos, view);
    EXPECT_EQ(world.get_player(1)->get_messages().get_count(), 0u);
    // Far from the view: booked without a text.
    player_t::book_construction_costs(p, -50, view + koord(3000, 0), road_wt);
    EXPECT_EQ(p->get_messages().get_count(), 1u);
}

class vehicle_problem_test : public world_test_t {};

TEST_F(vehicle_problem_test, a_stuck_or_lost_convoy_makes_news_by_its_state) {
    make_map(8, 8);
    world.init_new_player(2, player_t::HUMAN);
    player_t* p = world.get_player(2);
    convoi_t* cnv = new convoi_t(p);
    cnv->set_name("Bus", false);
    const struct {
        convoi_t::states state;
        const char* news; // null: only logged
        uint16 kind;
    } cases[] = {
        {convoi_t::NO_ROUTE, "Vehicle Bus can't find a route!", message_t::problems},
        {convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH, "Vehicle Bus is stucked!", message_t::warnings},
        {convoi_t::CAN_START_ONE_MONTH, "Vehicle Bus is stucked!", message_t::warnings},
        {convoi_t::CAN_START_TWO_MONTHS, "Vehicle Bus is stucked!", message_t::warnings},
        {convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS, nullptr, 0},
        {convoi_t::DRIVING, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        cnv->set_state(c.state);
        // The list keeps growing over the cases, so each one is measured against the count just
        // before its own report.
        const uint32 before = world.get_message()->get_count();
        p->report_vehicle_problem(cnv->get_handle(), koord3d(3, 4, 0));
        if (!c.news) {
            EXPECT_EQ(world.get_message()->get_count(), before);
            continue;
        }
        ASSERT_EQ(world.get_message()->get_count(), before + 1);
        // Message 0 is the newest, so this reads the one just added.
        EXPECT_EQ(std::string(world.get_message()->get_message(0).msg), std::string(c.news))
            << cnv->get_name();
        // The low byte holds the kind of message; the bits above it are masked out.
        EXPECT_EQ(world.get_message()->get_message(0).type & 0xFF, c.kind);
        // The colour is the number of the company, 2, with a flag that marks it as a player
        // number.
        EXPECT_EQ(world.get_message()->get_message(0).color, 2u | message_t::PLAYER_FLAG);
    }
    // The world has to let go of the convoy before it is deleted.
    world.rem_convoi(cnv->get_handle());
    delete cnv;
}

} // namespace
