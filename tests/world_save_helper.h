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
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "gui/jorwin.h"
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

private:
    std::string prefix;
};
