// A server refuses the command of a locked company: what it sends on is the error carrier with
// the refusal text, which tells only the issuing client.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jortool.h"
#include "network/network_socket_list.h"
#include "network/nwc_tool.h"
#include "player/jorplay.h"
#include "world_fixture.h"

namespace {

int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&addr, sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, (sockaddr*)&addr, &len);
    close(fd);
    return ntohs(addr.sin_port);
}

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
        env_t::server_port = free_port();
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

TEST_F(nwc_tool_refusal_test, a_locked_company_gets_the_error_carrier) {
    world.switch_server(true, false);
    world.network_game_set_pause(false, 20);
    while (network_command_t* c = network_get_received_command()) delete c;
    world.init_new_player(3, player_t::HUMAN);
    world.get_player(3)->set_locked(true);

    std::unique_ptr<tool_t> remover(create_tool(int(tool_t::TOOL_REMOVER) | int(tool_t::GENERAL_TOOL)));
    // What the server does with a command that arrives: send a stamped copy on to all.
    auto* cmd = new nwc_tool_t(world.get_player(3), remover.get(), koord3d(1, 1, 0), 5, 4711, false);
    EXPECT_TRUE(cmd->execute(&world));
    delete cmd;
    bool carried = false;
    while (network_command_t* c = network_get_received_command()) {
        if (c->get_id() == network_command_t::NWC_TOOL) {
            auto* t = static_cast<nwc_tool_t*>(c);
            EXPECT_EQ(t->tool_id, int(tool_t::TOOL_ERROR_MESSAGE) | int(tool_t::GENERAL_TOOL));
            EXPECT_EQ(t->default_param, "The company is locked by a password.");
            carried = true;
        }
        delete c;
    }
    EXPECT_TRUE(carried);

    // An open company's command goes on as it is.
    world.get_player(3)->set_locked(false);
    auto* open = new nwc_tool_t(world.get_player(3), remover.get(), koord3d(1, 1, 0), 5, 4711, false);
    EXPECT_TRUE(open->execute(&world));
    delete open;
    network_command_t* c = network_get_received_command();
    ASSERT_TRUE(c);
    EXPECT_EQ(static_cast<nwc_tool_t*>(c)->tool_id, remover->get_id());
    delete c;
}

} // namespace
