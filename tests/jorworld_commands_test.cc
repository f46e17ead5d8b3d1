/*
 * Checks how world commands and tool work pass through the network part of the world's main loop,
 * with one process playing server or client as needed. Test commands and a counting tool leave
 * their traces in shared static state, which the fixture resets in SetUp. A typical test sets the
 * world to a sync step, hands over a command, runs the network processing and then looks at what
 * ran, at the next step in the queue and at whether the network game goes on. The tests near the
 * end cover the arithmetic of a client's frame time and how a client follows its server.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gui/jorwin.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/nwc_check.h"
#include "network/nwc_step.h"
#include "network/nwc_tool.h"
#include "obj/zeiger.h"
#include "world_fixture.h"

namespace {

// Names in the order in which the commands ran. named_command_t appends to it and SetUp empties
// it, so a test sees its own commands alone.
std::vector<std::string> executed;

// A world command that notes its name when it runs.
class named_command_t : public network_world_command_t {
public:
    named_command_t(const char* name, uint32 step, uint32 map)
        : network_world_command_t(77, step, map), name(name) {}
    void do_command(karte_t*) override { executed.push_back(name); }
    std::string name;
};

// A tool that counts its calls; its work must run through the network.
class counting_tool_t : public tool_t {
public:
    static constexpr uint16 ID = tool_t::GENERAL_TOOL | 99;
    counting_tool_t() : tool_t(ID) {}
    bool init(player_t*) override {
        inits++;
        return true;
    }
    // Notes the arguments and the flags as they stand during the call, then returns answer, so a
    // test picks the outcome beforehand.
    const char* work(player_t* player, koord3d pos) override {
        works++;
        last_player = player;
        last_pos = pos;
        last_flags = flags;
        return answer;
    }
    // Static, because the tool that does the work need not be the object a test holds: SetUp hands
    // separate instances to keep_tool, and the results can still be read here.
    static inline int inits = 0;
    static inline int works = 0;
    static inline player_t* last_player = nullptr;
    static inline koord3d last_pos = koord3d::invalid;
    static inline uint8 last_flags = 0;
    static inline const char* answer = nullptr;
    static void reset() {
        inits = works = 0;
        last_player = nullptr;
        last_pos = koord3d::invalid;
        last_flags = 0;
        answer = nullptr;
    }
};

class world_command_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        executed.clear();
        counting_tool_t::reset();
        make_map(8, 8);
        // The commands in these tests carry 4711 as their map. One with another number belongs to
        // a different map and is not run.
        world.set_map_counter(4711);
        // Commands of the test tool execute with one of its own, as no id makes it.
        for (uint8 nr : {uint8(0), uint8(15)}) nwc_tool_t::keep_tool(nr, new counting_tool_t());
    }
    void TearDown() override {
        nwc_tool_t::clear_tool_cache();
        destroy_all_win(true);
        world_test_t::TearDown();
    }
    // Runs the network part of one main-loop pass at a sync step.
    void pass_at(uint32 sync_step) {
        // The step is set first, since the commands that are due depend on it; false keeps the
        // game unpaused.
        world.network_game_set_pause(false, sync_step);
        sint32 ms = 0;
        world.process_network_commands(&ms);
    }
};

TEST_F(world_command_test, QueueRunsBySyncStepThenByArrival) {
    become_server();
    // The answer of an empty queue, here before the first command and again below once the last
    // one has run.
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
    // The steps arrive as 5, 3, 5, 1. Passes 0 to 4 release d at 1 and b at 3; a and c share step
    // 5 and then run in the order they were appended.
    karte_t::command_queue_append(new named_command_t("a", 5, 4711));
    karte_t::command_queue_append(new named_command_t("b", 3, 4711));
    karte_t::command_queue_append(new named_command_t("c", 5, 4711));
    karte_t::command_queue_append(new named_command_t("d", 1, 4711));
    EXPECT_EQ(karte_t::get_next_command_step(), 1u);
    for (uint32 s = 0; s <= 4; s++) pass_at(s);
    EXPECT_EQ(executed, (std::vector<std::string>{"d", "b"}));
    pass_at(5);
    EXPECT_EQ(executed, (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
}

TEST_F(world_command_test, CommandsOfAnotherMapOrFromThePastAreNotRun) {
    become_server();
    pass_at(10);
    // Handed over directly from the stack, past the queue. Its step 10 is the current one, so only
    // the map number 1 against 4711 keeps it from running.
    named_command_t other("other map", 10, 1);
    world.do_network_world_command(&other);
    EXPECT_TRUE(executed.empty());
    EXPECT_TRUE(env_t::networkmode);

    // A late check command is dropped quietly; any other late command ends the network game.
    nwc_check_t late_check(9, 4711, checklist_t(), 9);
    world.do_network_world_command(&late_check);
    EXPECT_TRUE(env_t::networkmode);
    // Right map but step 9 while the world is at 10: a world command that comes too late would
    // leave this game out of step with the others.
    named_command_t late("late", 9, 4711);
    world.do_network_world_command(&late);
    EXPECT_TRUE(executed.empty());
    EXPECT_FALSE(env_t::networkmode);
    EXPECT_TRUE(world.is_loop_finished());
    EXPECT_FALSE(env_t::quit_jorvalund);
}

TEST_F(world_command_test, ToolCommandChecklistIsComparedWithin64SyncSteps) {
    const checklist_t mine(1, 2, 3, 4), other(9, 2, 3, 4);
    // The comparison covers fewer than 64 steps back. At step 1000 a command stamped at 936 runs
    // in spite of its different checklist, while one stamped at 937 is skipped unless the
    // checklists agree.
    struct {
        uint32 behind;
        bool same;
        bool runs;
    } cases[] = {{64, false, true}, {63, false, false}, {63, true, true}, {0, true, true}};
    for (auto c : cases) {
        become_server();
        counting_tool_t::reset();
        const uint32 at = 1000;
        pass_at(at);
        // The world's own record for the step the command was stamped at; the command brings
        // either the same checklist or one that differs in its first value.
        world.set_checklist_at(at - c.behind, mine);
        counting_tool_t proto;
        nwc_tool_t cmd(nullptr, &proto, koord3d(1, 2, 0), 0, 4711, false);
        cmd.set_sync_step(at);
        cmd.last_sync_step = at - c.behind;
        cmd.last_checklist = c.same ? mine : other;
        world.do_network_world_command(&cmd);
        EXPECT_EQ(counting_tool_t::works, c.runs ? 1 : 0) << c.behind << " behind, same " << c.same;
        // The server skips a mismatching command but stays in the game.
        EXPECT_TRUE(env_t::networkmode);
    }
}

TEST_F(world_command_test, ClientLeavesWhenTheServersCheckDiffers) {
    // Network mode without become_server makes this world a client, which has to leave on a
    // mismatch where the server above stays.
    env_t::networkmode = true;
    world.network_game_set_pause(false, 50);
    world.set_checklist_at(50, checklist_t(7, 1, 1, 1));
    nwc_check_t same(51, 4711, checklist_t(7, 1, 1, 1), 50);
    world.do_network_world_command(&same);
    EXPECT_TRUE(env_t::networkmode);
    nwc_check_t differs(51, 4711, checklist_t(8, 1, 1, 1), 50);
    world.do_network_world_command(&differs);
    EXPECT_FALSE(env_t::networkmode);
    EXPECT_TRUE(world.is_loop_finished());
}

TEST_F(world_command_test, LocalWorkRunsAtOnce) {
    counting_tool_t tool;
    counting_tool_t::answer = "Nicht erlaubt";
    // Starts as the opposite of the expected value, so the check below proves that call_work
    // writes it.
    bool suspended = true;
    const char* err = world.call_work(&tool, nullptr, koord3d(3, 4, 0), suspended);
    EXPECT_STREQ(err, "Nicht erlaubt");
    EXPECT_FALSE(suspended);
    EXPECT_EQ(counting_tool_t::works, 1);
    EXPECT_TRUE(counting_tool_t::last_flags & tool_t::WFL_LOCAL);
    EXPECT_EQ(counting_tool_t::last_pos, koord3d(3, 4, 0));
}

TEST_F(world_command_test, NetworkWorkIsStampedAndRunsAtTheNextSyncStep) {
    become_server();
    ASSERT_NE(world.get_player(0), nullptr) << "a new map has company 0";
    world.switch_active_player(0, true);
    pass_at(20);
    // Puts a checklist for step 20 on record before the work is sent, so there is one to compare
    // with when the command runs at step 21.
    world.set_checklist_at(20, world.generate_checklist());
    counting_tool_t tool;
    bool suspended = false;
    EXPECT_EQ(world.call_work(&tool, world.get_player(0), koord3d(5, 6, 0), suspended), nullptr);
    EXPECT_TRUE(suspended);
    EXPECT_EQ(counting_tool_t::inits, 1); // re-initialised for the next click
    EXPECT_EQ(counting_tool_t::works, 0);

    // Still at step 20: this pass takes the command in and queues it for 20 + 1 = 21, but does not
    // run it yet.
    sint32 ms = 0;
    world.process_network_commands(&ms);
    EXPECT_EQ(counting_tool_t::works, 0);
    EXPECT_EQ(karte_t::get_next_command_step(), 21u);
    pass_at(21);
    EXPECT_EQ(counting_tool_t::works, 1);
    EXPECT_EQ(counting_tool_t::last_player, world.get_player(0));
    EXPECT_EQ(counting_tool_t::last_pos, koord3d(5, 6, 0));
}

TEST_F(world_command_test, ServerDropsCommandsFromTheFuture) {
    become_server();
    pass_at(30);
    counting_tool_t proto;
    auto* cmd = new nwc_tool_t(nullptr, &proto, koord3d(1, 1, 0), 0, 4711, false);
    // One step ahead of the world's 30, a state the server cannot have reached. The later pass at
    // 40 would run the command if it had been queued.
    cmd->last_sync_step = 31;
    network_send_server(cmd);
    sint32 ms = 0;
    world.process_network_commands(&ms);
    pass_at(40);
    EXPECT_EQ(counting_tool_t::works, 0);
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
}

TEST_F(world_command_test, ToolResultsReachOnlyTheActingActiveCompany) {
    ASSERT_NE(world.get_player(0), nullptr) << "a new map has company 0";
    ASSERT_EQ(world.init_new_player(2, player_t::HUMAN), nullptr);
    world.switch_active_player(0, true);
    counting_tool_t tool;
    const int before = win_get_open_count();
    // Company 2 exists but company 0 is the active one, so no window opens. For company 0 an empty
    // text and null open none either; only a real message adds one.
    world.get_player(2)->tell_tool_result(&tool, koord3d(1, 1, 0), "Das geht nicht");
    EXPECT_EQ(win_get_open_count(), before);
    world.get_player(0)->tell_tool_result(&tool, koord3d(1, 1, 0), "");
    world.get_player(0)->tell_tool_result(&tool, koord3d(1, 1, 0), nullptr);
    EXPECT_EQ(win_get_open_count(), before);
    world.get_player(0)->tell_tool_result(&tool, koord3d(1, 1, 0), "Das geht nicht");
    EXPECT_EQ(win_get_open_count(), before + 1);
}

TEST_F(world_command_test, SelectingAToolExitsThePreviousAndSetsUpTheCursor) {
    struct area_tool_t : counting_tool_t {
        area_tool_t() {
            cursor_area = koord(3, 3);
            cursor_centered = true;
        }
        bool exit(player_t*) override {
            exits++;
            return true;
        }
        // Not static, unlike the counters of the base class, since first and second must be told
        // apart.
        int exits = 0;
    } first, second;
    ASSERT_NE(world.get_player(0), nullptr) << "a new map has company 0";
    world.switch_active_player(0, true);
    world.set_tool(&first, world.get_player(0));
    EXPECT_EQ(world.get_tool(0), &first);
    world.set_tool(&second, world.get_player(0));
    EXPECT_EQ(world.get_tool(0), &second);
    EXPECT_EQ(first.exits, 1);
    EXPECT_EQ(world.get_zeiger()->get_area(), koord(3, 3));
    // Centred on an area of 3 x 3, the offset is 3 / 2 = 1 in each direction, which puts the
    // middle square under the cursor.
    EXPECT_EQ(world.get_zeiger()->get_offset(), koord(1, 1));

    // A locked company cannot select tools that change the world.
    world.get_player(0)->set_locked(true);
    counting_tool_t third;
    world.set_tool(&third, world.get_player(0));
    EXPECT_EQ(world.get_tool(0), &second);
}

} // namespace

namespace {

TEST_F(world_command_test, CompanyChangesTravelThroughTheServer) {
    become_server();
    pass_at(5);
    world.call_change_player_tool(karte_t::new_player, 4, player_t::HUMAN);
    // The company appears in neither the call nor the processing at step 5; it is made when the
    // queued command runs at step 6.
    EXPECT_EQ(world.get_player(4), nullptr);
    sint32 ms = 0;
    world.process_network_commands(&ms);
    EXPECT_EQ(world.get_player(4), nullptr);
    pass_at(6);
    ASSERT_NE(world.get_player(4), nullptr);
    // A refused change never reaches the queue.
    world.call_change_player_tool(karte_t::new_player, 4, player_t::HUMAN);
    world.process_network_commands(&ms);
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
}

} // namespace

namespace {

TEST(client_frame, DifferenceToTheServerIsCorrectedByATenthClamped) {
    const sint32 F = 50;
    // With F = 50 a difference of 5000 is clamped to 8F = 400 and a tenth, 40, is taken off the
    // frame: 1000 + 50 - 40 = 1010, leaving 4960. In the last case the 30 of lateness join the
    // difference, 3 are corrected at once, so the next frame is at 1030 + 50 - 3 = 1077 and 27
    // remain.
    struct {
        uint32 now, due;
        sint32 diff, next, diff_after;
    } cases[] = {
        {1000, 1000, -10 * F, 1000 + F + F / 5, -10 * F + F / 5}, // clamped to -2F, a tenth
        {1000, 1000, 0, 1000 + F, 0},
        {1000, 1000, 100 * F, 1000 + F - 8 * F / 10, 100 * F - 8 * F / 10},
        {1030, 1000, 0, 1030 + F - 3, 27}, // late: the lateness counts
    };
    for (auto c : cases) {
        sint32 ms = c.diff;
        EXPECT_EQ(karte_t::next_client_frame(c.now, c.due, ms, F), (uint32)c.next) << c.diff;
        EXPECT_EQ(ms, c.diff_after) << c.diff;
    }
}

} // namespace

namespace {

// A command as a client receives it from its server.
void receive_as_client(network_world_command_t* nwc) {
    // The port is set only while the command is sent. It must be 0 again before the world
    // processes the command as a client.
    network_server_port = 13353;
    network_send_all(nwc, false, 15);
    network_server_port = 0;
}

TEST_F(world_command_test, ClientsFollowTheServersFrames) {
    const sint32 saved_behind = env_t::additional_client_frames_behind;
    env_t::additional_client_frames_behind = 0;
    env_t::networkmode = true;
    // A lead of 4 with no additional frames behind: at step 100 the server's step 104 gives 104 -
    // 100 - 4 = 0 frames of difference, and step 106 gives 2, hence 2 * F below.
    world.get_settings().set_server_frames_ahead(4);
    world.network_game_set_pause(false, 100);
    const sint32 F = world.get_fix_ratio_frame_time();
    // Read after the step has been set and before anything is received, as the reference for an
    // unchanged timing.
    const uint32 due = world.get_next_step_time();

    // Exactly the lead ahead: the timing stays, the barrier rises.
    receive_as_client(new nwc_step_t(104, 4711));
    sint32 ms = 0;
    world.process_network_commands(&ms);
    EXPECT_EQ(world.get_sync_steps_barrier(), 104u);
    EXPECT_EQ(world.get_next_step_time(), due);
    EXPECT_EQ(ms, 0);
    EXPECT_TRUE(env_t::networkmode);

    // Two frames behind with more than a quarter frame to wait: the next frame is due now.
    receive_as_client(new nwc_step_t(106, 4711));
    world.process_network_commands(&ms);
    EXPECT_EQ(world.get_sync_steps_barrier(), 106u);
    EXPECT_EQ(world.get_next_step_time(), now);
    EXPECT_EQ(ms, 2 * F);

    // Without anything received, a client that lost its server leaves the game.
    world.process_network_commands(&ms);
    EXPECT_FALSE(env_t::networkmode);
    env_t::additional_client_frames_behind = saved_behind;
}

} // namespace
