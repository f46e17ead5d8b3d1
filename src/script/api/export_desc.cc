/*
 * Creates script classes for descriptors and builds their instances from a name. begin_desc_class
 * uses the lookup function as the class's type tag and records it in a shared list;
 * get_desc_pointer, the constructor, reads the tag back, finds the function in that list and
 * stores its result in the instance.
 */
#include "script/api/export_desc.h"

#include <algorithm>
#include <vector>

#include "jordebug.h"
#include "script/api_class.h"
#include "script/api_param.h"

namespace {

// Only grows: every lookup function a descriptor class was made with.
std::vector<desc_lookup_t>& registered_desc_functions() {
    static std::vector<desc_lookup_t> functions;
    return functions;
}

} // namespace

void begin_desc_base_class(HSQUIRRELVM vm, const char* name, const char* base, SQUserPointer tag) {
    script_api::create_class(vm, name, base);
    sq_settypetag(vm, -1, tag);
}

void begin_desc_class(HSQUIRRELVM vm, const char* name, const char* base, desc_lookup_t func) {
    if (script_api::create_class(vm, name, base) < 0)
        dbg->fatal("begin_desc_class", "cannot create %s", name);
    sq_settypetag(vm, -1, (SQUserPointer)func);
    auto& functions = registered_desc_functions();
    // Exporting the same class to another VM brings the same function again, so it is added once.
    if (std::find(functions.begin(), functions.end(), func) == functions.end()) functions.push_back(func);
    script_api::register_function(vm, &get_desc_pointer, "constructor", 2, "xs");
}

SQInteger get_desc_pointer(HSQUIRRELVM vm) {
    SQUserPointer tag = nullptr;
    sq_getclass(vm, 1);
    sq_gettypetag(vm, -1, &tag);
    sq_poptop(vm);
    const plainstring name = script_api::param<plainstring>::get(vm, 2);
    const auto& functions = registered_desc_functions();
    for (desc_lookup_t f : functions) {
        // The tag is called only as a function found in the list; a tag set by
        // begin_desc_base_class is not added there.
        if ((SQUserPointer)f == tag) {
            sq_setinstanceup(vm, 1, const_cast<void*>(f(name.c_str())));
            return 0;
        }
    }
    return -1;
}
