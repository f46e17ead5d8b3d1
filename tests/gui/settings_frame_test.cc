// The settings editor: its six tabs build from a settings object and write back only what was
// changed in the window, the version chooser, money and costs in whole units, the climates tab
// writing through at once, the two reloads and the read-only editor of a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/settings_frame.h"
#include "jorworld.h"
#include "vehicle/jorvehicle.h"
#include "env_snapshot.h"
#include "gui_test_kit.h"
#include "utils/log_capture.h"

namespace {

// Writes the settings through their own rdwr into memory and returns the bytes, so comparing two
// results covers every field that rdwr stores. Pak name and version are the same each time, so a
// difference can come only from the settings. The stream is closed before its memory is taken.
std::string settings_bytes(settings_t& s) {
    loadsave_t file;
    EXPECT_TRUE(file.wr_open_memory(loadsave_t::binary, "settings only/", "0.120.8.22"));
    s.rdwr(&file);
    file.close();
    return file.take_memory();
}

// Every program-wide value a tab shows, as one text.
std::string env_values() {
    // A value added to a tab needs a place both in the format and in the argument list. Text
    // beyond 1023 characters would be cut silently, and the comparison would then miss what lies
    // behind the cut.
    char buf[1024];
    snprintf(buf, sizeof buf,
             "%d %d %d %u %u %u %d %d %d %d %d %u %u %u %d %d %u %d %d %u %u %u %u %d %u %u %u %u %d %d %u "
             "%u %d %s",
             env_t::autosave, env_t::max_acceleration, env_t::show_names, env_t::show_month,
             env_t::ground_object_probability, env_t::moving_object_probability, env_t::road_user_info,
             env_t::tree_info, env_t::ground_info, env_t::townhall_info, env_t::single_info,
             env_t::compass_map_position, env_t::compass_screen_position, env_t::fps,
             env_t::simple_drawing_default, env_t::simple_drawing_fast_forward, env_t::water_animation,
             env_t::window_buttons_right, env_t::window_frame_active, env_t::default_window_title_color_rgb,
             env_t::front_window_text_color_rgb, env_t::bottom_window_text_color_rgb,
             env_t::bottom_window_darkness, env_t::show_tooltips, env_t::tooltip_color_rgb,
             env_t::tooltip_textcolor_rgb, env_t::tooltip_delay, env_t::tooltip_duration,
             env_t::left_to_right_graphs, env_t::player_finance_display_account,
             env_t::cursor_overlay_color_rgb, env_t::default_ai_construction_speed, env_t::just_in_time,
             env_t::savegame_version_str);
    // Appended through std::to_string, which takes the sint8 as a number; streaming it would write
    // a character.
    return std::string(buf) + " " + std::to_string(env_t::pak_height_conversion_factor);
}

// Returns the number input at a position counted from 0, or nullptr past the end. Checkboxes are
// not counted here, they have their own list in button_at. The tests name rows by these positions,
// so a row inserted earlier in a tab shifts the numbers after it, and most callers use the result
// without checking it.
template <class T>
gui_numberinput_t* input_at(T& tab, int index) {
    int i = 0;
    for (gui_numberinput_t* inp : tab.get_numinp())
        if (i++ == index) return inp;
    return nullptr;
}

// The same lookup for checkboxes. In the general tab, for instance, 0 is "drive_left" and 4 is
// "tree_info".
template <class T>
button_t* button_at(T& tab, int index) {
    int i = 0;
    for (button_t* b : tab.get_buttons())
        if (i++ == index) return b;
    return nullptr;
}

// Tabs write to program-wide values as well as to their settings, so the fixture saves the values
// its tests edit and puts them back. It also keeps the text of env_values from before the test, to
// notice changes that were not undone.
class settings_frame_test : public ::testing::Test {
protected:
    void SetUp() override {
        font = gui_kit::start_screen(800, 600, "settings");
        gui_theme_t::init_gui_defaults();
        saved_env = env_values();
        saved_version = env_t::savegame_version_str;
        saved_autosave = env_t::autosave;
        saved_fps = env_t::fps;
        saved_tooltip = env_t::tooltip_color_rgb;
        saved_height_factor = env_t::pak_height_conversion_factor;
        saved_ai_speed = env_t::default_ai_construction_speed;
        saved_jit = env_t::just_in_time;
    }
    void TearDown() override {
        // Closing an editor stores its edits, so the windows must be gone before the values are
        // put back. In the other order a late write would leak into the next test.
        destroy_all_win(true);
        process_kill_list();
        env_t::savegame_version_str = saved_version;
        env_t::autosave = saved_autosave;
        env_t::fps = saved_fps;
        env_t::tooltip_color_rgb = saved_tooltip;
        env_t::pak_height_conversion_factor = saved_height_factor;
        env_t::default_ai_construction_speed = saved_ai_speed;
        env_t::just_in_time = saved_jit;
        // Covers more than the values restored above: a test that changes another one, such as
        // tree_info, has to put it back itself or fails here.
        EXPECT_EQ(env_values(), saved_env);
        gui_kit::stop_screen(font);
    }
    // A stand-in for the new-world dialog: its magic number is all the tabs look at.
    void open_new_world_dialog() { create_win(new gui_frame_t("Neue Welt"), w_info, magic_welt_gui_t); }

