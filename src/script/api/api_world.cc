/*
 * Fills the script class "world" with native methods that read the running map, and creates
 * "attraction_list_x", whose instances walk the map's attractions. export_world binds the helpers
 * to their script names; each class is opened, filled and closed in turn, because registration
 * goes to the class on top of the stack. An attraction list holds no copy of its entries:
 * stepping, indexing and counting go back to the world's current list, so an index kept by a
 * script may meet a changed list. remove_player is the one method here that asks the world for a
 * change.
 */
#include "jordebug.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_map_objects.h"
#include "script/api/api_result_values.h"
#include "script/api/get_next.h"
#include "script/api_class.h"
#include "script/api_function.h"
#include "script/coordinate_transform.h"

using namespace script_api;

namespace {

bool world_is_coord_valid(karte_t* world, koord k) {
    // The null test comes first, so a call without a world answers false instead of dereferencing
    // it.
    return world && world->is_within_limits(k);
}

stadt_t* world_find_nearest_city(karte_t* world, koord k) {
    // Positions off the map never reach the city search; they give null, as a null world does.
    return world && world->is_within_limits(k) ? world->find_nearest_city(k) : nullptr;
}

uint8 world_get_season(karte_t* world) {
    return world->get_season();
}

// A company's script may close down only its own company; the public service is never closed.
bool world_remove_player(HSQUIRRELVM vm, player_t* player) {
    karte_t* world = karte_t::world;
    if (!world || !player) return false;
    const uint8 nr = player->get_player_nr();
    // When this is null, the ownership test below is skipped and only the test for number 1
    // remains.
    const player_t* mine = get_my_player(vm);
    if (mine && mine != player) {
        dbg->warning("world.remove_player", "company %d may not remove company %d", mine->get_player_nr(),
                     nr);
        return false;
    }
    if (nr == 1) {
        dbg->warning("world.remove_player", "the public service cannot be removed");
        return false;
    }
    // A refusal by change_player_tool ends here with false, before call_change_player_tool is
    // reached.
    if (!world->change_player_tool(karte_t::delete_player, nr, 0, true, false)) return false;
    world->call_change_player_tool(karte_t::delete_player, nr, 0, true);
    return true;
}

// instance, player
SQInteger remove_player_native(HSQUIRRELVM vm) {
    player_t* player = param<player_t*>::get(vm, 2);
    return param<bool>::push(vm, world_remove_player(vm, player));
}

player_t* world_get_player(karte_t* world, uint8 n) {
    // The mask wraps the number into 0 to 15 instead of refusing it: 17 asks for player 1.
    return world->get_player(n & 15);
}

mytime_ticks_t world_get_time(karte_t* world) {
    const uint32 shift = world->get_ticks_per_world_month_shift();
    // Yields 2 to the power of shift, scaled from 262144 (2^18): a shift of 20 gives 262144 << 2 =
    // 1048576, a shift of 16 gives 262144 >> 2 = 65536. Two branches are needed because the
    // unsigned difference would otherwise wrap to a huge shift distance.
    const uint32 per_month = shift >= 18 ? (uint32)(262144ull << (shift - 18)) : 262144u >> (18 - shift);
    return mytime_ticks_t{world->get_current_month(), world->get_ticks(), per_month,
                          world->get_next_month_ticks()};
}

// The returned reference points at one static vector that the next call clears and refills, so a
// caller must use or copy the values before asking for another statistic. It holds twelve values,
// index 0 first, or none when the column is out of range.
const vector_tpl<sint64>& get_world_stat(karte_t* world, bool monthly, int column) {
    static vector_tpl<sint64> values(12);
    values.clear();
    // The cast turns a negative column into a huge number, so one comparison rejects both ends of
    // the range.
    if ((unsigned)column >= (unsigned)karte_t::MAX_WORLD_COST) return values;
    for (int i = 0; i < 12; i++)
        values.append(monthly ? world->get_finance_history_month(i, column)
                              : world->get_finance_history_year(i, column));
    return values;
}

bool world_use_timeline(karte_t* world) {
    return world->get_settings().get_use_timeline() != 0;
}

SQInteger world_get_attraction_list(HSQUIRRELVM vm) {
    // Standard C++ has no arrays of length zero, so a dummy element is declared and a count of 0
    // passed with it.
    const SQInteger none[] = {0};
    return push_instance_ints(vm, "attraction_list_x", none, 0);
}

SQInteger world_get_convoy_list(HSQUIRRELVM vm) {
    const SQInteger none[] = {0};
    if (push_instance_ints(vm, "convoy_list_x", none, 0) < 0) return -1;
    sq_pushstring(vm, "use_world", -1);
    sq_pushbool(vm, SQTrue);
    // A failed sq_set leaves key and value on the stack; popping both keeps the new instance on
    // top as the return value.
    if (SQ_FAILED(sq_set(vm, -3))) sq_pop(vm, 2);
    return 1;
}

SQInteger world_get_size(HSQUIRRELVM vm) {
    koord size = karte_t::world ? karte_t::world->get_size() : koord(0, 0);
    // After an odd number of quarter turns the world's axes are swapped against the script's: a
    // world now 128 by 256 is reported as 256 by 128.
    if (coordinate_transform_t::rotation & 1) size = koord(size.y, size.x);
    const SQInteger args[] = {size.x, size.y};
    return push_instance_ints(vm, "coord", args, 2);
}

const weighted_vector_tpl<gebaeude_t*>* attractions() {
    return karte_t::world ? &karte_t::world->get_attractions() : nullptr;
}

// The next element that is the first tile of its building.
SQInteger get_next_attraction_base(SQInteger index) {
    const auto* list = attractions();
    const SQInteger count = list ? (SQInteger)list->get_count() : 0;
    // Null entries and later tiles of a larger building are passed over: if entry 3 is such a tile
    // and entry 4 a first tile, the step from 2 gives 4. Returning count tells generic_get_next_f
    // that the iteration is over.
    for (SQInteger i = index + 1; i < count; i++) {
        gebaeude_t* gb = (*list)[(uint32)i];
        if (gb && gb->get_first_tile() == gb) return i;
    }
    return count;
}

SQInteger world_attraction_list_next(HSQUIRRELVM vm) {
    const auto* list = attractions();
    return generic_get_next_f(vm, list ? (SQInteger)list->get_count() : 0, &get_next_attraction_base);
}

SQInteger world_attraction_list_get(HSQUIRRELVM vm) {
    const auto* list = attractions();
    const uint32 index = param<uint32>::get(vm, 2);
    // An index at or past the end, or a missing world, pushes a null building instead of reading
    // outside the list.
    return param<gebaeude_t*>::push(vm, list && index < list->get_count() ? (*list)[index] : nullptr);
}

SQInteger world_get_attraction_count(HSQUIRRELVM vm) {
    const auto* list = attractions();
    sq_pushinteger(vm, list ? (SQInteger)list->get_count() : 0);
    return 1;
}

} // namespace

