/*
 * Ties script instances to objects on the map. An instance keeps its position in script
 * coordinates as slots and the object's address as its user pointer. push_map_object makes an
 * instance from an object; get_map_object goes the other way and hands the address out only after
 * finding it on the ground at that position. Type tags, one element of obj_t_tag per class, decide
 * which instances a conversion accepts. export_map_objects creates the base class first, then the
 * subclasses, and then has the remaining methods filled in.
 */
#include "script/api/api_map_objects.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jordepot.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/gebaeude.h"
#include "obj/label.h"
#include "obj/roadsign.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api_class.h"
#include "script/api_function.h"
#include "script/coordinate_transform.h"

namespace script_api {

uint8 obj_t_tag[256];

namespace {

const char* const no_object = "No object of requested type on tile (or no tile at this position)";

// The ground at a position in world coordinates whose height is exactly z.
grund_t* ground_at(koord3d pos) {
    return karte_t::world ? karte_t::world->lookup(pos) : nullptr;
}

// The object a constructor of kind finds on the ground.
obj_t* find_by_kind(const grund_t* gr, uint8 kind) {
    // Signs and signals go out as the same script class, so either kind searches for both. On a
    // tile with both, the sign is found.
    if (kind == obj_t::signal || kind == obj_t::roadsign) {
        if (obj_t* o = gr->suche_obj(obj_t::roadsign)) return o;
        return gr->suche_obj(obj_t::signal);
    }
    // The element for depots serves as a tag and is not a kind to search for, so get_depot does
    // the search.
    if (kind == bind_code<depot_t>::objtype) return gr->get_depot();
    return gr->suche_obj((obj_t::typ)kind);
}

// instance, x, y, z [, kind]; a subclass's kind comes as the closure's free value on top.
SQInteger exp_obj_pos_constructor(HSQUIRRELVM vm) {
    const sint16 x = param<sint16>::get(vm, 2);
    const sint16 y = param<sint16>::get(vm, 3);
    const sint8 z = (sint8)param<sint16>::get(vm, 4);
    const uint8 kind = param<uint8>::get(vm, 5);
    const struct {
        const char* key;
        SQInteger value;
    } slots[] = {{"x", x}, {"y", y}, {"z", z}};
    for (const auto& s : slots) {
        sq_pushstring(vm, s.key, -1);
        sq_pushinteger(vm, s.value);
        // sq_set pops the key and value only when it succeeds; after a failure they must be
        // removed here to keep the stack level.
        if (SQ_FAILED(sq_set(vm, 1))) sq_pop(vm, 2);
    }
    koord k(x, y);
    // Only this local copy becomes a world position; the slots set above keep the script's
    // coordinates. push_map_object applies the opposite conversion.
    coordinate_transform_t::koord_sq2w(k);
    const grund_t* gr = ground_at(koord3d(k, z));
    obj_t* obj = gr ? find_by_kind(gr, kind) : nullptr;
    // Failing here makes the constructor call fail, so a script gets no instance for an empty
    // tile.
    if (!obj) return sq_raise_error(vm, "%s", no_object);
    sq_setinstanceup(vm, 1, obj);
    return 0;
}

void_t mark_object(obj_t* obj) {
    obj->set_flag(obj_t::highlight);
    // The dirty flag goes with both marking and unmarking, so that the display takes up the
    // changed highlight.
    obj->set_flag(obj_t::dirty);
    return void_t();
}
void_t unmark_object(obj_t* obj) {
    obj->clear_flag(obj_t::highlight);
    obj->set_flag(obj_t::dirty);
    return void_t();
}
bool object_is_marked(obj_t* obj) {
    return obj->get_flag(obj_t::highlight);
}

// A subclass of map_object_x (or of base) tagged with the element of kind, with its constructor.
void begin_obj_class(HSQUIRRELVM vm, const char* name, const char* base, uint8 kind) {
    create_class(vm, name, base);
    // sq_getinstanceup compares the tag along the chain of base classes. A depot_x therefore
    // passes as building_x and map_object_x, but a building_x does not pass as depot_x.
    sq_settypetag(vm, -1, &obj_t_tag[kind]);
    register_function_fv(vm, &exp_obj_pos_constructor, "constructor", 4, "xiiii", freevariable<uint8>(kind));
}

} // namespace

obj_t* get_map_object(HSQUIRRELVM vm, SQInteger index, uint8 tag_element) {
    SQUserPointer up = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, index, &up, &obj_t_tag[tag_element]))) return nullptr;
    obj_t* obj = static_cast<obj_t*>(up);
    // The pointer is null once an earlier check has cleared it, so the instance keeps failing
    // without another search.
    if (!obj) {
        sq_raise_error(vm, "The object is no longer on its tile");
        return nullptr;
    }
    // The position comes from the instance and not from obj, which may already be deleted; up to
    // here its address has not been followed.
    const grund_t* gr = ground_at(param<koord3d>::get(vm, index));
    if (gr && gr->obj_ist_da(obj)) return obj;
    // Clearing the pointer keeps a later object that happens to get the same address from reviving
    // this instance.
    sq_setinstanceup(vm, index, nullptr);
    sq_raise_error(vm, "The object is no longer on its tile");
    return nullptr;
}

