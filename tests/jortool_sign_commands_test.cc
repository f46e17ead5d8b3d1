// The traffic light and sign commands run through the world's tool call: phase lengths that
// share one cycle, the owner rule, and texts that leave a sign as it was.
#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "jortool_change_roadsign.h"
#include "jortool_change_traffic_light.h"
#include "obj/sign_world.h"
#include "obj/signal.h"
#include "player/jorplay.h"
#include "tool_dispatch_kit.h"

namespace {

// Three companies share a short north-south road through (3, 3), where the tests place their sign.
// Player 0 owns it, player 2 is the stranger, and player 1 is the public service, whose rights go
// further than a rival's.
class sign_commands_test : public sign_world_test {
protected:
    void SetUp() override {
        sign_world_test::SetUp();
        world->init_new_player(0, player_t::HUMAN);
        world->init_new_player(1, player_t::HUMAN);
        world->init_new_player(2, player_t::HUMAN);
        me = world->get_player(0);
        rival = world->get_player(2);
        build(road, 3, 3, ribi_t::northsouth);
        build(road, 3, 2, ribi_t::south);
        build(road, 3, 4, ribi_t::north);
    }
    void TearDown() override {
        // The flag is global and outlives the world, so it is cleared here whatever a test did
        // with it.
        env_t::networkmode = false;
        sign_world_test::TearDown();
    }
    // The text goes through the same dispatch as a real tool call, so parsing and the owner rule
    // are tested together and the answer tells whether the call was refused.
    tool_dispatch_t::result_t send(uint16 id, const std::string& text, player_t* player) {
        return tool_dispatch_t::run(*world, id, text, player);
    }
    player_t* me = nullptr;
    player_t* rival = nullptr;
};

TEST_F(sign_commands_test, traffic_light_phases_share_one_cycle) {
    const uint16 id = tool_change_traffic_light_t::ID;
    roadsign_t* tl =
        place(new roadsign_t(me, at(3, 3), ribi_t::northsouth, add_sign({.name = "light", .images = 16})));
    const std::string p = at(3, 3).get_str() + std::string(",");
    ASSERT_FALSE(send(id, p + "0,100", me).refused());
    // Code 1 sets the north-south phase to 200. Both phases must fit in 256 ticks, so the other
    // one is cut to 256 - 200 = 56.
    ASSERT_FALSE(send(id, p + "1,200", me).refused());
    EXPECT_EQ(tl->get_ticks_ns(), 200);
    EXPECT_EQ(tl->get_ticks_ow(), 56);
    ASSERT_FALSE(send(id, p + "2,7", me).refused());
    ASSERT_FALSE(send(id, p + "3,90", me).refused());
    EXPECT_EQ(tl->get_ticks_offset(), 7);
    EXPECT_EQ(tl->get_open_direction(), 90);
    // In turn: a code above 3, no value, one field too many, a position with nothing after it, a
    // square without a light, and a value that is no number.
    for (const std::string& bad :
         {p + "4,1", p + "0", p + "0,1,2", std::string("3,3,0"), std::string("9,9,0,0,1"), p + "0,x"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(send(id, bad, me).refused());
    }
    EXPECT_TRUE(send(id, p + "0,10", rival).refused()) << "another company's light";
    // The refused call must leave the phase alone, so this is read before the public service
    // changes it with the same text.
    EXPECT_EQ(tl->get_ticks_ow(), 56);
    ASSERT_FALSE(send(id, p + "0,10", world->get_player(1)).refused()) << "the public service may";
}

TEST_F(sign_commands_test, plain_signs_are_not_lights_and_lanes_need_a_crossing) {
    roadsign_t* sign = place(new roadsign_t(me, at(3, 3), ribi_t::north,
                                            add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY})));
    const std::string p = at(3, 3).get_str() + std::string(",");
    EXPECT_TRUE(send(tool_change_traffic_light_t::ID, p + "0,10", me).refused());
    // The lane is compared with whatever it was at the start, so the test does not depend on the
    // default.
    const uint8 lane = sign->get_lane_affinity();
    // This is the condition for the next refusal: "1,r" is well formed, so only the missing
    // crossing can be the reason.
    ASSERT_EQ(sign->get_intersection(), koord3d::invalid) << "a straight road has no crossing";
    EXPECT_TRUE(send(tool_change_roadsign_t::ID, p + "1,r", me).refused());
    EXPECT_EQ(sign->get_lane_affinity(), lane);
    // An unknown letter, no letter, two letters, and a word where the number belongs.
    for (const char* tail : {"1,x", "1", "1,rr", "x,r"}) {
        SCOPED_TRACE(tail);
        EXPECT_TRUE(send(tool_change_roadsign_t::ID, p + tail, me).refused());
    }
    EXPECT_TRUE(send(tool_change_roadsign_t::ID, p + "1,s", me).refused()) << "no signal here";
}

} // namespace
