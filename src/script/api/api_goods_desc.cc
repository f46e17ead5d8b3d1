/*
 * Publishes the game's object descriptors to scripts as a tree of classes: a named base, one with
 * timeline dates, one with transport values such as price and speed, and below them vehicles,
 * trees, buildings, ways, tunnels, bridges, goods and signs. The methods are mainly small free
 * functions that take the descriptor first and read one value; maintenance is scaled to the month
 * length. Static getters list what the registries offer and give an empty list for a type out of
 * range. The base classes are made first, since the later ones name them as parents, and type tags
 * tell an instance's class.
 */
#include "bauer/brueckenbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "dataobj/settings.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/building_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "script/api/api_exports.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/api_result_values.h"
#include "script/api/export_desc.h"
#include "script/api_class.h"
#include "script/api_function.h"

using namespace script_api;

namespace {

// The month the list getters test against: 0 while the world runs without timeline.
uint16 timeline_month() {
    return karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
}

// A list getter's way type as the registries compare it; false for values no descriptor can have.
bool known_waytype(sint16 wt) {
    return wt >= 0 && wt <= 255;
}

const settings_t& current_settings() {
    // Used while there is no world, so that building prices and maintenance can still be asked
    // for. It is static because a reference to it is returned.
    static const settings_t defaults;
    return karte_t::world ? karte_t::world->get_settings() : defaults;
}

// A value per standard month of 2^18 ticks scaled to the world's month length.
sint64 scaled(sint64 value) {
    return karte_t::world ? karte_t::world->scale_with_month_length(value) : value;
}

// True when the value at index is an instance whose class or one of its bases carries tag.
bool instance_has_tag(HSQUIRRELVM vm, SQInteger index, SQUserPointer tag) {
    // sq_getclass works on instances alone, so any other value is answered first.
    if (sq_gettype(vm, index) != OT_INSTANCE) return false;
    const SQInteger top = sq_gettop(vm);
    // The class is pushed and then its bases above it, until the tag matches or sq_getbase pushes
    // null, which is no OT_CLASS. For bridge_desc_x the chain goes on with obj_desc_transport_x,
    // obj_desc_time_x and obj_desc_x. A class that a script derives from bridge_desc_x is found as
    // well.
    sq_getclass(vm, index);
    bool found = false;
    while (!found && sq_gettype(vm, -1) == OT_CLASS) {
        SQUserPointer t = nullptr;
        found = SQ_SUCCEEDED(sq_gettypetag(vm, -1, &t)) && t == tag;
        if (SQ_FAILED(sq_getbase(vm, -1))) break;
    }
    // The walk leaves its classes on the stack; resetting the top removes them together.
    sq_settop(vm, top);
    return found;
}

// A bridge is known by the name of its cursor, every other descriptor by its own name.
SQInteger desc_get_name(HSQUIRRELVM vm) {
    // The tag must be the one given to begin_desc_class for bridge_desc_x, or bridges would fall
    // through to the general case below.
    if (instance_has_tag(vm, 1, (SQUserPointer)param<const bridge_desc_t*>::getfunc())) {
        const bridge_desc_t* bridge = param<const bridge_desc_t*>::get(vm, 1);
        if (!bridge) return sq_raise_error(vm, "Instance of bridge_desc_x without descriptor");
        return param<const char*>::push(vm, bridge->get_name());
    }
    const obj_named_desc_t* desc = param<const obj_named_desc_t*>::get(vm, 1);
    if (!desc) return -1;
    return param<const char*>::push(vm, desc->get_name());
}

// A descriptor that cannot be read gives false as an ordinary result.
SQInteger desc_is_valid(HSQUIRRELVM vm) {
    return param<bool>::push(vm, param<const obj_named_desc_t*>::get(vm, 1) != nullptr);
}

// Compares addresses, so two descriptors with equal values still differ. A null argument equals
// nothing, not even a null self.
bool desc_is_equal(const obj_named_desc_t* self, const obj_named_desc_t* other) {
    return other && self == other;
}

// Stands behind two script methods; the free variable bound at registration picks the date.
mytime_t get_intro_retire(const obj_desc_timelined_t* desc, bool intro) {
    return mytime_t(intro ? desc->get_intro_year_month() : desc->get_retire_year_month());
}

// what: 0 is_future, 1 is_retired, 2 is_available.
bool is_obsolete_future(const obj_desc_timelined_t* desc, mytime_t time, uint8 what) {
    // The descriptors are asked with a 16-bit month, so the time is narrowed once for the three
    // cases.
    const uint16 month = (uint16)time.raw;
    switch (what) {
    case 0:
        return desc->is_future(month);
    case 1:
        return desc->is_retired(month);
    case 2:
        return desc->is_available(month);
    default:
        return false;
    }
}

// Upkeep recurs with every month and is scaled to its length, while get_price below returns its
// amount as it stands.
sint64 get_scaled_maintenance(const obj_desc_transport_related_t* desc) {
    return scaled(desc->get_maintenance());
}
sint64 get_price(const obj_desc_transport_related_t* desc) {
    return desc->get_price();
}
uint8 get_waytype(const obj_desc_transport_related_t* desc) {
    return desc->get_wtyp();
}
sint32 get_topspeed(const obj_desc_transport_related_t* desc) {
    return desc->get_topspeed();
}

// -- ways, tunnels, bridges, signs

bool way_has_double_slopes(const way_desc_t* desc) {
    return desc->has_double_slopes();
}
uint8 way_get_system_type(const way_desc_t* desc) {
    return (uint8)desc->get_styp();
}
const vector_tpl<const way_desc_t*>& get_available_ways(sint16 wt, uint8 styp) {
    // The list is returned by reference, so the empty one must outlive the call. The range test
    // comes before the casts to the enums: a way type of -1 or 300 ends here.
    static const vector_tpl<const way_desc_t*> none;
    if (!known_waytype(wt)) return none;
    return way_builder_t::get_way_list((waytype_t)wt, (systemtype_t)styp);
}

const vector_tpl<const tunnel_desc_t*>& get_available_tunnels(sint16 wt) {
    static const vector_tpl<const tunnel_desc_t*> none;
    return known_waytype(wt) ? tunnel_builder_t::get_available_tunnels((waytype_t)wt) : none;
}

bool bridge_has_double_ramp(const bridge_desc_t* desc) {
    return desc->has_double_ramp();
}
bool bridge_has_double_start(const bridge_desc_t* desc) {
    return desc->has_double_start();
}
uint8 bridge_get_max_length(const bridge_desc_t* desc) {
    return desc->get_max_length();
}
uint8 bridge_get_max_height(const bridge_desc_t* desc) {
    return desc->get_max_height();
}
const vector_tpl<const bridge_desc_t*>& get_available_bridges(sint16 wt) {
    static const vector_tpl<const bridge_desc_t*> none;
    return known_waytype(wt) ? bridge_builder_t::get_available_bridges((waytype_t)wt) : none;
}

// True if a bit of flag is set; export_sign_desc binds the flag to the method's name.
bool sign_has_flag(const roadsign_desc_t* desc, uint16 flag) {
    return (desc->get_flags() & flag) != 0;
}
bool sign_is_traffic_light(const roadsign_desc_t* desc) {
    return desc->is_traffic_light();
}
const vector_tpl<const roadsign_desc_t*>& get_available_signs(sint16 wt) {
    static const vector_tpl<const roadsign_desc_t*> none;
    return known_waytype(wt) ? roadsign_t::get_available_signs((waytype_t)wt) : none;
}

// -- buildings

bool building_is_attraction(const building_desc_t* desc) {
    return desc->get_type() == building_desc_t::attraction_city ||
           desc->get_type() == building_desc_t::attraction_land;
}

// instance, rotation: the footprint in that rotation as a coord.
SQInteger building_get_size(HSQUIRRELVM vm) {
    const building_desc_t* desc = param<const building_desc_t*>::get(vm, 1);
    if (!desc) return -1;
    const koord size = desc->get_size((int)param<uint8>::get(vm, 2));
    const SQInteger args[] = {size.x, size.y};
    return push_instance_ints(vm, "coord", args, 2);
}

sint64 building_get_maintenance(const building_desc_t* desc) {
    return scaled(desc->get_maintenance(current_settings()));
}
// The price of every tile together, a 32-bit product as the builder books it.
sint64 building_get_cost(const building_desc_t* desc) {
    // A tile price of 50000 on 2 by 3 tiles gives 300000. Unsigned factors let an overflow wrap in
    // a defined way: 2^30 on 2 by 2 tiles gives 0. The product is read as signed again before it
    // is widened, so a negative price stays negative.
    const koord size = desc->get_size();
    const uint32 price = (uint32)(sint32)desc->get_price(current_settings());
    return (sint64)(sint32)(price * (uint32)(sint32)size.x * (uint32)(sint32)size.y);
}
uint16 building_get_capacity(const building_desc_t* desc) {
    return desc->get_capacity();
}
// The value has three outcomes over this method and the next: 0 allows building above ground
// alone, 1 underground alone, and another value such as 2 makes both answer true.
bool building_underground(const building_desc_t* desc) {
    return desc->get_allow_underground() != 0;
}
bool building_aboveground(const building_desc_t* desc) {
    return desc->get_allow_underground() != 1;
}
// The argument which is a bit: 1 for passengers, 2 for mail, 4 for freight. get_available_stations
// builds the same bits from a goods category, so both must change together.
bool building_enables(const building_desc_t* desc, uint8 which) {
    return (desc->get_enabled() & which) != 0;
}
uint8 building_get_type(const building_desc_t* desc) {
    return (uint8)desc->get_type();
}
sint32 building_get_waytype(const building_desc_t* desc) {
    return (sint32)desc->get_finance_waytype();
}
// The extra field changes its meaning with the type: it is a level for headquarters, but a way
// type where get_available_stations compares it. Other types therefore get -1 instead of a
// misleading number.
sint32 building_get_headquarter_level(const building_desc_t* desc) {
    return desc->get_type() == building_desc_t::headquarters ? (sint32)desc->get_extra() : -1;
}
// A stop with exactly four layouts counts as a terminus; one with 2 or 8 does not, nor does an
// extension with four.
bool building_is_terminus(const building_desc_t* desc) {
    return desc->get_type() == building_desc_t::generic_stop && desc->get_all_layouts() == 4;
}

// The types get_available_stations accepts. For these it compares the extra field with a way type,
// which would make no sense for a headquarters, where the field is a level.
bool is_station_type(sint32 type) {
    switch (type) {
    case building_desc_t::dock:
    case building_desc_t::depot:
    case building_desc_t::generic_stop:
    case building_desc_t::generic_extension:
    case building_desc_t::flat_dock:
        return true;
    default:
        return false;
    }
}

// The number comes from a script, so its range is checked before it becomes a btype. A type for
// which the registry returns no list gives the empty one. The result refers to the registry's
// list, so callers must not keep it across changes there.
const vector_tpl<const building_desc_t*>& get_building_list(sint32 type) {
    static const vector_tpl<const building_desc_t*> none;
    if (type < 0 || type > 255) return none;
    const vector_tpl<const building_desc_t*>* list = hausbauer_t::get_list((building_desc_t::btype)type);
    return list ? *list : none;
}

const vector_tpl<const building_desc_t*>& get_available_stations(sint32 type, sint32 wt,
                                                                 const goods_desc_t* goods) {
    // Reused between calls: the next call clears the list that an earlier caller may still refer
    // to.
    static vector_tpl<const building_desc_t*> stations;
    stations.clear();
    if (!is_station_type(type)) return stations;
    uint8 wanted = 0;
    // For depots the goods argument is ignored. Category 0 asks for bit 1, category 1 for bit 2
    // and a higher one for bit 4: with category 5, a stop whose enabled bits are 3 is skipped and
    // one with 7 is kept. Without goods, wanted stays 0 and the test below is off.
    if (goods && type != building_desc_t::depot) {
        const uint8 catg = goods->get_catg_index();
        wanted = catg == 0 ? 1 : catg == 1 ? 2 : 4;
    }
    // Read once, so the whole list is tested against the same month.
    const uint16 month = timeline_month();
    // The list under generic_stop is searched for depots, docks and extensions too, so the type
    // has to be compared for every entry.
    for (const building_desc_t* desc : get_building_list(building_desc_t::generic_stop)) {
        if (desc->get_type() != type || (sint32)desc->get_extra() != wt) continue;
        if (wanted && !(desc->get_enabled() & wanted)) continue;
        if (desc->is_available(month)) stations.append(desc);
    }
    return stations;
}

// The bases run from general to special, because the second and third name the one before as
// parent. Their tags come from tag(), those of the concrete descriptor classes from getfunc().
void export_base_classes(HSQUIRRELVM vm) {
    begin_desc_base_class(vm, "obj_desc_x", "extend_get", param<const obj_named_desc_t*>::tag());
    // The mask lets tables and classes through as well as instances, so desc_get_name must cope
    // with a first value that is no instance.
    register_function(vm, &desc_get_name, "get_name", 1, "t|x|y");
    log_squirrel_type("obj_desc_x", "get_name", "string()");
    register_method(vm, &desc_is_equal, "is_equal", true);
    register_function(vm, &desc_is_valid, "is_valid", 1, "t|x|y");
    log_squirrel_type("obj_desc_x", "is_valid", "bool()");
    end_class(vm);

    begin_desc_base_class(vm, "obj_desc_time_x", "obj_desc_x", param<const obj_desc_timelined_t*>::tag());
    register_method_fv(vm, &get_intro_retire, "get_intro_date", freevariable<bool>(true), true);
    register_method_fv(vm, &get_intro_retire, "get_retire_date", freevariable<bool>(false), true);
    // The bound numbers are the cases of is_obsolete_future; a number without a case would make
    // the method answer false.
    register_method_fv(vm, &is_obsolete_future, "is_future", freevariable<uint8>(0), true);
    register_method_fv(vm, &is_obsolete_future, "is_retired", freevariable<uint8>(1), true);
    register_method_fv(vm, &is_obsolete_future, "is_available", freevariable<uint8>(2), true);
    end_class(vm);

    begin_desc_base_class(vm, "obj_desc_transport_x", "obj_desc_time_x",
                          param<const obj_desc_transport_related_t*>::tag());
    register_method(vm, &get_scaled_maintenance, "get_maintenance", true);
    register_method(vm, &get_price, "get_cost", true);
    register_method(vm, &get_waytype, "get_waytype", true);
    register_method(vm, &get_topspeed, "get_topspeed", true);
    end_class(vm);
}

void export_building_desc(HSQUIRRELVM vm) {
    begin_desc_class(vm, "building_desc_x", "obj_desc_time_x", param<const building_desc_t*>::getfunc());
    register_method(vm, &building_is_attraction, "is_attraction", true);
    register_function(vm, &building_get_size, "get_size", 2, "x i");
    log_squirrel_type("building_desc_x", "get_size", "coord(integer)");
    register_method(vm, &building_get_maintenance, "get_maintenance", true);
    register_method(vm, &building_get_cost, "get_cost", true);
    register_method(vm, &building_get_capacity, "get_capacity", true);
    register_method(vm, &building_underground, "can_be_built_underground", true);
    register_method(vm, &building_aboveground, "can_be_built_aboveground", true);
    register_method_fv(vm, &building_enables, "enables_pax", freevariable<uint8>(1), true);
    register_method_fv(vm, &building_enables, "enables_mail", freevariable<uint8>(2), true);
    register_method_fv(vm, &building_enables, "enables_freight", freevariable<uint8>(4), true);
    // Some script names differ from the C++ ones: station is generic_stop and harbour is dock. The
    // values are those get_type returns and get_building_list takes; the last five are also the
    // types get_available_stations accepts.
    const struct {
        const char* name;
        building_desc_t::btype type;
    } constants[] = {{"attraction_city", building_desc_t::attraction_city},
                     {"attraction_land", building_desc_t::attraction_land},
                     {"monument", building_desc_t::monument},
                     {"factory", building_desc_t::factory},
                     {"townhall", building_desc_t::townhall},
                     {"headquarter", building_desc_t::headquarters},
                     {"harbour", building_desc_t::dock},
                     {"flat_harbour", building_desc_t::flat_dock},
                     {"depot", building_desc_t::depot},
                     {"station", building_desc_t::generic_stop},
                     {"station_extension", building_desc_t::generic_extension}};
    for (const auto& c : constants) create_slot(vm, c.name, (sint32)c.type, true);
    register_method(vm, &building_get_type, "get_type", true);
    register_method(vm, &building_get_waytype, "get_waytype", true);
    register_method(vm, &building_get_headquarter_level, "get_headquarter_level", true);
    // The two list getters take no descriptor as first argument, so they are registered with other
    // flags than the methods around them and are called on the class.
    register_method(vm, &get_building_list, "get_building_list", false, true);
    register_method(vm, &get_available_stations, "get_available_stations", false, true);
    register_method(vm, &building_is_terminus, "is_terminus", true);
    end_class(vm);
}

void export_sign_desc(HSQUIRRELVM vm) {
    begin_desc_class(vm, "sign_desc_x", "obj_desc_transport_x", param<const roadsign_desc_t*>::getfunc());
    // The table can be local because the flags are bound by value as free variables.
    const struct {
        const char* name;
        uint16 flag;
    } flags[] = {{"is_one_way", roadsign_desc_t::ONE_WAY},
                 {"is_private_way", roadsign_desc_t::PRIVATE_ROAD},
                 {nullptr, 0},
                 {"is_choose_sign", roadsign_desc_t::CHOOSE_SIGN},
                 {"is_signal", roadsign_desc_t::SIGN_SIGNAL},
                 {"is_pre_signal", roadsign_desc_t::SIGN_PRE_SIGNAL},
                 {"is_priority_signal", roadsign_desc_t::SIGN_PRIORITY_SIGNAL},
                 {"is_longblock_signal", roadsign_desc_t::SIGN_LONGBLOCK_SIGNAL},
                 {"is_end_choose_signal", roadsign_desc_t::END_OF_CHOOSE_AREA}};
    for (const auto& f : flags) {
        // the traffic light test stands third, between the flag tests
        if (!f.name)
            register_method(vm, &sign_is_traffic_light, "is_traffic_light", true);
        else
            register_method_fv(vm, &sign_has_flag, f.name, freevariable<uint16>(f.flag), true);
    }
    register_method(vm, &get_available_signs, "get_available_signs", false, true);
    end_class(vm);
}

} // namespace

