// Joining a game against its baselines, measured in the same run and reported as the counter
// "ratio":
// - the stall of a join on 256 x 256 and 1024 x 1024 worlds (the server's synchronisation: save,
//   send to the newcomer, reload) vs saving and loading the same world (target at most 1.5);
// - 10,000 commands queued for one step vs the same inserts into a std::multimap keyed by step
//   (target at most 2);
// - a file of 8 MB sent and received over a loopback connection vs writing and reading the
//   same bytes as a plain file (raw_transfer.h; target: the transfer reaches at least 0.5 of
//   the plain speed, a ratio of at most 2).
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <map>
#include <string>
#include <thread>

#include "../tests/generated_world.h"
#include "bench_screen.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_sync.h"
#include "network/network_file_transfer.h"
#include "network/network_socket_list.h"
#include "network/nwc_step.h"
#include "raw_transfer.h"

namespace {

using clock_type = raw_transfer::clock_type;

std::string shm_folder() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/jor_join_bench_" + std::to_string(getpid()) + "/";
}

void BM_join_stall_vs_save_and_load(benchmark::State& state) {
    // The renderer and the pak set once for the program.
    static const bool ready = (bench_screen::start_renderer(), bench_screen::load_demo_pakset());
    if (!ready) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const sint16 size = (sint16)state.range(0);
    // One world for the whole program, made anew for each size (worlds do not live side by side).
    static karte_t* shared = new karte_t();
    karte_t& world = *shared;
    generated_world::make(world, size, size);
    const std::string folder = shm_folder();
    mkdir(folder.c_str(), 0700);
    const char* saved_dir = env_t::user_dir;
    env_t::user_dir = folder.c_str();
    const std::string saved_pak = env_t::objfilename;
    env_t::objfilename = "pak/";
    network_server_port = 13353;
    env_t::networkmode = true;
    double layer = 0, base = 0;
    for (auto _ : state) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
            state.SkipWithError("no socket pair");
            break;
        }
        socket_list_t::reset();
        const uint32 id = socket_list_t::add_client(fds[0]);
        std::thread newcomer([&] {
            char head[14];
            size_t at = 0;
            while (at < sizeof(head)) {
                const ssize_t n = recv(fds[1], head + at, sizeof(head) - at, 0);
                if (n <= 0) return;
                at += (size_t)n;
            }
            uint32 len = 0;
            memcpy(&len, head + 10, 4);
            network_receive_file(fds[1], (folder + "newcomer.sve").c_str(), (sint64)len, 10000);
        });
        nwc_sync_t sync(world.get_sync_steps() + 1, world.get_map_counter(), id, 4711);
        auto t = clock_type::now();
        sync.do_command(&world);
        layer += raw_transfer::seconds_since(t);
        newcomer.join();
        while (network_command_t* c = network_get_received_command()) delete c;
        socket_list_t::reset();
        close(fds[1]);

        const std::string plain = folder + "plain.sve";
        t = clock_type::now();
        world.save(plain.c_str(), loadsave_t::save_mode, nwc_sync_t::SYNC_VERSION, true);
        world.load(plain.c_str());
        base += raw_transfer::seconds_since(t);
    }
    state.counters["ratio"] = layer / base;
    network_core_shutdown();
    network_server_port = 0;
    env_t::objfilename = saved_pak;
    env_t::user_dir = saved_dir;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_join_stall_vs_save_and_load)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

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
