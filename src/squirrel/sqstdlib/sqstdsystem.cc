// Reduced system library: only the time functions clock, time and date are reachable by scripts.
#include <ctime>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

namespace {

SQInteger sys_clock(HSQUIRRELVM v) {
    // clock() counts processor time used by the process, not wall time, so the result barely moves
    // while the program sleeps.
    sq_pushfloat(v, (SQFloat)clock() / (SQFloat)CLOCKS_PER_SEC);
    return 1;
}

SQInteger sys_time(HSQUIRRELVM v) {
    sq_pushinteger(v, (SQInteger)time(nullptr));
    return 1;
}

void set_field(HSQUIRRELVM v, const char* name, SQInteger val) {
    // The table is at -1 on entry and at -3 once name and value lie above it; the slot call pops
    // both, which leaves the table on top for the next field.
    sq_pushstring(v, name, -1);
    sq_pushinteger(v, val);
    sq_newslot(v, -3, SQFalse);
}

SQInteger sys_date(HSQUIRRELVM v) {
    time_t t;
    SQInteger it;
    SQInteger format = 'l';
    // Slot 1 is `this`, so a top above 1 means the script passed a time. Only a format equal to
    // 'u' selects UTC; the rest give local time.
    if (sq_gettop(v) > 1) {
        sq_getinteger(v, 2, &it);
        t = (time_t)it;
        if (sq_gettop(v) > 2) sq_getinteger(v, 3, &format);
    } else {
        t = time(nullptr);
    }
    struct tm res;
    struct tm* date = format == 'u' ? gmtime_r(&t, &res) : localtime_r(&t, &res);
    if (!date) return sq_throwerror(v, "crt api failure");
    sq_newtable(v);
    set_field(v, "sec", date->tm_sec);
    set_field(v, "min", date->tm_min);
    set_field(v, "hour", date->tm_hour);
    set_field(v, "day", date->tm_mday);
    // Months run from 0 to 11, while days start at 1.
    set_field(v, "month", date->tm_mon);
    set_field(v, "year", date->tm_year + 1900);
    set_field(v, "wday", date->tm_wday);
    set_field(v, "yday", date->tm_yday);
    return 1;
}

void reg(HSQUIRRELVM v, const char* name, SQFUNCTION f, SQInteger n, const char* mask) {
    sq_pushstring(v, name, -1);
    sq_newclosure(v, f, 0);
    sq_setparamscheck(v, n, mask);
    sq_setnativeclosurename(v, -1, name);
    sq_newslot(v, -3, SQFalse);
}

} // namespace

SQRESULT sqstd_register_systemlib(HSQUIRRELVM v) {
    reg(v, "clock", sys_clock, 0, nullptr);
    reg(v, "time", sys_time, 1, nullptr);
    reg(v, "date", sys_date, -1, ".nn");
    return SQ_OK;
}
