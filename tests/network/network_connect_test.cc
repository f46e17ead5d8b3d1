// The client's side of joining against a scripted server on the loopback: commands that arrive
// before the answer do not shorten the wait, a refusal reads "Server busy", and an accepted join
// takes the server's name and id and receives the game file.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_join.h"
#include "network/network_packet.h"
#include "network/nwc_game.h"
#include "network/nwc_join.h"
#include "network/nwc_step.h"
#include "network/nwc_sync.h"
#include "tcp_pair_kit.h"
#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

class network_connect_test : public world_test_t {
protected:
    std::string saved_nick = env_t::nickname;
    const char* saved_dir = env_t::user_dir;
    std::string dir;
    void SetUp() override {
        world_test_t::SetUp();
        // The waits end by the clock: it must move.
        advance = 1;
        dir = ::testing::TempDir() + "network_connect_" + std::to_string(getpid()) + "/";
        fs::create_directories(dir);
        env_t::user_dir = dir.c_str();
    }
    void TearDown() override {
        network_core_shutdown();
        network_set_client_id(0);
        env_t::nickname = saved_nick;
        env_t::user_dir = saved_dir;
        fs::remove_all(dir);
        world_test_t::TearDown();
    }
    // Runs script on the accepted server end while the client joins; the join's result.
    std::string join(const std::function<void(int)>& script) {
        int port = 0;
        const int listener = tcp_pair_kit::listen_loopback(false, port);
        std::thread server([&] {
            const int s = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            tcp_pair_kit::read_some(s, 2000);
            script(s);
            // Keep the connection open until the client is done.
            tcp_pair_kit::read_some(s, 500);
            close(s);
        });
        const std::string address = "127.0.0.1:" + std::to_string(port);
        const char* err = network_connect(address.c_str(), &world);
        const std::string result = err ? err : "";
        shutdown(listener, SHUT_RDWR);
        server.join();
        close(listener);
        return result;
    }
    static void send(int s, network_command_t& c) { ASSERT_TRUE(c.send(s)); }
};

TEST_F(network_connect_test, steps_before_the_answer_do_not_use_up_the_wait) {
    env_t::nickname = "Ann";
    const std::string result = join([](int s) {
        for (int i = 0; i < 8; i++) {
            nwc_step_t step(i, 1);
            send(s, step);
        }
        nwc_join_t answer("Ann");
        answer.answer = 0;
        send(s, answer);
    });
    EXPECT_EQ(result, "Server busy");
}

TEST_F(network_connect_test, an_accepted_join_receives_the_game) {
    env_t::nickname = "Admin";
    const std::string result = join([](int s) {
        nwc_join_t answer("Client#5");
        answer.client_id = 5;
        answer.answer = 1;
        send(s, answer);
        nwc_sync_t sync(10, 1, 5, 777);
        send(s, sync);
        nwc_game_t game(4);
        send(s, game);
        ::send(s, "GAME", 4, MSG_NOSIGNAL);
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(env_t::nickname, "Client#5");
    EXPECT_EQ(network_get_client_id(), 5u);
    EXPECT_EQ(world.get_map_counter(), 777u);
    std::ifstream in(dir + "client5-network.sve");
    std::string got;
    in >> got;
    EXPECT_EQ(got, "GAME");
}

} // namespace
