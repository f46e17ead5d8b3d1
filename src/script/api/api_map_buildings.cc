/*
 * Gives scripts the methods of buildings and depots. The building methods are getters bound
 * directly to the program class. The depot commands read the stack themselves, check that the
 * script's company may act for the depot's owner, and return a tool call whose text holds a
 * command letter, the depot's position and a convoy id; the depot itself is not changed here. The
 * two export functions run apart, because building_x must have its methods before depot_x is
 * derived from it.
 */
#include "convoihandle_t.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_map_objects.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "utils/cbuffer.h"

using namespace script_api;

namespace {

// The depot commands share this one tool and differ in the first letter of their text: 'a' appends
// a vehicle, 'b' starts one convoy, 'B' starts all.
const uint16 change_depot_tool = (uint16)tool_t::SIMPLE_TOOL + (uint16)tool_t::TOOL_CHANGE_DEPOT;

// A company's script may command only the depots its company may act for; true once refused.
bool refuse_foreign(HSQUIRRELVM vm, const player_t* owner) {
    const player_t* mine = get_my_player(vm);
    // A script without a company of its own is not restricted. On refusal the error is raised
    // here, so callers only have to return -1.
    if (!mine || player_t::check_owner(owner, mine)) return false;
    sq_raise_error(vm, "Company %d may not act for company %d", (int)mine->get_player_nr(),
                   owner ? (int)owner->get_player_nr() : -1);
    return true;
}

// The depot of the instance at 1; null when the instance no longer designates one.
depot_t* this_depot(HSQUIRRELVM vm) {
    return param<depot_t*>::get(vm, 1);
}

// The number the convoy argument carries, whether or not its convoy still exists.
uint16 convoy_arg_id(HSQUIRRELVM vm, SQInteger index) {
    // The id is read from the slot, as a conversion to convoi_t would give no number for a convoy
    // that is gone.
    const uint16 id = (uint16)get_slot(vm, "id", index, 0);
    if (id >= convoihandle_t::get_size()) {
        sq_raise_error(vm, "Invalid id %d, too large", id);
        return 0;
    }
    return id;
}

// instance, player, convoy, vehicle: an unknown id makes the depot start a new convoy.
SQInteger depot_append_vehicle(HSQUIRRELVM vm) {
    depot_t* depot = this_depot(vm);
    if (!depot) return -1;
    const vehicle_desc_t* desc = param<const vehicle_desc_t*>::get(vm, 4);
    const uint16 id = convoy_arg_id(vm, 3);
    player_t* player = param<player_t*>::get(vm, 2);
    // The owner is checked before the vehicle, so a foreign depot ends in a script error, while a
    // missing vehicle at a permitted depot comes back as a message inside the call.
    if (refuse_foreign(vm, depot->get_owner())) return -1;
    if (!desc) return param<call_tool_init>::push(vm, call_tool_init("Invalid vehicle_desc_x provided"));
    cbuffer_t buf;
    // For convoy 5 this gives "a,", the depot's position, ",5," and the vehicle's name.
    buf.printf("%c,%s,%hu,%s", 'a', depot->get_pos().get_str(), id, desc->get_name());
    return param<call_tool_init>::push(vm, call_tool_init(change_depot_tool, buf, 0, player));
}

// instance, player, convoy: a gone convoy is an error, not a start of every convoy.
SQInteger depot_start_convoy(HSQUIRRELVM vm) {
    depot_t* depot = this_depot(vm);
    if (!depot) return -1;
    const convoi_t* cnv = param<convoi_t*>::get(vm, 3);
    if (!cnv) return -1;
    player_t* player = param<player_t*>::get(vm, 2);
    if (refuse_foreign(vm, depot->get_owner())) return -1;
    cbuffer_t buf;
    // The id is taken from the handle of the convoy just found, so the text names one that existed
    // at this moment.
    buf.printf("%c,%s,%hu", 'b', depot->get_pos().get_str(), cnv->get_handle().get_id());
    return param<call_tool_init>::push(vm, call_tool_init(change_depot_tool, buf, 0, player));
}

// instance, player
SQInteger depot_start_all_convoys(HSQUIRRELVM vm) {
    depot_t* depot = this_depot(vm);
    if (!depot) return -1;
    player_t* player = param<player_t*>::get(vm, 2);
    if (refuse_foreign(vm, depot->get_owner())) return -1;
    cbuffer_t buf;
    // The id field is filled with 0 to keep the same three fields as 'b'; the capital letter alone
    // selects all convoys.
    buf.printf("%c,%s,%hu", 'B', depot->get_pos().get_str(), (uint16)0);
    return param<call_tool_init>::push(vm, call_tool_init(change_depot_tool, buf, 0, player));
}

// instance: the convoys standing in the depot, null for a gone one.
SQInteger depot_get_convoy_list(HSQUIRRELVM vm) {
    static vector_tpl<convoihandle_t> list(1);
    // The list is static and still holds the convoys of the previous call.
    list.clear();
    depot_t* depot = this_depot(vm);
    if (!depot) return -1;
    for (const convoihandle_t& cnv : depot->get_convoy_list()) list.append(cnv);
    // a constructor may run scripts that refill the shared list
    const vector_tpl<convoihandle_t> mine(list);
    sq_newarray(vm, 0);
    for (const convoihandle_t& cnv : mine) {
        if (!cnv.is_bound()) {
            // A null takes the place of the gone convoy, so the array stays as long as the depot's
            // list and the positions match.
            sq_pushnull(vm);
        } else {
            const SQInteger args[] = {cnv.get_id()};
            if (push_instance_ints(vm, "convoy_x", args, 1) < 0) {
                // Removes the unfinished array; this counts on push_instance_ints leaving nothing
                // of its own on the stack when it fails.
                sq_poptop(vm);
                return -1;
            }
        }
        // The new element is on top with the array just below it, hence -2; appending pops the
        // element.
        sq_arrayappend(vm, -2);
    }
    return 1;
}

} // namespace

