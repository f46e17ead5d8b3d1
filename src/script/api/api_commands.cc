#include <cstdio>
#include <memory>

#include "descriptor/bridge_desc.h"
#include "descriptor/building_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/way_desc.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_obj_desc_base.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "script/coordinate_transform.h"

namespace {

// A slope number as a script gives it: the number itself is kept so that values beyond a byte are
// refused rather than cut.
struct slope_arg_t {
    SQInteger raw;
};

} // namespace

namespace script_api {

template <>
struct param<slope_arg_t> {
    static slope_arg_t get(HSQUIRRELVM vm, SQInteger index) {
        SQInteger i = -1;
        if (!(sq_gettype(vm, index) & SQOBJECT_NUMERIC) || SQ_FAILED(sq_getinteger(vm, index, &i))) i = -1;
        return slope_arg_t{i};
    }
    static const char* typemask() { return "i"; }
    static const char* squirrel_type() { return "slope"; }
};

} // namespace script_api

using script_api::call_tool_work;
using script_api::my_tool_t;
using script_api::param;

namespace {

constexpr uint16 general(uint16 nr) {
    return (uint16)(tool_t::GENERAL_TOOL + nr);
}

// constructor(id): only general tools can be applied at positions.
SQInteger command_constructor(HSQUIRRELVM vm) {
    const uint16 id = param<uint16>::get(vm, 2);
    tool_t* tool = (id & 0x1000) ? create_tool(id) : nullptr;
    if (!tool) return sq_raise_error(vm, "Invalid tool called (%d / 0x%x)", id & 0xFFF, id);
    my_tool_t* holder = new my_tool_t();
    holder->tool = tool;
    sq_setinstanceup(vm, 1, holder);
    sq_setreleasehook(vm, 1, &script_api::command_release_hook<my_tool_t>);
    return 0;
}

uint8 command_get_flags(tool_t* tool) {
    return tool->flags & (tool_t::WFL_SHIFT | tool_t::WFL_CTRL);
}

script_api::void_t command_set_flags(tool_t* tool, uint8 flags) {
    tool->flags = flags & (tool_t::WFL_SHIFT | tool_t::WFL_CTRL);
    return script_api::void_t();
}

// work(player, pos [, pos2] [, param]): the last argument after the first position is the
// parameter text; with five values or more the fourth is the second position.
SQInteger command_work(HSQUIRRELVM vm) {
    const SQInteger n = sq_gettop(vm);
    player_t* player = param<player_t*>::get(vm, 2);
    const koord3d start = param<koord3d>::get(vm, 3);
    const char* text = n > 3 && sq_gettype(vm, n) == OT_STRING ? param<const char*>::get(vm, n) : nullptr;
    const bool twoclick = n >= 5;
    const koord3d end = twoclick ? param<koord3d>::get(vm, 4) : koord3d::invalid;

    // A company's script may act only where its own company may.
    const player_t* mine = script_api::get_my_player(vm);
    if (mine && player && !player_t::check_owner(player, mine))
        return sq_raise_error(vm, "Company %d may not act for company %d", (int)mine->get_player_nr(),
                              (int)player->get_player_nr());

    SQUserPointer up = nullptr;
    if (sq_gettype(vm, 1) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(vm, 1, &up, param<tool_t*>::tag())) ||
        !up || !static_cast<my_tool_t*>(up)->tool)
        return sq_raise_error(vm, "Called from an instance different to tool_x");
    my_tool_t* holder = static_cast<my_tool_t*>(up);
    holder->default_param = text;
    holder->tool->set_default_param(holder->default_param.c_str());
    if (twoclick) return param<call_tool_work>::push(vm, call_tool_work(holder->tool, player, start, end));
    return param<call_tool_work>::push(vm, call_tool_work(holder->tool, player, start));
}

// ---- construction: each command names one general tool by id, with a descriptor's name or a
// number as its parameter; a missing or unfitting descriptor never reaches a tool.

