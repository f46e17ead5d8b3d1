// The project's demo scenario in a network game on real processes: a server loads a world saved
// a month into the scenario, a client joins, each with its own user folder on the loopback and
// run by the scenario driver. Both refuse the remover; the client's goal text waits for the
// server's answer; a road click in the park errs only on the client that made it; the rule the
// script adds at the next month holds on both machines from the same step, and the server's win
// of company 0 reaches the client.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../fed_world_test.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "dataobj/settings.h"
#include "network/tcp_pair_kit.h"
#include "script/coordinate_transform.h"
#include "script/dynamic_string.h"

namespace fs = std::filesystem;

namespace {

using fed_process::command;

// A month of the saved world in ticks is 2^this, about as many milliseconds of play: long
// enough for the client to join and act before the next month.
const sint16 month_bits = 16;

// One line of the driver's report: "step kind rest".
struct line_t {
    unsigned step = 0;
    std::string kind, rest;
};

std::vector<line_t> report_of(const std::string& path) {
    std::vector<line_t> lines;
    std::istringstream in(game_process::read_file(path));
    for (std::string text; std::getline(in, text);) {
        line_t l;
        std::istringstream fields(text);
        if (!(fields >> l.step >> l.kind)) continue;
        std::getline(fields, l.rest);
        if (!l.rest.empty() && l.rest[0] == ' ') l.rest.erase(0, 1);
        lines.push_back(l);
    }
    return lines;
}

// The lines of one kind.
std::vector<line_t> lines_of(const std::string& path, const std::string& kind) {
    std::vector<line_t> out;
    for (const line_t& l : report_of(path))
        if (l.kind == kind) out.push_back(l);
    return out;
}

// The last state line, or an empty line.
line_t last_state(const std::string& path) {
    const auto states = lines_of(path, "state");
    return states.empty() ? line_t() : states.back();
}

// The value of "name=" in a state line ("news" runs to the end of the line).
std::string field(const line_t& l, const std::string& name) {
    const size_t at = l.rest.find(name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 1;
    if (name == "news") return l.rest.substr(from);
    return l.rest.substr(from, l.rest.find(' ', from) - from);
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

class scenario_network_e2e_test : public fed_world_test_t {
protected:
    scenario_network_e2e_test()
        : fed_world_test_t("scenario_net_e2e_", {"config", "text", "font", "themes", "pak", "script"}) {}
    std::string saved_program_dir = env_t::program_dir;
    fs::path saved_cwd = fs::current_path();
    // A land tile in the scenario's park and one outside it on the same row.
    koord park_tile = koord::invalid, outside_tile = koord::invalid;

    void SetUp() override {
        fed_world_test_t::SetUp();
        // the scenario's script log goes to the working folder
        fs::current_path(folder);
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
        dynamic_string::clear_cache();
        script_api::new_world();
    }
    void TearDown() override {
        world.set_scenario(nullptr);
        dynamic_string::clear_cache();
        script_api::new_world();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        fs::current_path(saved_cwd);
        fed_world_test_t::TearDown();
    }

    // A generated world with a town, a month into the demo scenario, saved as save/scen.sve of home.
    void save_world(const std::string& home) {
        settings_t s = world_settings(64, 1);
        s.set_bits_per_month(month_bits);
        // land down to the corner, where the park lies
        s.set_groundwater(-10);
        generate(s);
        for (sint16 y = 2; y <= 4 && outside_tile == koord::invalid; y++) {
            park_tile = outside_tile = koord::invalid;
            for (sint16 x = 2; x < 40; x++) {
                const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                if (!gr || !gr->ist_natur() || gr->is_water() || gr->get_grund_hang() != slope_t::flat)
                    continue;
                if (x <= 4 && park_tile == koord::invalid) park_tile = koord(x, y);
                if (x >= 8 && park_tile != koord::invalid) {
                    outside_tile = koord(x, y);
                    break;
                }
            }
        }
        std::string map;
        for (sint16 y = 0; y < 12; y++) {
            for (sint16 x = 0; x < 40; x++) {
                const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                map += gr->is_water() ? '~' : !gr->ist_natur() ? '#' : gr->get_grund_hang() ? '/' : '.';
            }
            map += "\n";
        }
        ASSERT_NE(outside_tile, koord::invalid) << "no land in and beside the park\n" << map;
        auto* scen = new scenario_t(&world);
        const std::string base = std::string(JOR_TEST_DATA_DIR) + "/scenario/";
        const char* err = scen->init(base.c_str(), "parkway", &world);
        if (err) delete scen;
        ASSERT_EQ(err, nullptr);
        world.step_month(1);
        world.get_scenario()->step();
        ASSERT_EQ(world.get_scenario()->get_completion(0), 50);
        ASSERT_EQ(world.get_scenario()->get_rules().size(), 3u);
        save_for_processes(home, "scen");
    }
};

TEST_F(scenario_network_e2e_test, rules_texts_and_results_of_the_servers_scenario_reach_the_client) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_scenario_fed"));
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/pak/scenario/parkway/scenario.nut"));
    save_world(folder + "server");
    if (HasFatalFailure()) return;
    // Each wait lasts while the games make progress, however slow a loaded machine makes them.
    auto wait = [&](const std::function<bool()>& done) { return processes->wait_while_progressing(done); };
    const char* exe = "tests/jorvalund_scenario_fed";
    const std::string feed = "$commands,$report";
    fed_process::process_t& server = processes->start(
        "server", exe, {"-server", std::to_string(port), "-load", "scen"}, "JOR_TEST_SCENARIO", feed);
    ASSERT_TRUE(wait([&] { return !lines_of(server.report, "state").empty(); }))
        << game_process::read_file(server.log);
    fed_process::process_t& client =
        processes->start("client", exe, {"-load", std::string("net:127.0.0.1:") + std::to_string(port)},
                         "JOR_TEST_SCENARIO", feed);
    ASSERT_TRUE(wait([&] { return !lines_of(client.report, "state").empty(); }))
        << game_process::read_file(client.log);
    const line_t joined = lines_of(client.report, "state").front();
    ASSERT_EQ(field(joined, "won"), "0") << "the client joined after the second month";
    EXPECT_EQ(field(joined, "rules"), "3") << "the client has the saved rules";
    EXPECT_EQ(field(joined, "remover"), "0");

    // The remover: neither menu selects it, and the server refuses both clicks.
    command(server, "remover");
    command(client, "remover");
    for (const fed_process::process_t* p : {&server, &client}) {
        ASSERT_TRUE(wait([&] { return !lines_of(p->report, "selected").empty(); })) << p->report;
        EXPECT_EQ(lines_of(p->report, "selected").front().rest, "remover=0") << p->report;
    }
    EXPECT_TRUE(wait([&] { return count_of(game_process::read_file(server.log), "tool not allowed") >= 2; }))
        << game_process::read_file(server.log);

    // The goal text: the client waits for the server's answer.
    command(client, "goal");
    const std::string goal = "Run your company for two months.";
    ASSERT_TRUE(wait([&] {
        const auto goals = lines_of(client.report, "goal");
        return !goals.empty() && goals.back().rest == goal;
    })) << game_process::read_file(client.report);
    const auto goals = lines_of(client.report, "goal");
    ASSERT_GE(goals.size(), 2u) << game_process::read_file(client.report);
    EXPECT_EQ(goals.front().rest, "Waiting for server response...");

    // A road in the park: a first click there is refused by the client's own rules; a road
    // from outside into the park goes to the server, which answers with the rule's text. Both
    // show on the client only.
    const std::string park = std::to_string(park_tile.x) + " " + std::to_string(park_tile.y);
    command(client, std::string("road ") + park);
    command(client,
            std::string("road ") + std::to_string(outside_tile.x) + " " + std::to_string(outside_tile.y));
    command(client, std::string("road ") + park);
    ASSERT_TRUE(wait([&] {
        return count_of(field(last_state(client.report), "news"), "Not in the park") >= 2;
    })) << game_process::read_file(client.report);
    EXPECT_EQ(count_of(game_process::read_file(server.log), "error=Not in the park"), 1u);
    const unsigned shown_at = last_state(client.report).step;
    ASSERT_TRUE(wait([&] { return last_state(server.report).step > shown_at + 50; }));
    EXPECT_EQ(field(last_state(server.report), "news").find("Not in the park"), std::string::npos);

    // The next month: the script's new rule holds on both from one step, and company 0 has won.
    for (const fed_process::process_t* p : {&server, &client}) {
        ASSERT_TRUE(wait([&] {
            const auto rules = lines_of(p->report, "rules");
            return !rules.empty() && rules.back().rest.rfind("4 ", 0) == 0;
        })) << game_process::read_file(p->report);
    }
    const unsigned rule_step = lines_of(server.report, "rules").back().step;
    EXPECT_EQ(rule_step, lines_of(client.report, "rules").back().step);
    EXPECT_NE(lines_of(client.report, "rules").back().rest.find(" 1/15/4112/1 "), std::string::npos)
        << "road tunnels are forbidden for all";
    for (const fed_process::process_t* p : {&server, &client}) {
        ASSERT_TRUE(wait([&] { return last_state(p->report).step > rule_step; }));
        EXPECT_EQ(field(last_state(p->report), "tunnel"), "0") << p->report;
    }
    // The server's news of the winner comes apart from the steps: it is awaited.
    ASSERT_TRUE(wait([&] {
        const line_t last = last_state(client.report);
        return field(last, "won") == "1" && field(last, "tab") == "result";
    })) << game_process::read_file(client.report);
    const line_t last = last_state(client.report);
    EXPECT_EQ(field(last, "lost"), "65534");
    EXPECT_EQ(field(last, "road"), "1") << "the refused remover left the road";
    for (const fed_process::process_t* p : {&server, &client}) {
        const std::string log = game_process::read_file(p->log);
        EXPECT_EQ(log.find("checklist mismatch"), std::string::npos) << p->log;
        EXPECT_EQ(log.find("Lost synchronisation"), std::string::npos) << p->log;
    }
}

} // namespace
