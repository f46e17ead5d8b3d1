// Scripts in a network game: a tool call waits for its command, and the command wakes the
// script on the machine that sent it, with the tool's result, or at once with "Command refused"
// when the server turns its own request down.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../gui/gui_test_kit.h"
#include "../two_click_probe.h"
#include "../world_fixture.h"
#include "script_host_kit.h"
#include "boden/boden.h"
#include "network/network_socket_list.h"
#include "network/nwc_tool.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/script.h"
#include "script/api_command.h"
#include "script/suspended_scripts.h"
#include "utils/jorrandom.h"

namespace {

// The kept runner and the tool a command is built from share this id, so that the command is
// carried out by the runner.
constexpr uint16 PROBE = tool_t::GENERAL_TOOL | 99;

// The key of the script that wait_for_command suspended last. It is a global because Squirrel
// calls that function without any link to the fixture; a test copies it into a command to address
// the waiting script.
uint32 waiting_key = 0;

// Stands for a tool call that went out: the script waits under a key for its command.
SQInteger wait_for_command(HSQUIRRELVM vm) {
    // The VM is registered under its key before it suspends, so a command that carries the key can
    // find it. The value of sq_suspendvm has to be returned from the native function, as that is
    // what makes the VM stop here.
    waiting_key = suspended_scripts_t::get_unique_key(&waiting_key);
    suspended_scripts_t::register_suspended_script(waiting_key, vm);
    return sq_suspendvm(vm);
}

// Stands for a method whose whole job is a tool's init (a rename).
SQInteger rename_push(HSQUIRRELVM vm) {
    player_t* company = karte_t::world->get_player(3);
    return script_api::param<script_api::call_tool_init>::push(
        vm, script_api::command_rename(company, 'c', (uint32)77, "Nobody"));
}

// Script functions append their outcome to the script's results array, and the tests read its end
// with last. A command only wakes a waiting script; the script runs on at the host's next queued
// call. That is why the tests follow each command with queue_idle before they look at last.
class script_network_command_test : public world_test_t {
protected:
    std::string font;
    std::filesystem::path dir;
    std::unique_ptr<script_vm_t> host;
    player_t* company = nullptr;
    // The saved members take the global settings when the fixture is constructed, before SetUp
    // changes any, and TearDown writes them back.
    uint8 saved_rotation = script_api::coordinate_transform_t::rotation;
    vector_tpl<std::string> saved_listen = env_t::listen;
    int saved_port = env_t::server_port;
    uint32 saved_announce = env_t::server_announce;
    // Set by serve alone, so that TearDown shuts the network down only after a test that opened a
    // real server.
    bool serving = false;

