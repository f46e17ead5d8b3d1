#include <new>

#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/way_desc.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/script_heap.h"
#include "script/api_class.h"
#include "script/api_function.h"
#include "script/api_param.h"
#include "script/script.h"

namespace {

// The native object of a "way_planner_x" instance. It keeps its company's slot number and serial,
// never a bare pointer it would trust: once the slot is empty or holds another company the
// planner answers no step.
struct way_planner_t {
    explicit way_planner_t(player_t* player)
        : player_nr(player->get_player_nr()), serial(player->get_serial()), builder(player) {}

    bool company_is_there() const {
        const player_t* p = karte_t::world ? karte_t::world->get_player(player_nr) : nullptr;
        return p && p->get_serial() == serial;
    }

    uint8 player_nr;
    uint32 serial;
    bool has_way = false;
    way_builder_t builder;
};

int heap_tag, planner_tag;

// The outcome of an insert: nothing for the script, or the error of a heap that cannot grow.
struct insert_result_t {
    bool ok;
    size_t bytes;
};

} // namespace

namespace script_api {

template <>
struct param<script_heap_t*> {
    static script_heap_t* get(HSQUIRRELVM vm, SQInteger index) {
        return static_cast<script_heap_t*>(get_instanceup(vm, index, &heap_tag, "simple_heap_x"));
    }
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "simple_heap_x"; }
};

template <>
struct param<way_planner_t*> {
    static way_planner_t* get(HSQUIRRELVM vm, SQInteger index) {
        return static_cast<way_planner_t*>(get_instanceup(vm, index, &planner_tag, "way_planner_x"));
    }
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "way_planner_x"; }
};

template <>
struct param<insert_result_t> {
    static SQInteger push(HSQUIRRELVM vm, const insert_result_t& r) {
        if (r.ok) return 0;
        return sq_raise_error(vm, "not enough memory (%zu bytes)", r.bytes);
    }
    static const char* squirrel_type() { return "void"; }
};

} // namespace script_api

using script_api::param;

namespace {

template <class T>
SQInteger release_hook(SQUserPointer up, SQInteger) {
    delete static_cast<T*>(up);
    return 1;
}

// A constructor called again on its instance replaces the native object it made before.
template <class T>
void drop_previous(HSQUIRRELVM vm, SQUserPointer tag) {
    SQUserPointer up = nullptr;
    if (SQ_SUCCEEDED(sq_getinstanceup(vm, 1, &up, tag)) && up) {
        sq_setinstanceup(vm, 1, nullptr);
        delete static_cast<T*>(up);
    }
}

SQInteger heap_constructor(HSQUIRRELVM vm) {
    script_heap_t* heap = script_heap_t::create(sq_getmemorybudget(vm));
    if (!heap)
        return sq_raise_error(vm, "not enough memory (%zu bytes)",
                              (size_t)script_heap_t::initial_size * sizeof(script_heap_t::node_t));
    drop_previous<script_heap_t>(vm, &heap_tag);
    sq_setinstanceup(vm, 1, heap);
    sq_setreleasehook(vm, 1, &release_hook<script_heap_t>);
    return 0;
}

script_api::void_t simple_heap_clear(script_heap_t* heap) {
    heap->clear();
    return script_api::void_t();
}

insert_result_t simple_heap_insert(script_heap_t* heap, sint32 weight, sint32 value) {
    if (heap->insert(weight, value)) return {true, 0};
    return {false, heap->get_bytes() * 2};
}

SQInteger simple_heap_pop(HSQUIRRELVM vm) {
    SQUserPointer up = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, 1, &up, &heap_tag)) || !up)
        return sq_raise_error(vm, "Not a heap instance");
    script_heap_t* heap = static_cast<script_heap_t*>(up);
    if (heap->is_empty()) return sq_raise_error(vm, "Called pop() on empty heap");
    const script_heap_t::node_t node = heap->pop();
    // popped once per node of a search: the keys are names the host holds, not texts interned
    // anew, and a new table without delegate takes them raw, with no look-up for a _newslot
    static const char* const keys[] = {"weight", "value"};
    const SQInteger values[] = {node.weight, node.value};
    script_vm_t::push_int_table(vm, keys, values, 2);
    return 1;
}

