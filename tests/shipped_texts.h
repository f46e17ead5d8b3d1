// Test helper: the game's shipped English texts loaded into the translator from a scratch program
// folder, and everything it changed (program and user folder, language, working folder) put back.
#pragma once

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/translator.h"

class shipped_texts_t {
public:
    // name: a word for the scratch folder.
    explicit shipped_texts_t(const std::string& name)
        : root(::testing::TempDir() + "jor_texts_" + name + "_" + std::to_string(getpid()) + "/"),
          saved_program_dir(env_t::program_dir), saved_user_dir(env_t::user_dir),
          saved_iso(env_t::language_iso), saved_cwd(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        fs::create_directories(root + "text");
        fs::create_directories(root + "pak");
        fs::copy_file(fs::path(JOR_TEST_DATA_DIR) / "text" / "en.tab", root + "text/en.tab");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", root.c_str());
        env_t::user_dir = root.c_str();
        translator::free_all();
        loaded = translator::load("pak/");
        translator::set_language("en");
    }
    ~shipped_texts_t() {
        translator::free_all();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        env_t::user_dir = saved_user_dir;
        env_t::language_iso = saved_iso;
        // Loading the texts moves into the program folder.
        std::filesystem::current_path(saved_cwd);
        std::filesystem::remove_all(root);
    }
    shipped_texts_t(const shipped_texts_t&) = delete;
    shipped_texts_t& operator=(const shipped_texts_t&) = delete;

    bool is_loaded() const { return loaded; }

private:
    const std::string root;
    const std::string saved_program_dir;
    const char* const saved_user_dir;
    const char* const saved_iso;
    const std::filesystem::path saved_cwd;
    bool loaded = false;
};
