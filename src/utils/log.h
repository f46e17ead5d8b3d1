// Diagnostic lines at five levels, filtered by env_t::verbose_debug, and the fatal stop.
// Lines go through buffered C streams without a lock of their own; fatal is not re-entrant.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "jortypes.h"

class log_t {
public:
    // logname null: no output; "stdio" or "stderr": that stream; else a file (truncated),
    // teed to standard error when log_console is set.
    log_t(const char* logname, bool force_flush, bool log_debug, bool log_console, const char* greeting,
          const char* syslogtag = nullptr);
    ~log_t();
    log_t(const log_t&) = delete;
    log_t& operator=(const log_t&) = delete;

    // Verbosity 4 and log_debug set.
    void debug(const char* who, const char* format, ...) JOR_PRINTF(3, 4);
    // Verbosity 3 and above.
    void message(const char* who, const char* format, ...) JOR_PRINTF(3, 4);
    // Verbosity 2 and above.
    void warning(const char* who, const char* format, ...) JOR_PRINTF(3, 4);
    // Verbosity 1 and above; followed by two lines on where to report it.
    void error(const char* who, const char* format, ...) JOR_PRINTF(3, 4);
    // Verbosity 1 and above, with a caller-given level name ("what: who:\t...").
    void vmessage(const char* what, const char* who, const char* format, va_list args) JOR_PRINTF(4, 0);
    // Logs, shows the message (in a window when the display is up) and aborts.
    [[noreturn]] void fatal(const char* who, const char* format, ...) JOR_PRINTF(3, 4);

    // Records a pak object that replaced another one of the same name.
    void doubled(const char* kind, const char* name);
    bool had_overlaid() const { return !doublettes.empty(); }
    const char* get_overlaid() const { return doublettes.c_str(); }
    void clear_overlaid() { doublettes.clear(); }

    // Logs the closing line and closes the log file.
    void close();

    // Seam for the window layer: shows the fatal text in a message window and returns
    // when the player dismissed it; returns false when there is no display to show it on.
    static bool (*show_fatal_window)(const char* text);

private:
    void write_line(const char* prefix, const char* who, const char* format, va_list args);

    FILE* log = nullptr;
    FILE* tee = nullptr;
    bool force_flush;
    bool log_debug;
    bool owns_log = false;
    std::string doublettes;
};
