// A scenario with its script: starting from a folder (and the ways that fails), the project's
// demo scenario's rules and completion, won and lost companies, texts and text files, the gui
// and text functions scripts get, and the savegame block carrying it all into a fresh script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "gui/jorwin.h"
#include "gui/scenario_info.h"
#include "jormesg.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/coordinate_transform.h"
#include "script/dynamic_string.h"
#include "script/script.h"

namespace {

const uint16 tool_remover = 0x1001, tool_build_way = 0x100e, tool_build_tunnel = 0x1010,
             tool_build_wayobj = 0x1012;

class scenario_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    std::filesystem::path base; // ends without '/'
    // Saved at construction, before SetUp redirects the program folder and the working directory,
    // which are shared by the whole process.
    std::string saved_program_dir = env_t::program_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(8, 8);
        // The company numbers have gaps: 0, 2 and 3 are used as players, while 5 is left out so
        // that a test can address a company that does not exist.
        for (uint8 nr : {0, 2, 3}) world->init_new_player(nr, player_t::HUMAN);
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        base = std::filesystem::temp_directory_path() /
               ("jor_scen_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(base);
        std::filesystem::current_path(base); // the script log goes here
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
        // The text cache and the script coordinates are global, not part of the world. They are
        // reset before and after each test, or a text cached by one test could answer a call in
        // the next.
        dynamic_string::clear_cache();
        script_api::new_world();
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        world.reset();
        dynamic_string::clear_cache();
        script_api::new_world();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        // The working directory lies inside the folder that is about to be removed, so it is
        // changed back first.
        std::filesystem::current_path(saved_cwd);
        std::filesystem::remove_all(base);
    }

    // Both base folders end in a slash because init takes the folder and the scenario name
    // separately and the path is put together from them.
    std::string demo_base() const { return std::string(JOR_TEST_DATA_DIR) + "/scenario/"; }
    std::string own_base() const { return base.string() + "/"; }
    void write(const std::string& rel, const std::string& text) {
        const std::filesystem::path p = base / rel;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode writes the bytes unchanged, including a zero byte inside the text.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Starts a scenario; null (and the error in err) when it fails.
    scenario_t* start(const std::string& folder, const char* name, std::string* err = nullptr) {
        auto* s = new scenario_t(world.get());
        const char* e = s->init(folder.c_str(), name, world.get());
        if (err) *err = e ? e : "";
        if (e) {
            // A scenario that failed to start never reached the world, so it is deleted here.
            // After a success the world holds it and the caller must not delete it.
            delete s;
            return nullptr;
        }
        return s;
    }
    // A root-table integer after running code in the scenario's VM, or -1.
    SQInteger probe(scenario_t* s, const char* expression) {
        // The expression's value goes through a slot of the root table, because eval_string
        // reports only an error and not a result.
        const std::string code = std::string("::probe <- ") + expression;
        if (s->eval_string(code.c_str()) != nullptr) return -1;
        HSQUIRRELVM v = s->get_script()->get_vm();
        SQInteger r = -1;
        sq_pushroottable(v);
        sq_pushstring(v, "probe", -1);
        if (SQ_SUCCEEDED(sq_get(v, -2))) {
            // Booleans come out as 0 or 1, so a flag such as resumed can be compared like a
            // number. For other types that are not numbers, r stays -1, which cannot be told from
            // a script value of -1.
            if (sq_gettype(v, -1) == OT_BOOL) {
                SQBool b;
                sq_getbool(v, -1, &b);
                r = b;
            } else {
                sq_getinteger(v, -1, &r);
            }
            // sq_get replaces the key with the value on success and only removes the key on
            // failure. The value is therefore popped inside the branch and the root table after
            // it, which leaves the VM's stack as it was.
            sq_poptop(v);
        }
        sq_poptop(v);
        return r;
    }
    std::string probe_text(scenario_t* s, const char* expression) {
        const std::string code = std::string("::probe <- ") + expression;
        if (const char* err = s->eval_string(code.c_str())) return std::string("<error ") + err + ">";
        HSQUIRRELVM v = s->get_script()->get_vm();
        std::string r = "<none>";
        sq_pushroottable(v);
        sq_pushstring(v, "probe", -1);
        if (SQ_SUCCEEDED(sq_get(v, -2))) {
            const SQChar* t = nullptr;
            // The text belongs to the VM; the assignment to r copies it before the value is
            // popped.
            if (sq_gettype(v, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -1, &t))) r = t;
            sq_poptop(v);
        }
        sq_poptop(v);
        return r;
    }
    scenario_info_t* info_window() {
        // Null when no such window is open, which tests use to show that nothing popped up.
        return dynamic_cast<scenario_info_t*>(win_get_magic(magic_scenario_info));
    }
};

