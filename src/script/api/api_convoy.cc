/*
 * Publishes convoys to scripts through a list class and a convoy class. A list instance holds only
 * selection slots; its natives resolve them again on every call through selected_list, so a walk
 * sees the list as it is at that step. To keep this cheap, the setup looks up the slots' field
 * indices once and binds them to the natives as free variables. Convoy orders check the owner
 * against the script's company and then return a tool call naming the convoy by its handle id.
 * Getters that return lists fill static buffers, which their next call overwrites.
 */
#include <cstring>

#include "convoihandle_t.h"
#include "dataobj/schedule.h"
#include "descriptor/vehicle_desc.h"
#include "halthandle_t.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jortool.h"
#include "jorworld.h"
#include "linehandle_t.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_map_objects.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/api_result_values.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "utils/cbuffer.h"
#include "vehicle/vehicle.h"

namespace {

// A line as a convoy names it: pushed as line_x(id), or null when the line is gone.
struct line_ref_t {
    linehandle_t line;
};

} // namespace

namespace script_api {

template <>
struct param<line_ref_t> {
    static SQInteger push(HSQUIRRELVM vm, const line_ref_t& v) {
        if (!v.line.is_bound()) {
            sq_pushnull(vm);
            return 1;
        }
        const SQInteger args[] = {v.line.get_id()};
        return push_instance_ints(vm, "line_x", args, 1);
    }
    static const char* squirrel_type() { return "line_x"; }
};

} // namespace script_api

using namespace script_api;

