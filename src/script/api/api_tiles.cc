/*
 * Lets scripts inspect map tiles and squares, walk the objects on a tile and mark tiles. Typed
 * functions receive a ground or square already resolved from the script instance, while the raw
 * ones fetch it themselves through quiet_ground and treat a missing ground as an empty one.
 * Removing an object is returned as a tool call; marks go to script_marks_t and leave the ground's
 * own flags alone.
 */
#include <set>
#include <tuple>

#include "boden/grund.h"
#include "boden/wasser.h"
#include "jorplan.h"
#include "jorworld.h"
#include "script/api/api_exports.h"
#include "script/api/api_map_objects.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api/script_marks.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "script/coordinate_transform.h"
#include "utils/cbuffer.h"

using namespace script_api;

namespace {

obj_t* tile_find_object(grund_t* gr, uint8 kind) {
    return gr->suche_obj((obj_t::typ)kind);
}

// Removes nothing itself: it returns a tool call with the kind as decimal text, aimed at this
// tile's position and carried out in the player's name.
call_tool_work tile_remove_object(grund_t* gr, player_t* player, uint16 kind) {
    cbuffer_t buf;
    buf.printf("%d", kind);
    return call_tool_work(0x1001, buf, 0, player, gr->get_pos());
}

halthandle_t tile_get_halt(grund_t* gr) {
    return gr->get_halt();
}

my_slope_t tile_get_slope(grund_t* gr) {
    return my_slope_t(gr->get_grund_hang());
}

grund_t* tile_get_neighbour(grund_t* gr, waytype_t wt, my_ribi_t dir) {
    // Combined directions and 0 have no single neighbour, so they answer null.
    if (!ribi_t::is_single(dir)) return nullptr;
    grund_t* to = nullptr;
    // The out parameter counts only when get_neighbour reports success.
    return gr->get_neighbour(to, wt, dir) ? to : nullptr;
}

// A tile counts as marked through the ground's own flag or through a script mark. As tile_unmark
// clears only the script mark, a tile whose ground flag is set still reads as marked afterwards.
bool tile_is_marked(grund_t* gr, uint8 flag) {
    return gr->get_flag((grund_t::flag_values)flag) || script_marks_t::is_marked(gr->get_pos());
}
// The flag from the registration is ignored here and in tile_unmark.
void_t tile_mark(grund_t* gr, uint8) {
    script_marks_t::mark(gr->get_pos());
    return void_t();
}
void_t tile_unmark(grund_t* gr, uint8) {
    script_marks_t::unmark(gr->get_pos());
    return void_t();
}

// The ground of the instance at 1 without a script error for a missing one.
grund_t* quiet_ground(HSQUIRRELVM vm) {
    // Pushes the current error so that it can be put back; the instance stays reachable because
    // index 1 counts from the bottom of the stack.
    sq_getlasterror(vm);
    grund_t* gr = param<grund_t*>::get(vm, 1);
    // Pops the saved value and makes it the last error again, which discards an error raised by
    // the lookup. The saved value must be on top at this point.
    sq_throwobject(vm);
    return gr;
}

// instance, waytype; the free value tells whether the way's mask is taken off.
SQInteger get_way_ribi(HSQUIRRELVM vm) {
    const waytype_t wt = param<waytype_t>::get(vm, 2);
    // Squirrel places free variables after the arguments; with exactly two arguments, instance and
    // way type, the flag is at 3.
    const bool masked = param<bool>::get(vm, 3);
    const grund_t* gr = quiet_ground(vm);
    // A missing ground gives 0, meaning no direction at all.
    const ribi_t::ribi r = gr ? (masked ? gr->get_weg_ribi(wt) : gr->get_weg_ribi_unmasked(wt)) : 0;
    return param<my_ribi_t>::push(vm, my_ribi_t(r));
}

SQInteger get_canal_ribi(HSQUIRRELVM vm) {
    const grund_t* gr = quiet_ground(vm);
    // The cast is valid only for water, so is_water() has to be tested first; other grounds answer
    // 0.
    const wasser_t* w = gr && gr->is_water() ? static_cast<const wasser_t*>(gr) : nullptr;
    return param<my_ribi_t>::push(vm, my_ribi_t(w ? w->get_canal_ribi() : 0));
}

SQInteger get_next_object(HSQUIRRELVM vm) {
    const grund_t* gr = quiet_ground(vm);
    // With a count of 0 a missing ground looks like an empty list to a foreach loop.
    return generic_get_next(vm, gr ? gr->get_top() : 0);
}

SQInteger get_object_index(HSQUIRRELVM vm) {
    const grund_t* gr = quiet_ground(vm);
    // The type mask also admits a string, which selects index 0.
    const uint8 index = sq_gettype(vm, 2) == OT_INTEGER ? param<uint8>::get(vm, 2) : 0;
    // On a tile with three objects, index 2 gives the last one and 3 gives null.
    return param<obj_t*>::push(vm, gr && index < gr->get_top() ? gr->obj_bei(index) : nullptr);
}

SQInteger get_object_count(HSQUIRRELVM vm) {
    const grund_t* gr = quiet_ground(vm);
    sq_pushinteger(vm, gr ? gr->get_top() : 0);
    return 1;
}

// Asks without a player; scripts that want a given player's stop use get_player_halt.
halthandle_t get_first_halt_on_square(planquadrat_t* plan) {
    return plan->get_halt(nullptr);
}

// The list is static because a reference to it is returned; the next call refills it, so the
// result has to be used or copied before then.
const vector_tpl<halthandle_t>& square_get_halt_list(planquadrat_t* plan) {
    static vector_tpl<halthandle_t> list;
    list.clear();
    if (!plan) return list;
    const halthandle_t* halts = plan->get_haltlist();
    for (uint8 i = 0; i < plan->get_haltlist_count(); i++) list.append(halts[i]);
    return list;
}

uint8 square_get_climate(planquadrat_t* plan) {
    return (uint8)plan->get_climate();
}

} // namespace

