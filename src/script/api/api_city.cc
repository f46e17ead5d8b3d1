/*
 * Publishes the world's cities to scripts: a list class that walks or indexes them, and a city
 * class for reading figures and giving orders. Readings come straight from the city object or its
 * history tables. Orders go out as tool calls made for the public player, and they name the city
 * by list index or by position instead of by pointer. Without a world the list natives behave as
 * if there were no cities.
 */
#include "boden/grund.h"
#include "jorcity.h"
#include "jortool.h"
#include "jorworld.h"
#include "script/api/api_exports.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "utils/cbuffer.h"

using namespace script_api;

namespace {

const weighted_vector_tpl<stadt_t*>* cities() {
    return karte_t::world ? &karte_t::world->get_cities() : nullptr;
}

player_t* public_player() {
    return karte_t::world ? karte_t::world->get_public_player() : nullptr;
}

SQInteger world_get_next_city(HSQUIRRELVM vm) {
    const auto* list = cities();
    return generic_get_next(vm, list ? (SQInteger)list->get_count() : 0);
}

SQInteger world_get_city_by_index(HSQUIRRELVM vm) {
    const auto* list = cities();
    // The index is unsigned, so one comparison with the count is enough; past the last city a null
    // pointer is pushed instead of reading outside the list.
    const uint32 index = param<uint32>::get(vm, 2);
    return param<stadt_t*>::push(vm, list && index < list->get_count() ? (*list)[index] : nullptr);
}

const vector_tpl<sint64>& get_city_stat(stadt_t* city, bool monthly, int index) {
    // One buffer serves all calls: the next call clears it, so a caller must finish with the
    // values or copy them first.
    static vector_tpl<sint64> values(12);
    values.clear();
    // The cast turns a negative index into a huge number, so this test refuses both ends and
    // leaves the list empty.
    if (!city || (unsigned)index >= (unsigned)MAX_CITY_HISTORY) return values;
    const sint64* table = monthly ? city->get_city_history_month() : city->get_city_history_year();
    // The history is one flat table with a row of MAX_CITY_HISTORY values per period. For index 1
    // the third value is table[2 * MAX_CITY_HISTORY + 1].
    for (int i = 0; i < 12; i++) values.append(table[i * MAX_CITY_HISTORY + index]);
    return values;
}

call_tool_init city_set_name(stadt_t* city, const char* name) {
    const auto& list = karte_t::world->get_cities();
    // The rename addresses a city by its place in the world's list, so that place is searched for
    // on each call.
    uint32 index = 0;
    while (index < list.get_count() && list[index] != city) index++;
    return command_rename(public_player(), 't', index, name);
}

call_tool_work city_change_size(stadt_t* city, sint32 delta) {
    cbuffer_t buf;
    buf.printf("%i", delta);
    // The ground tile supplies the full position, height included, at which the tool is applied.
    const grund_t* gr = karte_t::world->lookup_kartenboden(city->get_pos());
    if (!gr) return call_tool_work("Invalid coordinate.");
    return call_tool_work((uint16)tool_t::GENERAL_TOOL + (uint16)tool_t::TOOL_CHANGE_CITY_SIZE, buf, 0,
                          public_player(), gr->get_pos());
}

// instance, delta: a company's script may not resize cities, that is the public service's work.
SQInteger city_change_size_native(HSQUIRRELVM vm) {
    stadt_t* city = param<stadt_t*>::get(vm, 1);
    if (!city) return sq_raise_error(vm, "No city at this position");
    const sint32 delta = param<sint32>::get(vm, 2);
    const player_t* mine = get_my_player(vm);
    // A script bound to no company has a null player here and passes, as the public player does.
    if (mine && mine != public_player()) {
        const int id = (int)tool_t::GENERAL_TOOL + (int)tool_t::TOOL_CHANGE_CITY_SIZE;
        return sq_raise_error(vm, "Invalid tool called (%d / 0x%x)", id & 0xFFF, id);
    }
    return param<call_tool_work>::push(vm, city_change_size(city, delta));
}

call_tool_init set_citygrowth(stadt_t* city, bool allow) {
    cbuffer_t buf;
    // A city at 12,34 with growth allowed gives "g12,34,1".
    buf.printf("g%hi,%hi,%hi", city->get_pos().x, city->get_pos().y, (sint16)allow);
    return call_tool_init((uint16)tool_t::SIMPLE_TOOL + 30, buf, 0, public_player());
}

} // namespace

void export_city(HSQUIRRELVM vm) {
    begin_class(vm, "city_list_x");
    register_function(vm, &world_get_next_city, "_nexti", 2, "x o|i");
    register_function(vm, &world_get_city_by_index, "_get", 2, "x i");
    end_class(vm);

    begin_class(vm, "city_x", "extend_get,coord,ingame_object");
    register_function(vm, &is_ptr_valid<stadt_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("city_x", "is_valid", "bool()");
    register_method(vm, &stadt_t::get_name, "get_name");
    register_method(vm, &city_set_name, "set_name", true);
    // The last number is the history column given to get_city_stat; columns 5 and 8 have no
    // method.
    const struct {
        const char* name;
        bool monthly;
        int column;
    } stats[] = {{"get_citizens", true, 0},
                 {"get_growth", true, 1},
                 {"get_buildings", true, 2},
                 {"get_citycars", true, 3},
                 {"get_transported_pax", true, 4},
                 {"get_generated_pax", true, 6},
                 {"get_transported_mail", true, 7},
                 {"get_generated_mail", true, 9},
                 {"get_year_citizens", false, 0},
                 {"get_year_growth", false, 1},
                 {"get_year_buildings", false, 2},
                 {"get_year_citycars", false, 3},
                 {"get_year_transported_pax", false, 4},
                 {"get_year_generated_pax", false, 6},
                 {"get_year_transported_mail", false, 7},
                 {"get_year_generated_mail", false, 9}};
    for (const auto& s : stats)
        register_method_fv(vm, &get_city_stat, s.name, freevariable2<bool, int>(s.monthly, s.column), true);
    register_method(vm, &stadt_t::get_citygrowth, "get_citygrowth_enabled");
    register_method(vm, &stadt_t::get_pos, "get_pos");
    register_method(vm, &stadt_t::get_linksoben, "get_pos_nw");
    register_method(vm, &stadt_t::get_rechtsunten, "get_pos_se");
    register_function(vm, &city_change_size_native, "change_size", 2, "t|x|y i");
    log_squirrel_type("city_x", "change_size", "string(integer)");
    register_method(vm, &set_citygrowth, "set_citygrowth_enabled", true);
    end_class(vm);
}
