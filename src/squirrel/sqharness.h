// Runs one script file the way the command-line runner does: a fresh VM with the base, string,
// math and system libraries and the error handlers; print output goes to the given sink.
#pragma once

#include <functional>
#include <string>

struct SQHarnessResult {
    int exit_code = 0; // 0 success, 1 compile or uncaught runtime error
    std::string error; // the error text when exit_code is 1
};

// Compiles and runs src; print() text is passed to out, error-function text to err.
SQHarnessResult sq_harness_run(const std::string& src, const std::string& sourcename,
                               const std::function<void(const char*, size_t)>& out,
                               const std::function<void(const char*, size_t)>& err);