void export_map_buildings(HSQUIRRELVM vm) {
    begin_class(vm, bind_code<gebaeude_t>::name);
    register_method(vm, &gebaeude_t::get_fabrik, "get_factory");
    register_method(vm, &gebaeude_t::get_stadt, "get_city");
    register_method(vm, &gebaeude_t::is_townhall, "is_townhall");
    register_method(vm, &gebaeude_t::is_headquarter, "is_headquarter");
    register_method(vm, &gebaeude_t::is_monument, "is_monument");
    register_method(vm, &gebaeude_t::get_passagier_level, "get_passenger_level");
    register_method(vm, &gebaeude_t::get_mail_level, "get_mail_level");
    register_method(vm, &gebaeude_t::get_tile, "get_desc");
    register_method(vm, &gebaeude_t::is_same_building, "is_same_building");
    end_class(vm);
}

void export_map_depots(HSQUIRRELVM vm) {
    begin_class(vm, bind_code<depot_t>::name);
    // The count and the mask include the instance, so 4 stands for instance, player, convoy and
    // vehicle. The logged signature names only the three arguments a script writes.
    register_function(vm, &depot_append_vehicle, "append_vehicle", 4, "t|x|y t|x|y t|x|y t|x|y");
    log_squirrel_type("depot_x", "append_vehicle", "string(player_x, convoy_x, vehicle_desc_x)");
    register_function(vm, &depot_start_convoy, "start_convoy", 3, "t|x|y t|x|y t|x|y");
    log_squirrel_type("depot_x", "start_convoy", "string(player_x, convoy_x)");
    register_function(vm, &depot_start_all_convoys, "start_all_convoys", 2, "t|x|y t|x|y");
    log_squirrel_type("depot_x", "start_all_convoys", "string(player_x)");
    register_function(vm, &depot_get_convoy_list, "get_convoy_list", 1, "t|x|y");
    log_squirrel_type("depot_x", "get_convoy_list", "array<convoy_x>()");
    end_class(vm);
}