TEST_F(scenario_test, the_demo_scenario_forbids_the_remover_and_roads_in_the_park_and_completes) {
    scenario_t* s = start(demo_base(), "parkway");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(world->get_scenario(), s);
    EXPECT_EQ(s->get_state(), scenario_t::SCRIPTED);
    EXPECT_STREQ(s->get_scenario_name(), "parkway");
    EXPECT_EQ(std::string(s->get_scenario_path()), demo_base() + "parkway/");
    EXPECT_TRUE(std::filesystem::exists(base / "script-scenario.log"));

    player_t* p0 = world->get_player(0);
    EXPECT_FALSE(s->is_tool_allowed(p0, tool_remover, -1));
    EXPECT_FALSE(s->is_tool_allowed(nullptr, tool_remover, 1));
    EXPECT_TRUE(s->is_tool_allowed(p0, tool_build_way, 1));
    // Rules work on two levels: the way tool as such is allowed, but the place is refused with a
    // text. Null, as for (6,6), means the work may go ahead.
    EXPECT_STREQ(s->is_work_allowed_here(p0, tool_build_way, 1, koord3d(3, 3, 0)), "Not in the park");
    EXPECT_EQ(s->is_work_allowed_here(p0, tool_build_way, 1, koord3d(6, 6, 0)), nullptr);

    // the world's tool path refuses too, before the tool works
    bool suspended = false;
    std::unique_ptr<tool_t> remover(create_tool(tool_remover));
    ASSERT_NE(remover, nullptr);
    // An empty text is still a refusal, one without words; only null would mean that there is no
    // objection.
    EXPECT_STREQ(world->call_work(remover.get(), p0, koord3d(1, 1, 0), suspended), "");

    world->step_month(1);
    // step_month only moves the calendar. The script hears of the new month and is asked for its
    // completion in step, so both calls are needed, in this order.
    s->step();
    EXPECT_EQ(s->get_completion(0), 50);
    EXPECT_EQ(s->get_completion(2), 0);
    EXPECT_EQ(s->get_won(), 0);
    EXPECT_FALSE(s->is_tool_allowed(p0, tool_build_wayobj, -1)) << "a rule added in new_month";

    world->step_month(1);
    s->step();
    EXPECT_FALSE(s->is_tool_allowed(p0, tool_build_tunnel, 1)) << "road tunnels from the second month on";
    EXPECT_TRUE(s->is_tool_allowed(p0, tool_build_tunnel, 2));
    EXPECT_EQ(s->get_won(), 1);
    // Company 0 has won, so its bit is the one missing from the lost mask: 0xFFFF without 0x0001
    // is 0xFFFE.
    EXPECT_EQ(s->get_lost(), 0xFFFE) << "one winner: all others have lost";
    EXPECT_EQ(s->get_completion(0), 100);
    // A company marked as lost reports -1, whatever it had reached before.
    EXPECT_EQ(s->get_completion(3), -1);
    ASSERT_NE(info_window(), nullptr);
    EXPECT_STREQ(info_window()->get_tab(), "result");
    EXPECT_STREQ(s->result_text.c_str(), "You won");
}

