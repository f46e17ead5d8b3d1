// The scenario chooser's listing and failed starts, and the scenario information window's tabs,
// texts, links and saved record.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "display/viewport.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/messagebox.h"
#include "gui/scenario_frame.h"
#include "gui/scenario_info.h"
#include "jorevent.h"
#include "script/dynamic_string.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

// Sends the open event straight to the frame's handler, so it also works for a frame that lives on
// the stack and was never given to create_win.
void open_window(gui_frame_t& win) {
    event_t ev(EV_WINDOW);
    ev.ev_code = WINCODE_OPEN;
    win.infowin_event(&ev);
}

// Keeps list order and skips rows that are not of type LI_ENTRY, so the result can be compared
// with plain scenario names.
std::vector<std::string> listed(const scenario_frame_t& f) {
    std::vector<std::string> names;
    for (const dir_entry_t& row : f.get_entries()) {
        if (row.type == LI_ENTRY) names.push_back(row.button->get_text());
    }
    return names;
}

} // namespace

// The member initialisers copy the global settings before SetUp changes them, and TearDown puts
// them back. Declaration order counts: user and program are built from root, so root must stay
// above them.
class scenario_windows_test : public world_test_t {
protected:
    std::string font;
    // The process id gives each running test process its own folder, so parallel runs cannot
    // delete each other's files.
    fs::path root = fs::path(::testing::TempDir()) / ("scenario_windows_" + std::to_string(getpid()));
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    // A full copy is needed here because SetUp overwrites the program_dir array in place. For
    // user_dir the old pointer is enough, since only the pointer is swapped.
    std::string old_program = env_t::program_dir;
    std::string old_pak = env_t::objfilename;
    bool old_addons = env_t::default_settings.is_with_private_paks();
    std::string user = (root / "user").string() + "/";
    std::string program = (root / "program").string() + "/";

    void SetUp() override {
        world_test_t::SetUp();
        destroy_all_win(true);
        process_kill_list();
        font = gui_kit::start_screen(800, 600, "scenario_windows");
        gui_theme_t::init_gui_defaults();
        make_map(32, 32);
        // Puts flat ground at height 0 on every tile from (0,0) to (31,31), so the link test finds
        // ground at (10,20) and the map's edge is known.
        for (sint16 y = 0; y < 32; y++) {
            for (sint16 x = 0; x < 32; x++) {
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        }
        fs::create_directories(root / "user");
        fs::create_directories(root / "program" / "pak");
        // env_t::user_dir then points into the fixture's own string, so user must not be changed
        // or freed until TearDown has restored the old pointer.
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        env_t::objfilename = "pak/";
        // Both the working directory and user_dir are now the temporary user folder, which has to
        // exist before this call.
        fs::current_path(root / "user");
    }
    // Windows go first, then the scenario, then the settings and the files, so nothing that still
    // uses the temporary folders is left when they are deleted.
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        world.set_scenario(nullptr);
        // Has to come before remove_all, or the process would be left in a working directory that
        // no longer exists.
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        env_t::objfilename = old_pak;
        env_t::default_settings.set_with_private_paks(old_addons);
        // remove_all deletes a symbolic link itself and does not follow it, so the script folder
        // linked in by one of the tests keeps its contents.
        fs::remove_all(root);
        gui_kit::stop_screen(font);
        world_test_t::TearDown();
    }

    // Missing parent folders are created too. A null script gives a folder without scenario.nut,
    // while an empty string would still create the file. The temporary stream closes at the end of
    // its statement, so the text is on disk when the chooser looks.
    void make_scenario_folder(const fs::path& where, const std::string& name, const char* script) {
        fs::create_directories(where / name);
        if (script) std::ofstream(where / name / "scenario.nut") << script;
    }

    // A scenario with its texts set directly, handed to the world.
    scenario_t* texts_only_scenario() {
        // The tests only borrow this pointer and never delete it; TearDown detaches the scenario
        // from the world with set_scenario(nullptr).
        auto* s = new scenario_t(&world);
        s->info_text = "<p>Welcome</p>";
        s->goal_text = "<p>Win</p>";
        s->debug_text = "<p>debug</p>";
        world.set_scenario(s);
        return s;
    }
};

