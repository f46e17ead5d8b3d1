// Script classes of descriptors: an instance is made from a descriptor's name and carries the
// descriptor found by its class's lookup function, which is also the class's type tag.
#pragma once

#include "squirrel/squirrel.h"

// Looks a descriptor up by name; null when none has it.
typedef const void* (*desc_lookup_t)(const char* name);

// Creates the class name (derived from base when given) tagged with func; left on top of the stack.
void begin_desc_class(HSQUIRRELVM vm, const char* name, const char* base, desc_lookup_t func);
// Tags a base class with a unique tag of its own (its instances are never constructed by name).
void begin_desc_base_class(HSQUIRRELVM vm, const char* name, const char* base, SQUserPointer tag);
// The constructor of every descriptor class: instance, name.
SQInteger get_desc_pointer(HSQUIRRELVM vm);
