/*
 * Gives scripts an include function that turns a name into a path below a given folder, then
 * compiles and runs that file at once in the calling VM. The name has to pass is_safe_script_name
 * before it becomes part of the path; the folder comes bound to the closure as a free value.
 * Failures return as Squirrel errors.
 */
#include "script/api/api_include.h"

#include <cstring>
#include <string>

#include "script/api_function.h"
#include "squirrel/sqstdlib/sqstdlib.h"

bool is_safe_script_name(const char* name, size_t length) {
    if (!name || length == 0 || name[0] == '/') return false;
    // The search covers the given length and does not stop at a NUL, so a name with one inside is
    // refused before its use as a C string could cut it short.
    if (memchr(name, 0, length) || memchr(name, '\\', length)) return false;
    // ".." only matters as a whole path component, but a name never needs it
    const std::string s(name, length);
    if (s.find("..") != std::string::npos) return false;
    // drive letters ("C:") are absolute too
    if (s.find(':') != std::string::npos) return false;
    return true;
}

static SQInteger include_aux(HSQUIRRELVM vm) {
    const SQChar* name = nullptr;
    const SQChar* folder = nullptr;
    if (sq_gettype(vm, 2) != OT_STRING || SQ_FAILED(sq_getstring(vm, 2, &name)))
        return sq_raise_error(vm, "Include got <NULL> filename");
    // The free value lies above the arguments: 1 is this, 2 the name, 3 the folder.
    sq_getstring(vm, 3, &folder);
    if (!is_safe_script_name(name, (size_t)sq_getsize(vm, 2)))
        return sq_raise_error(vm, "Reading / compiling script %s failed", name);
    std::string path = folder ? folder : "";
    path += "/";
    path += name;
    path += ".nut";
    const SQInteger top = sq_gettop(vm);
    if (SQ_FAILED(sqstd_loadfile(vm, path.c_str(), SQTrue))) {
        sq_settop(vm, top);
        return sq_raise_error(vm, "Reading / compiling script %s failed", name);
    }
    // The root table becomes the closure's this, so slots the file creates land there.
    sq_pushroottable(vm);
    if (SQ_FAILED(sq_call_restricted(vm, 1, SQFalse, SQTrue, 100000))) {
        sq_settop(vm, top);
        return sq_raise_error(vm, "Call script %s failed", name);
    }
    if (sq_getvmstate(vm) == SQ_VMSTATE_SUSPENDED)
        return sq_raise_error(vm, "Calling scriptfile %s took too long", name);
    sq_settop(vm, top);
    return 0;
}

void export_include(HSQUIRRELVM vm, const char* include_path) {
    script_api::register_function_fv(vm, &include_aux, "include", 2, ".s",
                                     script_api::freevariable<const char*>(include_path));
}
