// The scenario's network commands on one machine: a server's rule change waits for the next
// step and reaches every machine as the same rule, clients' rule requests are refused, and a
// client takes the server's answers, won and lost companies and window requests.
#include <gtest/gtest.h>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "gui/jorwin.h"
#include "gui/scenario_info.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_scenario.h"
#include "network/nwc_scenario_rules.h"
#include "player/jorplay.h"
#include "script/dynamic_string.h"

namespace {

// Sets its state directly in the constructor, so the tests get a scenario in SCRIPTED_NETWORK
// without a scenario folder, a script or a savegame block.
class network_scenario_t : public scenario_t {
public:
    explicit network_scenario_t(karte_t* w) : scenario_t(w) { what_scenario = SCRIPTED_NETWORK; }
};

class scenario_network_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    // Borrowed: it is handed over with set_scenario and the fixture never deletes it. A test that
    // sets another scenario must not use this pointer afterwards.
    network_scenario_t* scen = nullptr;
    // The initialisers run when the fixture is constructed, before SetUp and the test body, so
    // both members hold the values from before any change.
    const bool saved_mode = env_t::networkmode;
    const uint16 saved_server = env_t::server;

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(4, 4);
        world->init_new_player(0, player_t::HUMAN);
        scen = new network_scenario_t(world.get());
        world->set_scenario(scen);
        dynamic_string::clear_cache();
    }
    void TearDown() override {
        env_t::networkmode = saved_mode;
        env_t::server = saved_server;
        while (network_command_t* left = network_get_received_command()) delete left;
        // Windows and the kill list are worked off while the world still exists; world.reset()
        // must come after them.
        destroy_all_win(true);
        process_kill_list();
        world.reset();
        dynamic_string::clear_cache();
    }
};

TEST_F(scenario_network_test, a_servers_rule_change_applies_at_the_next_step_everywhere) {
    env_t::networkmode = true;
    env_t::server = 13353;
    // The corners are given in the wrong order on purpose: (3,3) first, then (1,1). The request
    // has to carry (1,1) as its north-west corner.
    scen->forbid_way_tool_rect(15, 14, (waytype_t)1, koord(3, 3), koord(1, 1), "Not in the park");
    EXPECT_TRUE(scen->get_rules().empty()) << "not yet in the step it was made";
    network_command_t* got = network_get_received_command();
    ASSERT_NE(got, nullptr);
    auto* request = dynamic_cast<nwc_scenario_rules_t*>(got);
    ASSERT_NE(request, nullptr);
    // The command is stamped with the step after the current one, so the rule list is still empty
    // here and changes only through do_command.
    EXPECT_EQ(request->get_sync_step(), world->get_sync_steps() + 1);
    EXPECT_EQ(request->get_map_counter(), world->get_map_counter());
    EXPECT_TRUE(request->forbid);
    EXPECT_EQ(request->rule.nw, koord(1, 1)) << "the rule travels normalised";

    // clone checks the request and returns null when it refuses it; otherwise it gives a separate
    // command to be carried out.
    std::unique_ptr<network_broadcast_world_command_t> copy(request->clone(world.get()));
    ASSERT_NE(copy, nullptr) << "the server's own request is accepted";
    // A command taken from the queue belongs to the caller. It is deleted before the copy runs, so
    // the copy must not depend on it.
    delete got;
    // every machine, the server included, applies its own copy
    copy->do_command(world.get());
    ASSERT_EQ(scen->get_rules().size(), 1u);
    // The tile (2,2) lies inside the rectangle (1,1) to (3,3), and tool and way type match the
    // rule, so its error text comes back.
    EXPECT_STREQ(scen->is_work_allowed_here(nullptr, 14, 1, koord3d(2, 2, 0)), "Not in the park");

    nwc_scenario_rules_t allow(1, 1);
    // Taking over the stored rule makes every field match; with forbid set to false, do_command
    // then removes the rule instead of adding a second one.
    allow.set_rule(*scen->get_rules()[0]);
    allow.forbid = false;
    allow.do_command(world.get());
    EXPECT_TRUE(scen->get_rules().empty());
}

// A rule request as it arrives from the socket sock.
struct arrived_rules_t : nwc_scenario_rules_t {
    // Replaces the packet held so far, so one request can pose as coming from several sockets in
    // turn.
    void from(SOCKET sock) {
        delete packet;
        packet = new packet_t(sock);
    }
};