    void SetUp() override {
        world_test_t::SetUp();
        make_map(16, 16);
        for (sint16 y = 0; y < 16; y++)
            for (sint16 x = 0; x < 16; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        // The commands built by hand further down carry the same 4711.
        world.set_map_counter(4711);
        company = new player_t(3);
        world.set_player(3, company);
        // Enough money that the cost of a tool cannot be what stops a call.
        company->get_finance()->set_account_balance(100000000);

        font = gui_kit::start_screen(640, 480, "script_net");
        dir = std::filesystem::temp_directory_path() /
              ("jor_script_net_" + std::to_string(::getpid()) + "_" + test_folder_name());
        std::filesystem::create_directories(dir);
        host =
            std::make_unique<script_vm_t>(dir.string().c_str(), (dir / "script-ai-3.log").string().c_str());
        // Without rotation the script's coordinates equal the map's: raise(2, 2) changes the
        // height that the tests read at koord(2, 2).
        script_api::coordinate_transform_t::rotation = 0;
        export_global_constants(vm());
        ASSERT_EQ(host->call_script(JOR_TEST_DATA_DIR "/script/script_base.nut"), nullptr);
        register_export_function(vm(), false);
        // register_function adds to the table on top of the stack, here the root table. The count
        // 1 and the mask "." admit a call with nothing but its this object, of whatever type.
        sq_pushroottable(vm());
        script_api::register_function(vm(), &wait_for_command, "wait_for_command", 1, ".");
        script_api::register_function(vm(), &rename_push, "rename_push", 1, ".");
        sq_poptop(vm());
        host->set_my_player(3);
        // keep turns null into the text "null", so a call that ended with null differs from
        // "none", where nothing has ended yet. rename catches what the call raises and keeps it
        // with "raised: " in front. rename_in_sort makes the same call from inside a comparator.
        run("results <- []\n"
            "function keep(r) { results.append(r == null ? \"null\" : r.tostring()) }\n"
            "function raise(x, y) { keep(command_x(tool_raise_land).work(player_x(3), coord3d(x, y, 0))); "
            "return 0 }\n"
            "function wait() { keep(wait_for_command()) }\n"
            "function rename() { try { keep(rename_push()) } catch (e) { keep(\"raised: \" + e) } "
            "return 0 }\n"
            "function rename_in_sort() { [2, 1].sort(function(a, b) { rename(); return a <=> b }); "
            "return 0 }\n"
            "function industry(v) { keep(settings.set_industry_increase_every(v)); return 0 }\n"
            "function idle() {}\n"
            "function last() { return results.len() ? results.top() : \"none\" }\n");
    }
    void TearDown() override {
        // The host goes before its folder is removed, because its log file lives there.
        host.reset();
        destroy_all_win(true);
        gui_kit::stop_screen(font);
        std::filesystem::remove_all(dir);
        script_api::coordinate_transform_t::rotation = saved_rotation;
        if (serving) {
            network_core_shutdown();
            karte_t::reset_client_count();
        }
        // Drops the tools kept for companies between commands, such as the runner that a test
        // hands over with keep_tool.
        nwc_tool_t::clear_tool_cache();
        env_t::listen = saved_listen;
        env_t::server_port = saved_port;
        env_t::server_announce = saved_announce;
        world_test_t::TearDown();
    }

    HSQUIRRELVM vm() const { return host->get_vm(); }
    // The host loads scripts from files, so the text is written to one first. A failing ASSERT
    // leaves only this function; the calling test goes on.
    void run(const char* text) {
        const std::string file = (dir / "run.nut").string();
        FILE* f = fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
        ASSERT_EQ(host->call_script(file.c_str()), nullptr) << host->get_error();
    }
    // The result the script kept last ("none" before any).
    std::string last() {
        plainstring r;
        // The call is forced, so it answers while another call is still suspended. It does not
        // resume a woken one either, which lets a test see the state between waking and resuming.
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "last", r), nullptr);
        return r.c_str() ? r.c_str() : "";
    }
    // A queued call of the script's raise at (x, y).
    const char* raise(sint16 x, sint16 y) {
        sint32 ignored = 0;
        return host->call_function(script_vm_t::QUEUE, "raise", ignored, x, y);
    }
    // A queued call of the script's idle, which resumes a woken script first.
    const char* queue_idle() { return host->call_function(script_vm_t::QUEUE, "idle"); }
    // Moves the game to sync_step and then handles the network commands, so that a command due by
    // that step is carried out.
    void pass_at(uint32 sync_step) {
        world.network_game_set_pause(false, sync_step);
        sint32 ms = 0;
        world.process_network_commands(&ms);
    }
    // A real server listening on the loopback, its own slot first.
    void serve() {
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        // Binding to port 0 lets the system choose a free port, and getsockname tells which one.
        // The socket is closed again so that the server itself can listen on that port.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&addr, sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd, (sockaddr*)&addr, &len);
        close(fd);
        env_t::server_port = ntohs(addr.sin_port);
        env_t::server_announce = 0;
        world.switch_server(true, false);
        serving = true;
        // Commands left over from starting the server are thrown away, so that a later look at the
        // received commands finds only what the test caused.
        world.network_game_set_pause(false, 20);
        while (network_command_t* c = network_get_received_command()) delete c;
    }
};

