// Math library: float functions over single-precision values, abs, rand/srand, PI and RAND_MAX.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

namespace {

// Registers the math functions and constants as slots of the table on top of the stack. Script
// arguments start at slot 2, since slot 1 is the this value; farg() reads them as floats, and most
// functions compute in double and narrow the result when pushing it. The parameter count and type
// mask in funcs make the VM reject wrong arguments before a function runs.
SQFloat farg(HSQUIRRELVM v, SQInteger i) {
    SQFloat f = 0;
    sq_getfloat(v, i, &f);
    return f;
}

// Defines one native function per use, named math_ plus the first argument. The C function is
// named separately, and the returned 1 tells the VM that one result was pushed.
#define SQ_MATH_1(name, fn)                                                                                  \
    SQInteger math_##name(HSQUIRRELVM v) {                                                                   \
        sq_pushfloat(v, (SQFloat)fn((double)farg(v, 2)));                                                    \
        return 1;                                                                                            \
    }
SQ_MATH_1(sqrt, sqrt)
SQ_MATH_1(sin, sin)
SQ_MATH_1(cos, cos)
SQ_MATH_1(asin, asin)
SQ_MATH_1(acos, acos)
SQ_MATH_1(log, log)
SQ_MATH_1(log10, log10)
SQ_MATH_1(tan, tan)
SQ_MATH_1(atan, atan)
SQ_MATH_1(floor, floor)
SQ_MATH_1(ceil, ceil)
SQ_MATH_1(exp, exp)
SQ_MATH_1(fabs, fabs)

SQInteger math_atan2(HSQUIRRELVM v) {
    sq_pushfloat(v, (SQFloat)atan2((double)farg(v, 2), (double)farg(v, 3)));
    return 1;
}
SQInteger math_pow(HSQUIRRELVM v) {
    sq_pushfloat(v, (SQFloat)pow((double)farg(v, 2), (double)farg(v, 3)));
    return 1;
}
SQInteger math_srand(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    // The seed belongs to the C library, so it is shared by every VM in the process. A negative
    // seed wraps to a large unsigned value.
    srand((unsigned)i);
    return 0;
}
SQInteger math_rand(HSQUIRRELVM v) {
    sq_pushinteger(v, rand());
    return 1;
}
SQInteger math_abs(HSQUIRRELVM v) {
    // the type mask has proved the argument a number: read it from its slot, no API round trip
    const SQInteger i = sq_tointeger(v->stack[(size_t)(v->stackbase + 1)]);
    // C abs on the low 32 bits, with the wrap-around of abs(INT_MIN) made explicit
    int32_t x = (int32_t)(uint32_t)(unsigned long long)i;
    // Widening to 64 bits before negating avoids signed overflow for the smallest 32-bit value.
    int64_t r = x < 0 ? -(int64_t)x : (int64_t)x;
    // Only 32 bits survive: -5 gives 5, 4294967299 gives 3, and -2147483648 becomes 2147483648 and
    // wraps back to itself. The result is an integer even for a float argument.
    v->push(SQObjectPtr((SQInteger)(int32_t)(uint32_t)r));
    return 1;
}

// n counts the this value as well, so a function of one argument has 2. In mask, each character
// covers one slot: a dot accepts any type and n a number.
struct MathReg {
    const char* name;
    SQFUNCTION f;
    SQInteger n;
    const char* mask;
};
const MathReg funcs[] = {
    {"sqrt", math_sqrt, 2, ".n"},    {"sin", math_sin, 2, ".n"},   {"cos", math_cos, 2, ".n"},
    {"asin", math_asin, 2, ".n"},    {"acos", math_acos, 2, ".n"}, {"log", math_log, 2, ".n"},
    {"log10", math_log10, 2, ".n"},  {"tan", math_tan, 2, ".n"},   {"atan", math_atan, 2, ".n"},
    {"atan2", math_atan2, 3, ".nn"}, {"pow", math_pow, 3, ".nn"},  {"floor", math_floor, 2, ".n"},
    {"ceil", math_ceil, 2, ".n"},    {"exp", math_exp, 2, ".n"},   {"srand", math_srand, 2, ".n"},
    {"rand", math_rand, 1, nullptr}, {"fabs", math_fabs, 2, ".n"}, {"abs", math_abs, 2, ".n"}};

} // namespace

SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
    for (const MathReg& r : funcs) {
        // Name and closure are pushed on top of the target table, which puts the table at -3;
        // sq_newslot() pops both, so each round starts with the table on top again. The parameter
        // check and name must be set while the closure is still on top.
        sq_pushstring(v, r.name, -1);
        sq_newclosure(v, r.f, 0);
        sq_setparamscheck(v, r.n, r.mask);
        sq_setnativeclosurename(v, -1, r.name);
        sq_newslot(v, -3, SQFalse);
    }
    sq_pushstring(v, "RAND_MAX", -1);
    sq_pushinteger(v, RAND_MAX);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "PI", -1);
    sq_pushfloat(v, (SQFloat)3.14159265358979323846);
    sq_newslot(v, -3, SQFalse);
    return SQ_OK;
}
