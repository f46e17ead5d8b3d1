// Native methods of the value classes "coord", "coord3d", "dir" and "slope" of the base script,
// and the root-table function "coord_to_dir".
#pragma once

#include "squirrel/squirrel.h"

// Fills the classes; the root table is on top of the stack.
void export_simple(HSQUIRRELVM vm);
