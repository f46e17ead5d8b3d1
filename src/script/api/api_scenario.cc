#include "script/api/api_exports.h"

// The scenario's script interface comes with the scenarios.
void export_scenario(HSQUIRRELVM) {}