void export_tiles(HSQUIRRELVM vm) {
    begin_class(vm, "tile_x", "extend_get,coord3d,ingame_object");
    register_function(vm, &is_ptr_valid<grund_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("tile_x", "is_valid", "bool()");
    register_method(vm, &tile_find_object, "find_object", true);
    register_method(vm, &tile_remove_object, "remove_object", true);
    register_method<&tile_get_halt>(vm, "get_halt", true);
    register_method(vm, &grund_t::is_water, "is_water");
    register_method(vm, &grund_t::ist_bruecke, "is_bridge");
    register_method(vm, &grund_t::ist_tunnel, "is_tunnel");
    register_method<&grund_t::ist_natur>(vm, "is_empty");
    register_method(vm, &grund_t::ist_karten_boden, "is_ground");
    register_method<&tile_get_slope>(vm, "get_slope", true);
    register_method(vm, &grund_t::get_text, "get_text");
    register_method<&grund_t::hat_weg>(vm, "has_way");
    register_method(vm, &grund_t::hat_wege, "has_ways");
    register_method(vm, &grund_t::has_two_ways, "has_two_ways");
    // One function serves both names, and the bound bool decides whether the masked or the
    // unmasked directions are read.
    register_function_fv(vm, &get_way_ribi, "get_way_dirs", 2, "xi", freevariable<bool>(false));
    register_function_fv(vm, &get_way_ribi, "get_way_dirs_masked", 2, "xi", freevariable<bool>(true));
    register_function(vm, &get_canal_ribi, "get_canal_ribi", 1, "x");
    register_method<&tile_get_neighbour>(vm, "get_neighbour", true);
    register_method(vm, &grund_t::kann_alle_obj_entfernen, "can_remove_all_objects");
    register_method_fv(vm, &tile_is_marked, "is_marked", freevariable<uint8>(grund_t::marked), true);
    register_method_fv(vm, &tile_unmark, "unmark", freevariable<uint8>(grund_t::marked), true);
    register_method_fv(vm, &tile_mark, "mark", freevariable<uint8>(grund_t::marked), true);
    end_class(vm);

    // Squirrel calls _nexti for foreach, first with null and then with the previous index, and
    // _get for a key it does not find on the instance.
    begin_class(vm, "tile_object_list_x", "coord3d");
    register_function(vm, &get_next_object, "_nexti", 2, "x o|i");
    register_function(vm, &get_object_index, "_get", 2, "x i|s");
    register_function(vm, &get_object_count, "get_count", 1, "x");
    end_class(vm);

    begin_class(vm, "square_x", "extend_get,coord,ingame_object");
    register_function(vm, &is_ptr_valid<planquadrat_t*>, "is_valid", 1, "t|x|y");
    log_squirrel_type("square_x", "is_valid", "bool()");
    register_method(vm, &get_first_halt_on_square, "get_halt", true);
    register_method(vm, &planquadrat_t::get_halt, "get_player_halt");
    register_method(vm, &planquadrat_t::get_boden_in_hoehe, "get_tile_at_height");
    register_method<&planquadrat_t::get_kartenboden>(vm, "get_ground_tile");
    register_method(vm, &square_get_halt_list, "get_halt_list", true);
    register_method(vm, &square_get_climate, "get_climate", true);
    end_class(vm);
}
