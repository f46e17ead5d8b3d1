#include "network/nwc_tool.h"

#include <map>
#include <memory>
#include <utility>

#include "dataobj/environment.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network.h"
#include "player/jorplay.h"

namespace {
// The tools that execute commands, one per company and tool id, so that a tool keeps its state
// (such as a first click) between the commands of one company.
std::map<std::pair<uint8, uint16>, std::unique_ptr<tool_t>>& tool_cache() {
    static std::map<std::pair<uint8, uint16>, std::unique_ptr<tool_t>> cache;
    return cache;
}
} // namespace

nwc_tool_t::nwc_tool_t(player_t* player, tool_t* tool, koord3d pos, uint32 steps, uint32 map_counter,
                       bool init)
    : network_world_command_t(NWC_TOOL, steps, map_counter), last_sync_step(0),
      player_nr(player ? player->get_player_nr() : 15), tool_id(tool->get_id()),
      default_param(tool->get_default_param(player)), flags(tool->flags), pos(pos), init(init) {
    if (karte_t* welt = karte_t::world) {
        last_sync_step = welt->get_sync_steps();
        last_checklist = welt->get_checklist_at(last_sync_step);
    }
    sender = network_get_client_id();
}

nwc_tool_t::~nwc_tool_t() = default;

void nwc_tool_t::clear_tool_cache() {
    tool_cache().clear();
}

void nwc_tool_t::keep_tool(uint8 player_nr, tool_t* tool) {
    tool_cache()[{player_nr, tool->get_id()}].reset(tool);
}

bool nwc_tool_t::ignore_old_events() const {
    return tool_id == tool_t::TOOL_ADD_MESSAGE;
}

bool nwc_tool_t::execute(karte_t* welt) {
    if (env_t::server && !exec) {
        sync_step = welt->get_sync_steps() + 1;
        last_sync_step = welt->get_sync_steps();
        last_checklist = welt->get_checklist_at(last_sync_step);
        exec = true;
        network_send_all(this, false, 15);
        return false;
    }
    return network_world_command_t::execute(welt);
}

void nwc_tool_t::do_command(karte_t* welt) {
    std::unique_ptr<tool_t>& slot = tool_cache()[{player_nr, tool_id}];
    if (!slot) slot.reset(create_tool(tool_id));
    tool_t* tool = slot.get();
    if (!tool) return;
    tool->set_default_param(default_param.c_str());
    tool->flags = (uint8)(flags & ~tool_t::WFL_LOCAL);
    player_t* player = welt->get_player(player_nr);
    if (init) {
        welt->local_set_tool(tool, player);
        return;
    }
    const char* err = tool->work(player, pos);
    if (player && sender == network_get_client_id()) player->tell_tool_result(tool, pos, err);
    tool->flags = 0;
}