call_tool_work build_way(player_t* pl, koord3d start, koord3d end, const way_desc_t* way, bool straight) {
    if (!way) return call_tool_work("No way provided");
    return call_tool_work(general(tool_t::TOOL_BUILD_WAY), way->get_name(), straight ? tool_t::WFL_CTRL : 0,
                          pl, start, end);
}

call_tool_work build_depot(player_t* pl, koord3d pos, const building_desc_t* building) {
    if (!building || building->get_type() != building_desc_t::depot)
        return call_tool_work("No depot provided");
    return call_tool_work(general(tool_t::TOOL_BUILD_DEPOT), building->get_name(), 0, pl, pos);
}

// Stops, extensions, docks and depots: the types after headquarters up to flat docks.
call_tool_work build_station(player_t* pl, koord3d pos, const building_desc_t* building) {
    if (!building || !building->is_transport_building()) return call_tool_work("No building provided");
    // The tool would answer an empty text for a height without ground.
    if (!karte_t::world || !karte_t::world->lookup(pos)) return call_tool_work("No ground at this height");
    return call_tool_work(general(tool_t::TOOL_BUILD_STATION), building->get_name(), 0, pl, pos);
}

// With the control flag a first click where one click could build a whole bridge records the
// start instead.
call_tool_work build_bridge(player_t* pl, koord3d start, koord3d end, const bridge_desc_t* bridge) {
    if (!bridge) return call_tool_work("No bridge provided");
    return call_tool_work(general(tool_t::TOOL_BUILD_BRIDGE), bridge->get_name(), tool_t::WFL_CTRL, pl, start,
                          end);
}

call_tool_work build_bridge_at(player_t* pl, koord3d start, const bridge_desc_t* bridge) {
    if (!bridge) return call_tool_work("No bridge provided");
    return call_tool_work(general(tool_t::TOOL_BUILD_BRIDGE), bridge->get_name(), 0, pl, start);
}

// Slopes below 80 are turned into the world's orientation; codes from 80 on pass unchanged.
call_tool_work set_slope(player_t* pl, koord3d start, slope_arg_t slope) {
    if (slope.raw < 0 || slope.raw > 255) return call_tool_work("Invalid slope provided");
    int code = (int)slope.raw;
    if (code < 80) code = script_api::coordinate_transform_t::slope_sq2w((slope_t::type)code);
    char text[16];
    snprintf(text, sizeof(text), "%2d", code);
    return call_tool_work(general(tool_t::TOOL_SETSLOPE), text, 0, pl, start);
}

call_tool_work restore_slope(player_t* pl, koord3d start) {
    return call_tool_work(general(tool_t::TOOL_RESTORESLOPE), "", 0, pl, start);
}

call_tool_work build_sign_at(player_t* pl, koord3d start, const roadsign_desc_t* sign) {
    if (!sign) return call_tool_work("No sign provided");
    return call_tool_work(general(tool_t::TOOL_BUILD_ROADSIGN), sign->get_name(), 0, pl, start);
}

} // namespace

void export_commands(HSQUIRRELVM vm) {
    script_api::create_class(vm, "command_x");
    sq_settypetag(vm, -1, param<tool_t*>::tag());
    script_api::register_function(vm, &command_constructor, "constructor", 2, "xi");
    script_api::register_method(vm, &command_get_flags, "get_flags", true);
    script_api::register_method(vm, &command_set_flags, "set_flags", true);
    script_api::register_function(vm, &command_work, "work", -3, "x t|x|y t|x|y");
    script_api::register_method(vm, &build_way, "build_way", false, true);
    script_api::register_method(vm, &build_depot, "build_depot", false, true);
    script_api::register_method(vm, &build_station, "build_station", false, true);
    script_api::register_method(vm, &build_bridge, "build_bridge", false, true);
    script_api::register_method(vm, &build_bridge_at, "build_bridge_at", false, true);
    script_api::register_method(vm, &set_slope, "set_slope", false, true);
    script_api::register_method(vm, &restore_slope, "restore_slope", false, true);
    script_api::register_method(vm, &build_sign_at, "build_sign_at", false, true);
    script_api::end_class(vm);
}
