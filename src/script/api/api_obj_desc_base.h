// Conversions of descriptors: an instance of the descriptor's script class stands for it (found
// by the class's tag); pushing builds that class from the descriptor's name.
#pragma once

#include "script/api_param.h"
#include "script/api/export_desc.h"

// Forward declarations are enough because only pointers appear below. Code that looks inside a
// descriptor has to include its header itself.
class bridge_desc_t;
class building_desc_t;
class building_tile_desc_t;
class goods_desc_t;
class obj_desc_timelined_t;
class obj_desc_transport_related_t;
class obj_named_desc_t;
class roadsign_desc_t;
class tree_desc_t;
class tunnel_desc_t;
class vehicle_desc_t;
class way_desc_t;

namespace script_api {

// A base kind can be taken as an argument but not returned: without push, a native function
// returning this pointer type has no conversion to use.
template <>
struct param<const obj_named_desc_t*> {
    // Returns null with a script error set if the value at index is not an instance of the class
    // or of one derived from it.
    static const obj_named_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    // Defined in the source file, so that the whole program sees one and the same address.
    static SQUserPointer tag();
    // In Squirrel's type masks t is a table, x an instance and y a class. Passing the mask
    // therefore does not prove that there is an instance; get decides that by the tag.
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "obj_desc_x"; }
};

template <>
struct param<const obj_desc_timelined_t*> {
    static const obj_desc_timelined_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQUserPointer tag();
    static const char* typemask() { return "t|x|y"; }
    // The name must match the registered script class, as error messages quote it.
    static const char* squirrel_type() { return "obj_desc_time_x"; }
};

template <>
struct param<const obj_desc_transport_related_t*> {
    static const obj_desc_transport_related_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQUserPointer tag();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "obj_desc_transport_x"; }
};

// A concrete kind works in both directions. It has getfunc in place of tag, and the address that
// getfunc returns takes over the tag's part.
template <>
struct param<const tree_desc_t*> {
    static const tree_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    // Leaves one value on the stack, the new instance or null, and returns 1; it returns -1 if the
    // constructor fails.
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

// Building tiles are pushed through this conversion too, so changing its script class changes what
// scripts receive for a tile.
template <>
struct param<const building_desc_t*> {
    static const building_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const building_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "building_desc_x"; }
};

template <>
struct param<const goods_desc_t*> {
    static const goods_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const goods_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    // Singular, unlike the native type. The string is used to find the constructor when pushing,
    // so it cannot be altered here alone.
    static const char* squirrel_type() { return "good_desc_x"; }
};

template <>
struct param<const vehicle_desc_t*> {
    static const vehicle_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const vehicle_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "vehicle_desc_x"; }
};

template <>
struct param<const tunnel_desc_t*> {
    static const tunnel_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const tunnel_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "tunnel_desc_x"; }
};

template <>
struct param<const bridge_desc_t*> {
    static const bridge_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const bridge_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "bridge_desc_x"; }
};

template <>
struct param<const roadsign_desc_t*> {
    static const roadsign_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const roadsign_desc_t* desc);
    static desc_lookup_t getfunc();
    static const char* typemask() { return "t|x|y"; }
    // Shorter than the native name roadsign_desc_t; the class has to be registered under exactly
    // this name.
    static const char* squirrel_type() { return "sign_desc_x"; }
};

// A building tile goes to scripts as the descriptor of its building (null without one).
template <>
struct param<const building_tile_desc_t*> {
    // This works one way only: there is no get, so a native function cannot take a tile descriptor
    // from a script.
    static SQInteger push(HSQUIRRELVM vm, const building_tile_desc_t* desc);
    static const char* squirrel_type() { return "building_desc_x"; }
};

} // namespace script_api
