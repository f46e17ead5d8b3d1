#include <memory>

#include "jortool.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"

using script_api::call_tool_work;
using script_api::my_tool_t;
using script_api::param;

namespace {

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

} // namespace

void export_commands(HSQUIRRELVM vm) {
    script_api::create_class(vm, "command_x");
    sq_settypetag(vm, -1, param<tool_t*>::tag());
    script_api::register_function(vm, &command_constructor, "constructor", 2, "xi");
    script_api::register_method(vm, &command_get_flags, "get_flags", true);
    script_api::register_method(vm, &command_set_flags, "set_flags", true);
    script_api::register_function(vm, &command_work, "work", -3, "x t|x|y t|x|y");
    script_api::end_class(vm);
}