// The files on disk stay the same for both passes and only the add-on setting changes, so a
// difference in the list can come from nothing else.
TEST_F(scenario_windows_test, chooser_lists_folders_with_a_script_and_add_ons_only_when_in_use) {
    const fs::path pak_scenarios = root / "program" / "pak" / "scenario";
    const fs::path addon_scenarios = root / "user" / "addons" / "pak" / "scenario";
    make_scenario_folder(pak_scenarios, "myscenario", "// nothing\n");
    make_scenario_folder(pak_scenarios, "empty", nullptr);
    std::ofstream(pak_scenarios / "plain.nut") << "x";
    make_scenario_folder(addon_scenarios, "extra", "// nothing\n");
    for (bool addons : {true, false}) {
        env_t::default_settings.set_with_private_paks(addons);
        scenario_frame_t chooser;
        open_window(chooser);
        // The vectors are compared element by element, so the order counts: extra comes before
        // myscenario. The folder without a script and the loose file plain.nut must be missing in
        // both passes.
        const std::vector<std::string> want =
            addons ? std::vector<std::string>{"extra", "myscenario"} : std::vector<std::string>{"myscenario"};
        EXPECT_EQ(listed(chooser), want) << addons;
        EXPECT_EQ(chooser.get_num_sections(), addons ? 2u : 1u);
        EXPECT_FALSE(chooser.get_easy_server().pressed);
        EXPECT_EQ(chooser.get_focus(), nullptr);
    }
}

TEST_F(scenario_windows_test, a_failed_start_leaves_a_message_and_no_scenario) {
    make_scenario_folder(root / "program" / "pak" / "scenario", "broken", "this is { not squirrel\n");
    // Made with new because create_win takes the window over. After the click and
    // process_kill_list the pointer may be dangling, so the later checks ask by magic number
    // instead.
    auto* chooser = new scenario_frame_t();
    create_win(chooser, w_info, magic_load_t);
    open_window(*chooser);
    ASSERT_EQ(listed(*chooser).size(), 1u);
    // Starts as null so that the assertion after the loop catches a list without any LI_ENTRY row.
    const dir_entry_t* row = nullptr;
    for (const dir_entry_t& r : chooser->get_entries()) {
        if (r.type == LI_ENTRY) row = &r;
    }
    ASSERT_TRUE(row);
    gui_kit::click(chooser, row->button);
    process_kill_list();
    EXPECT_EQ(win_get_magic(magic_load_t), nullptr) << "the chooser closes whatever the outcome";
    const scenario_t* s = world.get_scenario();
    // Both outcomes count as no scenario: none at all, or one that has no script attached.
    EXPECT_TRUE(!s || !s->is_scripted());
    EXPECT_EQ(env_t::server, 0);
    bool news = false;
    for (int i = 0; i < win_get_open_count(); i++) {
        if (dynamic_cast<news_img*>(win_get_top())) news = true;
    }
    EXPECT_TRUE(news);
    EXPECT_EQ(win_get_magic(magic_scenario_info), nullptr);
}

