/*
 * Exposes transport lines to scripts as two classes: line_list_x, which can be iterated, indexed
 * and counted, and line_x, which reads the data and statistics of one line and can change it. The
 * list methods look their list up anew on each call from the slots of the instance, so an instance
 * holds no pointer to a list. Changes are not carried out here: the methods return tool calls that
 * name the line by its id. The two getters that build a vector refill a static one on each call.
 */
#include "dataobj/schedule.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "utils/cbuffer.h"

using namespace script_api;

namespace {

// The lines a line_list_x names: its stop's when "halt_id" names one, else its company's; null
// with the error "Invalid line list." when neither exists.
const vector_tpl<linehandle_t>* find_line_list(HSQUIRRELVM vm) {
    const SQInteger halt_id = get_slot(vm, "halt_id", 1, -1);
    // The fallback -1 skips the stop lookup, and set_id is reached only with an index below the
    // size of the handle table. A stop that is not bound falls through to the company below.
    if (halt_id >= 0 && (uint16)halt_id < halthandle_t::get_size()) {
        halthandle_t halt;
        halt.set_id((uint16)halt_id);
        if (halt.is_bound()) return &halt->get_registered_lines();
    }
    const SQInteger player_id = get_slot(vm, "player_id", 1, -1);
    // Only numbers 0 to 14 are looked up; another number, or no world yet, leaves player null and
    // ends in the error below.
    player_t* player = player_id >= 0 && player_id <= 14 && karte_t::world
                           ? karte_t::world->get_player((uint8)player_id)
                           : nullptr;
    if (player) return &player->jorlinemgmt.get_line_list();
    sq_raise_error(vm, "Invalid line list.");
    return nullptr;
}

SQInteger line_list_next(HSQUIRRELVM vm) {
    const vector_tpl<linehandle_t>* list = find_line_list(vm);
    // The error is already raised by find_line_list, so -1 only passes it on.
    if (!list) return -1;
    return generic_get_next(vm, (SQInteger)list->get_count());
}

// An index out of range gives line_x(0), an instance that is not valid.
SQInteger line_list_get(HSQUIRRELVM vm) {
    const vector_tpl<linehandle_t>* list = find_line_list(vm);
    if (!list) return -1;
    const sint32 index = param<sint32>::get(vm, 2);
    // The id also stays 0 when the entry exists but its handle is no longer bound.
    SQInteger id = 0;
    if (index >= 0 && (uint32)index < list->get_count() && (*list)[(uint32)index].is_bound())
        id = (*list)[(uint32)index].get_id();
    return push_instance_ints(vm, "line_x", &id, 1);
}

// 0 for a list that names nothing: counting is no error of the script.
SQInteger line_list_count(HSQUIRRELVM vm) {
    const vector_tpl<linehandle_t>* list = find_line_list(vm);
    // Returning 1 lets the call succeed with 0 even though find_line_list has raised an error.
    sq_pushinteger(vm, list ? (SQInteger)list->get_count() : 0);
    return 1;
}

// Collects one value per month for the statistic at index, beginning with month 0. A null line or
// an index outside 0 to MAX_LINE_COST - 1 gives an empty vector. The result refers to the static
// vector, so the next call, for whatever line or statistic, overwrites it; use it up or copy it
// first.
const vector_tpl<sint64>& get_line_stat(jorline_t* line, sint32 index) {
    static vector_tpl<sint64> values(jorline_t::MAX_MONTHS);
    values.clear();
    if (!line || index < 0 || index >= MAX_LINE_COST) return values;
    for (int month = 0; month < jorline_t::MAX_MONTHS; month++)
        values.append(line->get_stat_converted(month, index));
    return values;
}

const vector_tpl<uint8>& line_get_goods_catg_index(jorline_t* line) {
    static vector_tpl<uint8> values;
    values.clear();
    // Without the clear above, categories of the line asked before would still be in the shared
    // vector.
    for (uint8 catg : line->get_goods_catg_index()) values.append(catg);
    return values;
}

// The company comes from the line itself, so a script passes nothing but the new name.
call_tool_init line_set_name(jorline_t* line, const char* name) {
    return command_rename(line->get_owner(), 'l', line->get_handle().get_id(), name);
}

sint32 line_get_waytype(jorline_t* line) {
    return jorline_t::linetype_to_waytype(line->get_linetype());
}

call_tool_init line_change_schedule(jorline_t* line, player_t* player, schedule_t* schedule) {
    if (!schedule) return call_tool_init("Invalid schedule provided");
    cbuffer_t buf;
    buf.printf("g,%i,", (int)line->get_handle().get_id());
    schedule->sprintf_schedule(buf);
    return call_tool_init((uint16)((int)tool_t::SIMPLE_TOOL + (int)tool_t::TOOL_CHANGE_LINE), buf, 0, player);
}

call_tool_init line_destroy(jorline_t* line, player_t* player) {
    if (line->count_convoys() > 0) return call_tool_init("Cannot delete lines with associated convoys");
    cbuffer_t buf;
    buf.printf("d,%i", (int)line->get_handle().get_id());
    return call_tool_init((uint16)((int)tool_t::SIMPLE_TOOL + (int)tool_t::TOOL_CHANGE_LINE), buf, 0, player);
}

SQInteger line_export_convoy_list(HSQUIRRELVM vm) {
    const SQInteger id = (uint16)get_slot(vm, "id", 1, 0);
    if (id >= (SQInteger)linehandle_t::get_size())
        return sq_raise_error(vm, "Invalid id %d, too large", (int)id);
    // The pointer itself is not needed; the conversion is there to fail when the instance names no
    // line.
    if (!param<jorline_t*>::get(vm, 1)) return -1;
    if (push_instance_ints(vm, "convoy_list_x", nullptr, 0) < 0) return -1;
    sq_pushstring(vm, "line_id", -1);
    sq_pushinteger(vm, id);
    // The stack holds the new list, the key and the value, so -3 is the list. sq_set pops the
    // other two and leaves the list on top as the result.
    if (SQ_FAILED(sq_set(vm, -3))) return -1;
    return 1;
}

} // namespace

