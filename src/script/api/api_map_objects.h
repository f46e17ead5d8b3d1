// Conversions of the objects on the map's grounds: an instance keeps its object's position and a
// hidden pointer, proved at every use to lie still on that ground (one square and one list scan).
#pragma once

#include "jorobj.h"
#include "jortypes.h"
#include "script/api_param.h"
#include "squirrel/squirrel.h"

class baum_t;
class depot_t;
class gebaeude_t;
class label_t;
class roadsign_t;
class weg_t;

namespace script_api {

// Only its addresses count: the class standing for kind k is tagged with element k.
extern uint8 obj_t_tag[256];

// The tag element and script class of each program class with a script class of its own.
template <class D>
struct bind_code;
template <>
struct bind_code<obj_t> {
    static constexpr uint8 objtype = 0;
    static constexpr const char* name = "map_object_x";
};
template <>
struct bind_code<baum_t> {
    static constexpr uint8 objtype = obj_t::baum;
    static constexpr const char* name = "tree_x";
};
template <>
struct bind_code<gebaeude_t> {
    static constexpr uint8 objtype = obj_t::gebaeude;
    static constexpr const char* name = "building_x";
};
template <>
struct bind_code<depot_t> {
    static constexpr uint8 objtype = 99;
    static constexpr const char* name = "depot_x";
};
template <>
struct bind_code<weg_t> {
    static constexpr uint8 objtype = obj_t::way;
    static constexpr const char* name = "way_x";
};
template <>
struct bind_code<label_t> {
    static constexpr uint8 objtype = obj_t::label;
    static constexpr const char* name = "label_x";
};
template <>
struct bind_code<roadsign_t> {
    static constexpr uint8 objtype = obj_t::roadsign;
    static constexpr const char* name = "sign_x";
};

// The object of the instance at index when its class chain carries the tag element and the
// object still lies on the ground at the instance's position; else null, and a gone object
// leaves the instance invalid for good.
obj_t* get_map_object(HSQUIRRELVM vm, SQInteger index, uint8 tag_element);

// Pushes a new instance of the script class of the object's kind designating exactly this
// object (null for null); -1 when the instance cannot be made.
SQInteger push_map_object(HSQUIRRELVM vm, const obj_t* obj);

// The script class (and the kind its constructor searches) an object of that kind goes out as.
const char* map_object_class(obj_t::typ kind);

template <class D>
struct access_objs {
    static D* get_by_pos(HSQUIRRELVM vm, SQInteger index) {
        return static_cast<D*>(get_map_object(vm, index, bind_code<D>::objtype));
    }
    static SQInteger push_with_pos(HSQUIRRELVM vm, const D* obj) { return push_map_object(vm, obj); }
};

template <class D>
struct param_map_object {
    static D* get(HSQUIRRELVM vm, SQInteger index) { return access_objs<D>::get_by_pos(vm, index); }
    static SQInteger push(HSQUIRRELVM vm, const D* obj) { return access_objs<D>::push_with_pos(vm, obj); }
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return bind_code<D>::name; }
};

template <>
struct param<obj_t*> : param_map_object<obj_t> {};
template <>
struct param<baum_t*> : param_map_object<baum_t> {};
template <>
struct param<gebaeude_t*> : param_map_object<gebaeude_t> {};
template <>
struct param<depot_t*> : param_map_object<depot_t> {};
template <>
struct param<weg_t*> : param_map_object<weg_t> {};
template <>
struct param<label_t*> : param_map_object<label_t> {};
template <>
struct param<roadsign_t*> : param_map_object<roadsign_t> {};

template <>
struct param<obj_t::typ> {
    static obj_t::typ get(HSQUIRRELVM vm, SQInteger index) {
        return (obj_t::typ)param<uint8>::get(vm, index);
    }
    static SQInteger push(HSQUIRRELVM vm, obj_t::typ v) {
        sq_pushinteger(vm, (SQInteger)v);
        return 1;
    }
    static const char* typemask() { return "i"; }
    static const char* squirrel_type() { return "map_objects"; }
};

// Way types are read as signed 16-bit numbers.
template <>
struct param<waytype_t> {
    static waytype_t get(HSQUIRRELVM vm, SQInteger index) { return (waytype_t)param<sint16>::get(vm, index); }
    static SQInteger push(HSQUIRRELVM vm, waytype_t v) {
        sq_pushinteger(vm, (SQInteger)v);
        return 1;
    }
    static const char* typemask() { return "i"; }
    static const char* squirrel_type() { return "way_types"; }
};

} // namespace script_api
