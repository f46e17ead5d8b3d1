// Test helpers: unique temp paths and tab files for the settings and environment tests.
#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

inline std::string unique_temp_path(const char* tag) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "jor_" + tag + "_" + std::to_string(getpid()) + "_" +
           info->test_suite_name() + "_" + info->name();
}

// A file that exists for the lifetime of the object.
struct temp_text_file_t {
    std::string path;
    temp_text_file_t(const char* tag, const std::string& content) : path(unique_temp_path(tag)) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    ~temp_text_file_t() { remove(path.c_str()); }
};