TEST_F(scenario_test, starting_fails_with_a_text_for_each_cause) {
    // This does not compile, and it ends in the same error as "none", for which no folder is
    // written at all.
    write("broken/scenario.nut", "function (\n");
    write("throws/scenario.nut", "function get_map_file() { throw \"no\" }\n");
    write("nullmap/scenario.nut", "function get_map_file() { return null }\n");
    // A map name that leaves the scenario's folder, by ".." or as an absolute path, counts as no
    // map at all. Only an acceptable name whose file is missing, as in "nomap", gets as far as the
    // loading error.
    write("escape/scenario.nut", "function get_map_file() { return \"../other.sve\" }\n");
    write("absolute/scenario.nut", "function get_map_file() { return \"/tmp/other.sve\" }\n");
    write("nomap/scenario.nut", "function get_map_file() { return \"missing.sve\" }\n");
    const struct {
        const char* name;
        const char* error;
    } cases[] = {{"none", "Loading scenario script failed"}, {"broken", "Loading scenario script failed"},
                 {"throws", "No scenario map specified"},    {"nullmap", "No scenario map specified"},
                 {"escape", "No scenario map specified"},    {"absolute", "No scenario map specified"},
                 {"nomap", "Could not load scenario map!"}};
    scenario_t* before = world->get_scenario();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        EXPECT_EQ(start(own_base(), c.name, &err), nullptr);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(world->get_scenario(), before) << "a failed start keeps the world's scenario";
    }
}

TEST_F(scenario_test, the_compatibility_layer_runs_for_older_scenarios_only) {
    // a program folder whose compatibility script records the version it was called with
    std::filesystem::create_directories(base / "prog");
    // The whole script folder is copied, since scenarios need the other scripts too; afterwards
    // only the compatibility script is overwritten.
    std::filesystem::copy(std::filesystem::path(JOR_TEST_DATA_DIR) / "script", base / "prog" / "script");
    write("prog/script/script_compat.nut", "function compat(v) { ::compat_version <- v }\n");
    // TearDown puts the saved program folder back, so the test need not do it.
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/prog/", base.string().c_str());
    write("current/scenario.nut", "function get_api_version() { return \"*\" }\n");
    write("old/scenario.nut", "\n");
    write("named/scenario.nut", "function get_api_version() { return \"112.3\" }\n");

    scenario_t* s = start(own_base(), "current");
    ASSERT_NE(s, nullptr);
    // Looks for the slot before reading it, since reading a missing slot would be an error; "-"
    // means that compat was never called.
    EXPECT_EQ(probe_text(s, "(\"compat_version\" in getroottable()) ? compat_version : \"-\""), "-");
    s = start(own_base(), "old");
    ASSERT_NE(s, nullptr);
    // The script names no version, so the compatibility function is called with 120.1.
    EXPECT_EQ(probe_text(s, "compat_version"), "120.1");
    s = start(own_base(), "named");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(probe_text(s, "compat_version"), "112.3");
}

TEST_F(scenario_test, completion_callback_losers_and_the_result_window) {
    write("goal/scenario.nut", "function get_result_text(pl) { return \"over for \" + pl }\n");
    scenario_t* s = start(own_base(), "goal");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->set_completion(15, 10));
    EXPECT_FALSE(s->set_completion(5, 10)) << "company 5 does not exist";

    // A negative value marks the company as lost: company 3 sets bit 3, so the mask is 8.
    EXPECT_TRUE(s->set_completion(3, -2));
    EXPECT_EQ(s->get_lost(), 1 << 3);
    EXPECT_EQ(info_window(), nullptr) << "the active company 0 is not affected";

    EXPECT_TRUE(s->set_completion(2, 150));
    // The player keeps the raw 150, while get_completion limits it to 100. Reaching 100 or more
    // wins, so bit 2 is set in the won mask and every other bit, 0xFFFB, in the lost mask.
    EXPECT_EQ(world->get_player(2)->get_scenario_completion(), 150);
    EXPECT_EQ(s->get_completion(2), 100);
    EXPECT_EQ(s->get_won(), 1 << 2);
    EXPECT_EQ(s->get_lost(), 0xFFFF & ~(1 << 2));
    ASSERT_NE(info_window(), nullptr);
    EXPECT_STREQ(info_window()->get_tab(), "result");
    // The text is made for the active company 0, although company 2 is the one that won.
    EXPECT_STREQ(s->result_text.c_str(), "over for 0");

    // won and lost companies are no longer asked
    write("goal/scenario.nut", "");
    s->step();
    // Company 0 lost when company 2 won, so its result stays at -1 through the step.
    EXPECT_EQ(s->get_completion(0), -1);
}

