// The scripted company: loading its script, the calls at its life's moments, and its record
// with the script's state, restored into a fresh host after loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../test_objects.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "player/ai_scripted.h"
#include "script/coordinate_transform.h"
#include "script/script.h"
#include "utils/log_capture.h"

namespace {

// Counts its calls in persistent, which save() keeps.
const char* const counting_ai = "function start(nr) { persistent.started <- nr }\n"
                                "function step() { if (!(\"steps\" in persistent)) persistent.steps <- 0; "
                                "persistent.steps++ }\n"
                                "function new_year() { persistent.years <- 1 }\n"
                                "function resume_game(nr) { persistent.resumed <- nr }\n";

// Gives every test a small world, a temporary folder that serves both as AI folder and as current
// directory, and a program folder pointing at the test data. A test writes an ai.nut with
// write_ai, creates a company in the world, calls init on it, drives it by hand and then looks
// into the script's persistent table through state(). The program folder and the current directory
// are process-wide, so TearDown puts both back for the tests that follow.
class ai_scripted_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    std::filesystem::path base; // folder of the AI folders, ending in '/'
    // Both saved values are copied when the fixture is constructed, before SetUp overwrites the
    // originals.
    std::string saved_program_dir = env_t::program_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(8, 8);
        // The process number and the test name keep test processes that run at the same time out
        // of each other's folders.
        base = std::filesystem::temp_directory_path() /
               ("jor_ai_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(base);
        // the script logs are written to the current folder
        std::filesystem::current_path(base);
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
    }
    void TearDown() override {
        // Windows go before the world, so none is left that could refer to a destroyed world.
        destroy_all_win(true);
        world.reset();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        // The process has to leave the temporary folder before the next line deletes it, as SetUp
        // made it the current directory.
        std::filesystem::current_path(saved_cwd);
        std::filesystem::remove_all(base);
    }
    // Replaces an ai.nut already there, which the reload test relies on. The stream is a
    // temporary, so the file is closed and complete when the call returns.
    void write_ai(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(base / name);
        std::ofstream(base / name / "ai.nut", std::ios::binary) << text;
    }
    // The world owns the company. The result is null when the slot holds another kind of player.
    ai_scripted_t* company(uint8 nr) {
        world->init_new_player(nr, player_t::AI_SCRIPTED);
        return dynamic_cast<ai_scripted_t*>(world->get_player(nr));
    }
    // persistent.key of the company's script, or -1.
    SQInteger state(ai_scripted_t* ai, const char* key) {
        // For the key "steps" the text becomes: ::probe <- ("steps" in persistent) ?
        // persistent.steps : -1. The result goes through a root table slot because eval_string
        // hands back only an error.
        std::string text = "::probe <- (\"";
        text += key;
        text += "\" in persistent) ? persistent.";
        text += key;
        text += " : -1";
        EXPECT_EQ(ai->get_script()->eval_string(text.c_str()), nullptr);
        // Stays -2 when the probe is absent or no number, which tells a failed read from the -1 of
        // a missing key.
        SQInteger r = -2;
        HSQUIRRELVM v = ai->get_script()->get_vm();
        sq_pushroottable(v);
        sq_pushstring(v, "probe", -1);
        // sq_get replaces the pushed name with the value on success and just removes it on
        // failure. The value is therefore popped only in the branch and the root table in both
        // cases, leaving the stack as it was.
        if (SQ_SUCCEEDED(sq_get(v, -2))) {
            sq_getinteger(v, -1, &r);
            sq_poptop(v);
        }
        sq_poptop(v);
        return r;
    }
    std::string base_path() const { return base.string() + "/"; }
};

