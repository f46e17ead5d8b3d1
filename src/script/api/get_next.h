// Bodies of the "_nexti" functions of list classes: the next index of an iteration over count
// entries, or null at its end. The previous index is on top of the stack.
#pragma once

#include "squirrel/squirrel.h"

// 0, 1, ... count - 1, then null.
SQInteger generic_get_next(HSQUIRRELVM vm, SQInteger count);
// As generic_get_next, but the step after index is next(index).
SQInteger generic_get_next_f(HSQUIRRELVM vm, SQInteger count, SQInteger (*next)(SQInteger));
