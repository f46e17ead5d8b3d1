/*
 * Runs a world as a network server, and once as a client, inside the test process and checks its
 * clocks, settings, company locks and client list. switch_server starts and stops the server,
 * network_game_set_pause places the world at a sync step, and process_network_commands and step
 * then deal with commands and clients. Clients are socket pairs: the server's list holds one end,
 * the test the other. Much of this state belongs to the process rather than to the world, so the
 * fixture saves or clears it around a test.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "jortool.h"
#include "network/loopback_listener.h"
#include "network/socket_list_kit.h"
#include "network/tcp_pair_kit.h"
#include "network/network_socket_list.h"
#include "network/nwc_tool.h"
#include "world_fixture.h"

namespace {

// A tool that may be applied only through the server.
class remote_tool_t : public tool_t {
public:
    static constexpr uint16 ID = tool_t::GENERAL_TOOL | 98;
    remote_tool_t() : tool_t(ID) {}
    const char* work(player_t*, koord3d) override { return nullptr; }
};

// The saved members are initialised when the fixture is constructed, before SetUp overwrites the
// settings, so TearDown can put the earlier values back.
class world_network_test : public world_test_t {
protected:
    vector_tpl<std::string> saved_listen = env_t::listen;
    int saved_port = env_t::server_port;
    uint32 saved_announce = env_t::server_announce;
    std::string saved_address = env_t::announce_server_address;
    bool saved_easy = env_t::easy_server;

    void SetUp() override {
        world_test_t::SetUp();
        make_map(8, 8);
        // The commands built in the tests pass this same 4711.
        world.set_map_counter(4711);
        socket_list_kit::forget_left_clients();
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        env_t::server_port = tcp_pair_kit::free_port();
        env_t::server_announce = 0;
        env_t::announce_server_address.clear();
        // Commands of the test tool execute with one of its own, as no id makes it.
        for (uint8 nr : {uint8(0), uint8(15)}) nwc_tool_t::keep_tool(nr, new remote_tool_t());
    }
    // The near ends of the socket pairs were handed to socket_list_t, so the loop closes just the
    // descriptors the test kept itself.
    void TearDown() override {
        network_core_shutdown();
        for (int fd : peers) close(fd);
        socket_list_kit::forget_left_clients();
        nwc_tool_t::clear_tool_cache();
        karte_t::reset_client_count();
        env_t::listen = saved_listen;
        env_t::server_port = saved_port;
        env_t::server_announce = saved_announce;
        env_t::announce_server_address = saved_address;
        env_t::easy_server = saved_easy;
        world_test_t::TearDown();
    }
    std::vector<int> peers;
    // A connection of a playing client on the server; its client id. The client's end is
    // kept in peers.
    uint32 add_playing_client() {
        int pair[2];
        // An EXPECT, as gtest's ASSERT macros return without a value and do not compile in a
        // function that returns an id.
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        peers.push_back(pair[1]);
        const uint32 id = socket_list_t::add_client(pair[0]);
        socket_list_t::change_state(id, socket_info_t::playing);
        return id;
    }
};

TEST_F(world_network_test, StartingAServerOpensThePortAndLocksCompaniesWithoutTheirPassword) {
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(3, player_t::HUMAN);
    world.get_player(3)->access_password_hash().hash[0] = 7;
    world.get_settings().set_allow_player_change(0);
    // A waiting command shows that starting empties the queue: the next command step then reads
    // 0xFFFFFFFF.
    karte_t::command_queue_append(new network_world_command_t(77, 5, 4711));
    world.set_pause(false);

    world.switch_server(true, false);
    EXPECT_TRUE(env_t::networkmode);
    EXPECT_EQ(env_t::server, env_t::server_port);
    EXPECT_EQ(world.get_step_mode(), karte_t::FIX_RATIO);
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
    EXPECT_EQ(world.get_settings().get_allow_player_change(), 1);
    EXPECT_FALSE(world.get_player(0)->is_locked());
    // Bit n of the mask below stands for company n: 0x7FFF & ~(1 << 3) is 0x7FF7, fifteen bits
    // with number 3 cleared.
    EXPECT_TRUE(world.get_player(3)->is_locked());
    // Free slots and companies whose password matches are the server's own.
    EXPECT_EQ(socket_list_t::get_client(0).player_unlocked, 0x7FFF & ~(1 << 3));

    // Starting again only resets the server: clients go, settings stay.
    add_playing_client();
    // The first start turned this from 0 to 1, so a 0 that survives the second start shows that
    // the setting was left alone.
    world.get_settings().set_allow_player_change(0);
    world.switch_server(true, false);
    EXPECT_EQ(socket_list_t::get_playing_clients(), 0u);
    EXPECT_EQ(world.get_settings().get_allow_player_change(), 0);
    EXPECT_TRUE(env_t::networkmode);
}

TEST_F(world_network_test, AServerPortInUseChangesNothing) {
    loopback_listener_t taken("");
    // The port is what follows the last colon: an address ending in :40123 gives 40123.
    env_t::server_port = std::stoi(taken.address().substr(taken.address().rfind(':') + 1));
    world.set_pause(false);
    // Read after set_pause, so that a mode change made by unpausing is not taken for one made by
    // switch_server.
    const uint8 mode = world.get_step_mode();
    world.switch_server(true, false);
    EXPECT_FALSE(env_t::networkmode);
    EXPECT_EQ(env_t::server, 0);
    EXPECT_EQ(world.get_step_mode(), mode);
}

TEST_F(world_network_test, StoppingAnnouncesTheEndAndReturnsToALocalGame) {
    loopback_listener_t listener("HTTP/1.1 200 OK\r\n\r\n");
    listener.start();
    env_t::announce_server_address = listener.address();
    world.switch_server(true, false);
    // Turned on after the start, so that the request the listener catches is the one sent on
    // stopping.
    env_t::server_announce = 1;
    env_t::easy_server = true;
    karte_t::command_queue_append(new network_world_command_t(77, 5, 4711));
    // Differs from the 25 expected at the end, so the check shows that stopping sets the rate.
    env_t::fps = 15;

    world.switch_server(false, true);
    EXPECT_NE(listener.request().find("&st=0"), std::string::npos);
    EXPECT_FALSE(env_t::networkmode);
    EXPECT_EQ(env_t::server, 0);
    EXPECT_FALSE(env_t::easy_server);
    EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
    EXPECT_EQ(env_t::fps, 25u);
}

TEST_F(world_network_test, ResumingAtASyncStepSetsTheClocksAndAClientWaitsOneAndAHalfLeads) {
    // The fixture does not save this one. The checks below are EXPECTs, which carry on after a
    // failure, so the restore in the last line is still reached.
    const sint32 saved_behind = env_t::additional_client_frames_behind;
    env_t::additional_client_frames_behind = 2;
    // Network mode without a started server makes this world a client.
    env_t::networkmode = true;
    world.get_settings().set_frames_per_step(4);
    world.get_settings().set_server_frames_ahead(4);
    world.network_game_set_pause(false, 1000);
    // 1000 sync steps at 4 frames per step make 250 steps.
    EXPECT_EQ(world.get_steps(), 250);
    EXPECT_EQ(world.get_sync_steps(), 1000u);
    EXPECT_EQ(world.get_sync_steps_barrier(), 1000u);
    EXPECT_EQ(world.get_step_mode(), karte_t::FIX_RATIO);
    // The lead is 4 server frames plus 2 additional ones; one and a half times these 6 is 9 frame
    // times, so 360 for a frame time of 40.
    EXPECT_EQ(world.get_next_step_time(), now + (uint32)(6 * world.get_fix_ratio_frame_time() * 3 / 2));

    // Pausing a client keeps the fixed ratio with the pause bit.
    world.network_game_set_pause(true, 1001);
    EXPECT_EQ(world.get_step_mode(), karte_t::FIX_RATIO | karte_t::PAUSE_FLAG);
    // 1001 / 4 rounds down to 250 as well.
    EXPECT_EQ(world.get_steps(), 250);
    env_t::additional_client_frames_behind = saved_behind;
}

TEST_F(world_network_test, ServerRemovesAClientWhoseChecklistDiffers) {
    world.switch_server(true, false);
    world.network_game_set_pause(false, 20);
    const uint32 good = add_playing_client();
    // Added last, so that peers.back() is this client's end when the command is sent.
    const uint32 bad = add_playing_client();
    ASSERT_EQ(socket_list_t::get_playing_clients(), 2u);

    remote_tool_t tool;
    nwc_tool_t* cmd = new nwc_tool_t(nullptr, &tool, koord3d(1, 1, 0), 5, 4711, false);
    // The server stands at sync step 20, so 18 is a step it has already passed, and the made-up
    // checklist does not match its own.
    cmd->last_sync_step = 18;
    cmd->last_checklist = checklist_t(12345, 9, 9, 9);
    // It arrives on the bad client's connection.
    ASSERT_TRUE(cmd->send(peers.back()));
    delete cmd;
    sint32 ms = 0;
    world.process_network_commands(&ms);
    EXPECT_EQ(socket_list_t::get_playing_clients(), 1u);
    EXPECT_EQ(socket_list_t::get_client(bad).state, socket_info_t::has_left);
    EXPECT_EQ(socket_list_t::get_client(good).state, socket_info_t::playing);
    // The offending command was not queued for execution either.
    EXPECT_EQ(karte_t::get_next_command_step(), 0xFFFFFFFFu);
}

TEST_F(world_network_test, ServerStepBidsFarewellToClientsThatLeft) {
    world.switch_server(true, false);
    world.network_game_set_pause(false, 0);
    const uint32 id = add_playing_client();
    // This step and the loop after it use up what the client's joining set off, so that the count
    // below starts from an empty queue.
    world.step();
    while (network_command_t* c = network_get_received_command()) delete c;

    socket_list_t::change_state(id, socket_info_t::has_left);
    world.step();
    EXPECT_EQ(socket_list_t::get_client(id).state, socket_info_t::inactive);
    // The farewell and the new count both travel as message tools through the server.
    int messages = 0;
    while (network_command_t* c = network_get_received_command()) {
        // The id is tested first because the cast in the next condition is valid only for tool
        // commands.
        if (c->get_id() == network_command_t::NWC_TOOL &&
            ((nwc_tool_t*)c)->tool_id == tool_t::TOOL_ADD_MESSAGE) {
            messages++;
        }
        // A received command belongs to the caller, whatever its kind.
        delete c;
    }
    EXPECT_EQ(messages, 2);
}

} // namespace