TEST_F(ai_scripted_test, init_loads_once_and_calls_start) {
    write_ai("counter", counting_ai);
    ai_scripted_t* ai = company(3);
    ASSERT_NE(ai, nullptr);
    EXPECT_STREQ(ai->get_name(), "The unknown AI player");
    EXPECT_EQ(ai->init(base_path().c_str(), "counter"), nullptr);
    EXPECT_STREQ(ai->get_name(), "player 2");
    EXPECT_EQ(state(ai, "started"), 3);
    EXPECT_TRUE(std::filesystem::exists(base / "script-ai-3.log"));
    // A second init must be refused without touching the running script, so the machine's address
    // has to stay the same.
    script_vm_t* vm = ai->get_script();
    EXPECT_STREQ(ai->init(base_path().c_str(), "counter"), "AI already initialized");
    EXPECT_EQ(ai->get_script(), vm);

    ai->set_active(true);
    for (int i = 0; i < 3; i++) ai->step();
    ai->new_year();
    EXPECT_EQ(state(ai, "steps"), 3);
    EXPECT_EQ(state(ai, "years"), 1);
    ai->set_active(false);
    ai->step();
    EXPECT_EQ(state(ai, "steps"), 3) << "an inactive company is not driven";
}

TEST_F(ai_scripted_test, scripts_that_cannot_run_leave_the_company_without_one) {
    write_ai("looping", "while (true) {}\n");
    write_ai("broken", "function (\n");
    write_ai("sleepy", "sleep()\n");
    const char* names[] = {"missing", "looping", "broken", "sleepy"};
    // Each script gets a company of its own, numbers 2 to 5, so that one failure cannot influence
    // the next.
    uint8 nr = 2;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ai_scripted_t* ai = company(nr++);
        EXPECT_STREQ(ai->init(base_path().c_str(), name), "Loading ai script failed");
        EXPECT_FALSE(ai->has_script());
        // No expectation follows: the step just has to return on a company without a script.
        ai->step();
    }
}

TEST_F(ai_scripted_test, the_record_carries_the_state_into_a_fresh_script) {
    write_ai("counter", counting_ai);
    env_t::user_dir = nullptr;
    ai_scripted_t* ai = company(3);
    ASSERT_EQ(ai->init(base_path().c_str(), "counter"), nullptr);
    ai->set_active(true);
    ai->step();
    ai->step();
    // a copy of the folder under the program's "ai" folder is found after the user's
    std::filesystem::create_directories(base / "prog" / "ai");
    std::filesystem::copy(base / "counter", base / "prog" / "ai" / "counter");
    // The program folder is about to move to prog, so the script folder of the test data has to
    // move along with it.
    std::filesystem::copy(std::filesystem::path(JOR_TEST_DATA_DIR) / "script", base / "prog" / "script");
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/prog/", base.string().c_str());

    // Number 4 differs from the writer's 3 on purpose, so the checks below can tell which
    // company's number reached the script.
    ai_scripted_t back(4);
    {
        // The user's folder lacks the script: no fault while the program's folder has it.
        log_capture_t log(1);
        ASSERT_TRUE(save_round_trip(
            "ai", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { ai->rdwr(f); },
            [&](loadsave_t* f) { back.rdwr(f); }));
        EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    }
    ASSERT_TRUE(back.has_script());
    EXPECT_STREQ(back.get_ai_name(), "counter");
    // The first company ran the script from base/counter, which still exists. The path under prog
    // shows that loading searched again by the script's name.
    EXPECT_EQ(std::string(back.get_ai_path()), base.string() + "/prog/ai/counter/");
    back.finish_rd();
    // The two steps were counted before saving. The value of resumed is the reader's number 4,
    // while started still holds the writer's 3; another start would have made it 4.
    EXPECT_EQ(state(&back, "steps"), 2);
    EXPECT_EQ(state(&back, "resumed"), 4);
    EXPECT_EQ(state(&back, "started"), 3) << "start is not called again";

    // Found nowhere, it is an error that names the script.
    std::filesystem::remove_all(base / "prog" / "ai" / "counter");
    ai_scripted_t lost(5);
    log_capture_t log(1);
    // Reading the record must still succeed; the company merely ends up without a script.
    ASSERT_TRUE(save_round_trip(
        "lost", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { ai->rdwr(f); },
        [&](loadsave_t* f) { lost.rdwr(f); }));
    EXPECT_FALSE(lost.has_script());
    EXPECT_NE(log.text().find("script counter/ai.nut found neither in"), std::string::npos) << log.text();
}

