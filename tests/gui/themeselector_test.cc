/*
 * Runs the theme chooser on a temporary pair of theme folders and checks its rows and what OK and
 * Cancel leave behind. theme_install_t writes the theme files, points env_t at them and restores
 * the globals in its destructor, so it must be created before a chooser and outlive it.
 * open_window() then sends the chooser its open event. The way back for Cancel lies in
 * themeselector_t::undo(), which outlives a single chooser and is therefore emptied at both ends
 * of an install.
 */
#include "gui/themeselector.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace fs = std::filesystem;

namespace {

// Program and user themes folders; theme, undo, queued events and folders put back after.
struct theme_install_t {
    fs::path root = fs::path(::testing::TempDir()) / ("themes_" + std::to_string(getpid()));
    // Members are initialised in the order they are declared, so the old settings are read before
    // the constructor body replaces them.
    const char* old_user = env_t::user_dir;
    std::string old_program = env_t::program_dir;
    plainstring old_theme = env_t::default_theme;
    std::string user = (root / "user").string() + "/";
    std::string program = (root / "program").string() + "/";

    theme_install_t() {
        fs::create_directories(root / "program" / "themes");
        fs::create_directories(root / "user" / "themes");
        std::ofstream(program + "themes/a.tab") << "name = Alpha \ngui_titlebar_height=17\n";
        std::ofstream(program + "themes/b.tab") << "name=Beta\ngui_titlebar_height=21\n";
        std::ofstream(program + "themes/loud.TAB") << "name=Loud\n";
        std::ofstream(user + "themes/c.tab") << "gui_titlebar_height=19\n";
        // env_t::user_dir keeps only a pointer into the string user, so the destructor must put
        // the old one back before the members die.
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        themeselector_t::undo().clear();
    }
    ~theme_install_t() {
        themeselector_t::undo().clear();
        env_t::default_theme = old_theme;
        gui_theme_t::init_gui_defaults();
        event_reset();
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        fs::remove_all(root);
    }
};

void open_window(gui_frame_t& win) {
    event_t ev(EV_WINDOW);
    ev.ev_code = WINCODE_OPEN;
    win.infowin_event(&ev);
}

} // namespace

TEST(themeselector, rows_are_named_by_the_theme_and_the_theme_in_use_is_pressed) {
    theme_install_t install;
    env_t::default_theme = (install.program + "themes/b.tab").c_str();
    themeselector_t win;
    open_window(win);
    std::vector<std::string> rows;
    for (const dir_entry_t& row : win.get_entries()) {
        if (row.type == LI_HEADER) {
            rows.push_back("header");
        } else {
            rows.push_back(std::string(row.button->get_text()) + (row.button->pressed ? "*" : ""));
        }
    }
    // The spaces around Alpha are trimmed, loud.TAB gets no row because of its upper-case ending,
    // and c.tab, which has no name line, shows an empty text.
    EXPECT_EQ(rows, (std::vector<std::string>{"header", "Alpha", "Beta*", "header", ""}));
}

TEST(themeselector, cancel_returns_to_the_theme_before_the_opening_across_the_rebuild) {
    for (const bool cancel : {true, false}) {
        theme_install_t install;
        const std::string a = install.program + "themes/a.tab";
        const std::string b = install.program + "themes/b.tab";
        ASSERT_TRUE(gui_theme_t::themes_init(a.c_str(), true));
        env_t::default_theme = a.c_str();
        {
            themeselector_t win;
            open_window(win);
            // choose() counts themes without the header rows, so 1 is Beta although it stands
            // third in the list.
            ASSERT_TRUE(win.choose(1)); // Beta
            EXPECT_EQ(gui_theme_t::gui_titlebar_height, 21);
        }
        // The rebuild made a new chooser; it still knows where Cancel goes.
        themeselector_t rebuilt;
        open_window(rebuilt);
        rebuilt.action_triggered(cancel ? &rebuilt.get_cancel_button() : &rebuilt.get_ok_button(), value_t());
        // Cancel brings back the 17 of a.tab; OK keeps the 21 of b.tab.
        EXPECT_EQ(gui_theme_t::gui_titlebar_height, cancel ? 17 : 21);
        EXPECT_EQ(std::string(env_t::default_theme.c_str()), cancel ? a : b);
        EXPECT_TRUE(themeselector_t::undo().empty());
    }
}