TEST_F(script_network_command_test, a_tool_call_waits_for_its_command_and_gets_its_result) {
    become_server();
    pass_at(20);
    world.set_checklist_at(20, world.generate_checklist());
    const sint8 before = world.lookup_hgt(koord(2, 2));
    EXPECT_STREQ(raise(2, 2), "suspended");
    EXPECT_EQ(world.lookup_hgt(koord(2, 2)), before) << "only sent so far";
    EXPECT_STREQ(queue_idle(), "suspended") << "still waiting";
    EXPECT_EQ(last(), "none");

    sint32 ms = 0;
    world.process_network_commands(&ms); // the server takes its own request and stamps it
    // The request was stamped during step 20, and moving on to step 21 carries it out.
    pass_at(21);
    EXPECT_GT(world.lookup_hgt(koord(2, 2)), before) << "the command ran";
    EXPECT_EQ(last(), "none") << "woken, resumed by the host's next call";
    EXPECT_STREQ(queue_idle(), "suspended") << "queued behind the woken call, which it resumes";
    EXPECT_EQ(last(), "null") << "the work's result";
    // The resumed script has run to its end, so nothing is left suspended on its thread.
    EXPECT_EQ(sq_getvmstate(host->get_thread()), SQ_VMSTATE_IDLE);
}

TEST_F(script_network_command_test,
       an_init_call_resumes_with_its_init_or_null_where_the_method_answers_null) {
    become_server();
    pass_at(20);
    world.set_checklist_at(20, world.generate_checklist());
    const uint32 saved = world.get_settings().get_industry_increase_every();
    const struct {
        const char* call;
        const char* result;
    } table[] = {
        // a rename's init does its job and answers false, as the tool's init does
        {"rename", "false"},
        // the industry step promises null, as in a local game (a world setting: the public
        // service's script)
        {"industry", "null"},
    };
    if (!world.get_player(1)) world.set_player(1, new player_t(1));
    uint32 step = 21;
    for (const auto& c : table) {
        // The first letter tells the rows apart: industry runs as player 1 and takes the argument
        // 1234, rename runs as company 3 without one.
        host->set_my_player(c.call[0] == 'i' ? 1 : 3);
        sint32 ignored = 0;
        const char* state = c.call[0] == 'i' ? host->call_function(script_vm_t::QUEUE, c.call, ignored, 1234)
                                             : host->call_function(script_vm_t::QUEUE, c.call, ignored);
        EXPECT_STREQ(state, "suspended") << c.call;
        sint32 ms = 0;
        world.process_network_commands(&ms);
        // Each row needs a later step: rename is sent at 20 and runs at 21, industry is sent at 21
        // and runs at 22.
        pass_at(step++);
        EXPECT_STREQ(queue_idle(), "suspended") << c.call;
        EXPECT_EQ(last(), c.result) << c.call;
    }
    EXPECT_EQ(world.get_settings().get_industry_increase_every(), 1234u) << "the command ran";
    world.get_settings().set_industry_increase_every(saved);
}

TEST_F(script_network_command_test, the_server_refusing_its_own_request_wakes_the_script_at_once) {
    serve();
    socket_info_t& own = socket_list_t::get_client(0);
    // Locking company 3 for the server's own slot is what makes the server turn down its own
    // request.
    own.lock_player(3);
    const sint8 before = world.lookup_hgt(koord(2, 2));
    EXPECT_STREQ(raise(2, 2), "suspended");
    sint32 ms = 0;
    world.process_network_commands(&ms);
    EXPECT_EQ(network_get_received_command(), nullptr) << "nothing distributed";
    EXPECT_STREQ(queue_idle(), "suspended") << "queued behind the woken call, which it resumes";
    EXPECT_EQ(last(), "Command refused");
    EXPECT_EQ(world.lookup_hgt(koord(2, 2)), before);

    // Unlocked, the next call goes through and waits as usual.
    own.unlock_player(3);
    EXPECT_STREQ(raise(3, 3), "suspended");
    // No later step follows, so the new call is still waiting and last shows the text kept before.
    world.process_network_commands(&ms);
    EXPECT_STREQ(queue_idle(), "suspended");
    EXPECT_EQ(last(), "Command refused") << "the earlier result";
}

