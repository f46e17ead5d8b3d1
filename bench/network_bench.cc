// The network layer against its baselines, each measured in the same run and reported as the
// counter "ratio" (layer time / baseline time):
// - memory_rw_t writing and reading 1 MB of mixed values vs memcpy of the same bytes there and
//   back (target at most 3);
// - one activity-loop pass over 1, 16 and 64 idle clients vs a bare poll of the same sockets
//   (target at most 1.5), with the pass's time in "ms" against the main loop's 5 ms budget;
// - network_send_all of a step command to 64 clients, queues sent, vs 64 plain sends of the
//   same 18 bytes (target at most 2).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <vector>

#include "dataobj/environment.h"
#include "network/memory_rw.h"
#include "network/network.h"
#include "network/network_socket_list.h"
#include "network/nwc_step.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// One pass of writing and reading the mixed values; the bytes used.
uint32 mixed_pass(uint8* buf, uint32 size, bool saving) {
    memory_rw_t m(buf, size, saving);
    uint8 b = 7;
    uint16 s = 300;
    uint32 l = 70000;
    sint64 q = -5;
    bool f = true;
    while (m.get_remaining() >= 16) {
        m.rdwr_byte(b);
        m.rdwr_short(s);
        m.rdwr_long(l);
        m.rdwr_longlong(q);
        m.rdwr_bool(f);
    }
    benchmark::DoNotOptimize(b + s + l + q + f);
    return m.get_current_index();
}

void BM_memory_rw_vs_memcpy(benchmark::State& state) {
    const uint32 size = 1 << 20;
    std::vector<uint8> buf(size), copy(size), back(size);
    double layer = 0, base = 0;
    for (auto _ : state) {
        auto t = clock_type::now();
        const uint32 used = mixed_pass(buf.data(), size, true);
        mixed_pass(buf.data(), used, false);
        layer += seconds_since(t);
        t = clock_type::now();
        memcpy(copy.data(), buf.data(), used);
        benchmark::ClobberMemory();
        memcpy(back.data(), copy.data(), used);
        benchmark::ClobberMemory();
        base += seconds_since(t);
    }
    state.counters["ratio"] = layer / base;
}
BENCHMARK(BM_memory_rw_vs_memcpy)->Unit(benchmark::kMillisecond);

// A server on the loopback with n raw clients that stay silent.
struct idle_server_t {
    std::vector<int> peers;
    explicit idle_server_t(int n) {
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        int port = 30000 + (getpid() % 20000);
        while (!network_init_server(port, false)) port++;
        for (int i = 0; i < n; i++) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons((uint16_t)port);
            if (connect(fd, (sockaddr*)&a, sizeof(a)) == 0) peers.push_back(fd);
            // Accepted one by one: more waiting than the backlog of 32 would block connect.
            while (socket_list_t::get_connected_clients() < peers.size()) network_check_activity(nullptr, 5);
        }
        while (socket_list_t::get_connected_clients() < peers.size()) network_check_activity(nullptr, 5);
        for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
            if (socket_list_t::get_client(i).state == socket_info_t::connected)
                socket_list_t::change_state(i, socket_info_t::playing);
        }
    }
    ~idle_server_t() {
        network_core_shutdown();
        for (int fd : peers) close(fd);
    }
    void drain() {
        char buf[4096];
        for (int fd : peers)
            while (recv(fd, buf, sizeof(buf), MSG_DONTWAIT) > 0) {}
    }
};

void BM_activity_pass_vs_poll(benchmark::State& state) {
    idle_server_t server((int)state.range(0));
    std::vector<pollfd> fds;
    for (uint32 i = 0; i < socket_list_t::get_count(); i++) {
        const socket_info_t& slot = socket_list_t::get_client(i);
        if (slot.is_active() && slot.socket >= 0) fds.push_back(pollfd{slot.socket, POLLIN, 0});
    }
    double layer = 0, base = 0;
    for (auto _ : state) {
        auto t = clock_type::now();
        benchmark::DoNotOptimize(network_check_activity(nullptr, 0));
        network_process_send_queues(0);
        layer += seconds_since(t);
        t = clock_type::now();
        benchmark::DoNotOptimize(poll(fds.data(), fds.size(), 0));
        base += seconds_since(t);
    }
    state.counters["ratio"] = layer / base;
    state.counters["ms"] = 1000.0 * layer / (double)state.iterations();
}
BENCHMARK(BM_activity_pass_vs_poll)->Arg(1)->Arg(16)->Arg(64);

void BM_send_all_step_vs_plain_sends(benchmark::State& state) {
    idle_server_t server(64);
    uint8 bytes[18] = {0x12, 0, 1, 0, 0x10, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0, 7, 0, 0, 0};
    std::vector<int> sockets;
    for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
        if (socket_list_t::get_client(i).state == socket_info_t::playing)
            sockets.push_back(socket_list_t::get_client(i).socket);
    }
    double layer = 0, base = 0;
    uint32 step = 0;
    for (auto _ : state) {
        auto t = clock_type::now();
        network_send_all(new nwc_step_t(step++, 7), true, 15);
        network_process_send_queues(0);
        layer += seconds_since(t);
        t = clock_type::now();
        for (int s : sockets)
            benchmark::DoNotOptimize(send(s, bytes, sizeof(bytes), MSG_DONTWAIT | MSG_NOSIGNAL));
        base += seconds_since(t);
        state.PauseTiming();
        server.drain();
        state.ResumeTiming();
    }
    state.counters["ratio"] = layer / base;
}
BENCHMARK(BM_send_all_step_vs_plain_sends)->Unit(benchmark::kMicrosecond);

} // namespace
