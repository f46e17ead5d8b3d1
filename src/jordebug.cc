/*
 * Keeps `dbg` usable at every moment by handing out a fallback log, built on first need, until
 * init_logging sets one.
 */
#include "jordebug.h"

constinit log_ptr_t dbg;

log_t* log_ptr_t::get() const {
    if (current) return current;
    static log_t fallback("stderr", true, true, false, nullptr);
    return &fallback;
}

void init_logging(const char* logname, bool force_flush, bool log_debug, const char* greeting,
                  const char* syslogtag) {
    dbg = new log_t(logname, force_flush, log_debug, true, greeting, syslogtag);
}
