// Compiles AND runs each input in a fresh VM set up as the game sets up its script VMs (base,
// string, math and system libraries, error handlers), under an instruction budget and a memory
// limit: every script must end with a result or an error, never crash, hang or run out of memory.
#include <cstdint>
#include <cstring>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/squirrel.h"

namespace {
void discard(HSQUIRRELVM, const SQChar*, ...) {}

// Instructions each input may execute; natives' costs beyond them are bounded by the memory limit.
constexpr SQInteger budget = 20000;
// Script data on top of what a fresh VM holds.
constexpr SQInteger memory_headroom = 2 << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, discard, discard);
    sq_pushroottable(v);
    sqstd_register_stringlib(v);
    sqstd_register_mathlib(v);
    sqstd_register_systemlib(v);
    sq_pop(v, 1);
    sqstd_seterrorhandlers(v);
    sq_setmemorylimit(v, sq_getmemoryused(v) + memory_headroom);
    if (SQ_SUCCEEDED(sq_compilebuffer(v, reinterpret_cast<const SQChar*>(data), (SQInteger)size, "fuzz.nut",
                                      SQTrue))) {
        sq_pushroottable(v);
        sq_call_restricted(v, 1, SQFalse, SQTrue, budget);
        // a script may leave itself suspended (suspend() in the main call): wake it on the same terms
        for (int i = 0; i < 4 && sq_getvmstate(v) == SQ_VMSTATE_SUSPENDED; i++)
            sq_resumevm(v, SQFalse, budget);
    }
    sq_close(v);
    return 0;
}
