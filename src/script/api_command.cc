#include "script/api_command.h"

#include <memory>

#include "dataobj/environment.h"
#include "jortool.h"
#include "jortool_fill_trees.h"
#include "jortool_increase_industry.h"
#include "jortool_simple.h"
#include "jortool_two_click.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/suspended_scripts.h"
#include "utils/cbuffer.h"

namespace script_api {

tool_t* call_tool_base_t::create_tool() const {
    tool_t* t = ::create_tool(tool_id);
    if (t) {
        t->set_default_param(default_param.c_str());
        t->flags = flags;
    }
    return t;
}

template <>
SQInteger command_release_hook<my_tool_t>(SQUserPointer up, SQInteger) {
    my_tool_t* holder = static_cast<my_tool_t*>(up);
    if (holder) delete holder->tool;
    delete holder;
    return 1;
}

call_tool_init command_rename(player_t* player, char kind, koord3d pos, const char* name) {
    cbuffer_t buf;
    buf.printf("%c%s,%s", kind, pos.get_str(), name ? name : "");
    return call_tool_init(name ? 0x2000 + 31 : 0, buf, 0, player);
}

call_tool_init command_rename(player_t* player, char kind, uint32 id, const char* name) {
    cbuffer_t buf;
    buf.printf("%c%u,%s", kind, id, name ? name : "");
    return call_tool_init(name ? 0x2000 + 31 : 0, buf, 0, player);
}

namespace {

// The general tools that shape the map (cities, houses, factories, forests, water, climates)
// and the simple tools that change the whole world (industry, the year, the game speed, trees,
// the traffic and industry settings): only the public service runs them.
bool is_map_editor_tool(uint16 id) {
    if ((id & 0xF000) == tool_t::SIMPLE_TOOL) {
        switch (id & 0xFFF) {
        case tool_increase_industry_t::NUMBER:
        case 6: // step year
        case 7: // game speed
        case tool_fill_trees_t::TOOL_FILL_TREES:
        case TOOL_TOGGLE_PAX:
        case TOOL_TOGGLE_PEDESTRIANS:
        case 23: // traffic level
        case tool_industry_increase_every_t::NUMBER:
            return true;
        default:
            return false;
        }
    }
    if ((id & 0xF000) != tool_t::GENERAL_TOOL) return false;
    switch (id & 0xFFF) {
    case tool_t::TOOL_ADD_CITY:
    case tool_t::TOOL_CHANGE_CITY_SIZE:
    case tool_t::TOOL_BUILD_HOUSE:
    case tool_t::TOOL_BUILD_LAND_CHAIN:
    case tool_t::TOOL_CITY_CHAIN:
    case tool_t::TOOL_BUILD_FACTORY:
    case tool_t::TOOL_LINK_FACTORY:
    case tool_t::TOOL_LOCK_GAME:
    case tool_t::TOOL_ADD_CITYCAR:
    case tool_t::TOOL_FOREST:
    case tool_t::TOOL_CHANGE_WATER_HEIGHT:
    case tool_t::TOOL_SET_CLIMATE:
    case tool_t::TOOL_ROTATE_BUILDING:
        return true;
    default:
        return false;
    }
}

// Steps shared by both pushes: the tool (made when the value names an id), its flags and the
// acting company. Null when an error has been raised.
tool_t* prepare_tool(HSQUIRRELVM vm, const call_tool_base_t& v, std::unique_ptr<tool_t>& own,
                     player_t*& player) {
    if (v.error) {
        sq_raise_error(vm, "%s", *v.error ? v.error : "Strange error occured");
        return nullptr;
    }
    tool_t* tool = v.tool;
    if (!tool) {
        own.reset(v.create_tool());
        tool = own.get();
        if (!tool) {
            sq_raise_error(vm, "Called null tool");
            return nullptr;
        }
    }
    tool->flags = (uint8)((tool->flags & (tool_t::WFL_SHIFT | tool_t::WFL_CTRL)) | tool_t::WFL_SCRIPT);
    player = get_my_player(vm);
    // A company's script has that company's rights only, in local games as well as networked.
    if (player && !player->is_public_service() && is_map_editor_tool(tool->get_id())) {
        sq_raise_error(vm, "Invalid tool called (%d / 0x%x)", tool->get_id() & 0xFFF, tool->get_id());
        return nullptr;
    }
    if (!player) {
        player = v.player;
        tool->flags |= tool_t::WFL_NO_CHK;
        if (!player) {
            sq_raise_error(vm, "Called tool with player == null");
            return nullptr;
        }
    }
    return tool;
}

// In a network game a script that may not be suspended cannot wait for its command: it is
// refused before anything is sent.
bool refuse_blocked(HSQUIRRELVM vm) {
    if (!env_t::networkmode) return false;
    if (const char* blocker = sq_get_suspend_blocker(vm)) {
        sq_raise_error(vm, "Cannot call this tool from within `%s'.", blocker);
        return true;
    }
    if (!sq_cansuspend(vm)) {
        sq_raise_error(vm, "cannot suspend through native calls/metamethods");
        return true;
    }
    return false;
}

// The VM waits under the tool's key for its network command.
SQInteger wait_for_command(HSQUIRRELVM vm, tool_t* tool, bool answers_null = false) {
    suspended_scripts_t::register_suspended_script(tool->callback_id, vm, answers_null);
    return sq_suspendvm(vm);
}

} // namespace

SQInteger param<call_tool_init>::push(HSQUIRRELVM vm, const call_tool_init& v) {
    std::unique_ptr<tool_t> own;
    player_t* player = nullptr;
    tool_t* tool = prepare_tool(vm, v, own, player);
    if (!tool || refuse_blocked(vm)) return -1;
    tool->callback_id = suspended_scripts_t::get_unique_key(tool);
    // A network-safe init runs here and now; a dropped call never comes back from the server,
    // so networked it answers false at once.
    const bool local = tool->is_init_network_save();
    const bool taken = karte_t::world && karte_t::world->set_tool(tool, player);
    if (env_t::networkmode && taken && !local) return wait_for_command(vm, tool, v.answers_null);
    if (v.answers_null)
        sq_pushnull(vm);
    else
        sq_pushbool(vm, !env_t::networkmode || taken ? SQTrue : SQFalse);
    return 1;
}

SQInteger param<call_tool_work>::push(HSQUIRRELVM vm, const call_tool_work& v) {
    std::unique_ptr<tool_t> own;
    player_t* player = nullptr;
    tool_t* tool = prepare_tool(vm, v, own, player);
    if (!tool) return -1;
    const uint8 flags = tool->flags;
    if (!tool->is_init_network_save()) return sq_raise_error(vm, "Initializing tool has side effects");
    if (!tool->init(player)) return sq_raise_error(vm, "Error during initializing tool");
    tool->flags = flags;
    if (tool->is_work_network_save()) return sq_raise_error(vm, "Tool has no effects");
    if (!v.twoclick) {
        if (tool->is_work_here_network_save(player, v.start))
            return sq_raise_error(vm, "Tool has no effects");
    } else {
        if (!dynamic_cast<two_click_tool_t*>(tool))
            return sq_raise_error(vm, "Cannot call this tool with two coordinates");
        if (!tool->is_work_here_network_save(player, v.start))
            return sq_raise_error(vm, "First click has side effects");
    }
    if (refuse_blocked(vm)) return -1;
    if (!karte_t::world) return sq_raise_error(vm, "Called null tool");
    bool suspended = false;
    if (v.twoclick) {
        if (const char* err = karte_t::world->call_work(tool, player, v.start, suspended)) {
            sq_pushstring(vm, err, -1);
            return 1;
        }
    }
    tool->callback_id = suspended_scripts_t::get_unique_key(tool);
    const char* err = karte_t::world->call_work(tool, player, v.twoclick ? v.end : v.start, suspended);
    if (suspended) return wait_for_command(vm, tool);
    return param<const char*>::push(vm, err);
}

static int command_tag_anchor;

SQUserPointer param<tool_t*>::tag() {
    return &command_tag_anchor;
}

tool_t* param<tool_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    SQUserPointer up = nullptr;
    if (sq_gettype(vm, index) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(vm, index, &up, tag())) || !up)
        return nullptr;
    return static_cast<my_tool_t*>(up)->tool;
}

} // namespace script_api
