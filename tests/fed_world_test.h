// Test base for games on real processes of the build's test drivers: the scratch folder of
// world_save_test_base_t with the processes' program folder in it, a free loopback port, and the
// generated world of a fixed seed saved where a process's user folder finds it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "fed_process_kit.h"
#include "network/tcp_pair_kit.h"
#include "utils/jorrandom.h"
#include "world_save_helper.h"

// Saves world as save/<name>.sve of the user folder below home, naming its pak folder as the
// program folder of the processes has it; whether it was written.
inline bool save_world_for_processes(karte_t& world, const std::string& home, const std::string& name) {
    std::filesystem::create_directories(home + "/jorvalund/save");
    const std::string saved_pak = env_t::objfilename;
    env_t::objfilename = "pak/";
    const bool ok = world.save((home + "/jorvalund/save/" + name + ".sve").c_str(), loadsave_t::zipped,
                               env_t::savegame_version_str, true);
    env_t::objfilename = saved_pak;
    return ok;
}

class fed_world_test_t : public world_save_test_base_t {
protected:
    // prefix names the scratch folder; parts: the build's folders the program folder links.
    explicit fed_world_test_t(const char* prefix,
                              std::vector<std::string> parts = {"config", "text", "font", "themes", "pak"})
        : world_save_test_base_t(prefix), parts(std::move(parts)) {}

    std::unique_ptr<fed_process::fed_processes_t> processes;
    int port = 0;

    void SetUp() override {
        world_save_test_base_t::SetUp();
        processes = std::make_unique<fed_process::fed_processes_t>(folder, parts);
        port = tcp_pair_kit::free_port();
    }
    void TearDown() override {
        processes.reset();
        world_save_test_base_t::TearDown();
    }

    // Settings of a size x size world of map 42 with cities towns, no factories nor attractions,
    // the timeline off.
    static settings_t world_settings(sint16 size, sint32 cities) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(size);
        s.set_size_y(size);
        s.set_map_number(42);
        s.set_city_count(cities);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_use_timeline(0);
        return s;
    }
    // Generates the world of s at a fixed seed.
    void generate(settings_t& s) {
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
    }
    // Saves the world as save/<name>.sve of the user folder below home (see save_world_for_processes).
    void save_for_processes(const std::string& home, const std::string& name) {
        ASSERT_TRUE(save_world_for_processes(world, home, name));
    }

private:
    std::vector<std::string> parts;
};
