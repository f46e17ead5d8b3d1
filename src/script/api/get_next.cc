/*
 * Computes the next index of a list iteration from the previous one on top of the stack; a value
 * that is not an integer, such as the initial null, starts at 0.
 */
#include "script/api/get_next.h"

SQInteger generic_get_next(HSQUIRRELVM vm, SQInteger count) {
    SQInteger index = -1;
    SQInteger next = 0;
    if (sq_gettype(vm, -1) == OT_INTEGER) {
        sq_getinteger(vm, -1, &index);
        // A negative index ends the iteration. With count 3, null gives 0 and 2 gives 3, which is
        // pushed as null.
        next = index < 0 ? count : index + 1;
    }
    if (next < count)
        sq_pushinteger(vm, next);
    else
        sq_pushnull(vm);
    return 1;
}

SQInteger generic_get_next_f(HSQUIRRELVM vm, SQInteger count, SQInteger (*next)(SQInteger)) {
    SQInteger n = 0;
    if (sq_gettype(vm, -1) == OT_INTEGER) {
        SQInteger index = -1;
        sq_getinteger(vm, -1, &index);
        n = index < 0 ? count : next(index);
    }
    if (n < count)
        sq_pushinteger(vm, n);
    else
        sq_pushnull(vm);
    return 1;
}