// constructor(player): a company's script always plans for its own company.
SQInteger way_builder_constructor(HSQUIRRELVM vm) {
    sq_pushregistrytable(vm);
    const SQInteger my_nr = script_api::get_slot(vm, "my_player_nr", -1, -1);
    sq_pop(vm, 1);
    player_t* player = nullptr;
    if (my_nr >= 0 && my_nr <= 14) {
        player = script_api::get_my_player(vm);
        if (!player) return sq_raise_error(vm, "No company in slot %d", (int)my_nr);
    } else {
        const SQInteger nr = script_api::get_slot(vm, "nr", 2, 0);
        player = param<player_t*>::get(vm, 2);
        if (!player) {
            if (nr >= 0 && nr <= 14) return sq_raise_error(vm, "No company in slot %d", (int)nr);
            return -1; // the conversion named the bad number
        }
    }
    way_planner_t* planner = new way_planner_t(player);
    planner->builder.set_keep_existing_faster_ways(true);
    planner->builder.set_keep_city_roads(true);
    drop_previous<way_planner_t>(vm, &planner_tag);
    sq_setinstanceup(vm, 1, planner);
    sq_setreleasehook(vm, 1, &release_hook<way_planner_t>);
    return 0;
}

script_api::void_t way_builder_set_build_types(way_planner_t* planner, const way_desc_t* way) {
    if (way) {
        planner->builder.init_builder(way->get_waytype(), way);
        planner->has_way = true;
    }
    return script_api::void_t();
}

// Reads no descriptor before one was set, and no company that has left its slot.
bool way_builder_is_allowed_step(way_planner_t* planner, grund_t* from, grund_t* to) {
    if (!from || !to || !planner->has_way || !planner->company_is_there()) return false;
    sint32 cost = 0;
    return planner->builder.is_allowed_step(from, to, &cost, false);
}

// find_end(player, start, dir, bridge, min_length): the direction is in the world's orientation.
koord3d bridge_builder_find_end_pos(player_t* player, koord3d start, uint8 dir, const bridge_desc_t* bridge,
                                    uint32 min_length) {
    if (!player || !bridge || !karte_t::world) return koord3d::invalid;
    if (dir != ribi_t::north && dir != ribi_t::east && dir != ribi_t::south && dir != ribi_t::west)
        return koord3d::invalid;
    const grund_t* gr = karte_t::world->lookup(start);
    if (!gr) return koord3d::invalid;
    const ribi_t::ribi ribi = (ribi_t::ribi)dir;
    if (!bridge_builder_t::can_place_ramp(player, gr, bridge->get_waytype(), ribi_t::backward(ribi)))
        return koord3d::invalid;
    const char* error = nullptr;
    sint8 height = 0;
    return bridge_builder_t::find_end_pos(player, start, koord::from_ribi[ribi], bridge, error, height, false,
                                          min_length, false);
}

} // namespace

void export_pathfinding(HSQUIRRELVM vm) {
    script_api::create_class(vm, "simple_heap_x");
    script_api::register_function(vm, &heap_constructor, "constructor", 1, "x");
    sq_settypetag(vm, -1, &heap_tag);
    script_api::register_method(vm, &simple_heap_clear, "clear", true);
    script_api::register_method<&script_heap_t::get_count>(vm, "len");
    script_api::register_method<&script_heap_t::is_empty>(vm, "is_empty");
    script_api::register_method<&simple_heap_insert>(vm, "insert", true);
    script_api::register_function(vm, &simple_heap_pop, "pop", 1, "x");
    script_api::end_class(vm);

    script_api::create_class(vm, "way_planner_x");
    script_api::register_function(vm, &way_builder_constructor, "constructor", 2, "xx");
    sq_settypetag(vm, -1, &planner_tag);
    script_api::register_method(vm, &way_builder_set_build_types, "set_build_types", true);
    script_api::register_method<&way_builder_is_allowed_step>(vm, "is_allowed_step", true);
    script_api::end_class(vm);

    script_api::create_class(vm, "bridge_planner_x");
    script_api::register_method(vm, &bridge_builder_find_end_pos, "find_end", false, true);
    script_api::end_class(vm);
}
