// The scenario's script interface: load_language_file, the classes rules and debug, and the
// scenario methods of the class gui. Only a scenario's VM gets them.
#pragma once

#include "squirrel/squirrel.h"

// Fills the scenario's part of "gui"; the class is on top of the stack.
void export_scenario_gui(HSQUIRRELVM vm);
