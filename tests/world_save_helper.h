// Test helper: a headless world with the demo pak set loaded once per suite and a scratch folder
// for savegames, emptied after every test; and the bytes of a file, to compare savegames.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "demo_pakset.h"
#include "dataobj/settings.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "gui/jorwin.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

inline std::vector<char> bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class world_save_test_base_t : public world_test_t {
protected:
    // The scratch folder, ending in '/'.
    std::string folder;

    // prefix names the scratch folder, so suites running side by side keep apart.
    explicit world_save_test_base_t(const char* prefix) : prefix(prefix) {}

    // The whole set each time: an earlier suite may have left only some of its files.
    static void SetUpTestSuite() {
        demo_pakset::load();
        obj_reader_t::finish_loading();
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }
    void SetUp() override {
        world_test_t::SetUp();
        folder = ::testing::TempDir() + prefix + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        destroy_all_win(true);
        std::filesystem::remove_all(folder);
        world_test_t::TearDown();
    }

    // What a new world is generated from: size, map number (also the random seed) and content.
    struct seeded_world_t {
        sint16 width, height;
        uint32 seed;
        sint32 towns, factories, attractions;
    };
    // Generates the world without a timeline, from the generator seeded as at a new game; its
    // log is kept out of the test's output.
    void generate_seeded(const seeded_world_t& w) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(w.width);
        s.set_size_y(w.height);
        s.set_map_number(w.seed);
        s.set_city_count(w.towns);
        s.set_factory_count(w.factories);
        s.set_tourist_attractions(w.attractions);
        s.set_use_timeline(0);
        setjorrand(w.seed, 0xFFFFFFFFu);
        log_capture_t log;
        world.init(&s, nullptr);
    }

private:
    std::string prefix;
};
