// The water height fill over one body, its refusals at the edge, under a low bridge and for
// companies that may not use it, and climates that flood a hollow or drain shallow water.
#include "jortool_water.h"
#include "land_tool_kit.h"

namespace {

TEST_F(land_tool_test, raising_a_lake_floods_its_connected_body_only) {
    // The land at x = 3 keeps the pond at x = 1 to 2 apart from the one at x = 4, so a fill from
    // (1, 1), rising from 0 to 1, has to stop there.
    std::vector<std::string> rows = {"2. 2. 2. 2. 2. 2. 2. 2.", "2. 0~ 0~ 2. 0~ 2. 2. 2.",
                                     "2. 0~ 0~ 2. 0~ 2. 2. 2.", "2. 2. 2. 2. 2. 2. 2. 2.",
                                     "2. 2. 2. 2. 2. 2. 2. 2."};
    terrain(rows);
    EXPECT_EQ(use(tool_t::TOOL_CHANGE_WATER_HEIGHT, public_player, at(1, 1), "1"), nullptr);
    // (2, 2) lies diagonally across the pond from the click, so these checks fail if only the
    // clicked tile rises.
    EXPECT_EQ(world->get_water_hgt(koord(2, 2)), 1);
    EXPECT_TRUE(surface(2, 2)->is_water());
    EXPECT_EQ(surface(2, 2)->get_hoehe(), 1);
    EXPECT_EQ(world->get_water_hgt(koord(4, 1)), 0) << "the other pond is not connected";
    for (sint16 y = 0; y < 5; y++) {
        for (sint16 x = 0; x < 8; x++)
            EXPECT_GE(surface(x, y)->get_hoehe(), world->get_water_hgt(koord(x, y)) - 1);
    }
    // Lowering on land is refused.
    EXPECT_STREQ(use(tool_t::TOOL_CHANGE_WATER_HEIGHT, public_player, at(5, 3), "-1"), "Cannot alter water");
}

TEST_F(land_tool_test, raising_water_fails_at_the_map_edge_and_under_a_low_bridge) {
    // The pond reaches x = 0 but the click is one tile further in, so the tool has to look at the
    // whole body.
    terrain({"2. 2. 2. 2. 2.", "0~ 0~ 0~ 2. 2.", "2. 2. 2. 2. 2."});
    EXPECT_STREQ(use(tool_t::TOOL_CHANGE_WATER_HEIGHT, public_player, at(1, 1), "1"), "Cannot alter water");
    EXPECT_EQ(world->get_water_hgt(koord(1, 1)), 0);

    // Land rings this pond, so the map edge cannot cause the refusal; the deck is over (2, 1),
    // again not the clicked tile.
    terrain({"2. 2. 2. 2. 2.", "2. 0~ 0~ 2. 2.", "2. 2. 2. 2. 2."});
    world->get_settings().set_way_height_clearance(2);
    add_deck(2, 1, 1);
    EXPECT_STREQ(use(tool_t::TOOL_CHANGE_WATER_HEIGHT, public_player, at(1, 1), "1"), "Cannot alter water");
    EXPECT_EQ(world->get_water_hgt(koord(1, 1)), 0);
}

TEST_F(land_tool_test, the_water_tool_refuses_whoever_may_not_choose_it) {
    terrain({"2. 2. 2. 2.", "2. 0~ 0~ 2.", "2. 2. 2. 2."});
    network_server_port = 13353;
    env_t::networkmode = true;
    auto* water = general(tool_t::TOOL_CHANGE_WATER_HEIGHT);
    EXPECT_FALSE(water->init(ai));
    EXPECT_STREQ(use(tool_t::TOOL_CHANGE_WATER_HEIGHT, ai, at(1, 1), "1"), "Cannot alter water");
    // Switched off so that the next refusal comes from the label and not from the network rule.
    env_t::networkmode = false;
    // Another company's object in the way: only the public service may flood it.
    terrain({"2. 2. 2. 2.", "2. 0~ 0. 2.", "2. 2. 2. 2."});
    // (2, 1) is dry at height 0, so raising the pond beside it to 1 would flood the label's tile.
    surface(2, 1)->obj_add(new label_t(at(2, 1), other_company(), "theirs"));
    EXPECT_STREQ(use(tool_t::TOOL_CHANGE_WATER_HEIGHT, ai, at(1, 1), "1"), "Cannot alter water");
    EXPECT_EQ(world->get_water_hgt(koord(1, 1)), 0);
}

TEST_F(land_tool_test, climates_need_a_hollow_for_water_and_a_level_bottom_to_drain) {
    // The hollow (2, 2) is also the lower neighbour of (1, 1), although the two touch only at a
    // corner.
    terrain({"1. 1. 1. 1. 1.", "1. 1. 1. 0~ 1.", "1. 1. 0. 1. 1.", "1. 1. 1. 1. 1."});
    // Both clicks of the two-click tool on the same square.
    auto climate = [&](koord3d pos, const char* param) {
        use(tool_t::TOOL_SET_CLIMATE, ai, pos, param);
        return use(tool_t::TOOL_SET_CLIMATE, ai, pos, param);
    };
    const sint64 before = cash();
    // A tile that cannot hold water is no error: the tool returns null, charges nothing and leaves
    // the tile dry.
    EXPECT_EQ(climate(at(1, 1), "0"), nullptr);
    EXPECT_EQ(cash(), before) << "(1, 1) has a lower neighbour";
    EXPECT_FALSE(surface(1, 1)->is_water());
    EXPECT_EQ(climate(at(2, 2), "0"), nullptr);
    EXPECT_TRUE(surface(2, 2)->is_water());
    EXPECT_EQ(cash(), before + world->get_settings().get_cst_alter_climate());
    EXPECT_EQ(climate(at(3, 1), "1"), nullptr);
    EXPECT_FALSE(surface(3, 1)->is_water());
    EXPECT_EQ(world->access(koord(3, 1))->get_climate(), desert_climate);
    // EXPECT_STREQ fails on a null pointer, so a bad parameter must not give the null that means
    // success.
    for (const char* bad : {"8", "-1", "x", ""}) EXPECT_STREQ(climate(at(1, 2), bad), "") << bad;
}

} // namespace
