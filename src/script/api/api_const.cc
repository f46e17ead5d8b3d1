/*
 * Fills the VM's constant table from one static array of names and numbers. The numbers are
 * literals, not taken from the program's own enums, so a value changed there must be changed here
 * by hand as well. The export makes one pass over the array and leaves the stack as it found it.
 */
#include "script/api/api_const.h"

namespace {

// The value has the VM's own integer type, so -1 and the tool ids are pushed without conversion.
struct constant_t {
    const char* name;
    SQInteger value;
};

// Values may repeat, as with wt_all and wt_invalid at -1 or st_elevated and st_runway at 1, but
// names must not: a second slot of the same name would replace the first. Of the tool ids, those
// with bit 0x1000 set pass the test in command_x's constructor; the 0x2000 and 0x4000 groups are
// refused there.
const constant_t constants[] = {
    // tools
    {"tool_remover", 0x1001},
    {"tool_raise_land", 0x1002},
    {"tool_lower_land", 0x1003},
    {"tool_setslope", 0x1004},
    {"tool_restoreslope", 0x1005},
    {"tool_set_marker", 0x1006},
    {"tool_clear_reservation", 0x1007},
    {"tool_build_transformer", 0x1008},
    {"tool_add_city", 0x1009},
    {"tool_change_city_size", 0x100a},
    {"tool_plant_tree", 0x100b},
    {"tool_build_way", 0x100e},
    {"tool_build_bridge", 0x100f},
    {"tool_build_tunnel", 0x1010},
    {"tool_remove_way", 0x1011},
    {"tool_build_wayobj", 0x1012},
    {"tool_build_station", 0x1013},
    {"tool_build_roadsign", 0x1014},
    {"tool_build_depot", 0x1015},
    {"tool_build_house", 0x1016},
    {"tool_land_chain", 0x1017},
    {"tool_city_chain", 0x1018},
    {"tool_build_factory", 0x1019},
    {"tool_link_factory", 0x101a},
    {"tool_headquarter", 0x101b},
    {"tool_lock_game", 0x101c},
    {"tool_add_citycar", 0x101d},
    {"tool_forest", 0x101e},
    {"tool_stop_mover", 0x101f},
    {"tool_make_stop_public", 0x1020},
    {"tool_remove_wayobj", 0x1021},
    {"tool_buy_house", 0x1023},
    {"tool_build_cityroad", 0x1024},
    {"tool_change_water_height", 0x1026},
    {"tool_set_climate", 0x1027},
    {"tool_increase_industry", 0x2003},
    {"tool_switch_player", 0x2005},
    {"tool_step_year", 0x2006},
    {"tool_fill_trees", 0x2012},
    {"tool_set_traffic_level", 0x2017},
    {"dialog_edit_factory", 0x4014},
    {"dialog_edit_attraction", 0x4015},
    {"dialog_edit_house", 0x4016},
    {"dialog_edit_tree", 0x4017},
    {"dialog_enlarge_map", 0x4018},
    // way types
    {"wt_all", -1},
    {"wt_road", 1},
    {"wt_rail", 2},
    {"wt_water", 3},
    {"wt_monorail", 5},
    {"wt_maglev", 6},
    {"wt_tram", 7},
    {"wt_narrowgauge", 8},
    {"wt_air", 16},
    {"wt_power", 128},
    {"wt_invalid", -1},
    // way system types
    {"st_flat", 0},
    {"st_elevated", 1},
    {"st_runway", 1},
    {"st_tram", 7},
    // companies
    {"player_all", 15},
    // map objects
    {"mo_tree", 1},
    {"mo_pointer", 2},
    {"mo_cloud", 3},
    {"mo_building", 7},
    {"mo_signal", 8},
    {"mo_bridge", 9},
    {"mo_tunnel", 10},
    {"mo_depot_rail", 12},
    {"mo_depot_road", 13},
    {"mo_depot_water", 14},
    {"mo_powerline", 16},
    {"mo_transformer_s", 17},
    {"mo_transformer_c", 18},
    {"mo_roadsign", 19},
    {"mo_pillar", 20},
    {"mo_depot_air", 21},
    {"mo_depot_monorail", 22},
    {"mo_depot_tram", 23},
    {"mo_depot_maglev", 24},
    {"mo_wayobj", 25},
    {"mo_way", 26},
    {"mo_label", 27},
    {"mo_field", 28},
    {"mo_crossing", 29},
    {"mo_groundobj", 30},
    {"mo_depot_narrowgauge", 31},
    {"mo_pedestrian", 64},
    {"mo_city_car", 65},
    {"mo_car", 66},
    {"mo_train", 67},
    {"mo_monorail", 68},
    {"mo_maglev", 69},
    {"mo_narrowgauge", 70},
    {"mo_ship", 80},
    {"mo_airplane", 81},
    {"mo_moving_object", 82},
    // vehicle lengths
    {"CARUNITS_PER_TILE", 16},
    // climates
    {"cl_water", 0},
    {"cl_desert", 1},
    {"cl_tropic", 2},
    {"cl_mediterran", 3},
    {"cl_temperate", 4},
    {"cl_tundra", 5},
    {"cl_rocky", 6},
    {"cl_arctic", 7},
};

} // namespace

void export_global_constants(HSQUIRRELVM vm) {
    sq_pushconsttable(vm);
    for (const constant_t& c : constants) {
        // Length -1 makes the VM measure the zero-terminated name itself.
        sq_pushstring(vm, c.name, -1);
        sq_pushinteger(vm, c.value);
        // Key and value lie above the table, which puts it at -3. The call pops both, so the table
        // is on top again for the next turn.
        sq_newslot(vm, -3, SQFalse);
    }
    // Takes the constant table off again, so the caller's stack keeps its height.
    sq_poptop(vm);
}
