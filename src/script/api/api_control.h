// Root-table functions that control a script's run: "sleep" and the instruction counters.
#pragma once

#include "squirrel/squirrel.h"

// Registers "sleep", "get_ops_total" and "get_ops_remaining" in the table on top of the stack.
void export_control(HSQUIRRELVM vm);
