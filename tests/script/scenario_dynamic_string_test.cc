// The cache of script texts on a fake clock: ten seconds of freshness, forced refreshes, a
// network client's questions and placeholder, late answers reaching their listener, the keys
// it accepts and its savegame block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/dynamic_string.h"
#include "script/script.h"

namespace {

// Exercises the cache of script texts without real time or a real server. The fixture swaps the
// cache's clock and its question hook for the functions below, so time moves when a test adds to
// fake_now and questions to the server land in a vector. Texts come from a small script whose
// counter shows in each goal text, which tells a cached answer from a new run. The cache and both
// hooks are static, so TearDown empties the one and restores the others for the next test.
uint32 fake_now = 100000;
uint32 fake_clock() {
    return fake_now;
}
std::vector<std::string> questions;
// Copies the text into a string, so the record does not depend on how long the caller keeps its
// buffer.
void record_question(const char* function) {
    questions.push_back(function);
}

class dynamic_string_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    std::filesystem::path dir;
    std::unique_ptr<script_vm_t> vm;
    // The saved values are set when the fixture is constructed, which is before SetUp replaces the
    // hooks and the working folder.
    uint32 (*saved_clock)() = dynamic_string::clock;
    void (*saved_ask)(const char*) = dynamic_string::ask_server;
    std::filesystem::path saved_cwd = std::filesystem::current_path();

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(4, 4);
        world->init_new_player(0, player_t::HUMAN);
        // Process id and test name keep runs that happen at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("jor_dyn_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        dynamic_string::clock = &fake_clock;
        dynamic_string::ask_server = &record_question;
        questions.clear();
        fake_now = 100000;
        vm = std::make_unique<script_vm_t>(dir.string().c_str(), "script-scenario.log");
        // The number after # is the count of script runs so far: "goal 0 #2" is the second run,
        // and a repeated number means the cache answered.
        std::ofstream(dir / "s.nut")
            << "calls <- 0\n"
               "function get_goal_text(pl) { calls++; return \"goal \" + pl + \" #\" + calls }\n"
               "function get_debug_text(pl) { calls++; return \"debug\" }\n";
        ASSERT_EQ(vm->call_script((dir / "s.nut").string().c_str()), nullptr);
        // Comes after the script is loaded, so its functions exist by the time the cache is tied
        // to this VM.
        dynamic_string::init(vm.get());
    }
    void TearDown() override {
        vm.reset();
        dynamic_string::clear_cache();
        dynamic_string::clock = saved_clock;
        dynamic_string::ask_server = saved_ask;
        world.reset();
        // The process leaves the temporary folder before it is deleted.
        std::filesystem::current_path(saved_cwd);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(dynamic_string_test, a_fresh_answer_is_reused_for_ten_seconds) {
    dynamic_string goal("get_goal_text");
    player_t* p0 = world->get_player(0);
    goal.update(vm.get(), p0);
    EXPECT_STREQ(goal.c_str(), "goal 0 #1");
    EXPECT_TRUE(goal.changed);
    // Reset by hand, since the flag would otherwise still be true from the first answer and the
    // next check would prove nothing.
    goal.changed = false;
    fake_now += dynamic_string::CACHE_TIME;
    goal.update(vm.get(), p0);
    EXPECT_STREQ(goal.c_str(), "goal 0 #1") << "still fresh at ten seconds";
    EXPECT_FALSE(goal.changed);
    // The limit is inclusive: an age of exactly CACHE_TIME is still fresh, one tick more makes the
    // script run again.
    fake_now += 1;
    goal.update(vm.get(), p0);
    EXPECT_STREQ(goal.c_str(), "goal 0 #2");
    // No time has passed since #2, so only the force flag can bring about #3.
    goal.update(vm.get(), p0, true);
    EXPECT_STREQ(goal.c_str(), "goal 0 #3") << "a forced refresh asks again";
    goal.update(vm.get(), nullptr);
    EXPECT_STREQ(goal.c_str(), "goal 15 #4") << "no company: 15";

    // the debug text is not a cached call text: it is asked every time
    dynamic_string debug("get_debug_text");
    debug.update(vm.get(), p0);
    debug.update(vm.get(), p0);
    EXPECT_STREQ(debug.c_str(), "debug");
    EXPECT_EQ(dynamic_string::fetch_result("get_debug_text(0)", vm.get(), nullptr, false), nullptr);
}

TEST_F(dynamic_string_test, fetch_result_keys_and_forced_questions) {
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(3)", vm.get(), nullptr, false), "goal 3 #1");
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(3)", vm.get(), nullptr, false), "goal 3 #1");
    // The first forced question runs the script although the cached #1 is fresh; the limit counts
    // from the last forced run, not from the last answer.
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(3)", vm.get(), nullptr, true), "goal 3 #2");
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(3)", vm.get(), nullptr, true), "goal 3 #2")
        << "a forced question runs the script once per ten seconds";
    // At exactly CACHE_TIME a forced question may run again, while an unforced one would still get
    // the cached text.
    fake_now += dynamic_string::CACHE_TIME;
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(3)", vm.get(), nullptr, true), "goal 3 #3");
    // A key is an allowed function name with one company number from 0 to 15 in plain form. The
    // list breaks this in turn: out of range, negative, trailing text, no number, unknown name, no
    // brackets, empty, leading zeros.
    for (const char* bad : {"get_goal_text(16)", "get_goal_text(-1)", "get_goal_text(1)x", "get_goal_text()",
                            "save(0)", "get_goal_text", "", "get_goal_text(0001)"}) {
        EXPECT_EQ(dynamic_string::fetch_result(bad, vm.get(), nullptr, true), nullptr) << bad;
        // Answers that arrive from outside pass the same key check, so they cannot fill the cache
        // with other entries.
        EXPECT_FALSE(dynamic_string::record_result(bad, "x")) << bad;
    }
    EXPECT_EQ(dynamic_string::cache_size(), 1u) << "only allowed call texts are kept";
    // completion is answered from the scenario, not the script
    EXPECT_STREQ(dynamic_string::fetch_result("is_scenario_completed(0)", vm.get(), nullptr, false), "0");
}

TEST_F(dynamic_string_test, a_client_waits_for_the_server_and_takes_late_answers) {
    const bool mode = env_t::networkmode;
    const uint16 server = env_t::server;
    // Network mode with no server port makes this process a client. There is no VM to ask, hence
    // the null pointers below.
    env_t::networkmode = true;
    env_t::server = 0;
    {
        // The inner block ends this listener's life before the last record_result, which must then
        // not write to it.
        dynamic_string goal("get_goal_text");
        goal.update(nullptr, world->get_player(0));
        EXPECT_STREQ(goal.c_str(), "Waiting for server response...");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "get_goal_text(0)");
        // within ten seconds the placeholder answers nothing without asking again
        EXPECT_EQ(dynamic_string::fetch_result("get_goal_text(0)", nullptr, nullptr, false), nullptr);
        EXPECT_EQ(questions.size(), 1u);

        // Cleared so that the check below sees the change made by the late answer and not the one
        // made by the placeholder.
        goal.changed = false;
        EXPECT_TRUE(dynamic_string::record_result("get_goal_text(0)", "from the server"));
        EXPECT_STREQ(goal.c_str(), "from the server") << "the listener gets the late answer";
        EXPECT_TRUE(goal.changed);
        // Past its time the old text is still returned, so the player keeps seeing something while
        // the second question is under way.
        fake_now += dynamic_string::CACHE_TIME + 1;
        EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(0)", nullptr, nullptr, false),
                     "from the server");
        EXPECT_EQ(questions.size(), 2u) << "a stale answer is asked for again";
    }
    // the destroyed listener is forgotten
    EXPECT_TRUE(dynamic_string::record_result("get_goal_text(0)", "later"));
    env_t::networkmode = mode;
    env_t::server = server;
}

