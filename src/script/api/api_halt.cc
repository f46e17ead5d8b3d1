/*
 * Lets scripts walk the world's stops and question one of them about its name, owner, statistics,
 * tiles, factories, waiting goods and capacity. Two kinds of methods stand side by side: some take
 * the stop itself and need it to exist, others read the stack and rebuild a bare handle from the
 * id slot, so that removed stops can still be compared. Renaming goes out as a command instead of
 * changing the stop here. Statistics and tiles come back in static vectors, which the next call of
 * the same getter overwrites.
 */
#include "boden/grund.h"
#include "descriptor/goods_desc.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "script/api/api_exports.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"

using namespace script_api;

namespace {

// The handle named by the slot "id" at index, without asking whether its stop exists; a number
// beyond the handle table is the null handle.
halthandle_t handle_of(HSQUIRRELVM vm, SQInteger index) {
    uint16 id = (uint16)get_slot(vm, "id", index, 0);
    if (id >= halthandle_t::get_size()) {
        sq_raise_error(vm, "Invalid id %d, too large", id);
        id = 0;
    }
    // The id is set without looking for a stop, so a caller that needs one must ask is_bound
    // itself; halt_compare works on the numbers and does not.
    halthandle_t h;
    h.set_id(id);
    return h;
}

// A good argument that is no good descriptor reads as none, and its error stays unseen.
const goods_desc_t* quiet_good(HSQUIRRELVM vm, SQInteger index) {
    // The old error is pushed, the read may set a new one, and sq_throwobject pops the old one and
    // puts it back. The two calls must stay paired around the read, or the stack would shift.
    sq_getlasterror(vm);
    const goods_desc_t* good = param<const goods_desc_t*>::get(vm, index);
    sq_throwobject(vm);
    return good;
}

SQInteger world_get_next_halt(HSQUIRRELVM vm) {
    // The count is read anew at every step, so a walk notices when the number of stops has
    // changed.
    return generic_get_next(vm, (SQInteger)haltestelle_t::alle_haltestellen.get_count());
}

SQInteger world_get_halt_by_index(HSQUIRRELVM vm) {
    // With -1 as start value, an argument that cannot be read ends as the null handle, like a
    // negative index or one past the end.
    SQInteger index = -1;
    sq_getinteger(vm, -1, &index);
    const auto& all = haltestelle_t::alle_haltestellen;
    const halthandle_t h =
        index >= 0 && index < (SQInteger)all.get_count() ? all[(uint32)index] : halthandle_t();
    return param<halthandle_t>::push(vm, h);
}

const char* halt_get_name(const haltestelle_t* halt) {
    return halt->get_name();
}

player_t* halt_get_owner(const haltestelle_t* halt) {
    return halt->get_owner();
}

// instance, name
SQInteger halt_set_name(HSQUIRRELVM vm) {
    const halthandle_t h = handle_of(vm, 1);
    const char* name = param<const char*>::get(vm, 2);
    // A removed stop is reported through the command object, not raised as a script error. The
    // test must come before h->get_owner(), which needs the stop.
    if (!h.is_bound()) return param<call_tool_init>::push(vm, call_tool_init("Invalid halt provided"));
    return param<call_tool_init>::push(vm, command_rename(h->get_owner(), 'h', h.get_id(), name));
}

// instance, other: the difference of the handle numbers, also for removed stops.
SQInteger halt_compare(HSQUIRRELVM vm) {
    // The result is signed: id 7 against 3 gives 4, 3 against 7 gives -4, and equal ids give 0.
    const halthandle_t a = handle_of(vm, 1), b = handle_of(vm, 2);
    sq_pushinteger(vm, (SQInteger)a.get_id() - (SQInteger)b.get_id());
    return 1;
}

// instance, other stop, good: 1 same network, 0 none, -1 undecided.
SQInteger is_halt_connected(HSQUIRRELVM vm) {
    const haltestelle_t* halt = param<const haltestelle_t*>::get(vm, 1);
    if (!halt) return -1;
    const halthandle_t other = handle_of(vm, 2);
    const goods_desc_t* good = quiet_good(vm, 3);
    // A missing good or a removed other stop leaves 0. The connection is looked up by goods
    // category, so goods of one category get the same answer.
    sint8 r = 0;
    if (good && other.is_bound()) r = (sint8)halt->is_connected(other, good->get_catg_index());
    sq_pushinteger(vm, r);
    return 1;
}

bool halt_accepts_good(const haltestelle_t* halt, const goods_desc_t* good) {
    return good && halt->is_enabled(good);
}

const vector_tpl<sint64>& get_halt_stat(const haltestelle_t* halt, int index) {
    static vector_tpl<sint64> values(12);
    values.clear();
    if (!halt || (unsigned)index >= (unsigned)haltestelle_t::MAX_HALT_COST) return values;
    const sint64* table = halt->get_finance_history_data();
    // The history is one flat array with a row per month: with 8 columns, column 3 of month 2
    // stands at 2 * 8 + 3 = 19.
    for (int month = 0; month < haltestelle_t::MAX_MONTHS; month++)
        values.append(table[month * haltestelle_t::MAX_HALT_COST + index]);
    return values;
}

// instance; the free value names the list class. The list reads "halt_id" at every step.
SQInteger halt_export_list(HSQUIRRELVM vm) {
    const char* classname = nullptr;
    // The free variable is on top of the stack when the call starts, so it must be read before
    // anything is pushed.
    sq_getstring(vm, -1, &classname);
    const halthandle_t h = handle_of(vm, 1);
    if (!h.is_bound()) return sq_raise_error(vm, "Invalid halt id %d", h.get_id());
    if (push_instance(vm, classname) < 0) return -1;
    sq_pushstring(vm, "halt_id", -1);
    sq_pushinteger(vm, h.get_id());
    // Key and id lie above the new instance, which is therefore at -3. An instance takes no new
    // slots, so a class that does not declare halt_id ends here with an error.
    if (SQ_FAILED(sq_set(vm, -3))) return sq_raise_error(vm, "%s has no slot halt_id", classname);
    return 1;
}

// Copies the ground pointers out of the stop's tile records, so the list shows the tiles at the
// moment of the call.
const vector_tpl<grund_t*>& halt_get_tiles(const haltestelle_t* halt) {
    static vector_tpl<grund_t*> list;
    list.clear();
    for (const haltestelle_t::tile_t& t : halt->get_tiles()) list.append(t.grund);
    return list;
}

const vector_tpl<fabrik_t*>& halt_get_factories(const haltestelle_t* halt) {
    return halt->get_fab_list();
}

// Asks by a map position, where halt_get_freight_to_halt asks by another stop; without a good both
// give 0.
uint32 halt_get_freight_to_dest(const haltestelle_t* halt, const goods_desc_t* good, koord pos) {
    return good ? halt->get_ware_fuer_zielpos(good, pos) : 0;
}

// instance, good, stop: the other stop need not exist, its number is compared.
SQInteger halt_get_freight_to_halt(HSQUIRRELVM vm) {
    const haltestelle_t* halt = param<const haltestelle_t*>::get(vm, 1);
    if (!halt) return -1;
    const goods_desc_t* good = quiet_good(vm, 2);
    const halthandle_t other = handle_of(vm, 3);
    sq_pushinteger(vm, good ? (SQInteger)halt->get_ware_fuer_zwischenziel(good, other) : 0);
    return 1;
}

uint32 halt_get_capacity(const haltestelle_t* halt, const goods_desc_t* good) {
    if (!good) return 0;
    const uint8 catg = good->get_catg_index();
    // Capacity has three kinds: 0 and 1 for the categories of passengers and mail, and 2 shared by
    // the rest, so category 6 asks for 2.
    return halt->get_capacity(catg < 2 ? catg : 2);
}

} // namespace

