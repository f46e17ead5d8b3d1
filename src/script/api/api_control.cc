#include "script/api/api_control.h"

#include "script/api_class.h"

// Suspends the VM until its host resumes it; refused while a forced call runs.
static SQInteger sleep(HSQUIRRELVM vm) {
    if (const char* blocker = sq_get_suspend_blocker(vm))
        return sq_raise_error(vm, "Cannot call sleep from within `%s'.", blocker);
    return sq_suspendvm(vm);
}

void export_control(HSQUIRRELVM vm) {
    script_api::register_function(vm, &sleep, "sleep", 1, ".");
    script_api::register_function(vm, &sq_get_ops_total, "get_ops_total", 1, ".");
    script_api::register_function(vm, &sq_get_ops_remaing, "get_ops_remaining", 1, ".");
}
