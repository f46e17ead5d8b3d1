// The round trip of a script's command in a network game, reported without a target. A server on
// the loopback, one playing client on a socket pair (its end only reads what the server sends),
// and company 3's script on the server, which calls a command and waits for it as the scripted
// company of a network game does: the command goes into the server's queue, is stamped for a
// coming frame, sent to the client and run, and its answer wakes the script at the host's next
// call. Starting real game processes is left to the tests; here the world runs under the game's
// own loop and frame clock. Two commands: a rename (a tool that works at its start) and a road of
// one tile (a tool that works at a position). Counters per command: "wall_ms" from the call to the
// answer, "frames" (sync steps) and "steps" (world steps) between them, "game_ms" of world time,
// "frame_ms", the frame clock's period, and "road_tiles" laid by the road commands.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/main_view.h"
#include "gui/jorwin.h"
#include "jorintr.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_frame_hook.h"
#include "network/network_socket_list.h"
#include "network/nwc_tool.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "../tests/network/tcp_pair_kit.h"
#include "script_bench_kit.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Company 3's commands: each call sends one and, woken by its answer, counts it.
const char* const round_trip_script = R"(
issued <- 0
answered <- 0
road <- null
foreach (w in way_desc_x.get_available_ways(wt_road, st_flat))
	if (road == null || w.get_topspeed() > road.get_topspeed()) road = w
function send_rename() {
	issued++
	player_x(3).set_name("Bus company " + issued)
	answered++
}
// One road tile further along the rows of the flat map at each call.
function lay_road() {
	issued++
	local x = 2 + issued % 56, y = 2 + (issued / 56) % 56
	command_x.build_way(player_x(3), coord3d(x, y, 0), coord3d(x + 1, y, 0), road, true)
	answered++
}
)";

// The server with its client and the script, and what each frame saw of the commands.
struct round_trip_t {
    karte_t world;
    main_view_t view{&world};
    script_bench::script_t script;
    int peer = -1;
    const char* command = "send_rename";
    SQInteger issued = 0, answered = 0, wanted = 0;
    clock_type::time_point issued_at;
    uint32 issued_frame = 0;
    sint32 issued_step = 0;
    uint32 issued_ticks = 0, frames_seen = 0;
    std::vector<double> wall_ms, frames, steps, game_ms;
    bool ok = false;

    round_trip_t() {
        world.set_view(&view);
        intr_set(&world, &view);
        win_set_world(&world);
        world.get_settings().set_use_timeline(0);
        world.init_tiles(64, 64);
        script_bench::flat_world(world, 64, 64);
        player_t* company = new player_t(3);
        company->get_finance()->set_account_balance((sint64)1 << 50);
        world.set_player(3, company);
        world.set_pause(false);
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        env_t::server_port = tcp_pair_kit::free_port();
        env_t::server_announce = 0;
        env_t::pause_server_no_clients = false;
        world.switch_server(true, false);
        if (!env_t::networkmode) return;
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
        peer = pair[1];
        socket_list_t::change_state(socket_list_t::add_client(pair[0]), socket_info_t::playing);
        ok = script.start(round_trip_script);
    }
    ~round_trip_t() {
        network_frame_hook = nullptr;
        script.stop();
        // back to a local game: sockets closed, the command queue emptied
        world.switch_server(false, false);
        karte_t::reset_client_count();
        nwc_tool_t::clear_tool_cache();
        if (peer >= 0) close(peer);
        intr_disable();
        win_set_world(nullptr);
    }

    // After each frame: the client reads what the server sent, the script gets its call, and a
    // new answer or a new command is noted.
    void frame() {
        // a script that stopped answering ends the run
        if (++frames_seen > 200 * (uint32)wanted) env_t::quit_jorvalund = true;
        char buf[65536];
        while (recv(peer, buf, sizeof(buf), MSG_DONTWAIT) > 0) {}
        // as a company's step: a call behind a waiting one is queued and resumes it
        script.host->call_function(script_vm_t::QUEUE, command);
        const auto now = clock_type::now();
        const SQInteger a = script.global("answered");
        if (a > answered) {
            answered = a;
            wall_ms.push_back(std::chrono::duration<double, std::milli>(now - issued_at).count());
            frames.push_back(world.get_sync_steps() - issued_frame);
            steps.push_back(world.get_steps() - issued_step);
            game_ms.push_back(world.get_ticks() - issued_ticks);
            if (answered >= wanted) env_t::quit_jorvalund = true;
        }
        const SQInteger i = script.global("issued");
        if (i > issued) {
            issued = i;
            issued_at = now;
            issued_frame = world.get_sync_steps();
            issued_step = world.get_steps();
            issued_ticks = world.get_ticks();
        }
    }
};

round_trip_t* running = nullptr;

void on_frame(karte_t*) {
    if (running) running->frame();
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / (double)v.size();
}

constexpr SQInteger commands = 20;

void round_trip(benchmark::State& state, const char* command) {
    if (!bench_screen::load_demo_pakset()) {
        state.SkipWithError("no demo pak set");
        return;
    }
    const vector_tpl<std::string> saved_listen = env_t::listen;
    const int saved_port = env_t::server_port;
    const uint32 saved_announce = env_t::server_announce;
    const bool saved_pause = env_t::pause_server_no_clients;
    const uint16 saved_server = env_t::server;
    {
        round_trip_t r;
        if (!r.ok) {
            state.SkipWithError("no server on the loopback or no script");
        } else {
            r.command = command;
            running = &r;
            network_frame_hook = on_frame;
            // One run of the game's loop (which starts its frame count afresh) for all commands.
            for (auto _ : state) {
                r.wanted = commands;
                const auto start = clock_type::now();
                r.world.interactive(0xFFFFFFFFu);
                env_t::quit_jorvalund = false;
                state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
            }
            running = nullptr;
            state.counters["wall_ms"] = mean(r.wall_ms);
            state.counters["wall_ms_max"] =
                r.wall_ms.empty() ? 0 : *std::max_element(r.wall_ms.begin(), r.wall_ms.end());
            state.counters["frames"] = mean(r.frames);
            state.counters["steps"] = mean(r.steps);
            state.counters["game_ms"] = mean(r.game_ms);
            state.counters["frame_ms"] = r.world.get_fix_ratio_frame_time();
            state.counters["commands"] = (double)r.wall_ms.size();
            // the road commands did their work
            int roads = 0;
            for (sint16 y = 0; y < 64; y++)
                for (sint16 x = 0; x < 64; x++) {
                    const grund_t* gr = r.world.lookup_kartenboden(koord(x, y));
                    roads += gr && gr->get_weg(road_wt);
                }
            state.counters["road_tiles"] = roads;
        }
    }
    env_t::listen = saved_listen;
    env_t::server_port = saved_port;
    env_t::server_announce = saved_announce;
    env_t::pause_server_no_clients = saved_pause;
    env_t::server = saved_server;
}

void BM_script_round_trip_rename(benchmark::State& state) {
    round_trip(state, "send_rename");
}
void BM_script_round_trip_road_tile(benchmark::State& state) {
    round_trip(state, "lay_road");
}

BENCHMARK(BM_script_round_trip_rename)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_script_round_trip_road_tile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
