// Test helper: routes the global log into a temporary file so tests can read the lines
// a call wrote. Restores the previous log and verbosity when it goes out of scope.
#pragma once

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"

class log_capture_t {
public:
    explicit log_capture_t(uint8 verbosity = 4)
        : saved_log(dbg.get()), saved_verbosity(env_t::verbose_debug) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + "jor_log_capture_" + std::to_string(getpid()) + "_" +
               (info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("none")) +
               ".log";
        env_t::verbose_debug = verbosity;
        log = new log_t(path.c_str(), true, true, false, nullptr);
        dbg = log;
    }
    ~log_capture_t() {
        dbg = saved_log;
        env_t::verbose_debug = 0;
        delete log;
        env_t::verbose_debug = saved_verbosity;
        remove(path.c_str());
    }
    // Everything written so far.
    std::string text() const {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string path;
    log_t* log;
    log_t* saved_log;
    uint8 saved_verbosity;
};