void export_world(HSQUIRRELVM vm) {
    // begin_class looks up a class that must already exist in the root table, unlike create_class
    // used for the list below.
    begin_class(vm, "world", "extend_get");
    register_method(vm, &world_is_coord_valid, "is_coord_valid", true);
    register_method(vm, &world_find_nearest_city, "find_nearest_city", true);
    register_method(vm, &world_get_season, "get_season", true);
    // The count of 2 includes the object the method is called on; the mask lets the player be a
    // table, an instance or a class. register_function writes nothing to the type log, hence the
    // separate log call.
    register_function(vm, &remove_player_native, "remove_player", 2, ". t|x|y");
    log_squirrel_type("world", "remove_player", "bool(player_x)");
    register_method(vm, &world_get_player, "get_player", true);
    register_method(vm, &world_get_time, "get_time", true);
    // The position of a name is the column it reads, so the order here and in yearly must follow
    // the world's statistics columns: monthly[2] binds (true, 2) and yearly[2] binds (false, 2).
    static const char* const monthly[] = {"get_citizens",       "get_growth",        "get_towns",
                                          "get_factories",      "get_convoys",       "get_citycars",
                                          "get_ratio_pax",      "get_generated_pax", "get_ratio_mail",
                                          "get_generated_mail", "get_ratio_goods",   "get_transported_goods"};
    static const char* const yearly[] = {
        "get_year_citizens",       "get_year_growth",        "get_year_towns",
        "get_year_factories",      "get_year_convoys",       "get_year_citycars",
        "get_year_ratio_pax",      "get_year_generated_pax", "get_year_ratio_mail",
        "get_year_generated_mail", "get_year_ratio_goods",   "get_year_transported_goods"};
    for (int i = 0; i < 12; i++)
        register_method_fv(vm, &get_world_stat, monthly[i], freevariable2<bool, int>(true, i), true);
    for (int i = 0; i < 12; i++)
        register_method_fv(vm, &get_world_stat, yearly[i], freevariable2<bool, int>(false, i), true);
    register_method(vm, &world_use_timeline, "use_timeline", true);
    register_function(vm, &world_get_attraction_list, "get_attraction_list", 1, ".");
    log_squirrel_type("world", "get_attraction_list", "attraction_list_x()");
    register_function(vm, &world_get_convoy_list, "get_convoy_list", 1, ".");
    log_squirrel_type("world", "get_convoy_list", "convoy_list_x()");
    register_function(vm, &world_get_size, "get_size", 1, ".");
    log_squirrel_type("world", "get_size", "coord()");
    end_class(vm);

    create_class(vm, "attraction_list_x");
    // The mask accepts null, which starts an iteration, or the previous integer index.
    register_function(vm, &world_attraction_list_next, "_nexti", 2, ". o|i");
    register_function(vm, &world_attraction_list_get, "_get", 2, ". i");
    register_function(vm, &world_get_attraction_count, "get_count", 1, "x");
    end_class(vm);
}
