// The global constants scripts see: tool ids, way and way-system types, companies, map object
// types, vehicle lengths and climates. Compile-time constants: export before compiling scripts.
#pragma once

#include "squirrel/squirrel.h"

// Adds the 106 constants to the VM's constant table.
void export_global_constants(HSQUIRRELVM vm);