void export_line(HSQUIRRELVM vm) {
    begin_class(vm, "line_list_x");
    // The mask accepts null or an integer as the second argument, because Squirrel starts an
    // iteration with null and then passes the previous index.
    register_function(vm, &line_list_next, "_nexti", 2, "x o|i");
    register_function(vm, &line_list_get, "_get", 2, "xi");
    register_function(vm, &line_list_count, "get_count", 1, "x");
    log_squirrel_type("line_list_x", "get_count", "integer()");
    end_class(vm);

    begin_class(vm, "line_x", "extend_get,ingame_object");
    register_function(vm, &is_ptr_valid<jorline_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("line_x", "is_valid", "bool()");
    register_method(vm, &jorline_t::get_name, "get_name");
    register_method(vm, &line_set_name, "set_name", true);
    register_method(vm, &jorline_t::get_owner, "get_owner");
    register_method(vm, &jorline_t::get_schedule, "get_schedule");
    register_method(vm, &line_get_goods_catg_index, "get_goods_catg_index", true);
    const struct {
        const char* name;
        sint32 index;
    } stats[] = {{"get_capacity", LINE_CAPACITY},
                 {"get_transported_goods", LINE_TRANSPORTED_GOODS},
                 {"get_convoy_count", LINE_CONVOIS},
                 {"get_revenue", LINE_REVENUE},
                 {"get_cost", LINE_OPERATIONS},
                 {"get_profit", LINE_PROFIT},
                 {"get_traveled_distance", LINE_DISTANCE},
                 {"get_way_tolls", LINE_WAYTOLL}};
    // All eight statistics share one function: the index is bound to each closure as a free value
    // and arrives as the second parameter of get_line_stat.
    for (const auto& s : stats)
        register_method_fv(vm, &get_line_stat, s.name, freevariable<sint32>(s.index), true);
    register_function(vm, &line_export_convoy_list, "get_convoy_list", 1, "t|x|y");
    log_squirrel_type("line_x", "get_convoy_list", "convoy_list_x()");
    register_method(vm, &line_get_waytype, "get_waytype", true);
    register_method(vm, &line_change_schedule, "change_schedule", true);
    register_method(vm, &line_destroy, "destroy", true);
    end_class(vm);
}
