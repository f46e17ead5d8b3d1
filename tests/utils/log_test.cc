/*
 * Writes through log_t objects into a temporary file and reads it back to check the level filter,
 * the list of doubled objects, the greeting and closing lines, and lines from several threads.
 * Calls of fatal end the program, so they run in child processes and are judged by their stderr
 * output. The verbosity is the global env_t::verbose_debug, which counts at the time of each call
 * and again when a log is destroyed. Several tests therefore set it to 0 just before the log goes
 * out of scope, to keep the closing line out of the compared text.
 */
#include "utils/log.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>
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

// Saves the verbosity when it is constructed, so it must be declared before the test changes the
// value. The destructor also runs when an ASSERT leaves the test early.
struct verbosity_guard {
    uint8 saved = env_t::verbose_debug;
    ~verbosity_guard() { env_t::verbose_debug = saved; }
};

class log_file_test : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side from writing to the same file.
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
            // All cases use the same path and expect only their own lines, so opening the log has
            // to start the file anew.
            log_t log(path.c_str(), true, c.log_debug, false, nullptr);
            log.debug("d", "%s", "one");
            log.message("m", "%s", "one");
            log.warning("w", "%s", "one");
            log.error("e", "%s", "one");
            env_t::verbose_debug = 0; // silence the closing line
        }
        // The log was destroyed at the end of the inner block, so everything it wrote has reached
        // the file.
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
    // The pairs are kept in memory in the order of the calls, each as type::name with a line break
    // tag. At verbosity 0 nothing of them goes to the file.
    log.doubled("way", "asphalt_road");
    log.doubled("good", "Post");
    EXPECT_TRUE(log.had_overlaid());
    EXPECT_STREQ(log.get_overlaid(), "way::asphalt_road<br/>good::Post<br/>");
    log.clear_overlaid();
    EXPECT_FALSE(log.had_overlaid());
    // The log is still in scope when the file is read, so it is closed by hand first.
    log.close();
    EXPECT_EQ(read_file(path), "");
}

TEST_F(log_file_test, greeting_and_closing_line) {
    verbosity_guard guard;
    // The closing line is a message and needs at least verbosity 3. The greeting is written as it
    // stands, without a level name.
    env_t::verbose_debug = 3;
    { log_t log(path.c_str(), true, false, false, "hello\n"); }
    EXPECT_EQ(read_file(path), "hello\nMessage: log_t::~log_t:\tstop logging, closing log file\n");
}

// The argument itself contains %s. If the finished text were used as a format once more, that %s
// would ask for an argument that does not exist.
TEST(log_death_test, fatal_prints_message_literally_and_aborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message text may hold '%' signs; they must be printed, never interpreted.
    EXPECT_DEATH(dbg->fatal("who()", "value %s", "100%s done"),
                 "FATAL ERROR: who\\(\\) - value 100%s done\nAborting program execution \\.\\.\\.");
}

} // namespace

namespace {

TEST_F(log_file_test, lines_from_threads_stay_whole) {
    verbosity_guard guard;
    env_t::verbose_debug = 2;
    const int threads = 6;
    const int lines = 300;
    {
        log_t log(path.c_str(), false, false, false, nullptr);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; t++) {
            // The loop changes t while the threads start, so each thread takes its own copy. The
            // log is shared by reference, which is the point of the test.
            workers.emplace_back([&log, t] {
                for (int i = 0; i < lines; i++)
                    log.warning("thread", "%d:%d:%s", t, i, "payload-payload-payload");
            });
        }
        // All threads must have ended before the verbosity drops to 0, which would swallow their
        // remaining warnings, and before the block destroys the log they use.
        for (std::thread& w : workers) w.join();
        env_t::verbose_debug = 0;
    }
    std::istringstream in(read_file(path));
    int count = 0;
    for (std::string line; std::getline(in, line); count++) {
        int t, i;
        char rest[64];
        // A line mixed with another one would break this pattern or the payload. The width 63
        // leaves room for the closing zero in rest.
        ASSERT_EQ(sscanf(line.c_str(), "Warning: thread:\t%d:%d:%63s", &t, &i, rest), 3) << line;
        EXPECT_STREQ(rest, "payload-payload-payload");
    }
    // A lost or split line would change the total of 6 * 300 = 1800.
    EXPECT_EQ(count, threads * lines);
}

TEST_F(log_file_test, vmessage_uses_the_given_level_name) {
    verbosity_guard guard;
    env_t::verbose_debug = 1;
    {
        log_t log(path.c_str(), true, false, false, nullptr);
        // A va_list can only be made inside a function with variable arguments, so a lambda wraps
        // the call.
        auto call = [&log](const char* format, ...) {
            va_list args;
            va_start(args, format);
            log.vmessage("Script 100%", "ai", format, args);
            va_end(args);
        };
        call("step %d", 7);
        env_t::verbose_debug = 0;
        // The verbosity is 0 by now, so this call must leave no line. The level name with its %
        // sign has to appear unchanged in the line before.
        call("silent %d", 8);
    }
    EXPECT_EQ(read_file(path), "Script 100%: ai:\tstep 7\n");
}

// Calls fatal again while the first fatal error is being shown. The printed counter lets the
// parent process see how often the window was opened. The inner call ends the process, so no value
// is returned.
bool nested_fatal_window(const char* /*text*/) {
    static int calls = 0;
    fprintf(stderr, "window %d\n", ++calls);
    dbg->fatal("inner()", "while showing");
}

TEST(log_death_test, fatal_inside_fatal_stops_at_once) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The inner error must still print its message but open no second window, or the two functions
    // would call each other without end. The hook is set in the child only and needs no reset.
    EXPECT_EXIT(
        {
            log_t::show_fatal_window = nested_fatal_window;
            dbg->fatal("outer()", "first");
        },
        ::testing::KilledBySignal(SIGABRT),
        ::testing::AllOf(::testing::HasSubstr("FATAL ERROR: outer() - first"),
                         ::testing::HasSubstr("window 1"),
                         ::testing::HasSubstr("FATAL ERROR: inner() - while showing"),
                         ::testing::Not(::testing::HasSubstr("window 2"))));
}

} // namespace
