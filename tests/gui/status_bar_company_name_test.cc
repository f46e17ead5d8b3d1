// The status bar shows the active company's name as get_name() translates it: with the shipped
// English texts no company may read as its raw name key ("player -1" for the player's own).
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "player/jorplay.h"

namespace {

namespace fs = std::filesystem;

TEST(status_bar_company_name, the_shipped_english_texts_name_every_company_slot) {
    const std::string root = ::testing::TempDir() + "jor_company_names_" + std::to_string(getpid()) + "/";
    fs::create_directories(root + "text");
    fs::create_directories(root + "pak");
    fs::copy_file(fs::path(JOR_TEST_DATA_DIR) / "text" / "en.tab", root + "text/en.tab");
    const std::string saved_program_dir = env_t::program_dir;
    const char* saved_user_dir = env_t::user_dir;
    const char* saved_iso = env_t::language_iso;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", root.c_str());
    env_t::user_dir = root.c_str();
    translator::free_all();

    ASSERT_TRUE(translator::load("pak/"));
    translator::set_language("en");
    for (uint8 nr = 0; nr < 16; nr++) {
        const player_t company(nr);
        const std::string name = company.get_name();
        EXPECT_EQ(name.rfind("player ", 0), std::string::npos) << "slot " << (int)nr << ": " << name;
    }
    EXPECT_STREQ(player_t(0).get_name(), "Your company");
    EXPECT_STREQ(player_t(1).get_name(), "Public service");

    translator::free_all();
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
    env_t::user_dir = saved_user_dir;
    env_t::language_iso = saved_iso;
    fs::current_path(::testing::TempDir());
    fs::remove_all(root);
}

} // namespace