const char* map_object_class(obj_t::typ kind) {
    // Depots have more than one kind but a single script class, so they are sorted out before the
    // switch.
    if (obj_t::is_depot(kind)) return bind_code<depot_t>::name;
    switch (kind) {
    case obj_t::baum:
        return bind_code<baum_t>::name;
    case obj_t::gebaeude:
        return bind_code<gebaeude_t>::name;
    case obj_t::signal:
    case obj_t::roadsign:
        return bind_code<roadsign_t>::name;
    case obj_t::way:
        return bind_code<weg_t>::name;
    case obj_t::label:
        return bind_code<label_t>::name;
    default:
        return bind_code<obj_t>::name;
    }
}

SQInteger push_map_object(HSQUIRRELVM vm, const obj_t* obj) {
    if (!obj) {
        sq_pushnull(vm);
        return 1;
    }
    const koord3d pos = obj->get_pos();
    koord k = pos.get_2d();
    coordinate_transform_t::koord_w2sq(k);
    const char* klass = map_object_class(obj->get_typ());
    const SQInteger args[] = {k.x, k.y, pos.z, (SQInteger)obj->get_typ()};
    // Comparing addresses is enough, since map_object_class returns this very pointer for kinds
    // without a class of their own. Those need the kind as fourth argument, while the subclasses
    // have it bound to their constructor.
    const bool plain = klass == bind_code<obj_t>::name;
    if (push_instance_ints(vm, klass, args, plain ? 4 : 3) < 0) return -1;
    // the constructor found the first match; the instance must designate this very object
    sq_setinstanceup(vm, -1, const_cast<obj_t*>(obj));
    return 1;
}

} // namespace script_api

using namespace script_api;

void export_map_objects(HSQUIRRELVM vm) {
    begin_class(vm, "map_object_x", "extend_get,coord3d,ingame_object");
    // Element 0 marks the base class, so instances of all the subclasses convert to obj_t as well.
    sq_settypetag(vm, -1, &obj_t_tag[0]);
    register_function(vm, &exp_obj_pos_constructor, "constructor", 5, "xiiii");
    register_function(vm, &is_ptr_valid<obj_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("map_object_x", "is_valid", "bool()");
    register_method(vm, &obj_t::get_owner, "get_owner");
    register_method(vm, &obj_t::get_name, "get_name");
    register_method(vm, &obj_t::get_waytype, "get_waytype");
    register_method(vm, &obj_t::get_pos, "get_pos");
    register_method(vm, &obj_t::is_deletable, "is_removable");
    register_method(vm, &obj_t::get_typ, "get_type");
    register_method(vm, &mark_object, "mark", true);
    register_method(vm, &unmark_object, "unmark", true);
    register_method(vm, &object_is_marked, "is_marked", true);
    end_class(vm);

    // The order matters: building_x has to exist before depot_x names it as its base.
    const struct {
        const char* name;
        const char* base;
        uint8 kind;
    } subclasses[] = {{bind_code<baum_t>::name, "map_object_x", bind_code<baum_t>::objtype},
                      {bind_code<gebaeude_t>::name, "map_object_x", bind_code<gebaeude_t>::objtype},
                      {bind_code<depot_t>::name, "building_x", bind_code<depot_t>::objtype},
                      {bind_code<weg_t>::name, "map_object_x", bind_code<weg_t>::objtype},
                      {bind_code<label_t>::name, "map_object_x", bind_code<label_t>::objtype},
                      {bind_code<roadsign_t>::name, "map_object_x", bind_code<roadsign_t>::objtype}};
    for (const auto& c : subclasses) {
        // a subclass copies its base's methods when it is made: depot_x takes building_x's so
        if (c.kind == bind_code<depot_t>::objtype) export_map_buildings(vm);
        begin_obj_class(vm, c.name, c.base, c.kind);
        end_class(vm);
    }
    // These two come last because they add methods to classes created by the loop.
    export_map_ways(vm);
    export_map_depots(vm);
}
