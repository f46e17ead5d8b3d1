#include <gtest/gtest.h>

#include "display/viewport.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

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
    EXPECT_EQ(p.get_messages().get_count(), 3u);
    p.age_messages(0);
    EXPECT_EQ(p.get_messages().get_count(), 1u);
    EXPECT_EQ(p.get_messages().front()->amount, 7);
}

class construction_cost_test : public world_test_t {};

TEST_F(construction_cost_test, CostsNearTheViewFloatAboveTheirTile) {
    make_map(16, 16);
    world.get_viewport()->change_world_position(koord(4, 4));
    const koord view = world.get_viewport()->get_world_position();
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(1, player_t::HUMAN);
    player_t* p = world.get_player(0);
    player_t::book_construction_costs(p, -1200, view, road_wt);
    player_t::book_construction_costs(p, 0, view + koord(1, 0), road_wt);
    player_t::book_construction_costs(p, -300, koord::invalid, road_wt);
    player_t::book_construction_costs(world.get_player(1), -300, view, road_wt);
    player_t::book_construction_costs(nullptr, -300, view, road_wt);
    EXPECT_EQ(p->get_construction_costs(), -1500);
    ASSERT_EQ(p->get_messages().get_count(), 1u);
    EXPECT_EQ(p->get_messages().front()->pos, view);
    EXPECT_EQ(world.get_player(1)->get_messages().get_count(), 0u);
    // Far from the view: booked without a text.
    player_t::book_construction_costs(p, -50, view + koord(3000, 0), road_wt);
    EXPECT_EQ(p->get_messages().get_count(), 1u);
}

} // namespace