TEST_F(scenario_windows_test, a_start_replaces_the_open_information_window) {
    make_scenario_folder(root / "program" / "pak" / "scenario", "good",
                         "function get_map_file() { return \"<attach>\" }\n"
                         "function get_api_version() { return \"*\" }\n"
                         "function start() {}\n"
                         "function is_scenario_completed(pl) { return 0 }\n"
                         "function get_info_text(pl) { return \"Hello\" }\n");
    // The base scripts every scenario runs on come from the program folder.
    fs::create_directory_symlink(fs::path(JOR_TEST_DATA_DIR) / "script", root / "program" / "script");
    // The text cache is reached through a static call and so outlives a single scenario. It is
    // emptied before the start and again at the end, which keeps texts from crossing between
    // tests.
    dynamic_string::clear_cache();
    world.set_scenario(nullptr);
    // The old scenario has no script, so is_scripted() and the name "good" further down can only
    // come from the newly started one.
    texts_only_scenario();
    // The open window tells when it goes (a new one may take its address).
    struct watched_info_t : scenario_info_t {
        // Points to a flag outside the window, because a member of the window could not be read
        // after its destruction.
        bool* gone;
        explicit watched_info_t(bool* gone) : gone(gone) {}
        ~watched_info_t() override { *gone = true; }
    };
    bool old_gone = false;
    // Uses the same magic number under which the new window is looked up later, so finding a
    // window there does not show by itself that the old one was replaced; the flag does.
    create_win(new watched_info_t(&old_gone), w_info, magic_scenario_info);
    auto* chooser = new scenario_frame_t();
    create_win(chooser, w_info, magic_load_t);
    open_window(*chooser);
    const dir_entry_t* row = nullptr;
    for (const dir_entry_t& r : chooser->get_entries()) {
        if (r.type == LI_ENTRY) row = &r;
    }
    ASSERT_TRUE(row);
    gui_kit::click(chooser, row->button);
    // Finishes the closing of windows that the click began, so it must run before old_gone and the
    // chooser's magic number are checked.
    process_kill_list();
    const scenario_t* now = world.get_scenario();
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->is_scripted());
    EXPECT_STREQ(now->get_scenario_name(), "good");
    const gui_frame_t* info = win_get_magic(magic_scenario_info);
    EXPECT_TRUE(info);
    EXPECT_TRUE(old_gone);
    EXPECT_EQ(win_get_magic(magic_load_t), nullptr);
    EXPECT_FALSE(world.is_paused());
    world.set_scenario(nullptr);
    dynamic_string::clear_cache();
}

TEST_F(scenario_windows_test, tabs_by_name_with_the_debug_tab_last) {
    texts_only_scenario();
    scenario_info_t win;
    // Six tabs means indexes 0 to 5 with debug at 5. The table below depends on that, so the test
    // stops here if the count differs.
    ASSERT_EQ(win.get_tabs().get_count(), 6) << "no error log without a script error";
    const struct {
        const char* name;
        int tab;
    } rows[] = {{"goal", 1}, {"rules", 2},    {"result", 3}, {"about", 4}, {"debug", 5},
                {"info", 0}, {"nonsense", 0}, {"", 0},       {nullptr, 0}};
    for (const auto& r : rows) {
        // Starts each row from tab 4. For "nonsense" the index must go from 4 to 0; if unknown
        // names were simply ignored it would stay at 4 and the check would fail.
        win.open_tab("about");
        win.open_tab(r.name);
        // The null name is replaced in the message because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(win.get_tabs().get_active_tab_index(), r.tab) << (r.name ? r.name : "null");
    }
}

TEST_F(scenario_windows_test, texts_changed_while_open_are_taken_at_the_next_draw) {
    scenario_t* s = texts_only_scenario();
    auto* win = new scenario_info_t();
    // Creating the window already takes over the texts, which is why the changed flags are
    // expected to be clear before anything has been drawn by hand.
    create_win(10, 10, win, w_info, magic_scenario_info);
    EXPECT_FALSE(s->info_text.changed);
    EXPECT_FALSE(s->goal_text.changed);
    s->goal_text = "<p>Win twice</p>";
    // The helper leaves result_text unset, so this covers a text that first appears while the
    // window is open.
    s->result_text = "<p>Half way</p>";
    // Without this the later check for a cleared flag would also pass if assigning a text never
    // set it.
    ASSERT_TRUE(s->goal_text.changed);
    win->draw(scr_coord(10, 10), win->get_windowsize());
    EXPECT_FALSE(s->goal_text.changed);
    EXPECT_FALSE(s->result_text.changed);
}