TEST_F(ai_scripted_test, a_reload_carries_the_state_over_or_keeps_the_old_script) {
    write_ai("counter", counting_ai);
    ai_scripted_t* ai = company(3);
    ASSERT_EQ(ai->init(base_path().c_str(), "counter"), nullptr);
    ai->set_active(true);
    ai->step();
    script_vm_t* old = ai->get_script();
    EXPECT_EQ(ai->reload_script(), nullptr);
    // The old pointer serves for comparison only, as the reload may have deleted what it points
    // to.
    EXPECT_NE(ai->get_script(), old);
    EXPECT_EQ(state(ai, "steps"), 1);
    EXPECT_EQ(state(ai, "resumed"), 3);

    write_ai("counter", "function (\n");
    // Taken afresh, because the successful reload above replaced the machine.
    old = ai->get_script();
    EXPECT_STREQ(ai->reload_script(), "Reloading ai script failed");
    EXPECT_EQ(ai->get_script(), old) << "the old script stays";
    EXPECT_EQ(state(ai, "steps"), 1);
}

TEST_F(ai_scripted_test, a_client_keeps_the_record_but_runs_no_script) {
    write_ai("counter", counting_ai);
    env_t::user_dir = nullptr;
    ai_scripted_t* ai = company(3);
    ASSERT_EQ(ai->init(base_path().c_str(), "counter"), nullptr);
    const bool saved_mode = env_t::networkmode;
    const uint16 saved_server = env_t::server;
    // Network mode with the server value at 0 makes this process a client. It is set only after
    // init, so the writing company has a script and state to record.
    env_t::networkmode = true;
    env_t::server = 0;
    ai_scripted_t back(4);
    const bool ok = save_round_trip(
        "client", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { ai->rdwr(f); },
        [&](loadsave_t* f) { back.rdwr(f); });
    // Restored before the assertion, since a failing ASSERT_TRUE leaves the test at once and would
    // pass client mode on to later tests.
    env_t::networkmode = saved_mode;
    env_t::server = saved_server;
    ASSERT_TRUE(ok);
    EXPECT_STREQ(back.get_ai_name(), "counter");
    EXPECT_FALSE(back.has_script());
}

TEST_F(ai_scripted_test, records_without_a_usable_folder_load_without_script) {
    // This company never had init called, so its record is written without a script.
    ai_scripted_t* empty = company(3);
    ai_scripted_t back(5);
    ASSERT_TRUE(save_round_trip(
        "none", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { empty->rdwr(f); },
        [&](loadsave_t* f) { back.rdwr(f); }));
    EXPECT_FALSE(back.has_script());

    // a folder name leaving the AI folders is refused before anything is read
    write_ai("counter", counting_ai);
    ai_scripted_t* named = company(6);
    ASSERT_EQ(named->init(base_path().c_str(), "counter"), nullptr);
    // A step to the parent folder, an absolute path and a backslash: three ways a name can point
    // outside its folder.
    for (const char* bad : {"../counter", "/tmp/counter", "a\\b"}) {
        SCOPED_TRACE(bad);
        ai_scripted_t refused(7);
        ASSERT_TRUE(save_round_trip(
            "bad", loadsave_t::binary, "0.120.8.22",
            [&](loadsave_t* f) {
                // Writes the record piece by piece in place of ai_scripted_t::rdwr, so that a bad
                // name can be put in. The order is base record, coordinate transform, script name,
                // state text; it has to match what refused.rdwr reads, so a change to the record's
                // layout must be repeated here.
                named->ai_t::rdwr(f);
                script_api::coordinate_transform_t::rdwr(f);
                plainstring name(bad);
                f->rdwr_str(name);
                plainstring data("persistent.x <- 1");
                f->rdwr_str(data);
            },
            [&](loadsave_t* f) { refused.rdwr(f); }));
        EXPECT_FALSE(refused.has_script());
    }
}

} // namespace
