// Feeds arbitrary source text to the script compiler: it must end with a closure or a compile
// error, never crash, hang or recurse without bound (deep nesting is a compile error).
#include <cstdint>
#include <cstring>

#include "squirrel/squirrel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    static HSQUIRRELVM v = sq_open(1024);
    SQInteger top = sq_gettop(v);
    sq_compilebuffer(v, reinterpret_cast<const SQChar*>(data), (SQInteger)size, "fuzz.nut", SQFalse);
    sq_settop(v, top);
    // constants and enums accumulate across inputs: start each input from an empty table
    sq_newtable(v);
    sq_setconsttable(v);
    return 0;
}
