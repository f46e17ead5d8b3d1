#include "script/api/api_obj_desc_base.h"

#include "bauer/wegbauer.h"
#include "descriptor/tree_desc.h"
#include "descriptor/way_desc.h"
#include "obj/baum.h"
#include "script/api_class.h"

namespace script_api {

namespace {

int obj_named_desc_t_tag, obj_desc_timelined_t_tag, obj_desc_transport_related_t_tag;

const void* find_tree(const char* name) {
    return baum_t::find_tree(name);
}
const void* my_get_desc(const char* name) {
    return way_builder_t::get_desc(name, 0);
}

// The descriptor of an instance of the class tagged tag (or derived from it); else the error
// "Expected instance of class %s." and null.
const void* desc_of(HSQUIRRELVM vm, SQInteger index, SQUserPointer tag, const char* classname) {
    return get_instanceup(vm, index, tag, classname);
}

// A new instance of classname made from the descriptor's name; null pushes null.
SQInteger push_desc(HSQUIRRELVM vm, const char* classname, const char* name) {
    if (!name) {
        sq_pushnull(vm);
        return 1;
    }
    HSQUIRRELVM maker = constructing_vm(vm);
    const SQInteger top = sq_gettop(maker);
    if (SQ_FAILED(prepare_constructor(maker, classname))) return -1;
    sq_pushstring(maker, name, -1);
    if (SQ_SUCCEEDED(sq_call_restricted(maker, 2, SQTrue, SQFalse, 1000))) {
        sq_remove(maker, -2);
        hand_over(maker, vm);
        return 1;
    }
    sq_settop(maker, top);
    return -1;
}

} // namespace

SQUserPointer param<const obj_named_desc_t*>::tag() {
    return &obj_named_desc_t_tag;
}
const obj_named_desc_t* param<const obj_named_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const obj_named_desc_t*>(desc_of(vm, index, tag(), squirrel_type()));
}

SQUserPointer param<const obj_desc_timelined_t*>::tag() {
    return &obj_desc_timelined_t_tag;
}
const obj_desc_timelined_t* param<const obj_desc_timelined_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const obj_desc_timelined_t*>(desc_of(vm, index, tag(), squirrel_type()));
}

SQUserPointer param<const obj_desc_transport_related_t*>::tag() {
    return &obj_desc_transport_related_t_tag;
}
const obj_desc_transport_related_t* param<const obj_desc_transport_related_t*>::get(HSQUIRRELVM vm,
                                                                                    SQInteger index) {
    return static_cast<const obj_desc_transport_related_t*>(desc_of(vm, index, tag(), squirrel_type()));
}

desc_lookup_t param<const tree_desc_t*>::getfunc() {
    return &find_tree;
}
const tree_desc_t* param<const tree_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const tree_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const tree_desc_t*>::push(HSQUIRRELVM vm, const tree_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

desc_lookup_t param<const way_desc_t*>::getfunc() {
    return &my_get_desc;
}
const way_desc_t* param<const way_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const way_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const way_desc_t*>::push(HSQUIRRELVM vm, const way_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

} // namespace script_api
