/*
 * Builds a throwaway installation with a user folder and a program folder, puts small height maps
 * in both and opens the map chooser on them. The chooser gets the settings object at construction,
 * fills its rows on the open event and writes the path of a clicked row back into the settings.
 * The installation object must exist before the maps are written, because it sets the working
 * folder that the relative paths start from. Its destructor puts the global paths back and deletes
 * the folders.
 */
#include "gui/load_relief_frame.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "jorevent.h"

namespace fs = std::filesystem;

namespace {

// User and program folders with a pak set, the user folder as working folder; put back after.
struct relief_install_t {
    // The process number in the name keeps test runs at the same time out of each other's folders.
    fs::path root = fs::path(::testing::TempDir()) / ("relief_" + std::to_string(getpid()));
    // These initialisers run before the constructor body, so they catch the old values before the
    // globals change.
    fs::path old_dir = fs::current_path();
    const char* old_user = env_t::user_dir;
    std::string old_program = env_t::program_dir;
    std::string old_pak = env_t::objfilename;
    // Put back as well although the constructor leaves it alone, so a change made during the test
    // does not reach later ones.
    bool old_conversion = env_t::new_height_map_conversion;
    std::string user = (root / "user").string() + "/";
    std::string program = (root / "program").string() + "/";

    relief_install_t() {
        fs::create_directories(root / "user" / "maps");
        fs::create_directories(root / "program" / "pak64" / "maps");
        // The global keeps a bare pointer into this object's string, so the destructor has to
        // restore the old pointer before the string goes. The program folder is an array and gets
        // a copy.
        env_t::user_dir = user.c_str();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        env_t::objfilename = "pak64/";
        fs::current_path(root / "user");
    }
    ~relief_install_t() {
        // The working folder lies inside root, so it is left before root is deleted.
        fs::current_path(old_dir);
        env_t::user_dir = old_user;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
        env_t::objfilename = old_pak;
        env_t::new_height_map_conversion = old_conversion;
        fs::remove_all(root);
    }
};

// Writes a header with the given size but one pixel of data, whatever the size says. That is
// enough for a listing that shows the size.
void write_ppm(const fs::path& path, int w, int h) {
    std::ofstream(path, std::ios::binary) << "P6\n" << w << " " << h << "\n255\n" << std::string(3, '\0');
}

std::vector<std::string> shown(const savegame_frame_t& win) {
    std::vector<std::string> rows;
    for (const dir_entry_t& row : win.get_entries()) {
        rows.push_back(row.type == LI_HEADER
                           ? std::string("header")
                           : std::string(row.button->get_text()) + " " + row.label->get_text_pointer());
    }
    return rows;
}

} // namespace

TEST(load_relief_frame, lists_maps_of_both_folders_with_their_size) {
    relief_install_t install;
    write_ppm("maps/island.ppm", 256, 128);
    write_ppm("maps/empty.ppm", 0, 5);
    std::ofstream("maps/notes.ppm") << "not an image";
    write_ppm(install.program + "pak64/maps/island.ppm", 256, 128);
    write_ppm(install.program + "pak64/maps/alps.ppm", 64, 64);

    settings_t sets;
    sets.set_heightfield("maps/old.ppm");
    load_relief_frame_t win(&sets);
    EXPECT_STREQ(sets.get_heightfield(), "") << "opening forgets the map chosen before";
    event_t open(EV_WINDOW);
    open.ev_code = WINCODE_OPEN;
    win.infowin_event(&open);
    // The user folder's section comes first, then the one of the pak set, sorted by name. The
    // island exists in both and is listed twice. The map of width 0 and the text file are left
    // out.
    EXPECT_EQ(shown(win), (std::vector<std::string>{"header", "island.ppm 256 x 128", "header",
                                                    "alps.ppm 64 x 64", "island.ppm 256 x 128"}));

    for (const dir_entry_t& row : win.get_entries()) {
        // Headers have no map to choose and are skipped. The last row clicked is the program
        // folder's island, so its full path must replace the earlier choices.
        if (row.type == LI_ENTRY) win.action_triggered(row.button, value_t());
    }
    EXPECT_EQ(std::string(sets.get_heightfield()), install.program + "pak64/maps/island.ppm")
        << "the last choice stays";
}
