// Starts the built program as its own process, headless, with HOME in a scratch folder and a
// program folder made of links into the build's install tree.
#include "jormain.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "display/main_view.h"
#include "jorversion.h"
#include "jorworld.h"
#include "gui/env_snapshot.h"
#include "platform_fixture.h"
#include "start_savegame.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct run_result_t {
    int status = -1; // exit code, or -1 when killed or timed out
    std::string output;
};

class StartupTest : public ::testing::Test {
protected:
    std::string root;
    std::string home;
    std::string program;
    std::string user;
    // Whether a run is given "-lang en"; without it a fresh user folder has no language.
    bool pick_language = true;
    // The game's start sets the program-wide values; later tests of the process get theirs back.
    env_snapshot_t kept_env;

    void SetUp() override {
        root = ::testing::TempDir() + "startup_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        home = root + "home";
        program = root + "program/";
        user = home + "/jorvalund/";
        fs::create_directories(home);
        fs::create_directories(program);
    }
    void TearDown() override {
        fs::remove_all(root);
        kept_env.restore();
    }

    // The install tree's own data as links; the pak set as a folder of links, so that a test
    // can add files to it.
    void make_program_folder(bool with_pak) {
        const std::string build = JOR_BUILD_DIR "/";
        for (const char* part : {"config", "text", "font", "themes"}) {
            fs::create_directory_symlink(build + part, program + part);
        }
        if (!with_pak) return;
        fs::create_directories(program + "pak");
        if (fs::exists(build + "pak/ground.Outside.pak")) {
            for (const auto& entry : fs::directory_iterator(build + "pak")) {
                fs::path target = fs::path(program + "pak") / entry.path().filename();
                if (entry.is_directory()) {
                    // Folders are made, their files linked: a test writing a file there
                    // (pak/config/jorvconf.tab) must not write into the build's pak set.
                    fs::create_directories(target);
                    for (const auto& file : fs::directory_iterator(entry.path())) {
                        fs::create_symlink(file.path(), target / file.path().filename());
                    }
                } else {
                    fs::create_symlink(entry.path(), target);
                }
            }
        } else {
            write_file(program + "pak/ground.Outside.pak", "");
        }
        // A start without a game to load would wait in the new-world dialog: the pak set's own
        // start game (demo.sve) is loaded instead, a start-up world saved beforehand.
        ASSERT_TRUE(start_savegame::place(program + "pak", "demo.sve"));
    }

    // Runs the program in the program folder (-use_workdir); during, when given, is called
    // with the child's id once it runs and may end it.
    run_result_t run(std::vector<std::string> args, const std::function<void(pid_t)>& during = nullptr,
                     const char* video_driver = "dummy") {
        const std::string out = root + "output.txt";
        const std::string exe = JOR_BUILD_DIR "/jorvalund";
        args.insert(args.begin(), {exe, "-use_workdir"});
        // Nobody is there to pick a language in the chooser (a -lang of the test comes first).
        if (pick_language) args.insert(args.end(), {"-lang", "en"});
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(program.c_str()) != 0) _exit(120);
            setenv("HOME", home.c_str(), 1);
            setenv("SDL_VIDEODRIVER", video_driver, 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // A whole start and quit frees what it made: under the address sanitizer a leak
            // fails the run (its exit code is 23 then).
            const char* asan = getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=1:exitcode=23").c_str(),
                   1);
            FILE* f = freopen(out.c_str(), "w", stdout);
            if (!f || dup2(fileno(stdout), 2) < 0) _exit(121);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(122);
        }
        run_result_t result;
        if (pid < 0) return result;
        if (during) during(pid);
        int status = 0;
        for (int waited = 0;; waited += 10) {
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (waited > 120000) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end in time";
                break;
            }
            usleep(10000);
        }
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.output = read_file(out);
        return result;
    }

    // Waits until the log in the user folder shows text; false after a minute.
    bool wait_for_log(const char* text, const std::string& log = "jorv.log") {
        for (int i = 0; i < 6000; i++) {
            if (read_file(user + log).find(text) != std::string::npos) return true;
            usleep(10000);
        }
        return false;
    }
};