TEST_F(script_network_command_test, only_the_sending_machine_wakes_its_script_with_the_command_result) {
    auto* runner = new probe_tool_t(PROBE);
    nwc_tool_t::keep_tool(3, runner);
    probe_tool_t proto(PROBE);
    // An init answering 2 gives the script true, a work answering 1 gives null, and a work
    // answering 0 with an error gives its text. Neighbouring rows differ in result, so the check
    // that another machine's command changed nothing cannot be met by the row before.
    const struct {
        bool init;
        uint8 answer;
        const char* answer_error;
        const char* result;
    } table[] = {
        {true, 2, nullptr, "true"},
        {false, 1, nullptr, "null"},
        {false, 0, "Tile not empty.", "Tile not empty."},
    };
    for (const auto& c : table) {
        ASSERT_STREQ(host->call_function(script_vm_t::QUEUE, "wait"), "suspended");
        runner->answer = c.answer;
        runner->answer_error = c.answer_error;
        // Read after the wait call, since each wait draws a new key.
        proto.callback_id = waiting_key;
        nwc_tool_t cmd(company, &proto, koord3d(4, 4, 0), 0, 4711, c.init);
        cmd.tool_client_id = network_get_client_id() + 1;
        cmd.do_command(&world);
        EXPECT_STREQ(queue_idle(), "suspended");
        EXPECT_NE(last(), c.result) << "another machine's command wakes nothing here";
        cmd.tool_client_id = network_get_client_id();
        cmd.do_command(&world);
        EXPECT_STREQ(queue_idle(), "suspended") << c.result;
        EXPECT_EQ(last(), c.result);
        // A second delivery of the same key finds nobody waiting.
        cmd.do_command(&world);
        // nullptr means that idle ran at once, with no suspended call before it.
        EXPECT_EQ(queue_idle(), nullptr);
    }
}

TEST_F(script_network_command_test, an_init_the_world_never_sends_answers_false_at_once) {
    become_server();
    int taps = 0;
    const auto saved_tap = karte_t::set_tool_tap;
    // The hook refers to the local taps, so it has to be put back before the test returns. The
    // checks up to there are EXPECTs, which do not leave the test early.
    karte_t::set_tool_tap = [&taps](tool_t*, player_t*) {
        taps++;
        return false; // the world goes on with its own checks
    };
    const struct {
        const char* why;
        bool loading;
        bool locked;
    } table[] = {
        {"loading", true, false},
        {"locked company", false, true},
    };
    for (const auto& c : table) {
        taps = 0;
        // Each row sets one of the two obstacles, and both are cleared after the call so that the
        // next row starts without them.
        if (c.loading) set_random_mode(LOAD_RANDOM);
        company->set_locked(c.locked);
        sint32 ignored = 0;
        EXPECT_EQ(host->call_function(script_vm_t::QUEUE, "rename", ignored), nullptr)
            << c.why << ": done at once, nothing waits";
        clear_random_mode(LOAD_RANDOM);
        company->set_locked(false);
        // One tap shows that the call did reach the world and was turned down only after the hook.
        // The script gets false instead of waiting for a command that is never sent.
        EXPECT_EQ(taps, 1) << c.why;
        EXPECT_EQ(last(), "false") << c.why;
    }
    karte_t::set_tool_tap = saved_tap;
}

TEST_F(script_network_command_test, a_vm_that_cannot_suspend_is_refused_before_sending) {
    become_server();
    int taps = 0;
    const auto saved_tap = karte_t::set_tool_tap;
    karte_t::set_tool_tap = [&taps](tool_t*, player_t*) {
        taps++;
        // Unlike false in the test above, true ends the world's handling at the hook, so taps
        // counts the calls that would go out.
        return true;
    };
    sint32 ignored = 0;
    // a comparator runs below the native sort: no suspension can cross it
    EXPECT_EQ(host->call_function(script_vm_t::QUEUE, "rename_in_sort", ignored), nullptr);
    // The refusal has to come before sending: otherwise the command would run while no script
    // could wait for its result.
    EXPECT_EQ(taps, 0) << "nothing went to the server";
    EXPECT_EQ(last(), "raised: cannot suspend through native calls/metamethods");
    // called directly it goes out and waits
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "rename", ignored), "suspended");
    EXPECT_EQ(taps, 1);
    karte_t::set_tool_tap = saved_tap;
}

} // namespace
