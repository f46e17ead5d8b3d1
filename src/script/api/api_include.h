// The root-table function "include": runs another script file of the script's own folder.
// Names that could leave the folder are refused as if the file were missing.
#pragma once

#include <cstddef>

#include "squirrel/squirrel.h"

// Registers "include" in the table on top of the stack, bound to include_path.
void export_include(HSQUIRRELVM vm, const char* include_path);

// True when name is a plain relative name inside its folder: no "..", no absolute path,
// no backslash, no NUL within its given length.
bool is_safe_script_name(const char* name, size_t length);
