// The server's chat relay against its baseline, measured in the same run and reported as the
// counter "ratio" (relay time / baseline time): relaying one chat message to 64 playing clients
// (the server's judgement, the log line, the copies queued and sent) vs network_send_all of a
// step command to the same clients (target at most 1.5).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_socket_list.h"
#include "network/nwc_chat.h"
#include "network/nwc_step.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// A server on the loopback with 64 raw playing clients.
struct chat_server_t {
    std::vector<int> peers;
    bool saved_server = env_t::server;
    chat_server_t() {
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        int port = 31000 + (getpid() % 20000);
        while (!network_init_server(port, false)) port++;
        env_t::server = true;
        for (int i = 0; i < 64; i++) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons((uint16_t)port);
            if (connect(fd, (sockaddr*)&a, sizeof(a)) == 0) peers.push_back(fd);
            while (socket_list_t::get_connected_clients() < peers.size()) network_check_activity(nullptr, 5);
        }
        for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
            socket_info_t& slot = socket_list_t::get_client(i);
            if (slot.state != socket_info_t::connected) continue;
            socket_list_t::change_state(i, socket_info_t::playing);
            slot.nickname = "Player";
        }
    }
    ~chat_server_t() {
        network_core_shutdown();
        env_t::server = saved_server;
        for (int fd : peers) close(fd);
    }
    void drain() {
        char buf[4096];
        for (int fd : peers)
            while (recv(fd, buf, sizeof(buf), MSG_DONTWAIT) > 0) {}
    }
};

void BM_chat_relay_vs_send_all_step(benchmark::State& state) {
    chat_server_t server;
    double relay = 0, base = 0;
    uint32 step = 0;
    for (auto _ : state) {
        // The server's own chat line: judged and relayed as any client's.
        nwc_chat_t chat("See you at the harbour", 15, "Player");
        auto t = clock_type::now();
        chat.execute(nullptr);
        network_process_send_queues(0);
        relay += seconds_since(t);
        t = clock_type::now();
        network_send_all(new nwc_step_t(step++, 7), true, 15);
        network_process_send_queues(0);
        base += seconds_since(t);
        state.PauseTiming();
        server.drain();
        state.ResumeTiming();
    }
    state.counters["ratio"] = relay / base;
}
BENCHMARK(BM_chat_relay_vs_send_all_step)->Unit(benchmark::kMicrosecond);

} // namespace
