#include "script/api/api_exports.h"

// The methods of the vehicle and goods classes come with their own script interface.
void export_vehicle_desc_methods(HSQUIRRELVM) {}
void export_good_desc_list_methods(HSQUIRRELVM) {}
void export_good_desc_methods(HSQUIRRELVM) {}
