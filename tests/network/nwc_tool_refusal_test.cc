// A server refuses a request for a company that the requesting connection has not unlocked:
// nothing is distributed and the requester is not told.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jortool.h"
#include "network/network_socket_list.h"
#include "network/nwc_tool.h"
#include "network/tcp_pair_kit.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

class nwc_tool_refusal_test : public world_test_t {
protected:
    vector_tpl<std::string> saved_listen = env_t::listen;
    int saved_port = env_t::server_port;
    uint32 saved_announce = env_t::server_announce;

    void SetUp() override {
        world_test_t::SetUp();
        make_map(8, 8);
        world.set_map_counter(4711);
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        env_t::server_port = tcp_pair_kit::free_port();
        env_t::server_announce = 0;
    }
    void TearDown() override {
        network_core_shutdown();
        nwc_tool_t::clear_tool_cache();
        karte_t::reset_client_count();
        env_t::listen = saved_listen;
        env_t::server_port = saved_port;
        env_t::server_announce = saved_announce;
        world_test_t::TearDown();
    }
};

TEST_F(nwc_tool_refusal_test, a_company_the_server_has_locked_gets_nothing_sent) {
    world.switch_server(true, false);
    world.network_game_set_pause(false, 20);
    while (network_command_t* c = network_get_received_command()) delete c;
    world.init_new_player(3, player_t::HUMAN);
    socket_info_t& own = socket_list_t::get_client(0);
    own.lock_player(3);

    std::unique_ptr<tool_t> remover(create_tool(int(tool_t::TOOL_REMOVER) | int(tool_t::GENERAL_TOOL)));
    // What the server does with its own request: send a stamped copy on to all, when allowed.
    auto* cmd = new nwc_tool_t(world.get_player(3), remover.get(), koord3d(1, 1, 0), 5, 4711, false);
    EXPECT_TRUE(cmd->execute(&world));
    delete cmd;
    EXPECT_EQ(network_get_received_command(), nullptr) << "refused without an answer";

    // An unlocked company's command goes on as it is.
    own.unlock_player(3);
    auto* open = new nwc_tool_t(world.get_player(3), remover.get(), koord3d(1, 1, 0), 5, 4711, false);
    EXPECT_TRUE(open->execute(&world));
    delete open;
    network_command_t* c = network_get_received_command();
    ASSERT_TRUE(c);
    EXPECT_EQ(static_cast<nwc_tool_t*>(c)->tool_id, remover->get_id());
    delete c;
}

} // namespace
