// Joining a game against its baselines, measured in the same run and reported as the counter
// "ratio":
// - 10,000 commands queued for one step vs the same inserts into a std::multimap keyed by step
//   (target at most 2);
// - a file of 8 MB sent and received over a loopback connection vs writing and reading the
//   same bytes as a plain file (raw_transfer.h; target: the transfer reaches at least 0.5 of
//   the plain speed, a ratio of at most 2).
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "jorworld.h"
#include "network/network_file_transfer.h"
#include "network/network_socket_list.h"
#include "network/nwc_step.h"
#include "raw_transfer.h"

namespace {

using clock_type = raw_transfer::clock_type;

void BM_command_queue_vs_multimap(benchmark::State& state) {
    const int count = 10000;
    double layer = 0, base = 0;
    for (auto _ : state) {
        std::vector<network_world_command_t*> made;
        made.reserve(count);
        for (int i = 0; i < count; i++) made.push_back(new nwc_step_t(100, 1));
        auto t = clock_type::now();
        for (network_world_command_t* c : made) karte_t::command_queue_append(c);
        layer += raw_transfer::seconds_since(t);
        karte_t::clear_command_queue();

        std::multimap<uint32, network_world_command_t*> map;
        std::vector<network_world_command_t*> others;
        others.reserve(count);
        for (int i = 0; i < count; i++) others.push_back(new nwc_step_t(100, 1));
        t = clock_type::now();
        for (network_world_command_t* c : others) map.emplace(c->get_sync_step(), c);
        base += raw_transfer::seconds_since(t);
        for (auto& entry : map) delete entry.second;
    }
    state.counters["ratio"] = layer / base;
}
BENCHMARK(BM_command_queue_vs_multimap)->Unit(benchmark::kMillisecond);

void BM_file_transfer_vs_plain_file(benchmark::State& state) {
    const std::string folder = "/tmp/jor_join_bench_" + std::to_string(getpid());
    const std::string sent = folder + "-sent.sve", got = folder + "-got.sve", plain = folder + "-plain.sve";
    const std::string bytes(8u << 20, 'j');
    raw_transfer::save(bytes, sent, 0);
    double layer = 0, base = 0;
    for (auto _ : state) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
            state.SkipWithError("no socket pair");
            break;
        }
        socket_list_t::reset();
        const uint32 id = socket_list_t::add_client(fds[0]);
        auto t = clock_type::now();
        const char* receive_error = nullptr;
        std::thread receiver([&] {
            // The announcement first: the 6-byte header, the client id and the length.
            char head[14];
            size_t at = 0;
            while (at < sizeof(head)) {
                const ssize_t n = recv(fds[1], head + at, sizeof(head) - at, 0);
                if (n <= 0) return;
                at += (size_t)n;
            }
            receive_error = network_receive_file(fds[1], got.c_str(), (sint64)bytes.size(), 10000);
        });
        const char* send_error = network_send_file(id, sent.c_str());
        receiver.join();
        layer += raw_transfer::seconds_since(t);
        if (send_error || receive_error) {
            state.SkipWithError(send_error ? send_error : receive_error);
            break;
        }
        socket_list_t::reset();
        close(fds[1]);
        base += raw_transfer::save(bytes, plain, 0) + raw_transfer::load(plain, 0);
    }
    state.counters["ratio"] = layer / base;
    remove(sent.c_str());
    remove(got.c_str());
    remove(plain.c_str());
}
BENCHMARK(BM_file_transfer_vs_plain_file)->Unit(benchmark::kMillisecond);

} // namespace
