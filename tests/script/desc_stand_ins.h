// Stand-ins for the vehicle and building descriptor classes while the script interface has none:
// made only when the root table lacks them, each with get_name, so tests can hand them over.
#pragma once

#include "descriptor/building_desc.h"
#include "descriptor/vehicle_desc.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/export_desc.h"
#include "script/api_class.h"
#include "script/api_function.h"

namespace desc_stand_ins {

inline const char* vehicle_name(const vehicle_desc_t* d) {
    return d->get_name();
}
inline const char* building_name(const building_desc_t* d) {
    return d->get_name();
}

inline bool has_class(HSQUIRRELVM vm, const char* name) {
    sq_pushroottable(vm);
    sq_pushstring(vm, name, -1);
    const bool found = SQ_SUCCEEDED(sq_get(vm, -2));
    sq_settop(vm, sq_gettop(vm) - (found ? 2 : 1));
    return found;
}

inline void add_missing(HSQUIRRELVM vm) {
    using namespace script_api;
    if (!has_class(vm, "vehicle_desc_x")) {
        begin_desc_class(vm, "vehicle_desc_x", nullptr, param<const vehicle_desc_t*>::getfunc());
        register_method(vm, &vehicle_name, "get_name", true);
        end_class(vm);
    }
    if (!has_class(vm, "building_desc_x")) {
        begin_desc_class(vm, "building_desc_x", nullptr, param<const building_desc_t*>::getfunc());
        register_method(vm, &building_name, "get_name", true);
        end_class(vm);
    }
}

} // namespace desc_stand_ins
