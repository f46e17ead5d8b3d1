// The line tool: its command letters run through the world's tool call, trimming lines that
// carry too little, uniting lineless convoys into lines, and the texts it refuses.
#include <gtest/gtest.h>

#include <memory>

#include "jorline.h"
#include "jorlinemgmt.h"
#include "gui/jorwin.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_gui.h"
#include "jortool_change_line.h"
#include "refusing_scenario.h"
#include "road_convoy_kit.h"
#include "tool_dispatch_kit.h"
#include "utils/cbuffer.h"

namespace {

// Runs line commands against a small road map. The tests either send texts or set up lines and
// convoys directly, and TearDown clears both away whatever a test left behind.
class line_tool_test : public road_convoy_world {
protected:
    // The letters on the map are the stops: A at (0, 0), B at (4, 0) and C at (0, 2). The two
    // schedules share A and differ in their second stop. Player 1 later acts as the public
    // service, player 2 as the foreign company.
    void SetUp() override {
        road_convoy_world::SetUp();
        draw({"A###B", "#...#", "C###."});
        world->init_new_player(1, player_t::HUMAN);
        world->init_new_player(2, player_t::HUMAN);
        rival = world->get_player(2);
        ab = {at(0, 0), at(4, 0)};
        ac = {at(0, 0), at(0, 2)};
    }
    // The order matters: convoys leave their lines first, then the lines are deleted, and the base
    // goes last because both steps need its world and players. The first line is taken each time
    // since the list shrinks with every deletion.
    void TearDown() override {
        for (convoihandle_t c : made)
            if (c.is_bound()) c->unset_line();
        while (owner && owner->jorlinemgmt.get_line_count())
            owner->jorlinemgmt.delete_line(owner->jorlinemgmt.get_line_list()[0]);
        road_convoy_world::TearDown();
    }
    // Without a player the command is sent as the owner's.
    tool_dispatch_t::result_t send(const std::string& text, player_t* player = nullptr) {
        return tool_dispatch_t::run(*world, tool_change_line_t::ID, text, player ? player : owner);
    }
    // Lets the schedule write its own text, so the tests do not repeat the format. The result is
    // copied into a string before the buffer goes out of scope.
    std::string schedule_text(const std::vector<koord3d>& entries) {
        truck_schedule_t s;
        for (const koord3d& k : entries) s.append(world->lookup(k));
        cbuffer_t buf;
        s.sprintf_schedule(buf);
        return buf.get_str();
    }
    // Makes the line without the tool. The convoys all run from A to B with the given capacity;
    // with 0 convoys the line is simply empty.
    linehandle_t line_with(int convoys, uint16 capacity) {
        linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
        for (int i = 0; i < convoys; i++) {
            convoihandle_t c = road_convoy(at(0, 0), 1, {.capacity = capacity}, ab);
            c->set_line(line);
        }
        return line;
    }
    std::string id(linehandle_t l) const { return std::to_string(l.get_id()); }
    player_t* rival = nullptr;
    std::vector<koord3d> ab, ac;
};

TEST_F(line_tool_test, letters_create_edit_withdraw_and_delete) {
    const std::string sched = schedule_text(ab);
    // The c text has a 0 where the other letters name their line. The 1 after it is the line type,
    // here trucks, and the next number names a schedule editor, with 0 for none.
    ASSERT_FALSE(send("c,0,1,0," + sched).refused());
    ASSERT_EQ(owner->jorlinemgmt.get_line_count(), 1u);
    linehandle_t line = owner->jorlinemgmt.get_line_list()[0];
    EXPECT_EQ(line->get_linetype(), jorline_t::truckline);
    EXPECT_EQ(line->get_schedule()->get_count(), 2);
    EXPECT_TRUE(line->get_schedule()->is_editing_finished());

    ASSERT_FALSE(send("g," + id(line) + "," + schedule_text({at(0, 0), at(4, 0), at(0, 2)})).refused());
    EXPECT_EQ(line->get_schedule()->get_count(), 3);

    convoihandle_t c = road_convoy(at(0, 0), 1, {.capacity = 10}, ab);
    c->set_line(line);
    // The convoy is put into a driving state by hand before it is withdrawn. It then has to stay
    // bound and merely carry the mark, as the next checks read it through the handle.
    c->set_state(convoi_t::DRIVING);
    ASSERT_FALSE(send("w," + id(line) + ",1").refused());
    ASSERT_TRUE(c.is_bound());
    EXPECT_TRUE(c->get_withdraw());
    ASSERT_FALSE(send("w," + id(line) + ",0").refused());
    EXPECT_FALSE(c->get_withdraw());
    EXPECT_TRUE(send("d," + id(line)).refused()) << "a line with convoys stays";
    c->unset_line();
    ASSERT_FALSE(send("d," + id(line)).refused());
    EXPECT_EQ(owner->jorlinemgmt.get_line_count(), 0u);
}

TEST_F(line_tool_test, a_line_made_here_opens_its_editor_unless_a_schedule_editor_asked) {
    const std::string sched = schedule_text(ab);
    ASSERT_FALSE(send("c,0,1,0," + sched).refused());
    linehandle_t first = owner->jorlinemgmt.get_line_list()[0];
    // A line's editor is registered under the address of the line. The cast gives null both when
    // no window is found and when it is of another kind.
    auto* editor = dynamic_cast<line_management_gui_t*>(win_get_magic((ptrdiff_t)first.get_rep()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->get_line(), first);

    // The command names the promoting editor by its number in the table of open editors.
    convoihandle_t cnv = road_convoy(at(0, 0), 1, {}, ab);
    auto* promoting = new schedule_gui_t(cnv->get_schedule(), owner, cnv);
    create_win(promoting, w_info, (ptrdiff_t)cnv->get_schedule());
    // A number of 0 would read as no editor in the command, and the case would silently become the
    // first one again.
    ASSERT_NE(promoting->get_number(), 0u);
    ASSERT_FALSE(send("c,0,1," + std::to_string(promoting->get_number()) + "," + sched).refused());
    ASSERT_EQ(owner->jorlinemgmt.get_line_count(), 2u);
    for (linehandle_t l : owner->jorlinemgmt.get_line_list()) {
        if (l != first) {
            EXPECT_EQ(win_get_magic((ptrdiff_t)l.get_rep()), nullptr);
        }
    }
    // A script's line opens nothing.
    destroy_all_win(true);
    const uint16 script_id = tool_change_line_t::ID;
    // The tool is built by hand here because the flags have to be set before init runs.
    std::unique_ptr<tool_t> tool(create_tool(script_id));
    tool->set_default_param(("c,0,1,0," + sched).c_str());
    tool->flags = tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT;
    tool->init(owner);
    ASSERT_EQ(owner->jorlinemgmt.get_line_count(), 3u);
    EXPECT_EQ(win_get_magic((ptrdiff_t)owner->jorlinemgmt.get_line_list()[2].get_rep()), nullptr);
    destroy_all_win(true);
}

TEST_F(line_tool_test, a_scenario_that_refuses_schedules_keeps_lines_as_they_were) {
    const std::string sched = schedule_text(ab);
    ASSERT_FALSE(send("c,0,1,0," + sched).refused());
    linehandle_t line = owner->jorlinemgmt.get_line_list()[0];
    auto* scenario = new refusing_scenario_t(world.get());
    world->set_scenario(scenario);
    EXPECT_TRUE(send("c,0,1,0," + sched).refused());
    EXPECT_EQ(owner->jorlinemgmt.get_line_count(), 1u) << "the refused line is deleted again";
    EXPECT_TRUE(send("g," + id(line) + "," + schedule_text({at(0, 0), at(4, 0), at(0, 2)})).refused());
    EXPECT_EQ(line->get_schedule()->get_count(), 2);
    // One question comes from the refused c and one from the refused g; the first line was made
    // before the scenario was set and does not count.
    EXPECT_EQ(scenario->schedule_questions, 2);
    world->set_scenario(nullptr);
}

TEST_F(line_tool_test, bad_texts_and_foreign_lines_change_nothing) {
    linehandle_t line = line_with(0, 0);
    const std::string l = id(line), sched = schedule_text(ab);
    // Most of these fail on a missing, surplus or out of range field. The id 70000 does not fit 16
    // bits and would become 4464 if it were cut down. As the list mixes creating and deleting
    // letters, the line count is checked after every text.
    const std::string bad[] = {
        "",
        "c",
        "c,",
        "g,9999," + sched,
        "d,0",
        "w," + l + ",2",
        "w," + l,
        "x," + l,
        "d,70000",
        "c,0,0,0," + sched,
        "c,0,9,0," + sched,
        "c,0,1,0,garbage",
        "c,0,1," + sched,
        "t,0,99",
        "t,0,1,x",
        "d," + l + "x",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(send(text).refused());
        EXPECT_EQ(owner->jorlinemgmt.get_line_count(), 1u);
    }
    EXPECT_TRUE(send("d," + l, rival).refused()) << "another company's line";
    EXPECT_TRUE(line.is_bound());
    ASSERT_FALSE(send("w," + l + ",1", world->get_player(1)).refused()) << "the public service may";
}

// Two limits apply: at least (n + 2) / 2 convoys stay, rounded down, and the capacity left must
// not fall below the goal. In the 30 % row four convoys offer 40 and the goal is 26, so one may
// go, leaving 30, but a second would leave 20.
TEST_F(line_tool_test, trimming_keeps_at_least_half_and_spares_lines_of_two) {
    struct case_t {
        int convoys;
        sint64 offered, carried;
        const char* percent;
        uint32 left;
    } cases[] = {
        {3, 1000, 0, "", 2},      // (3 + 2) / 2 stay
        {6, 1000, 0, ",50", 4},   // (6 + 2) / 2 stay
        {2, 1000, 0, "", 2},      // lines of two are never trimmed
        {4, 1000, 200, "", 4},    // 20 % carried is not below 10 %
        {4, 1000, 200, ",30", 3}, // goal 200 * 1000 * 40 / (1000 * 30 * 10): 26 of 40
        {4, 1000, 0, ",0", 4},    // 0 % trims nothing
        {4, 0, 0, "", 4},         // no capacity offered
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.convoys);
        SCOPED_TRACE(c.percent);
        linehandle_t line = line_with(c.convoys, 10);
        // The figures are booked directly, so no goods have to be carried. Without a percentage in
        // the text the threshold is 10 %.
        line->book(c.offered, LINE_CAPACITY);
        line->book(c.carried, LINE_TRANSPORTED_GOODS);
        ASSERT_FALSE(send(std::string("t,0,1") + c.percent).refused());
        // A trimmed convoy may still be listed while it waits to be destroyed, so one in that
        // state counts as gone.
        uint32 alive = 0;
        for (convoihandle_t cnv : line->get_convoys())
            if (cnv.is_bound() && cnv->get_state() != convoi_t::SELF_DESTRUCT) alive++;
        EXPECT_EQ(alive, c.left);
        // The t command names no line, so the line of this row has to go before the next row is
        // tried; its convoys are detached first.
        for (convoihandle_t cnv : made)
            if (cnv.is_bound()) cnv->unset_line();
        owner->jorlinemgmt.delete_line(line);
    }
}

TEST_F(line_tool_test, uniting_groups_lineless_convoys_by_schedule_in_order) {
    convoihandle_t a1 = road_convoy(at(0, 0), 1, {}, ab);
    convoihandle_t c1 = road_convoy(at(0, 0), 1, {}, ac);
    convoihandle_t a2 = road_convoy(at(0, 0), 1, {}, ab);
    convoihandle_t lone = road_convoy(at(0, 0), 1, {}, {at(4, 0), at(0, 2)});
    convoihandle_t c2 = road_convoy(at(0, 0), 1, {}, ac);
    convoihandle_t empty1 = road_convoy(at(0, 0), 1, {}, {});
    convoihandle_t empty2 = road_convoy(at(0, 0), 1, {}, {});
    // This line's convoy runs from A to B like a1 and a2. They still get a line of their own, and
    // the old one keeps its single convoy.
    linehandle_t old = line_with(1, 0);
    ASSERT_FALSE(send("u,0").refused());
    // The old line plus one for each schedule shared by two convoys. The lone convoy has no
    // partner, and the two empty schedules do not count as a match.
    ASSERT_EQ(owner->jorlinemgmt.get_line_count(), 3u);
    ASSERT_TRUE(a1->get_line().is_bound());
    EXPECT_EQ(a1->get_line(), a2->get_line());
    ASSERT_TRUE(c1->get_line().is_bound());
    EXPECT_EQ(c1->get_line(), c2->get_line());
    EXPECT_NE(a1->get_line(), c1->get_line());
    EXPECT_LT(a1->get_line().get_id(), c1->get_line().get_id())
        << "groups in the order of their first convoy";
    EXPECT_EQ(a1->get_line()->get_schedule()->get_count(), 2);
    EXPECT_FALSE(lone->get_line().is_bound());
    EXPECT_FALSE(empty1->get_line().is_bound());
    EXPECT_FALSE(empty2->get_line().is_bound());
    EXPECT_EQ(old->count_convoys(), 1u);
}

} // namespace
