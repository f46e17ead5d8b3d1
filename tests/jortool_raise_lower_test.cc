// Raising and lowering land: a click, the grid points on the far edges, a drag to one height
// (also through the server), drag heights out of range, and Ctrl areas.
#include "jortool_lower.h"
#include "jortool_raise.h"
#include "land_tool_kit.h"

namespace {

// Changes land through the raise and lower tools and compares the heights of grid points, the
// corners where tiles meet. An empty parameter means a single click by one level, while a number
// is the height a drag moves its points to. Drags go through init, move and a closing work. The
// tools return null on success, an empty text for a silent refusal and otherwise a message.
TEST_F(land_tool_test, a_click_raises_one_grid_point_and_books_each_changed_tile) {
    terrain(flat(8, 8));
    const sint64 before = cash();
    EXPECT_EQ(static_cast<tool_raise_t*>(general(tool_t::TOOL_RAISE_LAND))->process(ai, koord3d(2, 2, 1)),
              nullptr);
    EXPECT_EQ(grid(2, 2), 2);
    const sint64 spent = before - cash();
    // The setting is a negative amount, so it is negated. The test for more than zero is needed as
    // well, because 0 % step would also be 0.
    const sint64 step = -world->get_settings().get_cst_alter_land();
    EXPECT_GT(spent, 0);
    EXPECT_EQ(spent % step, 0);
    // Down again, and not below the water.
    EXPECT_EQ(use(tool_t::TOOL_LOWER_LAND, ai, koord3d(2, 2, 2)), nullptr);
    EXPECT_EQ(grid(2, 2), 1);
    // Point (2, 2) is the corner shared by the four water tiles in the middle, at height 0.
    // Lowering it is refused with an empty text and not with null.
    terrain({"1. 1. 1. 1.", "1. 0~ 0~ 1.", "1. 0~ 0~ 1.", "1. 1. 1. 1."});
    EXPECT_STREQ(static_cast<tool_lower_t*>(general(tool_t::TOOL_LOWER_LAND))->process(ai, koord3d(2, 2, 0)),
                 "");
    EXPECT_EQ(grid(2, 2), 0);
}

TEST_F(land_tool_test, grid_points_on_the_far_edges_read_their_neighbours_corners) {
    terrain({"1. 1. 1N", "1. 1. 1.", "1. 1. 1."});
    // The east edge's point (3, 0) is the north-east corner of tile (2, 0).
    EXPECT_EQ(tool_raise_lower_base_t::grid_height(koord(3, 0)), 2);
    // Three by three tiles have four by four grid points, 0 to 3. Point (3, 3) has no tile of its
    // own and is read from tile (2, 2). Coordinate 4 is the first one outside.
    EXPECT_EQ(tool_raise_lower_base_t::grid_height(koord(3, 3)), 1);
    auto* raise = static_cast<tool_raise_t*>(general(tool_t::TOOL_RAISE_LAND));
    EXPECT_STREQ(raise->process(ai, koord3d(4, 1, 1)), "Zu nah am Kartenrand");
    EXPECT_STREQ(raise->process(ai, koord3d(1, 4, 1)), "Zu nah am Kartenrand");
}

TEST_F(land_tool_test, a_drag_moves_every_point_passed_to_one_height) {
    terrain(flat(8, 8));
    auto* raise = static_cast<tool_raise_t*>(general(tool_t::TOOL_RAISE_LAND));
    // This point is at 2 before the drag starts. The drag must leave it there: it moves points to
    // one height, 1 + 1 = 2 from its first position, and does not add a level to each.
    ASSERT_EQ(raise->process(ai, koord3d(4, 2, 1)), nullptr);
    raise->init(ai);
    for (sint16 x = 2; x <= 5; x++) raise->move(ai, 1, koord3d(x, 2, 1));
    for (sint16 x = 2; x <= 5; x++) EXPECT_EQ(grid(x, 2), 2) << x;
    EXPECT_TRUE(raise->is_dragging);
    // The release arrives as a local work with an empty parameter: it changes nothing.
    EXPECT_TRUE(raise->is_work_network_save());
    EXPECT_EQ(raise->work(ai, koord3d(6, 2, 1)), nullptr);
    EXPECT_EQ(grid(6, 2), 1);
    EXPECT_FALSE(raise->is_dragging);
}

TEST_F(land_tool_test, a_network_drag_sends_one_command_per_position_with_the_height) {
    terrain(flat(8, 8));
    // With the port and the network flag set, the moves end up as commands in the received queue,
    // which the loop below empties.
    network_server_port = 13353;
    env_t::networkmode = true;
    auto* lower = static_cast<tool_lower_t*>(general(tool_t::TOOL_LOWER_LAND));
    lower->init(ai);
    for (sint16 x = 2; x <= 4; x++) lower->move(ai, 1, koord3d(x, 3, 1));
    EXPECT_EQ(grid(3, 3), 1) << "nothing changes before the server answers";
    for (sint16 x = 2; x <= 4; x++) {
        network_command_t* c = network_get_received_command();
        auto* cmd = dynamic_cast<nwc_tool_t*>(c);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->pos, koord3d(x, 3, 1));
        // Lowering from height 1 gives the target 0. It travels with each command, so the receiver
        // need not know where the drag began.
        EXPECT_EQ(cmd->default_param, "0");
        // The caller owns a command taken from the queue.
        delete c;
    }
    EXPECT_EQ(network_get_received_command(), nullptr);
    // The height was only lent to the commands. If it stayed in the tool, the next plain click
    // would be taken for a drag to 0.
    EXPECT_STREQ(lower->get_default_param(), "");
}

