// Native methods of the base script's class "gui": how scripts talk to the player. A scripted
// company can only post news messages; the scenario's methods are added for scenarios.
#pragma once

#include "squirrel/squirrel.h"

// Fills "gui"; the root table is on top of the stack.
void export_gui(HSQUIRRELVM vm, bool scenario);
