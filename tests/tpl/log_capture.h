// Routes the global log into a temporary file for one test and gives back what was written.
#pragma once

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"

class log_capture_t {
public:
    log_capture_t() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + "jor_tpl_" + std::to_string(getpid()) + "_" + info->test_suite_name() +
               "_" + info->name() + ".log";
        saved_verbosity = env_t::verbose_debug;
        env_t::verbose_debug = 1;
        saved_log = dbg.get();
        log = std::make_unique<log_t>(path.c_str(), true, false, false, nullptr);
        dbg = log.get();
    }
    ~log_capture_t() {
        dbg = saved_log;
        env_t::verbose_debug = 0; // no closing line
        log.reset();
        env_t::verbose_debug = saved_verbosity;
        remove(path.c_str());
    }
    // Everything logged so far.
    std::string text() const {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string path;
    uint8 saved_verbosity;
    log_t* saved_log;
    std::unique_ptr<log_t> log;
};
