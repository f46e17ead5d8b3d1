#include "gui/pakselector.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jorevent.h"

namespace fs = std::filesystem;

TEST(pakselector_test, lists_folders_with_an_outside_ground_in_name_order) {
    const fs::path root = ::testing::TempDir() + "pakselector_" + std::to_string(getpid());
    for (const char* pak : {"pak128", "pak64"}) {
        fs::create_directories(root / pak);
        std::ofstream(root / pak / "ground.Outside.pak") << "x";
    }
    fs::create_directories(root / "text");
    fs::create_directories(root / "odd" / "ground.Outside.pak"); // a folder, not a pak file
    const fs::path old_dir = fs::current_path();
    const std::string old_pak = env_t::objfilename;
    fs::current_path(root);
    env_t::objfilename.clear();

    pakselector_t selector;
    event_t open(EV_WINDOW);
    open.ev_code = WINCODE_OPEN;
    selector.infowin_event(&open);
    EXPECT_EQ(selector.get_entries(), (std::vector<std::string>{"pak128/", "pak64/"}));
    EXPECT_EQ(env_t::objfilename, "pak128/");

    fs::current_path(old_dir);
    env_t::objfilename = old_pak;
    fs::remove_all(root);
}
