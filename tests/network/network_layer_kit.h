// Test fixture for the running network layer: a server listening on the loopback at a free
// port (127.0.0.1, and ::1 where the machine has it), the ban list, client id and listen
// addresses put back afterwards, and helpers to drive the activity loop with a time limit.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_address.h"
#include "network/network_cmd.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/socket_list_kit.h"
#include "network/tcp_pair_kit.h"

class network_layer_test_t : public ::testing::Test {
protected:
    vector_tpl<std::string> saved_listen = env_t::listen;
    std::string saved_nickname = env_t::nickname;
    bool saved_networkmode = env_t::networkmode;
    int port = 0;
    bool v6 = false;

    void SetUp() override { network_core_shutdown(); }
    void TearDown() override {
        while (network_command_t* c = network_get_received_command()) delete c;
        network_core_shutdown();
        socket_list_kit::forget_left_clients();
        network_get_blacklist().clear();
        network_set_client_id(0);
        env_t::listen = saved_listen;
        env_t::nickname = saved_nickname;
        env_t::networkmode = saved_networkmode;
    }
    // Serves on the loopback; the number of listening sockets.
    uint32 serve() {
        v6 = tcp_pair_kit::has_ipv6_loopback();
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        if (v6) env_t::listen.append("::1");
        port = tcp_pair_kit::free_port();
        EXPECT_TRUE(network_init_server(port, false));
        return socket_list_t::get_server_sockets();
    }
    // Runs the activity loop until done holds (at most 3 s); the commands received meanwhile.
    std::vector<network_command_t*> pump(const std::function<bool()>& done) {
        std::vector<network_command_t*> got;
        tcp_pair_kit::wait_until(done, [&] {
            for (network_command_t* c = network_check_activity(nullptr, 5); c;
                 c = network_get_received_command())
                got.push_back(c);
            network_process_send_queues(0);
        });
        return got;
    }
    // Connects a raw client and lets the server accept it; its client id or the list's count.
    uint32 connect_client(int& fd, bool over_v6 = false) {
        fd = tcp_pair_kit::connect_loopback(over_v6, port);
        const uint32 before = socket_list_t::get_connected_clients();
        pump([&] { return socket_list_t::get_connected_clients() > before; });
        return last_connected();
    }

public:
    // The packet a command becomes on the wire, received on the other end (owned by the caller).
    static packet_t* over_wire(network_command_t* nwc) {
        tcp_pair_kit::pair_t pair;
        EXPECT_TRUE(pair.ok());
        EXPECT_TRUE(nwc->send(pair.a));
        packet_t* p = new packet_t(pair.b);
        tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); });
        return p;
    }
    static uint32 last_connected() {
        uint32 id = socket_list_t::get_count();
        for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
            if (socket_list_t::get_client(i).state == socket_info_t::connected) id = i;
        }
        return id;
    }
};