TEST_F(land_tool_test, drag_heights_outside_the_world_are_refused) {
    terrain(flat(8, 8));
    tool_t* raise = general(tool_t::TOOL_RAISE_LAND);
    // No number, heights outside the world, a trailing letter, and a value too large even for 64
    // bits.
    for (const char* param : {"abc", "99", "-99", "3x", "99999999999999999999"}) {
        raise->set_default_param(param);
        EXPECT_STREQ(static_cast<tool_raise_t*>(raise)->process(ai, koord3d(2, 2, 1)), "") << param;
    }
    raise->set_default_param(nullptr);
    EXPECT_EQ(grid(2, 2), 1);
    // A valid height is reached in one call, here two levels from 1 to 3.
    EXPECT_EQ(use(tool_t::TOOL_RAISE_LAND, ai, koord3d(2, 2, 1), "3"), nullptr);
    EXPECT_EQ(grid(2, 2), 3);
}

TEST_F(land_tool_test, a_ctrl_area_rises_whole_when_flat_and_empty_else_is_levelled) {
    terrain(flat(8, 8));
    EXPECT_EQ(use(tool_t::TOOL_RAISE_LAND, ai, koord3d(2, 2, 1), "", tool_t::WFL_CTRL), nullptr);
    EXPECT_EQ(grid(2, 2), 1) << "the first click starts the area";
    // The second click carries no Ctrl: once the area is started, the tool finishes it anyway.
    EXPECT_EQ(use(tool_t::TOOL_RAISE_LAND, ai, koord3d(4, 4, 1)), nullptr);
    for (sint16 y = 2; y <= 4; y++) {
        for (sint16 x = 2; x <= 4; x++) EXPECT_EQ(grid(x, y), 2) << x << "," << y;
    }
    EXPECT_EQ(grid(5, 5), 1);

    terrain(flat(8, 8));
    // The label makes the area not empty, so it is levelled. The land is already flat at 1 and
    // stays there, where raising would have given 2.
    surface(3, 3)->obj_add(new label_t(at(3, 3), ai, "x"));
    use(tool_t::TOOL_RAISE_LAND, ai, koord3d(2, 2, 1), "", tool_t::WFL_CTRL);
    use(tool_t::TOOL_RAISE_LAND, ai, koord3d(4, 4, 1));
    for (sint16 y = 2; y <= 4; y++) {
        for (sint16 x = 2; x <= 4; x++) EXPECT_EQ(grid(x, y), 1) << x << "," << y;
    }
}

} // namespace
