// The convoy tool: its command letters run through the world's tool call on convoys of two
// companies, joining lines at a given stop, and the texts it refuses without changing anything.
#include <gtest/gtest.h>

#include "jorline.h"
#include "jorlinemgmt.h"
#include "jortool_change_convoi.h"
#include "refusing_scenario.h"
#include "road_convoy_kit.h"
#include "tool_dispatch_kit.h"
#include "utils/cbuffer.h"

namespace {

// Sends text commands to the convoy tool through the dispatch kit and checks both the answer and
// the convoy afterwards. A text is a letter, the convoy's id and, for some letters, further
// arguments, joined by commas; send runs it for the convoy's owner unless another player is given.
// The tests work on one road convoy, cnv, which is driving and has a schedule of two stops when a
// test begins, so a changed state, flag or stop shows that a command took effect.
class convoy_tool_test : public road_convoy_world {
protected:
    void SetUp() override {
        road_convoy_world::SetUp();
        // Column is x and row is y: A is (0, 0), B is (4, 0) and C is (0, 2), the three tiles used
        // as stops below.
        draw({"A###B", "#...#", "C###."});
        world->init_new_player(1, player_t::HUMAN);
        world->init_new_player(2, player_t::HUMAN);
        cnv = road_convoy(at(0, 0), 1, {.capacity = 10}, {at(0, 0), at(4, 0)});
        cnv->set_state(convoi_t::DRIVING);
    }
    void TearDown() override {
        for (convoihandle_t c : made)
            if (c.is_bound()) c->unset_line();
        // Convoys have left their lines by now. Deleting shortens the list, so the first entry is
        // taken until none is left; stepping an index forward would skip lines.
        while (owner->jorlinemgmt.get_line_count())
            owner->jorlinemgmt.delete_line(owner->jorlinemgmt.get_line_list()[0]);
        road_convoy_world::TearDown();
    }
    tool_dispatch_t::result_t send(const std::string& text, player_t* player = nullptr) {
        return tool_dispatch_t::run(*world, tool_change_convoi_t::ID, text, player ? player : owner);
    }
    std::string id() const { return std::to_string(cnv.get_id()); }
    convoihandle_t cnv;
};

TEST_F(convoy_tool_test, loading_withdraw_and_state_letters) {
    // n carries no value and toggles: the same text sent twice sets no-load and clears it again.
    ASSERT_FALSE(send("n," + id()).refused());
    EXPECT_TRUE(cnv->get_no_load());
    ASSERT_FALSE(send("n," + id()).refused());
    EXPECT_FALSE(cnv->get_no_load());
    EXPECT_FALSE(cnv->get_withdraw());

    // The rows run in order on one convoy, and its state carries over. Texts that must leave it
    // driving come first, because after 7 has set LOADING there would be no DRIVING left to keep.
    struct case_t {
        const char* state;
        convoi_t::states expect;
    } states[] = {{"19", convoi_t::DRIVING},
                  {"0", convoi_t::DRIVING},
                  {"x", convoi_t::DRIVING},
                  {"7", convoi_t::LOADING},
                  {"1", convoi_t::EDIT_SCHEDULE}};
    for (const case_t& c : states) {
        SCOPED_TRACE(c.state);
        send("s," + id() + "," + c.state);
        EXPECT_EQ(cnv->get_state(), c.expect);
    }
    EXPECT_FALSE(cnv->get_schedule()->is_editing_finished()) << "state 1 edits the schedule";
}

TEST_F(convoy_tool_test, joining_a_line_starts_at_the_given_stop_clamped) {
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    schedule_t* ls = line->get_schedule();
    ls->append(ground(0, 0));
    ls->append(ground(4, 0));
    ls->append(ground(0, 2));
    // Set to 1 and not 0, so that a stop of 1 on the convoy can be traced to the line and is not
    // just the start of a schedule.
    ls->set_current_stop(1);
    const std::string l = std::to_string(line.get_id());
    ASSERT_FALSE(send("l," + id() + "," + l).refused());
    EXPECT_EQ(cnv->get_line(), line);
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 1);
    EXPECT_TRUE(cnv->get_schedule()->is_editing_finished());
    ASSERT_FALSE(send("l," + id() + "," + l + ",2").refused());
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 2);
    // Three entries have the indexes 0 to 2, so 3 becomes 2 and the command still succeeds.
    ASSERT_FALSE(send("l," + id() + "," + l + ",3").refused());
    EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 2) << "clamped to the last entry";

    linehandle_t train = owner->jorlinemgmt.create_line(jorline_t::trainline, owner);
    EXPECT_TRUE(send("l," + id() + "," + std::to_string(train.get_id())).refused()) << "types differ";
    EXPECT_EQ(cnv->get_line(), line);
}

TEST_F(convoy_tool_test, a_scenario_that_refuses_the_schedule_keeps_the_old_one) {
    // This schedule opens at (0, 2) and the convoy's own at (0, 0), so entry 0 tells which one is
    // in force. The same text is sent twice, which leaves the scenario as the one difference.
    truck_schedule_t s;
    for (const koord3d& k : {at(0, 2), at(0, 0)}) s.append(world->lookup(k));
    cbuffer_t buf;
    s.sprintf_schedule(buf);
    world->set_scenario(new refusing_scenario_t(world.get()));
    EXPECT_TRUE(send("g," + id() + "," + buf.get_str()).refused());
    EXPECT_EQ(cnv->get_schedule()->get_entry(0).pos, at(0, 0));
    world->set_scenario(nullptr);
    ASSERT_FALSE(send("g," + id() + "," + buf.get_str()).refused());
    EXPECT_EQ(cnv->get_schedule()->get_entry(0).pos, at(0, 2));
}

TEST_F(convoy_tool_test, bad_texts_and_foreign_convoys_change_nothing) {
    // Covers missing parts, an id of 0, one beyond 16 bits (70000), ids that name no convoy or
    // line, trailing or wrong characters, an unknown letter and a state too large for 32 bits.
    const std::string bad[] = {"",
                               "n",
                               "n,",
                               "n,0",
                               "n,70000",
                               "n,9999",
                               "n," + id() + "x",
                               "q," + id(),
                               "l," + id() + ",9999",
                               "l," + id() + ",x",
                               "s," + id() + ",99999999999"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(send(text).refused());
        // A misread n text would toggle this flag, so it is checked after each text and not once
        // at the end.
        EXPECT_FALSE(cnv->get_no_load());
    }
    EXPECT_TRUE(send("n," + id(), world->get_player(2)).refused()) << "another company's convoy";
    EXPECT_TRUE(send("s," + id() + ",7", world->get_player(2)).refused());
    // An accepted 7 would have put the convoy in LOADING, as it does when its owner sends it.
    EXPECT_EQ(cnv->get_state(), convoi_t::DRIVING);
    ASSERT_FALSE(send("n," + id(), world->get_player(1)).refused()) << "the public service may";
    EXPECT_TRUE(cnv->get_no_load());
}

} // namespace