// Closes itself on a left press.
class click_to_close_t : public gui_frame_t {
public:
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_LEFT) {
            destroy_win(this);
            return true;
        }
        return false;
    }
};

bool never() {
    return false;
}

class ModalDialogueTest : public platform_test_t {
protected:
    std::string saved_font;
    void SetUp() override {
        platform_test_t::SetUp();
        // A renderer (or a screen size) another suite left would keep the display-less dialogue
        // waiting.
        if (is_display_init() || display_get_width() != 0) jorgraph_exit();
        saved_font = env_t::fontname;
        env_t::fontname = JOR_BUILD_DIR "/font/prop.fnt";
        env_t::quit_jorvalund = false;
    }
    void TearDown() override {
        destroy_all_win(true);
        jorgraph_exit();
        env_t::fontname = saved_font;
        env_t::quit_jorvalund = false;
        platform_test_t::TearDown();
    }
    void open_display() {
        jorgraph_init(320, 240, 0);
        ASSERT_TRUE(is_display_init());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

TEST_F(ModalDialogueTest, without_display_the_program_quits) {
    modal_dialogue(new click_to_close_t(), magic_none, nullptr, never);
    EXPECT_TRUE(env_t::quit_jorvalund);
    EXPECT_EQ(win_get_open_count(), 0);
}

TEST_F(ModalDialogueTest, the_closing_click_is_not_seen_afterwards) {
    open_display();
    // The dialogue of 200 x 100 sits at (60, 70), centred: the click is on its body.
    push_button(true, SDL_BUTTON_LEFT, 100, 120);
    push_button(false, SDL_BUTTON_LEFT, 100, 120);
    modal_dialogue(new click_to_close_t(), magic_none, nullptr, never);
    EXPECT_FALSE(env_t::quit_jorvalund);
    EXPECT_EQ(win_get_open_count(), 0);
    event_t ev;
    display_poll_event(&ev);
    EXPECT_EQ(ev.ev_class, (uint32)EV_NONE);
}

TEST_F(ModalDialogueTest, closing_the_window_quits) {
    open_display();
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    push(quit);
    modal_dialogue(new click_to_close_t(), magic_none, nullptr, never);
    EXPECT_TRUE(env_t::quit_jorvalund);
}

// Ends the dialogue at its thirteenth look, one frame period of the test clock per look.
int looks = 0;
uint32* test_now = nullptr;
bool after_twelve_periods() {
    *test_now += 40;
    return ++looks > 12;
}

TEST_F(ModalDialogueTest, the_world_behind_runs_a_step_every_sixth_period) {
    open_display();
    karte_t world;
    main_view_t view(&world);
    world.set_view(&view);
    world.init_tiles(4, 4);
    world.create_flat_grounds();
    world.set_step_mode(karte_t::PAUSE_FLAG);
    const uint32 saved_fps = env_t::fps;
    const sint32 saved_autosave = env_t::autosave;
    env_t::fps = 25;
    env_t::autosave = 3;
    looks = 0;
    test_now = &now;
    const sint32 steps = world.get_steps();
    modal_dialogue(new click_to_close_t(), magic_none, &world, after_twelve_periods);
    EXPECT_EQ(world.get_steps() - steps, 2);
    EXPECT_EQ(world.get_step_mode() & karte_t::PAUSE_FLAG, 0);
    EXPECT_EQ(env_t::autosave, 3);
    env_t::fps = saved_fps;
    env_t::autosave = saved_autosave;
    destroy_all_win(true);
}

TEST(gimme_arg_test, finds_options_and_their_values) {
    char a0[] = "prog", a1[] = "-load", a2[] = "-pause", a3[] = "-debug";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    EXPECT_STREQ(gimme_arg(4, argv, "-load", 1), "-pause");
    EXPECT_STREQ(gimme_arg(4, argv, "-pause", 0), "-pause");
    EXPECT_EQ(gimme_arg(4, argv, "-debug", 1), nullptr); // last, without value
    EXPECT_STREQ(gimme_arg(4, argv, "-debug", 0), "-debug");
    EXPECT_EQ(gimme_arg(4, argv, "-Load", 0), nullptr);
    EXPECT_EQ(gimme_arg(1, argv, "prog", 0), nullptr);
}

TEST_F(StartupTest, help_prints_and_creates_nothing) {
    for (const char* help : {"-h", "-?", "-help", "--help"}) {
        const run_result_t r = run({"-debug", help, "-log"});
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_NE(r.output.find("command line parameters available"), std::string::npos) << help;
        EXPECT_FALSE(fs::exists(home + "/jorvalund")) << help;
    }
}

TEST_F(StartupTest, until_reads_a_year_or_a_month_and_refuses_what_the_world_cannot_reach) {
    make_program_folder(true);
    struct case_t {
        const char* value;
        int status;
        const char* text; // in the output
    };
    // The default world starts in June 1930.
    const case_t cases[] = {
        {"1930.6", 0, "Running world"},
        {"1930.7", 0, "Month (6/1930) has started"},
        {"1930.1", 1, "-until 1930.1 refused: the world is already at 1930.6"},
        {"1930", 1, "-until 1930 refused: the world is already at 1930.6"},
        {"1930.13", 1, "invalid argument for -until option"},
        {"1930.0", 1, "invalid argument for -until option"},
        {"99999999999", 1, "invalid argument for -until option"},
        {"100001", 1, "invalid argument for -until option"},
        {"1931x", 1, "invalid argument for -until option"},
        {"-5", 1, "invalid argument for -until option"},
        {"", 1, "invalid argument for -until option"},
    };
    for (const case_t& c : cases) {
        const run_result_t r = run({"-until", c.value, "-log", "-debug", "3"});
        EXPECT_EQ(r.status, c.status) << c.value << "\n" << r.output;
        const std::string seen = r.output + read_file(user + "jorv.log");
        EXPECT_NE(seen.find(c.text), std::string::npos) << c.value << "\n" << r.output;
        fs::remove_all(home + "/jorvalund");
    }
    // Without its value.
    const run_result_t bare = run({"-until"});
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.output.find("invalid argument for -until option"), std::string::npos) << bare.output;
}

TEST_F(StartupTest, seed_takes_a_number_below_the_generators_keep_value_and_refuses_the_rest) {
    make_program_folder(true);
    const run_result_t seeded = run({"-seed", "4294967294", "-until", "1930.6", "-log", "-debug", "3"});
    EXPECT_EQ(seeded.status, 0) << seeded.output;
    EXPECT_NE(read_file(user + "jorv.log").find("starts from the seed 4294967294."), std::string::npos);
    for (const char* bad : {"4294967295", "99999999999", "-1", "12x", ""}) {
        const run_result_t r = run({"-seed", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.output.find("invalid argument for -seed option"), std::string::npos) << bad << r.output;
    }
    const run_result_t bare = run({"-seed"});
    EXPECT_EQ(bare.status, 1);
}

TEST_F(StartupTest, what_cannot_be_written_is_named_and_ends_with_1) {
    make_program_folder(true);
    struct case_t {
        std::vector<std::string> blocked; // folders (ending in /) or files made in the user folder
        std::vector<std::string> args;
        std::vector<std::string> texts;
    };
    const case_t cases[] = {
        // A folder in the way of the settings file, and of the name a broken one is moved to.
        {{"settings.xml/in_the_way/", "settings.xml.broken/in_the_way/"},
         {"-until", "1930.6"},
         {"Could not write the settings to " + user + "settings.xml"}},
        {{"screenshot"},
         {"-snapshot", "10,10,0,1"},
         {"Cannot make the folder " + user + "screenshot: a file of that name is in the way",
          "Could not save the screenshot screenshot/jorscr00.bmp"}},
    };
    for (const case_t& c : cases) {
        for (const std::string& blocked : c.blocked) {
            if (blocked.back() == '/') {
                fs::create_directories(user + blocked);
            } else {
                write_file(user + blocked, "");
            }
        }
        const run_result_t r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.blocked[0] << "\n" << r.output;
        for (const std::string& text : c.texts) EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
        fs::remove_all(home + "/jorvalund");
    }
    // Nothing in the way: the screenshot is saved and the run ends with 0.
    const run_result_t r = run({"-snapshot", "10,10,0,1"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(user + "screenshot/jorscr00.bmp"));
}

TEST_F(StartupTest, help_and_log_give_the_builds_version) {
    make_program_folder(true);
    const run_result_t help = run({"-h"});
    EXPECT_NE(help.output.find("Jorvalund version " JOR_VERSION_STRING "\n"), std::string::npos)
        << help.output;
    ASSERT_EQ(run({"-until", "1930.6", "-log", "-debug", "3"}).status, 0);
    const std::string log = read_file(user + "jorv.log");
    EXPECT_NE(log.find("Jorvalund version " JOR_VERSION_STRING " from "), std::string::npos) << log;
    EXPECT_NE(log.find("Version: " JOR_VERSION_STRING " "), std::string::npos) << log;
}

// The theme named with -theme is looked for in the user's themes folder first, then the stored
// theme, then the program's themes.tab; the pak set is found afterwards, so the search went back
// to the program folder each time.
TEST_F(StartupTest, theme_search_takes_the_option_then_the_stored_theme_then_the_default) {
    make_program_folder(true);
    write_file(user + "themes/mine.tab", "name=Mine\nthemeimages=skins.pak\n");
    fs::create_symlink(JOR_BUILD_DIR "/themes/jorvalund-skins.pak", user + "themes/skins.pak");
    const std::vector<std::string> until = {"-until", "1930.6", "-log", "-debug", "3"};
    auto start = [&](std::vector<std::string> args) {
        args.insert(args.end(), until.begin(), until.end());
        const run_result_t r = run(args);
        EXPECT_EQ(r.status, 0) << r.output;
        const std::string log = read_file(user + "jorv.log");
        EXPECT_NE(log.find("Reading object data from pak/"), std::string::npos) << log;
        return log;
    };
    std::string log = start({"-theme", "mine.tab"});
    EXPECT_NE(log.find("theme mine.tab loaded"), std::string::npos) << log;
    // The settings remember it: an unknown option name falls back to it.
    log = start({"-theme", "absent.tab"});
    EXPECT_NE(log.find("Can't read themes from absent.tab"), std::string::npos) << log;
    EXPECT_NE(log.find("theme mine.tab loaded"), std::string::npos) << log;
    fs::remove(user + "themes/mine.tab");
    log = start({});
    EXPECT_NE(log.find("theme themes.tab loaded"), std::string::npos) << log;
}

TEST_F(StartupTest, names_leaving_their_folder_are_refused) {
    make_program_folder(true);
    for (std::vector<std::string> args : {std::vector<std::string>{"-objects", "../pak"},
                                          {"-load", "/etc/passwd"},
                                          {"-theme", "../../themes.tab"}}) {
        const run_result_t r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.output.find("refused"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(home + "/jorvalund")) << args[0];
    }
}

TEST_F(StartupTest, unsafe_pak_folder_from_a_configuration_file_is_ignored) {
    make_program_folder(true);
    write_file(user + "jorvconf.tab", "pak_file_path = ../../elsewhere/\n");
    const run_result_t r = run({"-until", "1930.6"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("pak_file_path \"../../elsewhere/\" ignored"), std::string::npos) << r.output;
}

TEST_F(StartupTest, unsafe_pak_folder_named_by_a_savegame_is_ignored) {
    make_program_folder(true);
    // A crafted header: the program itself writes only the folder's own name.
    write_file(user + "save/game.sve",
               std::string("Jorvalund ") + env_t::savegame_version_str + "-../../elsewhere\n");
    // The header is read under the name the game loads by, with or without its ending.
    for (const char* name : {"game.sve", "game"}) {
        SCOPED_TRACE(name);
        const run_result_t r = run({"-until", "1930.6", "-load", name, "-log", "-debug", "3"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("pak set of the savegame \"../../elsewhere\" ignored"), std::string::npos)
            << r.output;
        EXPECT_NE(read_file(user + "jorv.log").find("Reading object data from pak/"), std::string::npos);
    }
}

TEST_F(StartupTest, malformed_screen_size_ends_with_1) {
    make_program_folder(true);
    for (const char* size : {"1024", "x600", "0x600"}) {
        const run_result_t r = run({"-screensize", size});
        EXPECT_EQ(r.status, 1) << size;
        EXPECT_NE(r.output.find("invalid argument for -screensize option"), std::string::npos) << size;
    }
    const run_result_t last = run({"-screensize"});
    EXPECT_EQ(last.status, 1);
    // Well formed but beyond what 16-bit screen coordinates hold: the limit is named instead.
    const run_result_t large = run({"-screensize", "100000x100000"});
    EXPECT_EQ(large.status, 1);
    EXPECT_NE(large.output.find("may be at most 32767"), std::string::npos) << large.output;
    EXPECT_EQ(large.output.find("format like"), std::string::npos) << large.output;
}

TEST_F(StartupTest, empty_program_folder_names_itself_and_what_it_lacks) {
    const run_result_t r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the program folder " + program +
                            " lacks config/, text/, font/, a pak set (a folder with ground.Outside.pak)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("No fonts found"), std::string::npos) << r.output;
}

TEST_F(StartupTest, cut_outside_ground_stops_once_naming_the_file_and_the_ground) {
    make_program_folder(true);
    const std::string whole = read_file(JOR_BUILD_DIR "/pak/ground.Outside.pak");
    ASSERT_GT(whole.size(), 300u);
    fs::remove(program + "pak/ground.Outside.pak");
    write_file(program + "pak/ground.Outside.pak", whole.substr(0, 300));
    const run_result_t r = run({"-until", "1930.6"});
    EXPECT_NE(r.status, 0);
    const std::string text =
        "The ground Outside is missing: the pak set pak/ has no readable ground.Outside.pak";
    const size_t first = r.output.find(text);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(text, first + 1), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ground_desc_t-object"), std::string::npos) << r.output;
}

TEST_F(StartupTest, unreadable_savegame_given_by_name_says_why_and_starts_afresh) {
    make_program_folder(true);
    write_file(user + "save/broken.sve", "no savegame at all\n");
    for (const char* name : {"broken.sve", "missing.sve"}) {
        const run_result_t r = run({"-until", "1930.6", "-load", name, "-log", "-debug", "3"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("Could not load the savegame ") + name + ": "), std::string::npos)
            << r.output;
        // The load's own message outlives the closing of the start-up windows.
        const std::string log = read_file(user + "jorv.log");
        const size_t world = log.find("init with default map");
        const size_t shown =
            log.find("the default world opens with the message \"This savegame cannot be loaded:");
        EXPECT_NE(shown, std::string::npos) << log;
        EXPECT_LT(world, shown) << log;
    }
}

TEST_F(StartupTest, missing_pak_set_names_the_searched_folder) {
    make_program_folder(false);
    const run_result_t r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("*** No pak set found ***"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Searched the sub-folders of " + program), std::string::npos) << r.output;
}

TEST_F(StartupTest, missing_translations_and_unknown_language_stop_with_their_reason) {
    make_program_folder(true);
    const run_result_t bad_lang = run({"-until", "1930.6", "-lang", "xx"});
    EXPECT_NE(bad_lang.status, 0);
    EXPECT_NE(bad_lang.output.find("Illegal language definition \"xx\""), std::string::npos)
        << bad_lang.output;

    fs::remove(program + "text");
    fs::create_directories(program + "text");
    const run_result_t no_text = run({"-until", "1930.6"});
    EXPECT_NE(no_text.status, 0);
    EXPECT_NE(no_text.output.find("Unable to load any language files"), std::string::npos) << no_text.output;
    EXPECT_NE(no_text.output.find("The folder text/ of " + program), std::string::npos) << no_text.output;
}

TEST_F(StartupTest, debug_without_level_logs_at_level_4) {
    make_program_folder(true);
    ASSERT_EQ(run({"-until", "1930.6", "-res", "5", "-log", "-debug"}).status, 0);
    const std::string log = read_file(user + "jorv.log");
    EXPECT_NE(log.find("Debuglevel:\t4"), std::string::npos);
    EXPECT_NE(log.find("jorgraph_init disp_width=704, disp_height=560, fullscreen=0"), std::string::npos)
        << log;
}

TEST_F(StartupTest, failing_platform_ends_with_1) {
    make_program_folder(true);
    const run_result_t r = run({"-until", "1930.6"}, nullptr, "no_such_driver");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Failed to initialize backend."), std::string::npos) << r.output;
}

TEST_F(StartupTest, runs_until_the_month_clamps_options_and_keeps_settings) {
    make_program_folder(true);
    write_file(user + "jorvconf.tab", "server_admin_pw = config-secret\n");
    const run_result_t r = run({"-until", "1930.6", "-log", "-debug", "3", "-fps", "500", "-startyear",
                                "5000", "-res", "6", "-server_admin_pw", "option-secret"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("invalid resolution"), std::string::npos);
    for (const char* sub : {"maps", "save", "screenshot", "settings.xml"}) {
        EXPECT_TRUE(fs::exists(user + sub)) << sub;
    }
    const std::string log = read_file(user + "jorv.log");
    EXPECT_NE(log.find("Running world"), std::string::npos) << log;
    // Without -load the pak set's start game runs.
    EXPECT_NE(log.find("loadgame file found at"), std::string::npos);
    // The user's file without pak_file_path keeps the pak set that was found.
    EXPECT_NE(log.find("Reading object data from pak/"), std::string::npos);
    for (const std::string& text : {log, r.output, read_file(user + "settings.xml")}) {
        EXPECT_EQ(text.find("secret"), std::string::npos);
    }

    ASSERT_TRUE(env_t::read_settings_xml((user + "settings.xml").c_str()));
    EXPECT_EQ(env_t::fps, 100u);
    EXPECT_EQ(env_t::default_settings.get_starting_year(), 2999);

    // The next start reads the stored values and writes them back.
    ASSERT_EQ(run({"-until", "1930.6", "-fps", "3", "-startyear", "0"}).status, 0);
    ASSERT_TRUE(env_t::read_settings_xml((user + "settings.xml").c_str()));
    EXPECT_EQ(env_t::fps, 5u);
    EXPECT_EQ(env_t::default_settings.get_starting_year(), 1);
    ASSERT_EQ(run({"-until", "1930.6"}).status, 0);
    ASSERT_TRUE(env_t::read_settings_xml((user + "settings.xml").c_str()));
    EXPECT_EQ(env_t::fps, 5u);
    EXPECT_EQ(env_t::default_settings.get_starting_year(), 1);
}

// A free port of 127.0.0.1 at the time of asking.
int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// Whether a client can connect to port on 127.0.0.1.
bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    return ok;
}

TEST_F(StartupTest, unattended_runs_in_a_fresh_user_folder_never_wait_for_a_dialog) {
    make_program_folder(true);
    pick_language = false;
    // No language stored and none given: a run to a month plays in English and ends.
    const run_result_t until = run({"-until", "1930.7", "-log", "-debug", "3"});
    EXPECT_EQ(until.status, 0) << until.output;
    EXPECT_NE(read_file(user + "jorv.log").find("No language selected, will use english!"),
              std::string::npos);

    // A server without a game to load starts its world and serves it, in a fresh folder again.
    fs::remove_all(home);
    fs::create_directories(home);
    fs::remove(program + "pak/demo.sve");
    const int port = free_port();
    ASSERT_GT(port, 0);
    const std::string log = "jorv-server" + std::to_string(port) + ".log";
    bool served = false;
    const run_result_t server = run({"-server", std::to_string(port), "-log", "-debug", "3"}, [&](pid_t pid) {
        served = wait_for_log("Running world", log) && accepts(port);
        kill(pid, SIGTERM);
    });
    EXPECT_TRUE(served) << read_file(user + log);
    EXPECT_EQ(server.status, 0) << server.output;
}

TEST_F(StartupTest, a_server_that_cannot_be_joined_is_named_and_the_start_banner_follows) {
    make_program_folder(true);
    const int port = free_port();
    ASSERT_GT(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    bool banner = false;
    const run_result_t r = run({"-load", "net:" + address, "-log", "-debug", "3"}, [&](pid_t pid) {
        banner = wait_for_log("Show banner");
        kill(pid, SIGTERM);
    });
    EXPECT_TRUE(banner) << read_file(user + "jorv.log");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Could not join the server " + address), std::string::npos) << r.output;
    const std::string log = read_file(user + "jorv.log");
    EXPECT_NE(log.find("the default world opens with the message \"Could not connect"), std::string::npos)
        << log;
    // The banner came before any run of the world.
    EXPECT_LT(log.find("Show banner"), log.find("Running world"));
}

TEST_F(StartupTest, closing_the_window_ends_the_game_normally) {
    make_program_folder(true);
    // A run to a far month: the start banner waits for nobody there.
    const run_result_t r = run({"-until", "2999", "-log", "-debug", "3"}, [&](pid_t pid) {
        // SDL turns the termination signal into the window's quit event.
        if (!wait_for_log("Running world")) ADD_FAILURE() << "the main loop did not start";
        kill(pid, SIGTERM);
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(read_file(user + "jorv.log").find("World finished"), std::string::npos);
    EXPECT_TRUE(fs::exists(user + "settings.xml"));
}

TEST_F(StartupTest, the_game_closed_comes_back_at_the_next_start) {
    make_program_folder(true);
    const auto start_and_close = [&] {
        fs::remove(user + "jorv.log");
        return run({"-until", "2999", "-log", "-debug", "3"}, [&](pid_t pid) {
            if (!wait_for_log("Running world")) ADD_FAILURE() << "the main loop did not start";
            kill(pid, SIGTERM);
        });
    };
    const run_result_t first = start_and_close();
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(user + "autosave-pak.sve"));

    const run_result_t second = start_and_close();
    EXPECT_EQ(second.status, 0) << second.output;
    const std::string log = read_file(user + "jorv.log");
    EXPECT_NE(log.find("loading game from 'temp-load.sve'"), std::string::npos) << log;
    EXPECT_EQ(log.find("init with default map"), std::string::npos);
    // Closed again, it is saved again for the start after.
    EXPECT_TRUE(fs::exists(user + "autosave-pak.sve"));
}

TEST_F(StartupTest, pak_configuration_wins_over_the_user_file) {
    make_program_folder(true);
    write_file(program + "pak/config/jorvconf.tab", "diagonal_multiplier = 700\ntile_height = 8\n"
                                                    "height_conversion_factor = 2\n");
    write_file(user + "jorvconf.tab",
               "diagonal_multiplier = 900\ntile_height = 32\nheight_conversion_factor = 4\n");
    ASSERT_EQ(run({"-until", "1930.6", "-log", "-debug", "3"}).status, 0);
    const std::string log = read_file(user + "jorv.log");
    EXPECT_NE(log.find("pak values: diagonal multiplier 700, tile height step 8, height conversion factor 2"),
              std::string::npos)
        << log;
}

TEST_F(StartupTest, singleuser_install_keeps_everything_in_the_program_folder) {
    make_program_folder(true);
    fs::remove(program + "config");
    write_file(program + "config/jorvconf.tab", "singleuser_install = 1\n");
    ASSERT_EQ(run({"-until", "1930.6"}).status, 0);
    EXPECT_TRUE(fs::exists(program + "save"));
    EXPECT_TRUE(fs::exists(program + "settings.xml"));
    EXPECT_FALSE(fs::exists(home + "/jorvalund"));

    // Any other value keeps the user folder in HOME.
    write_file(program + "config/jorvconf.tab", "singleuser_install = 2\n");
    ASSERT_EQ(run({"-until", "1930.6"}).status, 0);
    EXPECT_TRUE(fs::exists(user + "settings.xml"));
}

} // namespace