// Every descriptor class in one pass, bases first; a static member that cannot be made is left out.
void export_goods_desc(HSQUIRRELVM vm) {
    // Must run first, since the descriptor classes below refer to their parents by name.
    export_base_classes(vm);

    begin_desc_class(vm, "vehicle_desc_x", "obj_desc_transport_x", param<const vehicle_desc_t*>::getfunc());
    // Fills the class that the line before left on top of the stack, so it has to stay between
    // begin_desc_class and end_class.
    export_vehicle_desc_methods(vm);
    end_class(vm);

    // Trees get neither dates nor transport values: their class hangs directly on the named base
    // and adds no methods.
    begin_desc_class(vm, "tree_desc_x", "obj_desc_x", param<const tree_desc_t*>::getfunc());
    end_class(vm);

    export_building_desc(vm);

    begin_desc_class(vm, "way_desc_x", "obj_desc_transport_x", param<const way_desc_t*>::getfunc());
    register_method(vm, &way_has_double_slopes, "has_double_slopes", true);
    register_method(vm, &way_get_system_type, "get_system_type", true);
    register_method(vm, &get_available_ways, "get_available_ways", false, true);
    end_class(vm);

    begin_desc_class(vm, "tunnel_desc_x", "obj_desc_transport_x", param<const tunnel_desc_t*>::getfunc());
    register_method(vm, &get_available_tunnels, "get_available_tunnels", false, true);
    end_class(vm);

    begin_desc_class(vm, "bridge_desc_x", "obj_desc_transport_x", param<const bridge_desc_t*>::getfunc());
    register_method(vm, &bridge_has_double_ramp, "has_double_ramp", true);
    register_method(vm, &bridge_has_double_start, "has_double_start", true);
    register_method(vm, &bridge_get_max_length, "get_max_length", true);
    register_method(vm, &bridge_get_max_height, "get_max_height", true);
    register_method(vm, &get_available_bridges, "get_available_bridges", false, true);
    end_class(vm);

    // A list rather than a descriptor, so it is made without parent and type tag.
    create_class(vm, "good_desc_list_x");
    export_good_desc_list_methods(vm);
    end_class(vm);

    begin_desc_class(vm, "good_desc_x", "obj_desc_x", param<const goods_desc_t*>::getfunc());
    // The two slots are filled once, from the pointers as they are now, so the goods must be
    // loaded before the export.
    create_slot(vm, "passenger", goods_manager_t::passengers, true);
    create_slot(vm, "mail", goods_manager_t::mail, true);
    export_good_desc_methods(vm);
    end_class(vm);

    export_sign_desc(vm);
}
