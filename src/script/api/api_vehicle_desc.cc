// The methods of the vehicle and goods types for scripts: couplings, the vehicles a way type
// offers at the current month, goods iteration and revenue estimates. All only read descriptors.
#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/settings.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorware.h"
#include "jorworld.h"
#include "script/api/api_exports.h"
#include "script/api/api_map_objects.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api_class.h"
#include "script/api_function.h"

using namespace script_api;

namespace {

using vehicle_list_t = vector_tpl<const vehicle_desc_t*>;

bool can_be_first(const vehicle_desc_t* desc) {
    return desc->can_follow(nullptr);
}

bool can_be_last(const vehicle_desc_t* desc) {
    return desc->can_lead(nullptr);
}

// The marker for "any vehicle" has no name a script could construct it by: it goes out as null.
const vehicle_desc_t* shown(const vehicle_desc_t* entry) {
    return entry == &vehicle_desc_t::any_vehicle ? nullptr : entry;
}

const vehicle_list_t& get_successors(const vehicle_desc_t* desc) {
    static vehicle_list_t list;
    list.clear();
    for (uint8 i = 0; i < desc->get_trailer_count(); i++)
        if (const vehicle_desc_t* next = desc->get_trailer(i)) list.append(shown(next));
    return list;
}

const vehicle_list_t& get_predecessors(const vehicle_desc_t* desc) {
    static vehicle_list_t list;
    list.clear();
    for (uint8 i = 0; i < desc->get_leader_count(); i++)
        if (const vehicle_desc_t* prev = desc->get_leader(i)) list.append(shown(prev));
    return list;
}

// Negative way types have no list; every type above the registry's slots shares the aircraft's.
const vehicle_list_t& get_available_vehicles(waytype_t wt) {
    static vehicle_list_t list;
    list.clear();
    if ((sint16)wt < 0) return list;
    const karte_t* welt = karte_t::world;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    const bool obsolete = welt && welt->get_settings().is_allow_buying_obsolete_vehicles();
    for (const vehicle_desc_t* v : vehicle_builder_t::get_info(wt, 0)) {
        if (month != 0 && (v->is_future(month) || (v->is_retired(month) && !obsolete))) continue;
        list.append(v);
    }
    return list;
}

uint32 get_power(const vehicle_desc_t* desc) {
    return desc->get_power() * desc->get_gear();
}

const goods_desc_t* get_freight(const vehicle_desc_t* desc) {
    return desc->get_freight_type();
}

uint16 get_capacity(const vehicle_desc_t* desc) {
    return desc->get_capacity();
}

uint16 get_running_cost(const vehicle_desc_t* desc) {
    return desc->get_running_cost();
}

// The fixed cost counts with its low 16 bits, scaled from the standard month to the world's.
sint64 get_vehicle_maintenance(const vehicle_desc_t* desc) {
    const sint64 cost = (uint16)desc->get_fixed_cost();
    return karte_t::world ? karte_t::world->scale_with_month_length(cost) : cost;
}

uint32 get_weight(const vehicle_desc_t* desc) {
    return desc->get_weight();
}

uint8 get_length(const vehicle_desc_t* desc) {
    return desc->get_length();
}

// Both lists must agree; a missing descriptor (the argument's error is already recorded) is false.
bool is_coupling_allowed(const vehicle_desc_t* front, const vehicle_desc_t* back) {
    return front && back && front->can_lead(back) && back->can_follow(front);
}

SQInteger get_next_ware_desc(HSQUIRRELVM vm) {
    return generic_get_next(vm, goods_manager_t::get_count());
}

// instance, index: the index is read unsigned, so a negative one is passengers' 0.
SQInteger get_goods_desc_index(HSQUIRRELVM vm) {
    SQInteger raw = 0;
    sq_getinteger(vm, 2, &raw);
    const uint32 index = raw < 0 ? 0 : (uint32)raw;
    const goods_desc_t* desc = index < goods_manager_t::get_count() ? goods_manager_t::get_info((uint16)index)
                                                                    : goods_manager_t::none;
    return param<const goods_desc_t*>::push(vm, desc);
}

uint8 get_catg_index(const goods_desc_t* desc) {
    return desc->get_catg_index();
}

// A value that is no goods instance is interchangeable with nothing.
bool is_interchangeable(const goods_desc_t* desc, const goods_desc_t* other) {
    return other && desc->get_catg_index() == other->get_catg_index();
}

uint16 get_weight_per_unit(const goods_desc_t* desc) {
    return desc->get_weight_per_unit();
}

sint64 calc_revenue(const goods_desc_t* desc, waytype_t wt, sint32 speed_kmh) {
    return ware_t::calc_revenue(desc, wt, speed_kmh);
}

} // namespace

void export_vehicle_desc_methods(HSQUIRRELVM vm) {
    register_method(vm, &can_be_first, "can_be_first", true);
    register_method(vm, &can_be_last, "can_be_last", true);
    register_method(vm, &get_successors, "get_successors", true);
    register_method(vm, &get_predecessors, "get_predecessors", true);
    register_method(vm, &get_available_vehicles, "get_available_vehicles", false, true);
    register_method(vm, &get_power, "get_power", true);
    register_method(vm, &get_freight, "get_freight", true);
    register_method(vm, &get_capacity, "get_capacity", true);
    register_method(vm, &get_running_cost, "get_running_cost", true);
    register_method(vm, &get_vehicle_maintenance, "get_maintenance", true);
    register_method(vm, &get_weight, "get_weight", true);
    register_method(vm, &get_length, "get_length", true);
    register_method(vm, &is_coupling_allowed, "is_coupling_allowed", false, true);
}

void export_good_desc_list_methods(HSQUIRRELVM vm) {
    register_function(vm, &get_next_ware_desc, "_nexti", 2, "x o|i");
    register_function(vm, &get_goods_desc_index, "_get", 2, "xi");
}

void export_good_desc_methods(HSQUIRRELVM vm) {
    register_method(vm, &get_catg_index, "get_catg_index", true);
    register_method(vm, &is_interchangeable, "is_interchangeable", true);
    register_method(vm, &get_weight_per_unit, "get_weight_per_unit", true);
    register_method(vm, &calc_revenue, "calc_revenue", true);
}