TEST_F(scenario_test, texts_eval_and_text_files) {
    // Never given to the world and never started, so it has no script behind it.
    scenario_t idle(world.get());
    EXPECT_STREQ(idle.eval_string("::x <- 1"), "") << "no script: an error without words";
    EXPECT_EQ(idle.get_error_text(), nullptr);
    EXPECT_EQ(idle.get_completion(0), 0);

    write("texts/scenario.nut", "function get_goal_text(pl) { return load_language_file(\"goal.txt\") }\n"
                                "function get_info_text(pl) { return \"info \" + pl }\n");
    // The length is given because the text has a zero byte inside: 5 letters, the zero and 6 more
    // letters make 12. Without it the string would end at "Reach" and the test would show nothing.
    write("texts/en/goal.txt", std::string("Reach\0hidden", 12));
    // Lies beside the script and not in the language folder, so finding it shows the fallback to
    // the scenario's own folder.
    write("texts/plain.txt", "plain");
    scenario_t* s = start(own_base(), "texts");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->eval_string("::x <- 1"), nullptr);
    EXPECT_NE(s->eval_string("::x <- "), nullptr);
    s->update_scenario_texts();
    EXPECT_STREQ(s->goal_text.c_str(), "Reach") << "up to the first zero byte";
    EXPECT_STREQ(s->info_text.c_str(), "info 0");
    EXPECT_TRUE(s->info_text.changed);

    EXPECT_STREQ(s->load_language_file("plain.txt"), "plain");
    EXPECT_STREQ(s->load_language_file(nullptr), "(null)");
    std::filesystem::remove(base / "texts/en/goal.txt");
    // The file is gone by now, so this text can only come from what was kept at the first read.
    EXPECT_STREQ(s->load_language_file("goal.txt"), "Reach") << "read once per start";
    // Going up a folder, an absolute path and a backslash are answered with the same empty text as
    // a missing file, so a script cannot tell them apart.
    for (const char* bad : {"../texts/plain.txt", "/etc/passwd", "a\\b", "missing.txt"}) {
        EXPECT_STREQ(s->load_language_file(bad), "") << bad;
    }
    koord k(2, 3);
    // Changes the coordinate in place; on a map that has not been rotated it must come out as it
    // went in.
    s->koord_sq2w(k);
    EXPECT_EQ(k, koord(2, 3)) << "the script sees the map unturned";
}

TEST_F(scenario_test, gui_and_text_functions_of_the_scenario_vm) {
    write("gui/scenario.nut", "\n");
    scenario_t* s = start(own_base(), "gui");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->eval_string("gui.open_info_win(1, 2, 3)"), nullptr) << "any arguments";
    ASSERT_NE(info_window(), nullptr);
    EXPECT_STREQ(info_window()->get_tab(), "info");
    EXPECT_EQ(s->eval_string("gui.open_info_win_at(\"goal\")"), nullptr);
    EXPECT_STREQ(info_window()->get_tab(), "goal");
    EXPECT_EQ(s->eval_string("gui.open_info_win_client(\"about\", 3)"), nullptr);
    EXPECT_STREQ(info_window()->get_tab(), "about");

    const uint32 messages = world->get_message()->get_count();
    // A null text is not a script error; the call succeeds and the message count stays the same.
    EXPECT_EQ(s->eval_string("gui.add_message_at(null, coord(1, 1))"), nullptr);
    EXPECT_EQ(world->get_message()->get_count(), messages);
    EXPECT_EQ(s->eval_string("gui.add_message_at(\"hello\", coord(1, 1))"), nullptr);
    EXPECT_EQ(world->get_message()->get_count(), messages + 1);

    EXPECT_EQ(probe_text(s, "coord_to_string(coord(-1, 5))"), "koord invalid");
    EXPECT_EQ(probe_text(s, "coord_to_string(coord(4, 5))"), "4,5");
    EXPECT_EQ(probe_text(s, "coord3d_to_string(coord3d(4, 5, -2))"), "4,5,-2");
    // Looks for one group of three digits only, so the check holds whichever separator the
    // language puts in: 1,234,567 and 1.234.567 both contain 234.
    EXPECT_NE(probe_text(s, "integer_to_string(1234567)").find("234"), std::string::npos);
    EXPECT_EQ(probe_text(s, "translate(\"Not translated here\")"), "Not translated here");
    EXPECT_NE(probe_text(s, "money_to_string(12345)").find("345"), std::string::npos);
    // Month numbers wrap round after twelve, so 13 gives the same name as 1.
    EXPECT_EQ(probe_text(s, "get_month_name(13)"), probe_text(s, "get_month_name(1)"));
    EXPECT_EQ(probe_text(s, "debug.get_forbidden_text()"), "<h1>Forbidden stuff:</h1><br>");
    // The corners come in the wrong order: (20,25) and (10,12) have to be stored with (10,12) as
    // the north-west corner.
    EXPECT_EQ(
        s->eval_string("rules.forbid_way_tool_rect(2, 5, wt_road, coord(20, 25), coord(10, 12), \"x\")"),
        nullptr);
    ASSERT_EQ(s->get_rules().size(), 1u);
    EXPECT_EQ(s->get_rules()[0]->pos_nw, koord(10, 12));
    EXPECT_EQ(s->eval_string("rules.clear()"), nullptr);
    EXPECT_TRUE(s->get_rules().empty());
    // last, since the host keeps its first error
    EXPECT_NE(s->eval_string("gui.open_info_win_client(\"about\", \"x\")"), nullptr) << "type mask";
}

