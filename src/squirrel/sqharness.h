// Runs one script file the way the command-line runner does: a fresh VM with the base, string,
// math and system libraries and the error handlers; print output goes to the given sink.
#pragma once

#include <functional>
#include <string>

#include "squirrel/squirrel.h"

struct SQHarnessResult {
    int exit_code = 0; // 0 success, 1 compile or uncaught runtime error
    std::string error; // the error text when exit_code is 1
};

// Compiles and runs src; print() text is passed to out, error-function text to err.
// memory_limit: the VM's memory limit in bytes (0: none, as the command-line runner has).
SQHarnessResult sq_harness_run(const std::string& src, const std::string& sourcename,
                               const std::function<void(const char*, size_t)>& out,
                               const std::function<void(const char*, size_t)>& err,
                               SQInteger memory_limit = 0);