TEST_F(dynamic_string_test, the_cache_block) {
    dynamic_string::record_result("get_goal_text(1)", "one");
    // An entry without a text is kept and saved too: it is the second of the two counted after
    // loading.
    dynamic_string::record_result("get_info_text(2)", nullptr);
    loadsave_t out;
    ASSERT_TRUE(out.wr_open_memory(loadsave_t::binary, "pak/", "0.120.8.22"));
    dynamic_string::rdwr_cache(&out);
    out.close();
    const std::string bytes = out.take_memory();

    dynamic_string::clear_cache();
    // This entry must be gone after loading. The block replaces the cache and is not merged into
    // it, otherwise the size would be 3.
    dynamic_string::record_result("get_goal_text(9)", "replaced");
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(bytes));
    dynamic_string::rdwr_cache(&in);
    EXPECT_FALSE(in.is_error());
    EXPECT_EQ(dynamic_string::cache_size(), 2u);
    // loaded answers show at once, but are stale from the next moment on
    fake_now += 1;
    // Recording and loading never ran the script, so #1 in place of "one" shows its first run.
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(1)", vm.get(), nullptr, false), "goal 1 #1");

    // a count beyond the bytes is refused and keeps the cache
    loadsave_t bad_out;
    ASSERT_TRUE(bad_out.wr_open_memory(loadsave_t::binary, "pak/", "0.120.8.22"));
    // The block announces 50000 entries and then ends, so the reader has to notice the shortfall
    // before it gives up what it holds.
    uint32 count = 50000;
    bad_out.rdwr_long(count);
    bad_out.close();
    loadsave_t bad;
    ASSERT_TRUE(bad.rd_open_memory(bad_out.take_memory()));
    const size_t before = dynamic_string::cache_size();
    dynamic_string::rdwr_cache(&bad);
    EXPECT_TRUE(bad.is_error());
    EXPECT_EQ(dynamic_string::cache_size(), before);
}

} // namespace
