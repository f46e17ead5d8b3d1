// The help texts: every help file the menu's toolbars and the tool dialogs name is there in
// English and opens with its own title; names that would leave the help folder read nothing.
#include "gui/help_frame.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"

namespace {

class help_frame_test : public ::testing::Test {
protected:
    std::string font, saved_program_dir = env_t::program_dir;
    void SetUp() override {
        font = gui_kit::start_screen(800, 600, "help");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
    }
    void TearDown() override {
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        gui_kit::stop_screen(font);
    }
};

// The help files of the toolbars: the sixth field of a toolbar entry that names a toolbar.
std::set<std::string> toolbar_help_files() {
    std::set<std::string> names;
    std::ifstream in(std::string(JOR_TEST_DATA_DIR) + "/config/menuconf.tab");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("toolbar[", 0) != 0) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line.compare(eq + 1, 8, "toolbar[") != 0) continue;
        const size_t comma = line.rfind(',');
        if (comma != std::string::npos && line.size() > comma + 5 &&
            line.compare(line.size() - 4, 4, ".txt") == 0) {
            names.insert(line.substr(comma + 1));
        }
    }
    return names;
}

TEST_F(help_frame_test, every_named_help_file_opens_with_its_own_title) {
    std::set<std::string> names = toolbar_help_files();
    EXPECT_GE(names.size(), 9u) << "the menu's toolbars name their help files";
    // The last-used toolbar's, the help key's and the tool dialogs'.
    for (const char* n : {"general.txt", "keys.txt", "last_used.txt", "overtaking_mode_frame.txt",
                          "signal_spacing.txt", "wayobj_spacing.txt", "height_offset.txt"}) {
        names.insert(n);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(help_frame_t::read_help_file(name.c_str()).empty());
        help_frame_t::open_help_on(name.c_str());
        auto* help = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp));
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->get_name(), nullptr);
        EXPECT_STRNE(help->get_name(), name.c_str());
        EXPECT_GT(help->get_windowsize().h, 40);
    }
    EXPECT_EQ(win_get_open_count(), 1) << "one help window, reused";
}

TEST_F(help_frame_test, names_outside_the_help_folder_read_nothing) {
    for (const char* name : {"../config/menuconf.tab", "en/general.txt", "..", "", "missing.txt"}) {
        EXPECT_EQ(help_frame_t::read_help_file(name), "") << name;
    }
}

} // namespace
