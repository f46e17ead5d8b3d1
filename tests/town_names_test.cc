// The game's own English texts name the towns of a new world: from the town list, and from the
// name syllables when no list is found.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "jorcity.h"
#include "jorworld.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;

// The build's text/ folder as the program's, English chosen; a user folder without lists.
class town_names_test : public world_test_t {
protected:
    std::string saved_program_dir = env_t::program_dir;
    const char* saved_user_dir = env_t::user_dir;
    std::string user;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }
    void SetUp() override {
        world_test_t::SetUp();
        user = ::testing::TempDir() + "town_names_" + std::to_string(getpid()) + "/";
        fs::create_directories(user);
        env_t::user_dir = user.c_str();
    }
    void TearDown() override {
        translator::free_all();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        env_t::user_dir = saved_user_dir;
        // Loading the texts changed into the user folder: leave it before it goes.
        fs::current_path(::testing::TempDir());
        fs::remove_all(user);
        world_test_t::TearDown();
    }
    void use_texts(const std::string& program) {
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
        log_capture_t log;
        ASSERT_TRUE(translator::load("pak/"));
        translator::set_language("en");
        ASSERT_NE(translator::get_language(), -1);
    }
    void make(sint32 cities) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(96);
        s.set_size_y(96);
        s.set_map_number(33);
        s.set_city_count(cities);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
    }
    // Every town has a name of the list, no two the same.
    void expect_named_from(const std::set<std::string>& names) {
        ASSERT_GE(world.get_city_count(), 2u);
        std::set<std::string> seen;
        for (const stadt_t* c : world.get_cities()) {
            EXPECT_NE(c->get_name(), std::string("jorcity"));
            EXPECT_EQ(names.count(c->get_name()), 1u) << c->get_name();
            EXPECT_TRUE(seen.insert(c->get_name()).second) << c->get_name();
        }
    }
};

TEST_F(town_names_test, towns_take_their_names_from_the_english_town_list) {
    use_texts(JOR_BUILD_DIR "/");
    std::set<std::string> names;
    std::ifstream list(JOR_BUILD_DIR "/text/citylist_en.txt");
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') names.insert(line);
    }
    ASSERT_GE(names.size(), 20u);
    EXPECT_EQ(translator::get_city_name_list().get_count(), names.size());
    make(4);
    expect_named_from(names);
}

TEST_F(town_names_test, without_a_town_list_the_syllables_make_the_names) {
    // A program folder whose text/ holds only the English translations.
    const std::string program = user + "program/";
    fs::create_directories(program + "text");
    fs::copy_file(JOR_BUILD_DIR "/text/en.tab", program + "text/en.tab");
    use_texts(program);
    std::set<std::string> names;
    for (const char* name : translator::get_city_name_list()) names.insert(name);
    EXPECT_GE(names.size(), 20u);
    EXPECT_EQ(names.size(), translator::get_city_name_list().get_count());
    make(4);
    expect_named_from(names);
}

} // namespace
