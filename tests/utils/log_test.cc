#include "utils/log.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct verbosity_guard {
    uint8 saved = env_t::verbose_debug;
    ~verbosity_guard() { env_t::verbose_debug = saved; }
};

class log_file_test : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "jor_log_test_" + std::to_string(getpid()) + ".log";
    void TearDown() override { remove(path.c_str()); }
};

struct level_case {
    int verbosity;
    bool log_debug;
    const char* expected;
};

TEST_F(log_file_test, levels_are_filtered_by_verbosity) {
    const level_case cases[] = {
        {0, true, ""},
        {1, true, "ERROR: e:\tone\n"},
        {2, true, "Warning: w:\tone\nERROR: e:\tone\n"},
        {3, true, "Message: m:\tone\nWarning: w:\tone\nERROR: e:\tone\n"},
        {4, false, "Message: m:\tone\nWarning: w:\tone\nERROR: e:\tone\n"},
        {4, true, "Debug: d:\tone\nMessage: m:\tone\nWarning: w:\tone\nERROR: e:\tone\n"},
    };
    verbosity_guard guard;
    for (const level_case& c : cases) {
        env_t::verbose_debug = (uint8)c.verbosity;
        {
            log_t log(path.c_str(), true, c.log_debug, false, nullptr);
            log.debug("d", "%s", "one");
            log.message("m", "%s", "one");
            log.warning("w", "%s", "one");
            log.error("e", "%s", "one");
            env_t::verbose_debug = 0; // silence the closing line
        }
        std::string text = read_file(path);
        // The error level appends lines of its own after the message; compare the prefixes.
        std::string filtered;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(":\t") != std::string::npos) filtered += line + "\n";
        }
        EXPECT_EQ(filtered, c.expected) << "verbosity " << c.verbosity;
    }
}

TEST_F(log_file_test, doubled_is_recorded_even_when_silent) {
    verbosity_guard guard;
    env_t::verbose_debug = 0;
    log_t log(path.c_str(), true, false, false, nullptr);
    log.doubled("way", "asphalt_road");
    log.doubled("good", "Post");
    EXPECT_TRUE(log.had_overlaid());
    EXPECT_STREQ(log.get_overlaid(), "way::asphalt_road<br/>good::Post<br/>");
    log.clear_overlaid();
    EXPECT_FALSE(log.had_overlaid());
    log.close();
    EXPECT_EQ(read_file(path), "");
}

TEST_F(log_file_test, greeting_and_closing_line) {
    verbosity_guard guard;
    env_t::verbose_debug = 3;
    { log_t log(path.c_str(), true, false, false, "hello\n"); }
    EXPECT_EQ(read_file(path), "hello\nMessage: log_t::~log_t:\tstop logging, closing log file\n");
}

TEST(log_death_test, fatal_prints_message_literally_and_aborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message text may hold '%' signs; they must be printed, never interpreted.
    EXPECT_DEATH(dbg->fatal("who()", "value %s", "100%s done"),
                 "FATAL ERROR: who\\(\\) - value 100%s done\nAborting program execution \\.\\.\\.");
}

} // namespace