// ---- the savegame block

std::string save_block(scenario_t* s, const char* version = "0.120.8.22") {
    loadsave_t f;
    EXPECT_TRUE(f.wr_open_memory(loadsave_t::binary, "pak/", version));
    s->rdwr(&f);
    // The stream is closed before its bytes are taken, so that everything written is in them.
    f.close();
    return f.take_memory();
}

// Reads bytes into a fresh scenario that the world holds; false when the stream failed.
bool load_block(karte_t* world, const std::string& bytes, scenario_t*& out) {
    // The world gets the scenario before anything is read, so out stays valid for the caller even
    // when this returns false. Pointers to the world's previous scenario must not be used after
    // the call.
    out = new scenario_t(world);
    world->set_scenario(out);
    loadsave_t f;
    if (!f.rd_open_memory(bytes)) return false;
    out->rdwr(&f);
    // Asked before close, while the stream still carries the error state of the reading.
    const bool ok = !f.is_error();
    f.close();
    return ok;
}

TEST_F(scenario_test, saved_at_month_one_the_demo_comes_back_and_completes) {
    scenario_t* s = start(demo_base(), "parkway");
    ASSERT_NE(s, nullptr);
    world->step_month(1);
    s->step();
    s->update_scenario_texts();
    ASSERT_EQ(s->get_completion(0), 50);
    // Counted now, because load_block replaces the world's scenario and s is not to be used after
    // it.
    const size_t rules = s->get_rules().size();
    const std::string bytes = save_block(s);

    scenario_t* back = nullptr;
    ASSERT_TRUE(load_block(world.get(), bytes, back));
    EXPECT_FALSE(back->rdwr_error);
    EXPECT_EQ(back->get_state(), scenario_t::SCRIPTED);
    ASSERT_NE(back->get_script(), nullptr);
    EXPECT_EQ(probe(back, "persistent.months"), 1);
    EXPECT_EQ(probe(back, "resumed"), 1) << "resume_game ran";
    EXPECT_EQ(back->get_rules().size(), rules);
    EXPECT_FALSE(back->is_tool_allowed(nullptr, tool_remover, -1));
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(0)", nullptr, nullptr, false),
                 "Run your company for two months.")
        << "the cache came back";
    // Catches a field that is written but not read back, or changed on the way, even when no other
    // check looks at it.
    EXPECT_EQ(save_block(back), bytes) << "save, load, save gives the same bytes";

    world->step_month(1);
    back->step();
    EXPECT_EQ(back->get_won(), 1);
}