    std::string font, saved_env;
    // Only the pointer is kept, not a copy of the text, and the same pointer is put back.
    const char* saved_version = nullptr;
    sint32 saved_autosave = 0;
    uint32 saved_fps = 0, saved_tooltip = 0, saved_ai_speed = 0;
    sint8 saved_height_factor = 0;
    uint8 saved_jit = 0;
};

// Settings with values no row can show as they are: out of range, fractions of a unit, a flag
// beyond 1, and a starting money from the yearly table.
settings_t awkward_settings() {
    settings_t s;
    // A fixed amount of 0 makes the yearly table count. Its 12345678 from 1900 on shows as 123456
    // whole units, so writing the row back unasked would lose 78 hundredths and turn the table
    // into a fixed amount.
    s.set_starting_money(0);
    s.access_starting_money_table()[0] = {1900, 12345678, false};
    s.access_starting_money_table()[1] = {0, 0, false};
    s.set_world_minimum_height(-10);
    // A checkbox can hold only on or off, so a careless write back would turn this 7 into 1.
    s.set_show_pax(7);
    s.set_maint_building(0);
    // This is 1234.56 units, of which the row can show only 1234. The cost below it lies beyond
    // the range of 32 bits.
    s.set_cst_buy_land(-123456);
    s.set_cst_found_city(-1000000000000ll);
    s.set_climate_border(3, 40);
    s.set_groundwater(4);
    s.set_map_roughness(0.6123);
    s.set_max_mountain_height(160.7);
    return s;
}

// Fills all six tabs from awkward values and reads them back without an edit. A row must therefore
// notice whether it was changed, and not simply store what it shows, since the shown value is
// often a rounded or clamped one.
TEST_F(settings_frame_test, an_untouched_tab_writes_back_nothing_with_and_without_the_new_world_dialog) {
    for (bool new_world : {false, true}) {
        if (new_world) open_new_world_dialog();
        settings_t s = awkward_settings();
        // Taken before the tabs are built, so a tab that already writes during init fails as well.
        const std::string before = settings_bytes(s);
        settings_general_stats_t general;
        settings_display_stats_t display;
        settings_routing_stats_t routing;
        settings_economy_stats_t economy;
        settings_costs_stats_t costs;
        settings_climates_stats_t climates;
        general.init(&s);
        display.init(&s);
        routing.init(&s);
        economy.init(&s);
        costs.init(&s);
        climates.init(&s);
        general.read(&s);
        display.read(&s);
        routing.read(&s);
        economy.read(&s);
        costs.read(&s);
        climates.read(&s);
        EXPECT_EQ(settings_bytes(s), before) << "new world " << new_world;
        EXPECT_EQ(env_values(), saved_env) << "new world " << new_world;
    }
}

// With the new-world dialog open, the general tab grows from 20 to 22 rows, the economy tab from 8
// to 9 checkboxes and the climates tab from 8 to 21 inputs. The case without the dialog must come
// first, because the dialog stays open until TearDown.
TEST_F(settings_frame_test, the_new_world_rows_exist_only_while_the_dialog_is_open) {
    const struct {
        bool new_world;
        uint32 general_rows, economy_boxes, climate_inputs;
    } cases[] = {{false, 20, 8, 8}, {true, 22, 9, 21}};
    for (const auto& c : cases) {
        if (c.new_world) open_new_world_dialog();
        settings_t s;
        settings_general_stats_t general;
        settings_economy_stats_t economy;
        settings_climates_stats_t climates;
        general.init(&s);
        economy.init(&s);
        climates.init(&s);
        // Inputs and checkboxes are added up here, so the count does not depend on which kind the
        // extra rows are.
        EXPECT_EQ(general.get_numinp().get_count() + general.get_buttons().get_count(), c.general_rows);
        EXPECT_EQ(economy.get_buttons().get_count(), c.economy_boxes);
        EXPECT_EQ(climates.get_numinp().get_count(), c.climate_inputs);
        // Absent rows leave their fields alone, whatever the dialog does in between.
        s.set_starting_year(1999);
        // Inverted instead of set, so the value surely differs from the one present when the tabs
        // were built.
        s.set_beginner_mode(!s.is_beginner_mode());
        const std::string before = settings_bytes(s);
        general.read(&s);
        economy.read(&s);
        // The bytes are compared only for the case in which the rows are absent. Once they exist,
        // nothing is said here about fields changed behind the tab's back.
        if (!c.new_world) {
            EXPECT_EQ(settings_bytes(s), before);
        }
    }
}

// Reloading rebuilds the tabs through init, so init has to drop the earlier rows. If they stayed,
// both counts would double, and the lookup by position could return an old input that read no
// longer takes its value from.
TEST_F(settings_frame_test, a_second_init_holds_only_the_new_rows) {
    settings_t s;
    settings_routing_stats_t routing;
    routing.init(&s);
    const uint32 inputs = routing.get_numinp().get_count(), boxes = routing.get_buttons().get_count();
    routing.init(&s);
    EXPECT_EQ(routing.get_numinp().get_count(), inputs);
    EXPECT_EQ(routing.get_buttons().get_count(), boxes);
    input_at(routing, 5)->set_value(17); // "max_transfers"
    routing.read(&s);
    EXPECT_EQ(s.get_max_transfers(), 17);
}

// Values typed out of range end at the nearest limit: 99 becomes 12 for "autosave", and -500
// becomes -127 for the minimum height. Some rows write to the settings, some to the environment,
// and the AI construction speed to both.
TEST_F(settings_frame_test, edited_rows_keep_their_range_and_change_the_program_wide_values) {
    settings_t s = awkward_settings();
    settings_general_stats_t general;
    general.init(&s);
    // "autosave" (0..12) typed far beyond its top; "world_minimum_height" moved to its bottom.
    input_at(general, 0)->set_value(99);
    input_at(general, 11)->set_value(-500);
    button_at(general, 0)->pressed = true; // "drive_left"
    general.read(&s);
    EXPECT_EQ(env_t::autosave, 12);
    EXPECT_EQ(s.get_world_minimum_height(), -127);
    EXPECT_TRUE(s.is_drive_on_left());
    // The overtaking offsets belong to the vehicle class and not to s, so they outlive this test.
    // They are set back for driving on the right after "drive_left" was switched on.
    vehicle_base_t::set_overtaking_offsets(false);

    settings_economy_stats_t economy;
    economy.init(&s);
    input_at(economy, 2)->set_value(5000);  // "ai_construction_speed"
    input_at(economy, 14)->set_value(2);    // "just_in_time"
    // The awkward settings hold 7 here, which shows as ticked. Unticking is a real edit, so 0 is
    // stored and the 7 is gone.
    button_at(economy, 7)->pressed = false; // "stop_pedestrians"
    economy.read(&s);
    EXPECT_EQ(s.get_default_ai_construction_speed(), 5000u);
    EXPECT_EQ(env_t::default_ai_construction_speed, 5000u);
    EXPECT_EQ(env_t::just_in_time, 2);
    EXPECT_EQ(s.get_show_pax(), 0);
}

// In the table, shown is the selected entry after init, with -1 for a version that is not listed,
// and choose is the entry picked afterwards, with -1 for none. Entry 4 is "0.102.2" and entry 10
// is "0.111.2". Without a pick the old text must remain, even when it is not in the list.
TEST_F(settings_frame_test, the_version_chooser_selects_only_a_listed_version) {
    const struct {
        const char* version;
        int shown, choose;
        const char* stored;
    } cases[] = {
        {"0.120.8.22", -1, -1, "0.120.8.22"}, // the current format is not listed and stays
        {"0.120.8.22", -1, 10, "0.111.2"},
        {"0.102.2", 4, -1, "0.102.2"}, // a list closed without selection keeps the text
        {"0.102.2", 4, 0, "0.99.17"},
    };
    for (const auto& c : cases) {
        // Set before init, because init takes the chooser's selection from it.
        env_t::savegame_version_str = c.version;
        settings_t s;
        settings_general_stats_t general;
        general.init(&s);
        EXPECT_EQ(general.get_savegame_chooser().get_selection(), c.shown) << c.version;
        EXPECT_EQ(general.get_savegame_chooser().count_elements(), 20);
        // In the third case this clears the selection of entry 4, as when the list is closed
        // without a choice. The first case skips it, having nothing selected and nothing to
        // choose.
        if (c.choose >= 0 || c.shown >= 0) general.get_savegame_chooser().set_selection(c.choose);
        general.action_triggered(&general.get_savegame_chooser(), value_t((long)c.choose));
        general.read(&s);
        EXPECT_STREQ(env_t::savegame_version_str, c.stored) << c.version << " " << c.choose;
    }
}

// Money is stored in hundredths and shown in whole units, so 12345 shows as 123 and must still be
// 12345 after an untouched read. A fixed amount of 0 shows the sum from the yearly table. Typing
// 5000 there stores a fixed 500000, which from then on takes the place of the table's 12345678.
TEST_F(settings_frame_test, starting_money_is_written_only_when_changed) {
    const struct {
        sint64 fixed;     // the fixed starting money, 0 for the yearly table
        sint32 shown;     // whole units in the row
        sint32 set_to;    // 0 leaves the row alone
        sint64 stored;    // the fixed starting money afterwards
        sint64 effective; // get_starting_money of the starting year afterwards
    } cases[] = {
        {20000000, 200000, 0, 20000000, 20000000},
        {0, 123456, 0, 0, 12345678},
        {12345, 123, 0, 12345, 12345}, // a fraction of a unit stays when untouched
        {0, 123456, 5000, 500000, 500000},
        {20000000, 200000, 7, 700, 700},
    };
    for (const auto& c : cases) {
        settings_t s = awkward_settings();
        s.set_starting_money(c.fixed);
        settings_economy_stats_t economy;
        economy.init(&s);
        gui_numberinput_t* money = input_at(economy, 3);
        EXPECT_EQ(money->get_value(), c.shown);
        if (c.set_to) money->set_value(c.set_to);
        economy.read(&s);
        EXPECT_EQ(s.get_starting_money(), c.stored);
        // Asks by year, which falls back to the table while the fixed amount is 0. The line before
        // checks the fixed amount alone.
        EXPECT_EQ(s.get_starting_money(s.get_starting_year()), c.effective);
    }
}

// Costs are stored as negative hundredths and shown as positive whole units from 1 to 100000000.
// Both 0 and -99 therefore show as 1 but keep their stored value until edited. Setting 99999999
// gives -9999999900, which does not fit 32 bits, so the multiplication has to be done in 64.
TEST_F(settings_frame_test, costs_show_whole_units_and_clamp_in_64_bits) {
    const struct {
        sint64 stored;
        sint32 shown, set_to;
        sint64 after;
    } cases[] = {
        {-123456, 1234, 0, -123456},
        {-123456, 1234, 1000, -100000},
        {0, 1, 0, 0},
        {0, 1, 2, -200},
        {-99, 1, 0, -99},
        {-1000000000000ll, 100000000, 0, -1000000000000ll},
        {-1000000000000ll, 100000000, 99999999, -9999999900ll},
    };
    for (const auto& c : cases) {
        settings_t s;
        s.set_cst_buy_land(c.stored); // row 12, the eleventh cost
        settings_costs_stats_t costs;
        costs.init(&s);
        gui_numberinput_t* row = input_at(costs, 11);
        EXPECT_EQ(row->get_value(), c.shown) << c.stored;
        // A set_to of 0 means no edit; it lies below the row's range, so it cannot be mistaken for
        // a wanted value.
        if (c.set_to) row->set_value(c.set_to);
        costs.read(&s);
        EXPECT_EQ(s.get_cst_buy_land(), c.after) << c.stored;
    }
}

// Unlike the other tabs this one stores an edit in action_triggered, so the test never calls read.
// Raising the fifth climate to 23 also lifts entry 7, the summer snowline, and the text that shows
// it.
TEST_F(settings_frame_test, the_climates_tab_writes_through_at_once_and_keeps_the_summer_snowline_on_top) {
    settings_t s;
    settings_climates_stats_t climates;
    climates.init(&s);
    // Without the new-world dialog: winter snowline first, then the six climates.
    gui_numberinput_t* tundra = input_at(climates, 5);
    // Position 0 is the winter snowline, so position 5 is the fifth climate and matches entry 5 of
    // the borders.
    tundra->set_value(23);
    climates.action_triggered(tundra, value_t(23l));
    EXPECT_EQ(s.get_climate_borders()[5], 23);
    EXPECT_EQ(s.get_climate_borders()[7], 23);
    char expected[64];
    // Built with the translator, so the expected text follows whatever language is in force.
    snprintf(expected, sizeof expected, "%s 23", translator::translate("Summer snowline"));
    EXPECT_STREQ(climates.get_summer_text(), expected);

    // The input still takes the 10, but the action must not pass it on, so the border stays at 23.
    climates.set_read_only(true);
    tundra->set_value(10);
    climates.action_triggered(tundra, value_t(10l));
    EXPECT_EQ(s.get_climate_borders()[5], 23);
}

// An edit lives only in its input until the window closes. Reloading from an empty folder throws
// the first 42 away and leaves the settings as they were; the second 42 is stored when the editor
// is destroyed.
TEST_F(settings_frame_test, closing_the_editor_stores_the_edits_and_a_missing_default_sve_changes_nothing) {
    settings_t s;
    const std::string before = settings_bytes(s);
    auto* editor = new settings_frame_t(&s);
    create_win(editor, w_info, magic_settings_frame_t);
    EXPECT_EQ(editor->tabs.get_count(), 6);
    EXPECT_GE(editor->get_windowsize().h, editor->general.get_min_size().h);
    // An empty user folder: "Default.sve" only rebuilds the tabs.
    const std::string home = "/tmp/jor_settings_frame_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(home);
    const char* saved_user_dir = env_t::user_dir;
    // The environment keeps a bare pointer into home, so home must stay alive and unchanged until
    // the old folder is put back below.
    env_t::user_dir = home.c_str();
    // The working folder is remembered and restored before the temporary one is removed, so the
    // test does not depend on where the reload leaves it.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    input_at(editor->routing, 5)->set_value(42);
    editor->action_triggered(&editor->revert_to_last_save, value_t(0l));
    EXPECT_EQ(settings_bytes(s), before);
    EXPECT_NE(input_at(editor->routing, 5)->get_value(), 42); // the edit went with the rebuild

    input_at(editor->routing, 5)->set_value(42);
    destroy_win(editor);
    // The result is checked only after the kill list has been worked off, so the test holds even
    // if the editor is deleted there and not in destroy_win.
    process_kill_list();
    EXPECT_EQ(s.get_max_transfers(), 42);
    env_t::user_dir = saved_user_dir;
    ASSERT_EQ(chdir(cwd), 0);
    std::filesystem::remove_all(home);
}

// Searches the tree depth first for c and adds up the positions on the way back. A button at (5,
// 3) in a container at (10, 20) gives (15, 23). The position of root itself is not included, so
// callers add it. When c is not found, the result is false and at keeps its value.
bool offset_in(const gui_container_t& root, const gui_component_t* c, scr_coord& at) {
    for (const gui_component_t* k : root.get_components()) {
        if (k == c) {
            at = k->get_pos();
            return true;
        }
        // Leaves fail the cast and are skipped; only containers are searched further.
        if (const auto* sub = dynamic_cast<const gui_container_t*>(k); sub && offset_in(*sub, c, at)) {
            at = at + k->get_pos();
            return true;
        }
    }
    return false;
}

// "Jorvconf.tab" resets every program-wide value and reads three files: the program's, the pak
// set's and the user's. The fixture puts the program's values and folders back, so later tests
// keep what they rely on.
class settings_reload_test : public settings_frame_test {
protected:
    // Builds a program folder with a pak set folder "demo" in it, and a separate user folder. The
    // process id in the name keeps test runs at the same time apart.
    void SetUp() override {
        settings_frame_test::SetUp();
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        strcpy(saved_program_dir, env_t::program_dir);
        saved_user_dir = env_t::user_dir;
        root = "/tmp/jor_settings_reload_" + std::to_string(getpid()) + "/";
        program = root + "program/";
        user = root + "user/";
        std::filesystem::create_directories(program + "config");
        std::filesystem::create_directories(program + "demo/config");
        std::filesystem::create_directories(user);
        // The program folder is an array and gets a copy, while the user folder is a pointer into
        // the member user. That string must therefore not change before TearDown puts the old
        // pointer back.
        strcpy(env_t::program_dir, program.c_str());
        env_t::user_dir = user.c_str();
        env_t::objfilename = "demo/";
    }
    void TearDown() override {
        // Everything is put back before the base class runs, because its TearDown compares the
        // program-wide values with those from before the test.
        kept.restore();
        strcpy(env_t::program_dir, saved_program_dir);
        env_t::user_dir = saved_user_dir;
        ASSERT_EQ(chdir(cwd), 0);
        std::filesystem::remove_all(root);
        settings_frame_test::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when a reload opens it.
    static void write(const std::string& path, const char* text) { std::ofstream(path) << text; }

    env_snapshot_t kept;
    // Has the size of the array it saves, so the copy always fits.
    char cwd[4096] = {}, saved_program_dir[sizeof env_t::program_dir] = {};
    const char* saved_user_dir = nullptr;
    std::string root, program, user;
};

// Each key shows which file wins. "max_transfers" is 21 in the program's file and 22 in the pak
// set's, so 22 counts. "autosave" goes from 3 over 5 to the user's 7, and "bits_per_month" stands
// only in the first file and stays 19.
TEST_F(settings_reload_test, jorvconf_resets_the_environment_and_reads_the_three_files_in_order) {
    // Each file overrides the one before; threads and verbosity were given at start-up and stay.
    write(program + "config/jorvconf.tab",
          "max_transfers = 21\nbits_per_month = 19\nframes_per_second = 30\nautosave = 3\nthreads = 2\n");
    write(program + "demo/config/jorvconf.tab", "max_transfers = 22\nautosave = 5\n");
    write(user + "jorvconf.tab", "autosave = 7\n");
    env_t::hide_trees = true;
    // Differs from the 2 in the program's file, so a reload that took over the thread count would
    // show.
    env_t::num_threads = 3;
    settings_t s;
    // This and the starting money are in force before the reload. The first is replaced from the
    // files, the second is in none of them and must return to the value of a new settings object.
    s.set_max_transfers(40);
    s.set_starting_money(424242);
    auto* editor = new settings_frame_t(&s);
    create_win(0, 0, editor, w_info, magic_settings_frame_t);
    {
        // The capture ends with this block, so it holds only what the click logs.
        log_capture_t log(2);
        // Clicked through the window manager.
        scr_coord at;
        ASSERT_TRUE(offset_in(*editor, &editor->revert_to_default, at));
        const scr_coord win = win_get_pos(editor);
        // The offset found is relative to the editor's content, which lies below the title bar, so
        // the bar's height is added. Four more pixels move the point from the button's corner to
        // its inside.
        const int x = win.x + at.x + 4, y = win.y + gui_theme_t::gui_titlebar_height + at.y + 4;
        gui_kit::script_t().press(x, y).release(x, y).run();
        // No rule file anywhere: the city rules in force stay, with a warning.
        EXPECT_NE(log.text().find("Can't read cityrules.tab"), std::string::npos) << log.text();
    }
    EXPECT_EQ(s.get_max_transfers(), 22);
    EXPECT_EQ(s.get_bits_per_month(), 19);
    EXPECT_EQ(s.get_starting_money(), settings_t().get_starting_money());
    EXPECT_EQ(env_t::autosave, 7);
    EXPECT_EQ(env_t::fps, 30u);
    EXPECT_FALSE(env_t::hide_trees) << "not in any file: back to the built-in value";
    EXPECT_EQ(env_t::num_threads, 3);
    // The rebuilt tabs show the reloaded values, and closing writes nothing else back.
    EXPECT_EQ(input_at(editor->routing, 5)->get_value(), 22);
    destroy_win(editor);
    process_kill_list();
    EXPECT_EQ(s.get_max_transfers(), 22);
}

// A running world's size, map number, rotation and groundwater describe the map that exists, so
// neither reload may replace them. "max_transfers" is the control value: it changes to 21 and then
// to 9, which shows that both reloads really took place.
TEST_F(settings_reload_test, a_running_world_keeps_its_creation_fields_through_both_reloads) {
    write(program + "config/jorvconf.tab", "max_transfers = 21\n");
    karte_t world;
    settings_t& running = world.get_settings();
    running.set_size_x(96);
    running.set_size_y(160);
    running.set_map_number(77);
    running.set_rotation(1);
    running.set_groundwater(-2);
    auto* editor = new settings_frame_t(&running);
    create_win(editor, w_info, magic_settings_frame_t);
    editor->action_triggered(&editor->revert_to_default, value_t(0l));
    EXPECT_EQ(running.get_max_transfers(), 21);
    // Compared as one tuple, so a failure prints all the fields together.
    EXPECT_EQ(std::make_tuple(running.get_size_x(), running.get_size_y(), running.get_map_number(),
                              (int)running.get_rotation(), (int)running.get_groundwater()),
              std::make_tuple(96, 160, 77, 1, -2));

    // A "default.sve" of other dimensions changes the rest only.
    settings_t other;
    // Size and map number differ from the running world's 96 and 77 on purpose, so a field taken
    // over by mistake is noticed.
    other.set_size_x(512);
    other.set_map_number(3);
    other.set_max_transfers(9);
    {
        loadsave_t file;
        ASSERT_TRUE(
            file.wr_open((user + "default.sve").c_str(), loadsave_t::binary, "settings only/", "0.120.8.22"));
        other.rdwr(&file);
        // Closed before the button is pressed, because the editor opens the same file by its name.
        file.close();
    }
    editor->action_triggered(&editor->revert_to_last_save, value_t(0l));
    EXPECT_EQ(running.get_max_transfers(), 9);
    EXPECT_EQ(std::make_tuple(running.get_size_x(), running.get_map_number()), std::make_tuple(96, 77));
    destroy_win(editor);
    process_kill_list();
}

// Only a complete stream with the pak name "settings only/" is accepted. One cut in half and one
// saved under "demo/" are refused, and the target must then still hold its default
// "max_transfers", so a partly read object is never taken over.
TEST_F(settings_frame_test, default_sve_is_read_only_when_it_is_a_whole_settings_only_stream) {
    settings_t saved;
    saved.set_max_transfers(33);
    const std::string good = settings_bytes(saved);
    std::string other_pak;
    {
        loadsave_t file;
        ASSERT_TRUE(file.wr_open_memory(loadsave_t::binary, "demo/", "0.120.8.22"));
        saved.rdwr(&file);
        file.close();
        other_pak = file.take_memory();
    }
    const struct {
        std::string bytes;
        bool read;
    } cases[] = {{good, true}, {good.substr(0, good.size() / 2), false}, {other_pak, false}};
    for (const auto& c : cases) {
        settings_t s;
        loadsave_t file;
        // The cut stream may already be refused on opening. That counts as refused too, so the
        // test does not care which step notices it.
        if (!file.rd_open_memory(c.bytes)) {
            EXPECT_FALSE(c.read);
            continue;
        }
        EXPECT_EQ(settings_frame_t::read_settings_only(file, s), c.read);
        EXPECT_EQ(s.get_max_transfers(), c.read ? 33 : settings_t().get_max_transfers());
    }
}

// A nonzero server port makes the editor read-only when it shows the settings of the running
// world. Settings that belong to no running world can still be edited on the same server.
TEST_F(settings_frame_test, on_a_server_the_running_game_is_shown_and_never_written) {
    karte_t world;
    const uint16 saved_server = env_t::server;
    env_t::server = 13353;
    {
        settings_t& running = world.get_settings();
        const std::string before = settings_bytes(running);
        auto* editor = new settings_frame_t(&running);
        create_win(editor, w_info, magic_settings_frame_t);
        EXPECT_TRUE(editor->is_read_only());
        EXPECT_FALSE(input_at(editor->routing, 5)->enabled());
        EXPECT_FALSE(editor->revert_to_default.enabled());
        // Goes past the disabled controls by setting the value and sending the action directly.
        // Greying them out is therefore not enough: neither the reload nor the closing may write.
        input_at(editor->routing, 5)->set_value(42);
        editor->action_triggered(&editor->revert_to_default, value_t(0l));
        destroy_win(editor);
        process_kill_list();
        EXPECT_EQ(settings_bytes(running), before);
        // The settings of the next game stay editable.
        settings_t next;
        settings_frame_t editable(&next);
        EXPECT_FALSE(editable.is_read_only());
    }
    // Put back after the block, so both editors are gone while the server port is still set.
    env_t::server = saved_server;
}

// Folds a picture into one number, taking each pixel's low byte before its high byte. Working with
// shifts makes the result independent of the machine's byte order, and the multiplication is meant
// to wrap at 64 bits. The pinned value below holds only for exactly these constants and this
// order.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// Draws the general tab without opening a window and compares the whole screen with a pinned hash.
// Everything that can alter the picture is set first: the mouse position, the version shown by the
// chooser and the program-wide values in the rows.
TEST_F(settings_frame_test, golden_image_of_the_general_tab) {
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // Far outside the 800 by 600 screen, so nothing is drawn as if the mouse were over it.
    sys_event.mx = sys_event.my = 5000;
    const char* saved_version = env_t::savegame_version_str;
    env_t::savegame_version_str = "0.111.2";
    // The program-wide values the tab shows, as built in, whatever earlier tests left.
    const auto shown =
        std::make_tuple(env_t::autosave, env_t::max_acceleration, env_t::show_names, env_t::show_month,
                        env_t::ground_object_probability, env_t::moving_object_probability,
                        env_t::road_user_info, env_t::tree_info, env_t::ground_info, env_t::townhall_info,
                        env_t::single_info, env_t::compass_map_position, env_t::compass_screen_position);
    // The order must match the tuple saved above and the one restored below. Many of the types
    // convert into each other, so two swapped entries would compile unnoticed.
    std::tie(env_t::autosave, env_t::max_acceleration, env_t::show_names, env_t::show_month,
             env_t::ground_object_probability, env_t::moving_object_probability, env_t::road_user_info,
             env_t::tree_info, env_t::ground_info, env_t::townhall_info, env_t::single_info,
             env_t::compass_map_position, env_t::compass_screen_position) =
        std::make_tuple(0, (sint16)16, 1, (uint8)1, 10u, 1000u, false, true, false, false, true, (uint16)0x11,
                        (uint16)0x20);
    settings_t s;
    {
        settings_frame_t editor(&s);
        // Blackens the screen first, because pixels the editor does not cover are part of the hash
        // as well.
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        editor.draw(scr_coord(0, 0), editor.get_windowsize());
    }
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // Written before the comparison, so a picture that no longer matches can still be looked at.
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "settings_general.png", 800, 600, px);
    // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes settings_general.png).
    EXPECT_EQ(fnv1a(px), 14848066314530149555ull);
    env_t::savegame_version_str = saved_version;
    // EXPECT lets the test go on after a mismatch, so the old values are put back in either case.
    std::tie(env_t::autosave, env_t::max_acceleration, env_t::show_names, env_t::show_month,
             env_t::ground_object_probability, env_t::moving_object_probability, env_t::road_user_info,
             env_t::tree_info, env_t::ground_info, env_t::townhall_info, env_t::single_info,
             env_t::compass_map_position, env_t::compass_screen_position) = shown;
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

// Sends real mouse clicks through the window code and checks that a box changes at once while its
// value changes only on closing. The three settings flags start as false. "tree_info" belongs to
// the program, so it is compared with its earlier value.
TEST_F(settings_frame_test, checkboxes_clicked_through_the_window_manager_are_stored_on_closing) {
    settings_t s;
    const bool saved_tree_info = env_t::tree_info;
    auto* editor = new settings_frame_t(&s);
    create_win(0, 0, editor, w_info, magic_settings_frame_t);
    const scr_coord win = win_get_pos(editor);
    // The general tab's page inside the window: below the title, in the tab panel's page.
    const scr_coord page =
        editor->tabs.get_pos() + editor->tabs.get_tab(0)->get_pos() + editor->general.get_pos();
    // The functions hold s by reference and are asked twice, before and after closing, so each
    // call sees the current state.
    const struct {
        const char* name;
        int box;
        std::function<bool()> stored;
    } cases[] = {
        {"drive_left", 0, [&] { return s.is_drive_on_left(); }},
        {"signals_on_left", 1, [&] { return s.is_signals_on_left(); }},
        {"numbered_stations", 2, [&] { return s.is_numbered_stations(); }},
        {"tree_info", 4, [&] { return env_t::tree_info != saved_tree_info; }},
    };
    for (const auto& c : cases) {
        button_t* b = button_at(editor->general, c.box);
        scr_coord at;
        ASSERT_TRUE(offset_in(editor->general, b, at)) << c.name;
        const int x = win.x + page.x + at.x + 4;
        // Half the box's height down, so the click hits it whatever size the theme gives it.
        const int y = win.y + gui_theme_t::gui_titlebar_height + page.y + at.y + b->get_size().h / 2;
        gui_kit::script_t().press(x, y).release(x, y).run();
        // A click inverts the box, so it must now differ from its start. The first three start
        // unticked; box 4 starts as "tree_info" was, and is expected unticked if that was true.
        EXPECT_TRUE(b->pressed != (c.box == 4 && saved_tree_info)) << c.name;
        EXPECT_FALSE(c.stored()) << c.name << ": nothing is stored before the window closes";
    }
    destroy_win(editor);
    process_kill_list();
    for (const auto& c : cases) EXPECT_TRUE(c.stored()) << c.name;
    // The base fixture compares this value but does not restore it, so the test has to.
    env_t::tree_info = saved_tree_info;
    vehicle_base_t::set_overtaking_offsets(false);
}

// The screen point inside component c of tab page `tab` (the editor's tab number `index`), dx
// pixels from its left edge, halfway down.
template <class T>
scr_coord point_in_tab(settings_frame_t* editor, int index, T& tab, const gui_component_t* c, int dx) {
    scr_coord at;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(offset_in(tab, c, at));
    // The position adds up from outside to inside: window, title bar, tab panel, the tab's page,
    // the tab itself and at last the component.
    const scr_coord page =
        editor->tabs.get_pos() + editor->tabs.get_tab((uint8)index)->get_pos() + tab.get_pos();
    const scr_coord win = win_get_pos(editor);
    return scr_coord(win.x + page.x + at.x + dx,
                     win.y + gui_theme_t::gui_titlebar_height + page.y + at.y + c->get_size().h / 2);
}

// One click on an arrow moves a row by its own step. Coverage 2 goes to 3 or 1, and 24 months go
// to 36 or 12. The hops do not simply double: from 2000 they go to the next power of two, 2048
// above or 1024 below. The starting money goes from 10000 to 20000 units, stored as 2000000.
TEST_F(settings_frame_test, arrows_of_the_number_rows_clicked_through_the_window_manager_step_by_the_row) {
    // These are the positions of the tabs in the editor and must follow its tab order.
    enum { ECONOMY = 2, ROUTING = 3 };
    const struct {
        const char* name;
        int tab, input;
        bool up;
        std::function<sint64(const settings_t&)> stored;
        sint64 expected;
    } cases[] = {
        {"station_coverage up", ROUTING, 0, true,
         [](const settings_t& s) { return (sint64)s.get_station_coverage(); }, 3},
        {"station_coverage down", ROUTING, 0, false,
         [](const settings_t& s) { return (sint64)s.get_station_coverage(); }, 1},
        {"max_hops doubles", ROUTING, 4, true, [](const settings_t& s) { return (sint64)s.get_max_hops(); },
         2048},
        {"max_hops halves", ROUTING, 4, false, [](const settings_t& s) { return (sint64)s.get_max_hops(); },
         1024},
        {"dummy months by a year", ECONOMY, 0, true,
         [](const settings_t& s) { return (sint64)s.get_remove_dummy_player_months(); }, 36},
        {"dummy months back a year", ECONOMY, 0, false,
         [](const settings_t& s) { return (sint64)s.get_remove_dummy_player_months(); }, 12},
        {"starting money in whole units", ECONOMY, 3, true,
         [](const settings_t& s) { return s.get_starting_money(); }, 2000000},
    };
    for (const auto& c : cases) {
        // New settings for each case, so one click never builds on the result of another.
        settings_t s;
        s.set_station_coverage(2);
        s.set_max_hops(2000);
        s.set_remove_dummy_player_months(24);
        s.set_starting_money(1000000);
        auto* editor = new settings_frame_t(&s);
        create_win(0, 0, editor, w_info, magic_settings_frame_t);
        // The tab must be in front before the click, since the mouse reaches only the page that is
        // shown.
        editor->tabs.set_active_tab_index(c.tab);
        gui_numberinput_t* inp =
            c.tab == ROUTING ? input_at(editor->routing, c.input) : input_at(editor->economy, c.input);
        ASSERT_NE(inp, nullptr) << c.name;
        // The arrows sit at the input's two ends.
        const int dx = c.up ? inp->get_size().w - 3 : 3;
        // The branches differ only in the tab object, whose type the template needs to know at
        // compile time.
        const scr_coord at = c.tab == ROUTING ? point_in_tab(editor, c.tab, editor->routing, inp, dx)
                                              : point_in_tab(editor, c.tab, editor->economy, inp, dx);
        const sint64 before = c.stored(s);
        gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run();
        EXPECT_EQ(c.stored(s), before) << c.name << ": stored only when the window closes";
        destroy_win(editor);
        process_kill_list();
        EXPECT_EQ(c.stored(s), c.expected) << c.name;
    }
}

} // namespace
