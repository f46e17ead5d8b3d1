#include "script/api/api_exports.h"

// The classes of this group get their methods with the script interface for them.
void export_city(HSQUIRRELVM) {}
