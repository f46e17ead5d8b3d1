/*
 * Tests the pak set chooser against a throwaway folder tree. Each test builds a pak_install_t,
 * which lays out program and user folders and points the env_t settings at them, then creates the
 * window and sends it the open event before reading its rows. The settings are shared by the whole
 * process, so the install is declared before the window: the window is destroyed first and the
 * settings go back last.
 */
#include "gui/pakselector.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "jorevent.h"

namespace fs = std::filesystem;

namespace {

// A program folder with pak sets and a user folder with add-on folders; all put back after.
struct pak_install_t {
    // The process number keeps parallel runs apart. Members are initialized in declared order, so
    // root must stay ahead of user and program, which are built from it.
    fs::path root = fs::path(::testing::TempDir()) / ("pakselector_" + std::to_string(getpid()));
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    std::string old_program = env_t::program_dir;
    std::string old_pak = env_t::objfilename;
    bool old_addons = env_t::default_settings.is_with_private_paks();
    std::string user = (root / "user").string() + "/";
    std::string program = (root / "program").string() + "/";

    pak_install_t(const std::vector<std::string>& paks, const std::vector<std::string>& addons) {
        for (const std::string& pak : paks) {
            fs::create_directories(root / "program" / pak);
            std::ofstream(root / "program" / pak / "ground.Outside.pak") << "x";
        }
        // Holds no ground.Outside.pak, so it must not show up among the pak sets.
        fs::create_directories(root / "program" / "font");
        fs::create_directories(root / "program" / "odd" / "ground.Outside.pak"); // a folder, not a pak file
        for (const std::string& pak : addons) fs::create_directories(root / "user" / "addons" / pak);
        fs::create_directories(root / "user");
        // Stores a pointer into the member string, not a copy, so the destructor must reset
        // user_dir before that string dies.
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        fs::current_path(root / "user");
        env_t::objfilename.clear();
    }
    // Leaves the tree before deleting it, since the working directory may lie inside.
    ~pak_install_t() {
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        env_t::objfilename = old_pak;
        env_t::default_settings.set_with_private_paks(old_addons);
        fs::remove_all(root);
    }
};

void open_window(gui_frame_t& win) {
    event_t ev(EV_WINDOW);
    ev.ev_code = WINCODE_OPEN;
    win.infowin_event(&ev);
}

} // namespace

// Rows are compared in order: pak128 comes before pak64 because '1' sorts before '6'. With one set
// and no add-ons, opening alone fills objfilename; otherwise it stays empty until a button is
// pressed.
TEST(pakselector_test, lists_pak_sets_by_name_and_takes_a_lone_one_without_addons_at_once) {
    const struct {
        std::vector<std::string> paks;
        std::vector<std::string> addons;
        std::vector<std::string> names;
        std::vector<bool> addon_buttons;
        std::string taken;
    } cases[] = {
        {{"pak64"}, {}, {"pak64"}, {false}, "pak64/"},
        {{"pak64"}, {"pak64"}, {"pak64"}, {true}, ""},
        {{"pak64", "pak128"}, {"pak128"}, {"pak128", "pak64"}, {true, false}, ""},
    };
    for (const auto& c : cases) {
        pak_install_t install(c.paks, c.addons);
        pakselector_t selector;
        open_window(selector);
        std::vector<std::string> names;
        std::vector<bool> addon_buttons;
        for (const dir_entry_t& row : selector.get_entries()) {
            if (row.type != LI_ENTRY) continue;
            names.push_back(row.button->get_text());
            addon_buttons.push_back(row.del->enabled());
            EXPECT_STREQ(row.del->get_text(), "Load with addons");
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(addon_buttons, c.addon_buttons);
        EXPECT_EQ(env_t::objfilename, c.taken) << c.paks.size();
        EXPECT_EQ(fs::current_path().string() + "/", install.program)
            << "the listing ends in the program folder";
        EXPECT_FALSE(selector.has_title());
    }
}

TEST(pakselector_test, the_two_buttons_choose_with_and_without_addons) {
    for (const bool with_addons : {true, false}) {
        pak_install_t install({"pak64", "pak128"}, {"pak64", "pak128"});
        pakselector_t selector;
        open_window(selector);
        const dir_entry_t& row = selector.get_entries().back(); // pak64
        // Starts from the opposite value, so the check below holds only if the button itself
        // changed the setting.
        env_t::default_settings.set_with_private_paks(!with_addons);
        selector.action_triggered(with_addons ? row.del : row.button, value_t());
        EXPECT_EQ(env_t::objfilename, "pak64/");
        EXPECT_EQ(env_t::default_settings.is_with_private_paks(), with_addons);
    }
}
