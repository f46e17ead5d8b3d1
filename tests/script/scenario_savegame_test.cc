// A generated world running the project's demo scenario, saved and loaded at month 1: the
// scenario comes back with its rules, the script's persistent data and the cached texts, the
// next save gives the same bytes, and month 2 completes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../generated_world.h"
#include "../world_save_helper.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "player/jorplay.h"
#include "script/coordinate_transform.h"
#include "script/dynamic_string.h"
#include "script/script.h"

namespace {

class scenario_savegame_test : public world_save_test_base_t {
protected:
    scenario_savegame_test() : world_save_test_base_t("scenario_save_") {}
    std::string saved_program_dir = env_t::program_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();

    void SetUp() override {
        world_save_test_base_t::SetUp();
        std::filesystem::current_path(folder);
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
        dynamic_string::clear_cache();
        script_api::new_world();
    }
    void TearDown() override {
        world.set_scenario(nullptr);
        dynamic_string::clear_cache();
        script_api::new_world();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        std::filesystem::current_path(saved_cwd);
        world_save_test_base_t::TearDown();
    }
    std::string file(const char* name) const { return folder + name; }
};

TEST_F(scenario_savegame_test, saved_at_month_one_the_scenario_comes_back_and_completes_at_month_two) {
    generated_world::make(world, 24, 24);
    auto* scen = new scenario_t(&world);
    const std::string base = std::string(JOR_TEST_DATA_DIR) + "/scenario/";
    const char* err = scen->init(base.c_str(), "parkway", &world);
    if (err) delete scen;
    ASSERT_EQ(err, nullptr);
    world.step_month(1);
    world.get_scenario()->step();
    world.get_scenario()->update_scenario_texts();
    ASSERT_EQ(world.get_scenario()->get_completion(0), 50);

    ASSERT_TRUE(world.save(file("a.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    scenario_t* back = world.get_scenario();
    ASSERT_EQ(back->get_state(), scenario_t::SCRIPTED);
    EXPECT_FALSE(back->rdwr_error);
    EXPECT_FALSE(back->is_tool_allowed(world.get_player(0), 0x1001, -1));
    EXPECT_EQ(back->get_rules().size(), 3u);
    EXPECT_EQ(back->get_script()->eval_string("if (persistent.months != 1 || !resumed) throw \"lost\""),
              nullptr);
    EXPECT_STREQ(dynamic_string::fetch_result("get_goal_text(0)", nullptr, nullptr, false),
                 "Run your company for two months.");

    // The first load settles a company value of a world that ran a month (as it does without a
    // scenario), so the loaded world's saves are compared.
    ASSERT_TRUE(world.save(file("b.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    ASSERT_TRUE(world.load(file("b.sve").c_str()));
    back = world.get_scenario();
    ASSERT_EQ(back->get_state(), scenario_t::SCRIPTED);
    ASSERT_TRUE(world.save(file("c.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    const std::vector<char> fb = bytes_of(file("b.sve")), fc = bytes_of(file("c.sve"));
    EXPECT_TRUE(fb == fc) << "sizes " << fb.size() << " and " << fc.size();

    world.step_month(1);
    back->step();
    EXPECT_EQ(back->get_won(), 1);
    EXPECT_EQ(back->get_completion(0), 100);
}

} // namespace
