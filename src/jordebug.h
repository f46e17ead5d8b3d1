// The program's global log `dbg` and its creation at start-up.
// Before init_logging runs, `dbg` logs to standard error so early failures are still seen.
#pragma once

#include "utils/log.h"

// Pointer-like access to the global log; never null.
class log_ptr_t {
public:
    constexpr log_ptr_t() = default;
    log_t* operator->() const { return get(); }
    operator log_t*() const { return get(); }
    log_ptr_t& operator=(log_t* l) {
        current = l;
        return *this;
    }
    // The log in use: the one set last, else a fallback writing to standard error.
    log_t* get() const;

private:
    log_t* current = nullptr;
};

extern log_ptr_t dbg;

// Creates the global log (see log_t's constructor); the system-log tag is ignored.
void init_logging(const char* logname, bool force_flush, bool log_debug, const char* greeting,
                  const char* syslogtag);
