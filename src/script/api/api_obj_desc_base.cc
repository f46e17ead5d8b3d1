/*
 * Carries object descriptors between native code and Squirrel. Reading goes through desc_of, which
 * checks an instance against a class tag and yields an untyped pointer that each get casts to its
 * own type. Writing goes through push_desc, which runs the script class's constructor on the
 * descriptor's name. For the concrete kinds the address of the look-up function doubles as the
 * class tag, so getfunc and get have to agree on it. The three base kinds have no look-up
 * function, take the address of a static int as their tag and can only be read.
 */
#include "script/api/api_obj_desc_base.h"

#include "bauer/brueckenbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tree_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "obj/baum.h"
#include "obj/roadsign.h"
#include "script/api_class.h"

namespace script_api {

namespace {

// Only the addresses of these ints matter; their values are never read here. Each base kind needs
// its own variable, since two kinds sharing one would accept each other's instances.
int obj_named_desc_t_tag, obj_desc_timelined_t_tag, obj_desc_transport_related_t_tag;

// The look-ups return const void* so that they all fit desc_lookup_t. Each kind has its own
// function because its address also identifies the kind.
const void* find_tree(const char* name) {
    return baum_t::find_tree(name);
}
// The way look-up takes a second argument, fixed at 0 here, so its own address could not stand in
// for a one-argument look-up.
const void* my_get_desc(const char* name) {
    return way_builder_t::get_desc(name, 0);
}
const void* find_building(const char* name) {
    return hausbauer_t::get_desc(name);
}
const void* find_goods(const char* name) {
    return goods_manager_t::get_info(name);
}
const void* find_vehicle(const char* name) {
    return vehicle_builder_t::get_info(name);
}
const void* find_tunnel(const char* name) {
    return tunnel_builder_t::get_desc(name);
}
const void* find_bridge(const char* name) {
    return bridge_builder_t::get_desc(name);
}
const void* find_sign(const char* name) {
    return roadsign_t::find_desc(name);
}

// The descriptor of an instance of the class tagged tag (or derived from it); else the error
// "Expected instance of class %s." and null.
const void* desc_of(HSQUIRRELVM vm, SQInteger index, SQUserPointer tag, const char* classname) {
    return get_instanceup(vm, index, tag, classname);
}

// A new instance of classname made from the descriptor's name; null pushes null.
SQInteger push_desc(HSQUIRRELVM vm, const char* classname, const char* name) {
    // A missing descriptor is a valid value for scripts and not an error, hence the 1 for one
    // pushed result.
    if (!name) {
        sq_pushnull(vm);
        return 1;
    }
    // The instance is built on the VM that constructing_vm picks, which need not be the caller's;
    // hand_over passes the finished instance on to vm.
    HSQUIRRELVM maker = constructing_vm(vm);
    // Remembered before anything is pushed, so that a failed constructor call can be cleaned up in
    // one step, whatever it left behind.
    const SQInteger top = sq_gettop(maker);
    if (SQ_FAILED(prepare_constructor(maker, classname))) return -1;
    sq_pushstring(maker, name, -1);
    // The 2 counts the implicit this as well as the name.
    if (SQ_SUCCEEDED(sq_call_restricted(maker, 2, SQTrue, SQFalse, 1000))) {
        // A Squirrel call leaves the called object below its result. Removing it leaves the new
        // instance alone on top for hand_over.
        sq_remove(maker, -2);
        hand_over(maker, vm);
        return 1;
    }
    // The constructor failed: the stack goes back to its old height, and -1 tells Squirrel that an
    // error is pending.
    sq_settop(maker, top);
    return -1;
}

} // namespace

SQUserPointer param<const obj_named_desc_t*>::tag() {
    return &obj_named_desc_t_tag;
}
const obj_named_desc_t* param<const obj_named_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    // The cast checks nothing, so the tag alone vouches for the type. The class name only serves
    // the error message.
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

// The script class must carry this same address as its type tag, or get would refuse its
// instances.
desc_lookup_t param<const tree_desc_t*>::getfunc() {
    return &find_tree;
}
const tree_desc_t* param<const tree_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    // The look-up is not called here: its address is cast to a plain pointer merely to serve as
    // the tag.
    return static_cast<const tree_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const tree_desc_t*>::push(HSQUIRRELVM vm, const tree_desc_t* desc) {
    // Only the name crosses over, not the pointer. A null desc is turned into a null name here,
    // because get_name could not be called on it.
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

desc_lookup_t param<const building_desc_t*>::getfunc() {
    return &find_building;
}
const building_desc_t* param<const building_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const building_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const building_desc_t*>::push(HSQUIRRELVM vm, const building_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

desc_lookup_t param<const goods_desc_t*>::getfunc() {
    return &find_goods;
}
const goods_desc_t* param<const goods_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const goods_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const goods_desc_t*>::push(HSQUIRRELVM vm, const goods_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

desc_lookup_t param<const vehicle_desc_t*>::getfunc() {
    return &find_vehicle;
}
const vehicle_desc_t* param<const vehicle_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    // Null comes back with a script error already set when the value is of another kind, for
    // example a way where a vehicle is wanted.
    return static_cast<const vehicle_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const vehicle_desc_t*>::push(HSQUIRRELVM vm, const vehicle_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

desc_lookup_t param<const tunnel_desc_t*>::getfunc() {
    return &find_tunnel;
}
const tunnel_desc_t* param<const tunnel_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const tunnel_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const tunnel_desc_t*>::push(HSQUIRRELVM vm, const tunnel_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

desc_lookup_t param<const bridge_desc_t*>::getfunc() {
    return &find_bridge;
}
const bridge_desc_t* param<const bridge_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const bridge_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const bridge_desc_t*>::push(HSQUIRRELVM vm, const bridge_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

desc_lookup_t param<const roadsign_desc_t*>::getfunc() {
    return &find_sign;
}
const roadsign_desc_t* param<const roadsign_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return static_cast<const roadsign_desc_t*>(desc_of(vm, index, (SQUserPointer)getfunc(), squirrel_type()));
}
SQInteger param<const roadsign_desc_t*>::push(HSQUIRRELVM vm, const roadsign_desc_t* desc) {
    return push_desc(vm, squirrel_type(), desc ? desc->get_name() : nullptr);
}

SQInteger param<const building_tile_desc_t*>::push(HSQUIRRELVM vm, const building_tile_desc_t* desc) {
    // Tiles have no script class of their own. A null tile is caught here, a tile without a
    // building descriptor by the push it delegates to.
    return param<const building_desc_t*>::push(vm, desc ? desc->get_desc() : nullptr);
}

} // namespace script_api
