#include "jormain.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dataobj/environment.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(jormain_test, stored_environment_survives_a_run) {
    const std::string home = ::testing::TempDir() + "jormain_home_" + std::to_string(getpid());
    mkdir(home.c_str(), 0777);
    const char* old_home = getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", home.c_str(), 1);

    char name[] = "jorvalund";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(jorv_main(1, argv), 0);
    const std::string user_dir = home + "/jorvalund/";
    for (const char* sub : {"maps", "save", "screenshot", "settings.xml"}) {
        EXPECT_TRUE(exists(user_dir + sub)) << sub;
    }

    // A changed value written at exit is read back at the next start.
    env_t::midi_volume = 77;
    env_t::write_settings_xml((user_dir + "settings.xml").c_str());
    env_t::midi_volume = 0;
    ASSERT_EQ(jorv_main(1, argv), 0);
    EXPECT_EQ(env_t::midi_volume, 77);

    setenv("HOME", saved_home.c_str(), 1);
    std::filesystem::remove_all(home);
}

} // namespace
