// Opening, creating and closing the script classes the program fills with native methods, and
// registering hand-written native functions. Each call leaves the class on top of the stack.
#pragma once

#include "squirrel/squirrel.h"

namespace script_api {

// A new class (derived from the root-table class baseclass when given) stored in the root table.
SQInteger create_class(HSQUIRRELVM vm, const char* classname, const char* baseclass = nullptr);
// The base script's class; -1 and an unnamed empty class when it does not exist.
SQInteger begin_class(HSQUIRRELVM vm, const char* classname, const char* base = nullptr);
// Pops the class.
void end_class(HSQUIRRELVM vm);
// Pushes the root-table class; -1 and "class %s not found" when absent.
SQInteger push_class(HSQUIRRELVM vm, const char* classname);
// Pushes the class and a null placeholder, ready for constructor arguments and a call.
SQInteger prepare_constructor(HSQUIRRELVM vm, const char* classname);
// The member handles that a push of nargs values sets, in order, when the class on top of vm is
// made without running its constructor (see script_vm_t::remember_plain_class); else null.
const HSQMEMBERHANDLE* plain_members(HSQUIRRELVM vm, int nargs);
// The VM on which a value for vm is constructed: vm itself, or, while vm is suspended (it would
// refuse the constructor call), its host's main VM, which shares its tables.
HSQUIRRELVM constructing_vm(HSQUIRRELVM vm);
// Moves the value on top of maker onto vm; nothing when they are the same VM.
void hand_over(HSQUIRRELVM maker, HSQUIRRELVM vm);
// Registers funcptr as name in the table or class on top of the stack.
void register_function(HSQUIRRELVM vm, SQFUNCTION funcptr, const char* name, SQInteger nparamcheck,
                       const char* typemask, bool staticmethod = false);

// The log of exported signatures "squirrel_types_<suffix>.awk", kept only above debug level 1.
void start_squirrel_type_logging(const char* suffix);
void end_squirrel_type_logging();
void log_squirrel_type(const char* classname, const char* name, const char* squirrel_type);

// The class whose methods are being exported, for the type log ("" outside a class).
const char* get_current_class();
void set_squirrel_type_class(const char* classname);

} // namespace script_api
