// Exports the whole script interface into a VM, in the fixed order the base scripts and the
// script classes rely on. Run after the base scripts, before the owner's own script.
#pragma once

#include "squirrel/squirrel.h"

// scenario: a scenario's VM (with the scenario-only parts), else a scripted company's.
void register_export_function(HSQUIRRELVM vm, bool scenario);
