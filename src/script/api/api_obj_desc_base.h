// Conversions of descriptors: an instance of the descriptor's script class stands for it (found
// by the class's tag); pushing builds that class from the descriptor's name.
#pragma once

#include "script/api_param.h"
#include "script/api/export_desc.h"

class obj_desc_timelined_t;
class obj_desc_transport_related_t;
class obj_named_desc_t;
class tree_desc_t;
class way_desc_t;

namespace script_api {

template <>
struct param<const obj_named_desc_t*> {
    static const obj_named_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQUserPointer tag();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "obj_desc_x"; }
};

template <>
struct param<const obj_desc_timelined_t*> {
    static const obj_desc_timelined_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQUserPointer tag();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "obj_desc_time_x"; }
};

template <>
struct param<const obj_desc_transport_related_t*> {
    static const obj_desc_transport_related_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQUserPointer tag();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "obj_desc_transport_x"; }
};

template <>
struct param<const tree_desc_t*> {
    static const tree_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const tree_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "tree_desc_x"; }
};

template <>
struct param<const way_desc_t*> {
    static const way_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const way_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "way_desc_x"; }
};

} // namespace script_api
