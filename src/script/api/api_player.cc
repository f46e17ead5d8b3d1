#include "script/api/api_exports.h"

// The class "player_x" gets its methods with the script interface for companies.
void export_player(HSQUIRRELVM, bool) {}
