// Test helper: this process as a server on a free loopback port with one raw client
// connection entered in the socket list; commands the client sends arrive as the server reads
// them, with the client's connection as sender. Puts back the settings it changes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_tool.h"
#include "socket_list_kit.h"
#include "tcp_pair_kit.h"
#include "world_fixture.h"

class loopback_server_test_t : public world_test_t {
protected:
    vector_tpl<std::string> saved_listen = env_t::listen;
    int saved_port = env_t::server_port;
    uint32 saved_announce = env_t::server_announce;
    int client = -1;
    uint32 client_slot = 0;

    void SetUp() override {
        world_test_t::SetUp();
        // Whatever an earlier test of the process left in the active-client lists.
        nwc_chg_player_t::forget_all();
        make_map(8, 8);
        world.set_map_counter(4711);
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        env_t::server_port = tcp_pair_kit::free_port();
        env_t::server_announce = 0;
        world.switch_server(true, false);
        ASSERT_TRUE(env_t::networkmode);
        world.network_game_set_pause(false, 20);
        world.set_checklist_at(20, checklist_t(1, 2, 3, 4));
        connect_client();
        while (network_command_t* c = network_get_received_command()) delete c;
    }
    void TearDown() override {
        if (client >= 0) close(client);
        network_core_shutdown();
        socket_list_kit::forget_left_clients();
        nwc_chg_player_t::forget_all();
        karte_t::reset_client_count();
        env_t::listen = saved_listen;
        env_t::server_port = saved_port;
        env_t::server_announce = saved_announce;
        world_test_t::TearDown();
    }

    // Connects the raw client anew (closing the old one) and finds its slot.
    void connect_client() {
        if (client >= 0) close(client);
        client = tcp_pair_kit::connect_loopback(false, env_t::server_port);
        ASSERT_GE(client, 0);
        const uint32 before = socket_list_t::get_connected_clients();
        ASSERT_TRUE(
            tcp_pair_kit::wait_until([before] { return socket_list_t::get_connected_clients() > before; },
                                     [this] { delete network_check_activity(&world, 5); }));
        for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
            if (socket_list_t::get_client(i).state == socket_info_t::connected) client_slot = i;
        }
    }
    // The command as the server reads it from the client's connection.
    std::unique_ptr<network_command_t> arrive(network_command_t& request) {
        EXPECT_TRUE(request.send(client));
        network_command_t* got = nullptr;
        tcp_pair_kit::wait_until([&] { return got != nullptr; },
                                 [&] { got = network_check_activity(&world, 5); });
        return std::unique_ptr<network_command_t>(got);
    }
    // The next command the server sent to the raw client, or null within the time limit.
    std::unique_ptr<network_command_t> on_client() {
        auto* p = new packet_t(client);
        tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); });
        if (!p->is_ready()) {
            delete p;
            return nullptr;
        }
        return std::unique_ptr<network_command_t>(network_command_t::read_from_packet(p));
    }
    // What the server distributes for the request (it queues a copy for itself too).
    std::unique_ptr<nwc_tool_t> distributed(network_command_t* request) {
        EXPECT_TRUE(request->execute(&world));
        std::unique_ptr<nwc_tool_t> copy;
        while (network_command_t* c = network_get_received_command()) {
            if (c->get_id() == network_command_t::NWC_TOOL && !copy) {
                copy.reset(static_cast<nwc_tool_t*>(c));
            } else {
                delete c;
            }
        }
        return copy;
    }
};
