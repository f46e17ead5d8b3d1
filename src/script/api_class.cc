/*
 * Opens, creates and looks up script classes on the Squirrel stack and registers native functions
 * in them. create_class or begin_class leaves a class on top, register_function adds to it, and
 * end_class pops it, so these calls must come in that order. The same calls maintain
 * current_class, which the optional type log uses to name the owner of a signature.
 */
#include "script/api_class.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "script/script.h"

namespace script_api {

static std::string current_class;
static FILE* type_log = nullptr;

void start_squirrel_type_logging(const char* suffix) {
    // A log that is already open is kept, so a second start neither truncates it nor leaks the
    // handle.
    if (env_t::verbose_debug <= 1 || type_log) return;
    // Beside the other logs in the user folder, wherever the program was started from.
    std::string name = env_t::user_dir ? env_t::user_dir : "";
    if (!name.empty() && name.back() != '/') name += '/';
    name += "squirrel_types_";
    name += suffix ? suffix : "";
    name += ".awk";
    type_log = fopen(name.c_str(), "w");
    if (!type_log) return;
    fputs("# file used to generate doxygen documentation of squirrel API\n", type_log);
    fputs("# needs to be copied to script/api\n", type_log);
    fputs("BEGIN {\n", type_log);
}

void end_squirrel_type_logging() {
    if (!type_log) return;
    fputs("}\n", type_log);
    fclose(type_log);
    type_log = nullptr;
}

void log_squirrel_type(const char* classname, const char* name, const char* squirrel_type) {
    if (!type_log) return;
    // A null or "void" class name falls back to the class being exported. The call ("world",
    // "get_size", "coord()") writes export_types["world::get_size"] = "coord()".
    const char* klass = classname && strcmp(classname, "void") != 0 ? classname : current_class.c_str();
    fprintf(type_log, "\texport_types[\"%s::%s\"] = \"%s\"\n", klass, name, squirrel_type);
}

const char* get_current_class() {
    return current_class.c_str();
}

void set_squirrel_type_class(const char* classname) {
    current_class = classname ? classname : "";
}

SQInteger create_class(HSQUIRRELVM vm, const char* classname, const char* baseclass) {
    set_squirrel_type_class(classname);
    sq_pushroottable(vm);
    bool has_base = false;
    if (baseclass) {
        sq_pushstring(vm, baseclass, -1);
        if (SQ_SUCCEEDED(sq_get(vm, -2)) && sq_gettype(vm, -1) == OT_CLASS) {
            has_base = true;
        } else {
            if (sq_gettop(vm) > 0 && sq_gettype(vm, -1) != OT_TABLE) sq_pop(vm, 1);
            sq_raise_error(vm, "base class %s to derive %s from it not found", baseclass, classname);
            dbg->error("create_class", "base class '%s' to derive %s from it not found", baseclass,
                       classname);
        }
    }
    // With has_base set, sq_newclass takes the base from the top of the stack; without it the
    // class is made with no base.
    sq_newclass(vm, has_base);
    sq_pushstring(vm, classname, -1);
    sq_push(vm, -2);
    // The stack is now root table, class, name, class, so -4 is the root table. The slot consumes
    // the name and the second class reference; removing the table then leaves the class alone on
    // top.
    sq_newslot(vm, -4, SQFalse);
    sq_remove(vm, -2);
    return 0;
}

SQInteger begin_class(HSQUIRRELVM vm, const char* classname, const char*) {
    set_squirrel_type_class(classname);
    sq_pushroottable(vm);
    sq_pushstring(vm, classname, -1);
    if (SQ_SUCCEEDED(sq_get(vm, -2))) {
        sq_remove(vm, -2);
        return 0;
    }
    // The failed sq_get has already removed the key, so one pop takes off the root table.
    sq_pop(vm, 1);
    sq_raise_error(vm, "class %s not found", classname);
    // The empty class gives the registrations that follow a target and end_class something to pop.
    sq_newclass(vm, SQFalse);
    return -1;
}

void end_class(HSQUIRRELVM vm) {
    sq_pop(vm, 1);
    set_squirrel_type_class("");
}

SQInteger push_class(HSQUIRRELVM vm, const char* classname) {
    sq_pushroottable(vm);
    script_vm_t::push_name_of(vm, classname);
    if (SQ_FAILED(sq_get(vm, -2))) {
        sq_pop(vm, 1);
        return sq_raise_error(vm, "class %s not found", classname);
    }
    sq_remove(vm, -2);
    return 0;
}

SQInteger prepare_constructor(HSQUIRRELVM vm, const char* classname) {
    if (SQ_FAILED(push_class(vm, classname))) return -1;
    // The null fills the "this" slot that a Squirrel call expects before its arguments.
    sq_pushnull(vm);
    return 0;
}

const HSQMEMBERHANDLE* plain_members(HSQUIRRELVM vm, int nargs) {
    return script_vm_t::plain_members_of(vm, -1, nargs);
}

HSQUIRRELVM constructing_vm(HSQUIRRELVM vm) {
    if (sq_getvmstate(vm) != SQ_VMSTATE_SUSPENDED) return vm;
    const auto* host = static_cast<const script_vm_t*>(sq_getforeignptr(vm));
    // Without a host or a main VM there, the suspended VM itself is returned.
    return host && host->get_vm() ? host->get_vm() : vm;
}

void hand_over(HSQUIRRELVM maker, HSQUIRRELVM vm) {
    if (maker == vm) return;
    sq_move(vm, maker, -1);
    // sq_move copies the value, so the original must be popped to balance maker's stack.
    sq_poptop(maker);
}

void register_function(HSQUIRRELVM vm, SQFUNCTION funcptr, const char* name, SQInteger nparamcheck,
                       const char* typemask, bool staticmethod) {
    sq_pushstring(vm, name, -1);
    sq_newclosure(vm, funcptr, 0);
    sq_setnativeclosurename(vm, -1, name);
    sq_setparamscheck(vm, nparamcheck, typemask);
    // Name and closure lie above the class, which is therefore at -3; the slot consumes both and
    // leaves the class on top for the next registration.
    sq_newslot(vm, -3, staticmethod);
}

} // namespace script_api