TEST_F(scenario_network_test, a_clients_rule_request_is_refused) {
    socket_list_t::reset();
    // The ends with index 0 go into the socket list and are left to its reset; the ends with index
    // 1 stay with the test, which closes them itself.
    int server[2], client[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, server), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, client), 0);
    socket_list_t::add_server(server[0]);
    ASSERT_NE(socket_list_t::add_client(client[0]), 0u);
    arrived_rules_t request;
    // Replaces the default company 255, which do_command refuses. Between the two clone calls only
    // the sending socket differs, so it alone decides the outcome.
    request.rule.player_nr = 2;
    request.from(client[0]);
    EXPECT_EQ(request.clone(world.get()), nullptr);
    request.from(server[0]);
    std::unique_ptr<network_broadcast_world_command_t> copy(request.clone(world.get()));
    EXPECT_NE(copy, nullptr) << "the server's own request";
    socket_list_t::reset();
    close(server[1]);
    close(client[1]);
}

TEST_F(scenario_network_test, damaged_rule_commands_change_nothing) {
    nwc_scenario_rules_t fresh;
    EXPECT_EQ(fresh.rule.type, 1);
    EXPECT_EQ(fresh.rule.player_nr, 255);
    EXPECT_EQ(fresh.rule.hmin, -128);
    EXPECT_TRUE(fresh.forbid);
    fresh.do_command(world.get());
    EXPECT_TRUE(scen->get_rules().empty()) << "company 255 is refused";
    // Company 2 is set below, so the refusal comes from the type and not from the default company.
    for (uint8 type : {0, 3, 200}) {
        nwc_scenario_rules_t bad;
        bad.rule.type = type;
        bad.rule.player_nr = 2;
        bad.do_command(world.get());
    }
    EXPECT_TRUE(scen->get_rules().empty());
}

TEST_F(scenario_network_test, a_client_takes_answers_results_and_window_requests) {
    // Network mode with server 0 makes this machine a client: it shows a placeholder text until an
    // answer arrives.
    env_t::networkmode = true;
    env_t::server = 0;
    world->get_scenario()->description_text.update(nullptr, world->get_player(0));
    EXPECT_STREQ(scen->get_description_text(), "Waiting for server response...");

    nwc_scenario_t answer;
    answer.what = nwc_scenario_t::CALL_SCRIPT_ANSWER;
    // The answer repeats the call, argument included, and this text links it to the waiting
    // question.
    answer.function = "get_short_description(0)";
    answer.result = "Parkway";
    answer.execute(world.get());
    EXPECT_STREQ(scen->get_description_text(), "Parkway");

    nwc_scenario_t completion;
    completion.what = nwc_scenario_t::CALL_SCRIPT_ANSWER;
    completion.function = "is_scenario_completed(0)";
    // Results travel as text; get_completion gives the number 42 once the answer is stored.
    completion.result = "42";
    EXPECT_EQ(scen->get_completion(0), 0) << "nothing until the server answered";
    completion.execute(world.get());
    EXPECT_EQ(scen->get_completion(0), 42);

    nwc_scenario_t won_lost;
    won_lost.what = nwc_scenario_t::UPDATE_WON_LOST;
    // A bit mask: bit 0 stands for company 0. The lost mask is not set here, yet the scenario ends
    // with 0xFFFF without bit 0, which is 0xFFFE.
    won_lost.won = 1;
    won_lost.execute(world.get());
    EXPECT_EQ(scen->get_won(), 1);
    EXPECT_EQ(scen->get_lost(), 0xFFFE);
    auto* win = dynamic_cast<scenario_info_t*>(win_get_magic(magic_scenario_info));
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->get_tab(), "result");

    nwc_scenario_t open;
    open.what = nwc_scenario_t::OPEN_SCEN_WIN;
    open.function = "goal";
    open.execute(world.get());
    // Read through the earlier pointer: the request switches the tab of the window that is already
    // open.
    EXPECT_STREQ(win->get_tab(), "goal");

    // unknown kinds and commands without a scripted scenario do nothing
    nwc_scenario_t unknown;
    unknown.what = 77;
    unknown.execute(world.get());
    // From here on scen must not be used; the same won_lost command is run again to meet a world
    // without a scripted scenario.
    world->set_scenario(nullptr);
    won_lost.execute(world.get());
}

} // namespace