namespace {

// The tool behind withdrawing, destroying and assigning a line. Its parameter text starts with a
// letter for the action, followed by the convoy's id.
const uint16 change_convoi_tool = (uint16)tool_t::SIMPLE_TOOL + (uint16)tool_t::TOOL_CHANGE_CONVOI;

// Instances of the list class and of classes derived from it carry the selection slots at the
// same places: read from there, the walk needs no name lookups.
int convoy_list_tag;

// The three selection slot names, then their field indices packed (21 bits each, index + 1, 0
// for none), come as the native's last free variables: a walk reads them at every step.
struct slot_keys_t {
    // These three are stack positions of the name strings, not the ids or flags themselves.
    SQInteger halt_id, line_id, use_world;
    SQInteger fields;
};
slot_keys_t slot_keys(HSQUIRRELVM vm) {
    // Free variables lie above the arguments, so positions are counted down from the top. This
    // must run before the native pushes anything else. In _get, with the instance at 1 and the
    // index at 2, the names are at 3 to 5 and the packed fields at 6.
    const SQInteger top = sq_gettop(vm);
    SQInteger fields = 0;
    sq_getinteger(vm, top, &fields);
    return {top - 3, top - 2, top - 1, fields};
}

// The slot of the instance at 1 named by the string at key, or in field lane n of fields;
// false when it is missing.
bool read_slot(HSQUIRRELVM vm, SQInteger key, SQInteger fields, int n, HSQOBJECT& out) {
    // Field index 4 in lane 1 is stored as 5 << 21; shifting, masking and subtracting 1 gives 4
    // again. An empty lane gives -1, which stands for no known field.
    const SQInteger field = ((fields >> (21 * n)) & 0x1FFFFF) - 1;
    if (sq_peekfield(vm, 1, &convoy_list_tag, field, &out)) return true;
    HSQOBJECT name;
    sq_getstackobj(vm, key, &name);
    // Without a usable field index the slot is looked up by name, first by a peek and then by an
    // ordinary sq_get.
    if (sq_gettype(vm, 1) == OT_INSTANCE && sq_peekslot(vm, 1, &name, &out)) return true;
    sq_push(vm, key);
    if (SQ_FAILED(sq_get(vm, 1))) return false;
    // The object is taken without adding a reference. The callers accept only integers and bools
    // from it, which need none.
    sq_getstackobj(vm, -1, &out);
    sq_poptop(vm);
    return true;
}

// The handle id in the slot of the instance, when it names a live entry of H's table.
template <class H>
bool live_handle(HSQUIRRELVM vm, SQInteger key, SQInteger fields, int n, H& out) {
    HSQOBJECT o;
    if (!read_slot(vm, key, fields, n, o) || o._type != OT_INTEGER) return false;
    const SQInteger id = sq_objtointeger(&o);
    // The range is tested at full width, before the cast: cut to 16 bits, 65537 would become 1 and
    // select some other entry.
    if (id <= 0 || id >= (SQInteger)H::get_size()) return false;
    out.set_id((uint16)id);
    return out.is_bound();
}

// The list the instance's slots select: a stop's, then a line's, then the world's; null for none.
const vector_tpl<convoihandle_t>* selected_list(HSQUIRRELVM vm) {
    const slot_keys_t keys = slot_keys(vm);
    halthandle_t halt;
    // A stop id that is zero or no longer live is no error here; the search goes on to the line
    // and then to the world flag.
    if (live_handle(vm, keys.halt_id, keys.fields, 0, halt)) return &halt->get_registered_convoys();
    linehandle_t line;
    if (live_handle(vm, keys.line_id, keys.fields, 1, line)) return &line->get_convoys();
    HSQOBJECT world;
    // Only a real bool counts, so an integer 1 in the slot does not select the world's list.
    if (read_slot(vm, keys.use_world, keys.fields, 2, world) && world._type == OT_BOOL &&
        sq_objtobool(&world) && karte_t::world)
        return &karte_t::world->convoys();
    return nullptr;
}

SQInteger convoy_list_next(HSQUIRRELVM vm) {
    const vector_tpl<convoihandle_t>* list = selected_list(vm);
    if (!list) return sq_raise_error(vm, "Invalid convoy list.");
    // the previous index sits below the free variables, so generic_get_next cannot find it
    const SQInteger count = (SQInteger)list->get_count();
    SQInteger index = -1, next = 0;
    if (sq_gettype(vm, 2) == OT_INTEGER) {
        sq_getinteger(vm, 2, &index);
        // A previous index of 3 leads to 4, while null leaves next at 0 and starts the walk. A
        // negative one jumps to the count, which ends the walk below.
        next = index < 0 ? count : index + 1;
    }
    if (next >= count) {
        // Null as the next index tells foreach to stop; an empty list gets here on the first step.
        sq_pushnull(vm);
        return 1;
    }
    // a foreach takes the convoy with its index: one call and one read of the slots a step
    if (sq_foreachwantsvalue(vm)) {
        const convoihandle_t cnv = (*list)[(uint32)next];
        // A handle that is no longer bound is passed as id 0, so the step still yields an instance
        // and the indices stay in line with the list.
        const SQInteger args[] = {cnv.is_bound() ? cnv.get_id() : 0};
        if (push_instance_ints(vm, "convoy_x", args, 1) < 0) return -1;
        sq_setforeachvalue(vm, -1);
    }
    // The index is pushed last because the VM takes the topmost value as the result.
    sq_pushinteger(vm, next);
    return 1;
}

SQInteger convoy_list_get(HSQUIRRELVM vm) {
    const vector_tpl<convoihandle_t>* list = selected_list(vm);
    if (!list) return sq_raise_error(vm, "Invalid convoy list.");
    const sint32 index = param<sint32>::get(vm, 2);
    SQInteger id = 0;
    // The sign is tested before the cast to unsigned. An index outside the list raises no error:
    // the script gets a convoy_x with id 0.
    if (index >= 0 && (uint32)index < list->get_count()) {
        const convoihandle_t cnv = (*list)[(uint32)index];
        id = cnv.is_bound() ? cnv.get_id() : 0;
    }
    const SQInteger args[] = {id};
    return push_instance_ints(vm, "convoy_x", args, 1);
}

SQInteger convoy_list_count(HSQUIRRELVM vm) {
    const vector_tpl<convoihandle_t>* list = selected_list(vm);
    if (!list) return sq_raise_error(vm, "Invalid convoy list.");
    sq_pushinteger(vm, (SQInteger)list->get_count());
    return 1;
}

const vector_tpl<sint64>& get_convoy_stat(const convoi_t* cnv, int kind) {
    static vector_tpl<sint64> values(1);
    values.clear();
    // Kinds 0 to 7 are accepted; the cast makes negative ones fail the same test. A missing convoy
    // or a bad kind gives an empty list instead of twelve values.
    if (!cnv || (unsigned)kind > 7u) return values;
    for (int month = 0; month < 12; month++) values.append(cnv->get_stat_converted(month, kind));
    return values;
}

const vector_tpl<uint8>& convoy_goods_catg_index(const convoi_t* cnv) {
    static vector_tpl<uint8> values(1);
    values.clear();
    for (uint8 catg : cnv->get_goods_catg_index()) values.append(catg);
    return values;
}

const vector_tpl<const vehicle_desc_t*>& convoy_get_vehicles(const convoi_t* cnv) {
    static vector_tpl<const vehicle_desc_t*> values(1);
    values.clear();
    // One entry per vehicle in convoy order, so a descriptor used by several vehicles appears
    // several times.
    for (uint16 i = 0; i < cnv->get_vehicle_count(); i++) values.append(cnv->get_vehikel(i)->get_desc());
    return values;
}

waytype_t convoy_waytype(const convoi_t* cnv) {
    // The first vehicle stands for the whole convoy; a convoy without vehicles has none to ask and
    // gives invalid_wt.
    return cnv->get_vehicle_count() > 0 ? cnv->get_vehikel(0)->get_waytype() : invalid_wt;
}

sint32 convoy_get_kmh(const convoi_t* cnv) {
    // Multiplies by 5/64, and the added 31 rounds to the nearest whole number, with an exact half
    // going down. An internal speed of 1280 gives 6431 >> 6 = 100.
    return (sint32)((uint32)cnv->get_akt_speed() * 5u + 31u) >> 6;
}

line_ref_t convoy_get_line(const convoi_t* cnv) {
    return line_ref_t{cnv->get_line()};
}

bool convoy_is_schedule_editor_open(const convoi_t* cnv) {
    return cnv->get_state() == convoi_t::EDIT_SCHEDULE;
}

// The arithmetic wraps at 32 bits as the program's own speed units do.
sint32 calc_max_kmh(uint32 power, uint32 weight, sint32 speed_limit) {
    // The opposite conversion, from km/h to internal units: 100 becomes 6400 / 5 = 1280. The
    // result of calc_max_speed is turned back in the last line.
    const sint32 limit = (sint32)((uint32)speed_limit * 64u) / 5;
    const sint32 v = convoi_t::calc_max_speed(power, weight, limit);
    return (sint32)((uint32)v * 5u + 31u) >> 6;
}

uint32 kmh_to_tiles_per_month(uint32 kmh) {
    const uint32 s = kmh * 64u / 5u;
    // Without a world a month length of 18 bits is assumed.
    const uint32 n = karte_t::world ? karte_t::world->get_ticks_per_world_month_shift() : 18;
    // Splitting at 20 keeps both shift counts from going negative. At 100 km/h s is 1280: a shift
    // of 21 doubles it to 2560, while 18 gives (1280 + 2) >> 2 = 320, the 2 being half the divisor
    // for rounding.
    if (n >= 20) return s << (n - 20);
    return (s + (1u << (19 - n))) >> (20 - n);
}

// A company's script may command only what its company may act for; true once refused.
bool refuse_foreign(HSQUIRRELVM vm, const player_t* owner) {
    const player_t* mine = get_my_player(vm);
    // A script bound to no company is not restricted.
    if (!mine || player_t::check_owner(owner, mine)) return false;
    // The error is already set on the VM when this returns true, so callers only have to return
    // -1. An object without an owner is shown as company -1.
    sq_raise_error(vm, "Company %d may not act for company %d", (int)mine->get_player_nr(),
                   owner ? (int)owner->get_player_nr() : -1);
    return true;
}

// instance, name
SQInteger convoy_set_name(HSQUIRRELVM vm) {
    convoi_t* cnv = param<convoi_t*>::get(vm, 1);
    if (!cnv) return -1;
    const char* name = param<const char*>::get(vm, 2);
    if (!name) return -1;
    // The rename is issued in the owner's name, not in that of the script's company, so the right
    // to act must be settled first.
    if (refuse_foreign(vm, cnv->get_owner())) return -1;
    return param<call_tool_init>::push(
        vm, command_rename(cnv->get_owner(), 'c', (uint32)cnv->get_handle().get_id(), name));
}

// instance, player; the letter is 'w' (withdraw) or 'x' (destroy).
template <char letter>
SQInteger convoy_generic_tool(HSQUIRRELVM vm) {
    convoi_t* cnv = param<convoi_t*>::get(vm, 1);
    if (!cnv) return -1;
    player_t* player = param<player_t*>::get(vm, 2);
    if (refuse_foreign(vm, cnv->get_owner())) return -1;
    if (!std::strchr("wx", letter))
        return param<call_tool_init>::push(vm, call_tool_init("Invalid convoy tool called"));
    cbuffer_t buf;
    // For convoy 17 the text is "w,17" to withdraw or "x,17" to destroy.
    buf.printf("%c,%u", letter, (unsigned)cnv->get_handle().get_id());
    return param<call_tool_init>::push(vm, call_tool_init(change_convoi_tool, buf, 0, player));
}

// instance, player, line
SQInteger convoy_set_line(HSQUIRRELVM vm) {
    convoi_t* cnv = param<convoi_t*>::get(vm, 1);
    if (!cnv) return -1;
    player_t* player = param<player_t*>::get(vm, 2);
    uint16 line_id = (uint16)get_slot(vm, "id", 3, 0);
    if (line_id >= linehandle_t::get_size()) {
        sq_raise_error(vm, "Invalid id %d, too large", line_id);
        line_id = 0;
    }
    if (refuse_foreign(vm, cnv->get_owner())) return -1;
    linehandle_t line;
    line.set_id(line_id);
    // A line that is gone yields a call result carrying a message. This has to come before the
    // owner check, which reads through the handle.
    if (!line.is_bound())
        return param<call_tool_init>::push(vm, call_tool_init("Invalid line handle provided"));
    // Both sides are checked: the company must be allowed to act for the line's owner as well as
    // for the convoy's.
    if (refuse_foreign(vm, line->get_owner())) return -1;
    cbuffer_t buf;
    buf.printf("l,%u,%i", (unsigned)cnv->get_handle().get_id(), (int)line.get_id());
    return param<call_tool_init>::push(vm, call_tool_init(change_convoi_tool, buf, 0, player));
}

} // namespace