void export_halt(HSQUIRRELVM vm) {
    create_class(vm, "halt_list_x");
    register_function(vm, &world_get_next_halt, "_nexti", 2, "x o|i");
    register_function(vm, &world_get_halt_by_index, "_get", 2, "x i");
    end_class(vm);

    begin_class(vm, "halt_x", "extend_get,ingame_object");
    register_function(vm, &is_ptr_valid<const haltestelle_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("halt_x", "is_valid", "bool()");
    register_method(vm, &halt_get_name, "get_name", true);
    register_function(vm, &halt_set_name, "set_name", 2, "t|x|y .");
    log_squirrel_type("halt_x", "set_name", "string(string)");
    register_method(vm, &halt_get_owner, "get_owner", true);
    // Squirrel uses _cmp for ordering with < and > and for sorting, but not for ==.
    register_function(vm, &halt_compare, "_cmp", 2, "t|x|y t|x|y");
    log_squirrel_type("halt_x", "_cmp", "integer(halt_x)");
    register_function(vm, &is_halt_connected, "is_connected", 3, "t|x|y t|x|y t|x|y");
    log_squirrel_type("halt_x", "is_connected", "integer(halt_x, good_desc_x)");
    register_method(vm, &halt_accepts_good, "accepts_good", true);
    // A name's position is the column handed to get_halt_stat, so the order is fixed by the
    // history table, and at least MAX_HALT_COST names are needed.
    const char* stats[] = {"get_arrived", "get_departed", "get_waiting", "get_happy",
                           "get_unhappy", "get_noroute",  "get_convoys", "get_walked"};
    for (int i = 0; i < haltestelle_t::MAX_HALT_COST; i++)
        register_method_fv(vm, &get_halt_stat, stats[i], freevariable<int>(i), true);
    // Both list methods run the same function; the bound class name decides which list the script
    // gets.
    register_function_fv(vm, &halt_export_list, "get_convoy_list", 1, "t|x|y",
                         freevariable<const char*>("convoy_list_x"));
    register_function_fv(vm, &halt_export_list, "get_line_list", 1, "t|x|y",
                         freevariable<const char*>("line_list_x"));
    register_method(vm, &halt_get_tiles, "get_tile_list", true);
    register_method(vm, &halt_get_factories, "get_factory_list", true);
    register_method(vm, &halt_get_freight_to_dest, "get_freight_to_dest", true);
    register_function(vm, &halt_get_freight_to_halt, "get_freight_to_halt", 3, "t|x|y t|x|y t|x|y");
    log_squirrel_type("halt_x", "get_freight_to_halt", "integer(good_desc_x, halt_x)");
    register_method(vm, &halt_get_capacity, "get_capacity", true);
    end_class(vm);
}
