// The project's demo scenario on a world with roads: the remover is refused for every company,
// a road in the park is refused with the scenario's text before the tool works (also when a
// dragged route would enter it), and a road elsewhere is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../way_tools_kit.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jortool.h"
#include "jortool_build_way.h"
#include "script/coordinate_transform.h"
#include "script/dynamic_string.h"

namespace {

class scenario_world_test : public way_tools_test {
protected:
    std::filesystem::path dir;
    std::string saved_program_dir = env_t::program_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();

    void SetUp() override {
        way_tools_test::SetUp();
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
        dir = std::filesystem::temp_directory_path() / ("jor_scen_world_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
        script_api::new_world();
        auto* scen = new scenario_t(world.get());
        const std::string base = std::string(JOR_TEST_DATA_DIR) + "/scenario/";
        const char* err = scen->init(base.c_str(), "parkway", world.get());
        if (err) delete scen;
        ASSERT_EQ(err, nullptr);
    }
    void TearDown() override {
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
        world->set_scenario(nullptr);
        dynamic_string::clear_cache();
        script_api::new_world();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        std::filesystem::current_path(saved_cwd);
        std::filesystem::remove_all(dir);
        way_tools_test::TearDown();
    }
};

TEST_F(scenario_world_test, the_park_and_the_remover) {
    ASSERT_TRUE(world->get_scenario()->is_scripted());
    std::unique_ptr<tool_t> remover(create_tool(tool_t::GENERAL_TOOL | 1));
    ASSERT_NE(remover, nullptr);
    bool suspended = false;
    EXPECT_STREQ(world->call_work(remover.get(), company, at(8, 8), suspended), "");

    tool_build_way_t tool;
    tool.set_default_param("road");
    select(tool, company);
    EXPECT_STREQ(world->call_work(&tool, company, at(3, 3), suspended), "Not in the park");
    EXPECT_FALSE(ground(3, 3)->hat_weg(road_wt));

    EXPECT_EQ(two_clicks(tool, company, at(6, 8), at(10, 8)), nullptr);
    for (sint16 x = 6; x <= 10; x++) EXPECT_TRUE(ground(x, 8)->hat_weg(road_wt)) << x;

    // a straight route through the park finds no way
    two_clicks(tool, company, at(0, 3), at(7, 3));
    for (sint16 x = 2; x <= 4; x++) EXPECT_FALSE(ground(x, 3)->hat_weg(road_wt)) << x;
}

} // namespace