TEST_F(scenario_test, blocks_by_version_and_on_clients) {
    scenario_t idle(world.get());
    const std::string empty = save_block(&idle);
    scenario_t* back = nullptr;
    ASSERT_TRUE(load_block(world.get(), empty, back));
    EXPECT_EQ(back->get_state(), scenario_t::INACTIVE);

    scenario_t* s = start(demo_base(), "parkway");
    ASSERT_NE(s, nullptr);
    s->update_scenario_texts();
    // an old block has no cache of texts
    const std::string old_bytes = save_block(s, "0.120.2");
    // Emptied before loading, so that the size of 0 below shows that the old block itself brings
    // no texts.
    dynamic_string::clear_cache();
    s = start(demo_base(), "parkway");
    ASSERT_TRUE(load_block(world.get(), old_bytes, back));
    EXPECT_EQ(back->get_state(), scenario_t::SCRIPTED);
    EXPECT_EQ(dynamic_string::cache_size(), 0u);

    // a client keeps rules and texts but runs no script
    s = start(demo_base(), "parkway");
    s->update_scenario_texts();
    const std::string bytes = save_block(s);
    // The fixture does not restore the network settings, so they are kept here. They are put back
    // before the ASSERT on ok, which would leave the test at once on failure.
    const bool mode = env_t::networkmode;
    const uint16 server = env_t::server;
    env_t::networkmode = true;
    env_t::server = 0;
    const bool ok = load_block(world.get(), bytes, back);
    env_t::networkmode = mode;
    env_t::server = server;
    ASSERT_TRUE(ok);
    EXPECT_EQ(back->get_state(), scenario_t::SCRIPTED_NETWORK);
    EXPECT_EQ(back->get_script(), nullptr);
    EXPECT_FALSE(back->is_tool_allowed(nullptr, tool_remover, -1));
    EXPECT_GT(dynamic_string::cache_size(), 0u);
    // what the client saves has no persistent data and reads back as a client's scenario
    scenario_t* again = nullptr;
    // save_block(back) is evaluated before load_block starts, so back is still the world's
    // scenario while it is being saved.
    ASSERT_TRUE(load_block(world.get(), save_block(back), again));
    EXPECT_EQ(again->get_state(), scenario_t::SCRIPTED_NETWORK);
}

TEST_F(scenario_test, a_missing_scenario_folder_marks_the_load_failed_but_reads_the_rules) {
    write("gone/scenario.nut", "function start() { rules.forbid_tool(player_all, 7) }\n");
    scenario_t* s = start(own_base(), "gone");
    ASSERT_NE(s, nullptr);
    const std::string bytes = save_block(s);
    scenario_t* back = nullptr;
    // Two separate results: the stream was read without error, so this is true, while rdwr_error
    // reports that the scenario's script could not be brought back.
    ASSERT_TRUE(load_block(world.get(), bytes, back));
    EXPECT_TRUE(back->rdwr_error);
    EXPECT_EQ(back->get_rules().size(), 1u);
}

TEST_F(scenario_test, damaged_blocks_are_refused) {
    scenario_t* s = start(demo_base(), "parkway");
    ASSERT_NE(s, nullptr);
    const std::string bytes = save_block(s);
    // every cut of the block fails cleanly, never reading beyond it
    for (size_t cut = 2; cut + 1 < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        scenario_t* back = nullptr;
        // The return value is ignored, since the loop only asks that a cut at any of these places
        // is survived and leaves no more rules than the scenario can have had.
        load_block(world.get(), bytes.substr(0, cut), back);
        EXPECT_TRUE(back->get_rules().size() <= 2);
    }
    // Writes the start of a block by hand in the order in which it is read: state, rotation, won,
    // lost, name, number of rules. No rules follow, whatever number is given.
    const auto block = [&](const char* name, uint32 rules) {
        loadsave_t f;
        EXPECT_TRUE(f.wr_open_memory(loadsave_t::binary, "pak/", "0.120.8.22"));
        uint16 state = scenario_t::SCRIPTED_NETWORK, won = 0, lost = 0;
        uint8 rotation = 0;
        plainstring n(name);
        f.rdwr_short(state);
        f.rdwr_byte(rotation);
        f.rdwr_short(won);
        f.rdwr_short(lost);
        f.rdwr_str(n);
        f.rdwr_long(rules);
        f.close();
        return f.take_memory();
    };
    // Names that could lead out of the scenario folder make the whole load fail, even with the
    // client state, where no script would be started.
    for (const char* name : {"../x", "/abs", "a\\b"}) {
        scenario_t* back = nullptr;
        EXPECT_FALSE(load_block(world.get(), block(name, 0), back)) << name;
        EXPECT_EQ(back->get_state(), scenario_t::INACTIVE);
    }
    scenario_t* back = nullptr;
    // The count promises a million rules, but the block ends right after it. It has to be refused
    // with no rule added to the list.
    EXPECT_FALSE(load_block(world.get(), block("parkway", 1000000), back)) << "more rules than bytes";
    EXPECT_TRUE(back->get_rules().empty());
}

} // namespace