void export_convoy(HSQUIRRELVM vm) {
    begin_class(vm, "convoy_list_x");
    // read_slot passes this same tag when it reads by field index, so it must be set on the class
    // for the quick path to work.
    sq_settypetag(vm, -1, &convoy_list_tag);
    const char* const names[] = {"halt_id", "line_id", "use_world"};
    SQInteger fields = 0;
    const SQInteger top = sq_gettop(vm);
    // a slot the class lacks is read by name, and is no error of the setup
    sq_getlasterror(vm);
    for (int n = 0; n < 3; n++) {
        HSQMEMBERHANDLE h{};
        sq_pushstring(vm, names[n], -1);
        // Three lanes of 21 bits take 63 bits, so SQInteger must be 64 bits wide. Fields 0, 1 and
        // 2 pack to 1 | 2 << 21 | 3 << 42. The limit leaves room for the added 1, and static
        // members are left out because they are not fields of the instance.
        if (SQ_SUCCEEDED(sq_getmemberhandle(vm, top, &h)) && !h._static && h._index < 0x1FFFFF)
            fields |= (h._index + 1) << (21 * n);
        // Drops what the lookup left but keeps the saved error, which lies just above the class.
        sq_settop(vm, top + 1);
    }
    // Puts the saved error back, so a failed lookup above leaves no trace in the VM's last error.
    sq_throwobject(vm);
    sq_settop(vm, top);
    const struct {
        SQFUNCTION f;
        const char* name;
        SQInteger nparams;
        const char* mask;
    } natives[] = {{&convoy_list_next, "_nexti", 2, "x o|i"},
                   {&convoy_list_get, "_get", 2, "xi"},
                   {&convoy_list_count, "get_count", 1, "x"}};
    for (const auto& m : natives) {
        sq_pushstring(vm, m.name, -1);
        sq_pushinteger(vm, fields);
        // sq_newclosure takes free variables from the top down. Pushed in reverse after the
        // fields, the names reach the native as halt_id, line_id, use_world, with the fields last,
        // as slot_keys expects. Changing the order here means changing it there.
        for (int n = 2; n >= 0; n--) sq_pushstring(vm, names[n], -1);
        sq_newclosure(vm, m.f, 4);
        sq_setnativeclosurename(vm, -1, m.name);
        // The count covers the instance and the script's arguments, not the four free variables.
        sq_setparamscheck(vm, m.nparams, m.mask);
        sq_newslot(vm, -3, SQFalse);
    }
    log_squirrel_type("convoy_list_x", "get_count", "integer()");
    end_class(vm);

    begin_class(vm, "convoy_x", "extend_get,ingame_object");
    register_function(vm, &is_ptr_valid<convoi_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("convoy_x", "is_valid", "bool()");
    register_method(vm, &convoi_t::needs_electrification, "needs_electrification");
    register_method(vm, &convoi_t::get_name, "get_name");
    register_function(vm, &convoy_set_name, "set_name", 2, "t|x|y .");
    log_squirrel_type("convoy_x", "set_name", "string(string)");
    register_method(vm, &convoi_t::get_pos, "get_pos");
    register_method(vm, &convoi_t::get_owner, "get_owner");
    register_method(vm, &convoy_goods_catg_index, "get_goods_catg_index", true);
    register_method(vm, &convoy_waytype, "get_waytype", true);
    register_method(vm, &convoi_t::get_schedule, "get_schedule");
    // The number is the kind passed to get_convoy_stat; kind 6 has no method.
    const struct {
        const char* name;
        int kind;
    } stats[] = {{"get_capacity", 0}, {"get_transported_goods", 1}, {"get_revenue", 2},  {"get_cost", 3},
                 {"get_profit", 4},   {"get_traveled_distance", 5}, {"get_way_tolls", 7}};
    for (const auto& s : stats)
        register_method_fv(vm, &get_convoy_stat, s.name, freevariable<int>(s.kind), true);
    register_method(vm, &convoi_t::get_total_distance_traveled, "get_distance_traveled_total");
    register_method(vm, &convoy_get_line, "get_line", true);
    register_function(vm, &convoy_set_line, "set_line", 3, "t|x|y t|x|y t|x|y");
    log_squirrel_type("convoy_x", "set_line", "string(player_x, line_x)");
    register_method(vm, &convoy_get_vehicles, "get_vehicles", true);
    register_method(vm, &convoy_get_kmh, "get_speed", true);
    register_method(vm, &convoi_t::get_loading_limit, "get_loading_limit");
    register_method(vm, &convoi_t::get_loading_level, "get_loading_level");
    register_method(vm, &convoi_t::get_home_depot, "get_home_depot");
    register_method(vm, &convoi_t::has_obsolete_vehicles, "has_obsolete_vehicles");
    register_function(vm, &convoy_generic_tool<'w'>, "toggle_withdraw", 2, "t|x|y t|x|y");
    log_squirrel_type("convoy_x", "toggle_withdraw", "string(player_x)");
    register_method(vm, &convoi_t::get_withdraw, "is_withdrawn");
    register_method(vm, &convoi_t::in_depot, "is_in_depot");
    register_function(vm, &convoy_generic_tool<'x'>, "destroy", 2, "t|x|y t|x|y");
    log_squirrel_type("convoy_x", "destroy", "string(player_x)");
    register_method(vm, &convoy_is_schedule_editor_open, "is_schedule_editor_open", true);
    // This function and the next work on plain numbers and take no convoy, so the flag given to
    // the helpers above is left out.
    register_method(vm, &calc_max_kmh, "calc_max_speed");
    register_method(vm, &kmh_to_tiles_per_month, "speed_to_tiles_per_month");
    end_class(vm);
}