TEST_F(scenario_windows_test, links_move_the_view_run_script_or_switch_tabs) {
    texts_only_scenario();
    viewport_t* vp = world.get_viewport();
    ASSERT_TRUE(vp);
    scenario_info_t win;
    const grund_t* gr = world.lookup_kartenboden(koord(10, 20));
    ASSERT_TRUE(gr);

    // Each part first moves the view to (1,1), so a link that does nothing cannot pass by finding
    // the view already in place.
    vp->change_world_position(koord3d(1, 1, 0));
    win.action_triggered(nullptr, value_t("(10,20)"));
    const koord on_ground = vp->get_world_position();
    vp->change_world_position(koord3d(1, 1, 0));
    // The expected view is read back after moving to the same place directly, so the test need not
    // know how the viewport turns a position with height into a koord.
    vp->change_world_position(gr->get_pos());
    EXPECT_EQ(on_ground, vp->get_world_position());

    vp->change_world_position(koord3d(1, 1, 0));
    win.action_triggered(nullptr, value_t("(10,20,5)"));
    const koord at_height = vp->get_world_position();
    vp->change_world_position(koord3d(1, 1, 0));
    // With three numbers the height is taken from the link: 5 here, although the ground at (10,20)
    // lies at height 0.
    vp->change_world_position(koord3d(10, 20, 5));
    EXPECT_EQ(at_height, vp->get_world_position());

    // One number, a place off the map, huge numbers: the view stays.
    for (const char* target : {"(10)", "(40,40)", "(-1,5)", "(99999999,3)", "(", ""}) {
        // The map ends at 31, so (40,40) is outside; 99999999 does not even fit the sint16 used
        // for tile coordinates.
        vp->change_world_position(koord3d(1, 1, 0));
        const koord before = vp->get_world_position();
        win.action_triggered(nullptr, value_t(target));
        EXPECT_EQ(vp->get_world_position(), before) << target;
    }
    // There is nothing to compare here; the call only has to return without a crash.
    win.action_triggered(nullptr, value_t(static_cast<const char*>(nullptr)));

    {
        // The evaluation error shows that the script text was really tried. The braces end this
        // capture before the next one begins, so the following block sees only its own messages.
        log_capture_t log(3);
        win.action_triggered(nullptr, value_t("script:1+1"));
        EXPECT_NE(log.text().find("error when evaluating: 1+1"), std::string::npos) << log.text();
    }
    {
        env_t::networkmode = true;
        log_capture_t log(3);
        win.action_triggered(nullptr, value_t("script:1+1"));
        // The flag is global, so it is reset before the checks rather than after them.
        env_t::networkmode = false;
        EXPECT_NE(log.text().find("not run in network games: 1+1"), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("error when evaluating"), std::string::npos) << log.text();
    }
    // A target that is neither a position nor a script link is taken as a tab name, and "result"
    // is tab 3.
    win.action_triggered(nullptr, value_t("result"));
    EXPECT_EQ(win.get_tabs().get_active_tab_index(), 3);
}

TEST_F(scenario_windows_test, the_saved_record_brings_back_size_and_tab_within_the_tabs) {
    texts_only_scenario();
    const std::string path = (root / "info.sve").string();
    const struct {
        sint32 tab;
        int want;
    } rows[] = {{5, 5}, {2, 2}, {9, 5}, {-4, 0}};
    // Tab 9 is beyond the last index and becomes 5, -4 becomes 0, and values within 0 to 5 are
    // kept.
    for (const auto& r : rows) {
        {
            loadsave_t out;
            ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
            // The values need variables because rdwr_long works on references for both reading and
            // writing. The order must match what the window's rdwr reads: width and height inside
            // the koord tag, then the tab.
            sint32 w = 520, h = 380, tab = r.tab;
            out.start_tag("koord");
            out.rdwr_long(w);
            out.rdwr_long(h);
            out.end_tag("koord");
            out.rdwr_long(tab);
            out.close();
        }
        // A fresh window for each row, so neither size nor tab can be left over from the row
        // before.
        scenario_info_t win;
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        win.rdwr(&in);
        in.close();
        EXPECT_EQ(win.get_tabs().get_active_tab_index(), r.want) << r.tab;
        EXPECT_EQ(win.get_windowsize(), scr_size(520, 380));
    }
}
