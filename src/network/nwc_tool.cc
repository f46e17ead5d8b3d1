#include "network/nwc_tool.h"

#include <map>
#include <memory>
#include <utility>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jordebug.h"
#include "jortool.h"
#include "jortool_two_click.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "player/jorplay.h"

namespace {
// The tools that execute commands, one per company and tool id, so that a tool keeps its state
// (such as a first click) between the commands of one company.
std::map<std::pair<uint8, uint16>, std::unique_ptr<tool_t>>& tool_cache() {
    static std::map<std::pair<uint8, uint16>, std::unique_ptr<tool_t>> cache;
    return cache;
}
} // namespace

nwc_tool_t::nwc_tool_t() : network_broadcast_world_command_t(NWC_TOOL, 0, 0) {}

nwc_tool_t::nwc_tool_t(player_t* player, tool_t* tool, koord3d pos, uint32 steps, uint32 map_counter,
                       bool init)
    : network_broadcast_world_command_t(NWC_TOOL, steps, map_counter), last_sync_step(0),
      player_nr(player ? player->get_player_nr() : 15), tool_id(tool->get_id()), wt(tool->get_waytype()),
      default_param(tool->get_default_param(player)), flags(tool->flags), pos(pos),
      callback_id(tool->callback_id), init(init), tool_client_id(network_get_client_id()) {
    if (karte_t* welt = karte_t::world) {
        last_sync_step = welt->get_sync_steps();
        last_checklist = welt->get_checklist_at(last_sync_step);
    }
    custom_data.assign(MAX_CUSTOM_DATA, 0);
    memory_rw_t buffer(custom_data.data(), MAX_CUSTOM_DATA, true);
    tool->rdwr_custom_data(&buffer);
    custom_data.resize(buffer.get_current_index());
    if (buffer.is_overflow()) {
        dbg->error("nwc_tool_t::nwc_tool_t()", "state of tool %u beyond %u bytes", tool_id, MAX_CUSTOM_DATA);
        custom_data_overflow = true;
    }
}

nwc_tool_t::~nwc_tool_t() = default;

void nwc_tool_t::clear_tool_cache() {
    tool_cache().clear();
}

void nwc_tool_t::keep_tool(uint8 player_nr, tool_t* tool) {
    tool_cache()[{player_nr, tool->get_id()}].reset(tool);
}

void (*nwc_tool_t::report_to_script)(uint32, player_t*, const char*) = nullptr;

bool nwc_tool_t::ignore_old_events() const {
    return tool_id == tool_t::TOOL_ADD_MESSAGE;
}

namespace {
// Why the server refuses a command of tool_id for player (a scenario rule or a locked company),
// or null.
const char* server_refusal(karte_t* welt, uint8 player_nr, uint16 tool_id, uint8 flags, bool init,
                           koord3d pos) {
    if (flags & tool_t::WFL_NO_CHK) return nullptr;
    std::unique_ptr<tool_t> tool(create_tool(tool_id));
    if (!tool) return nullptr;
    const player_t* player = welt->get_player(player_nr);
    const scenario_t* scenario = welt->get_scenario();
    const sint16 wt = tool->get_waytype();
    if (scenario && scenario->is_scripted()) {
        if (!scenario->is_tool_allowed(player, tool_id, wt)) return "";
        if (!init) {
            if (const char* text = scenario->is_work_allowed_here(player, tool_id, wt, pos)) return text;
        }
    }
    const bool exempt = tool_id == tool_t::TOOL_CHANGE_PLAYER || tool_id == tool_t::TOOL_ADD_MESSAGE;
    const bool safe = tool->is_init_network_save() && tool->is_work_network_save();
    if (player && player->is_locked() && !exempt && !safe) return "The company is locked by a password.";
    return nullptr;
}
} // namespace

void nwc_tool_t::rdwr() {
    network_broadcast_world_command_t::rdwr();
    packet->rdwr_long(last_sync_step);
    last_checklist.rdwr(packet);
    packet->rdwr_byte(player_nr);
    packet->rdwr_short(pos.x);
    packet->rdwr_short(pos.y);
    packet->rdwr_byte(pos.z);
    packet->rdwr_short(tool_id);
    packet->rdwr_short(wt);
    packet->rdwr_str(default_param);
    packet->rdwr_bool(init);
    packet->rdwr_long(tool_client_id);
    packet->rdwr_byte(flags);
    packet->rdwr_long(callback_id);
    if (packet->is_saving()) {
        if (custom_data_overflow) {
            packet->failed();
            return;
        }
        packet->rdwr(custom_data.data(), (uint32)custom_data.size());
        return;
    }
    // The tool's state runs to the end of the packet.
    const uint32 left = packet->get_remaining();
    if (left > MAX_CUSTOM_DATA) {
        packet->failed();
        return;
    }
    custom_data.assign(left, 0);
    packet->rdwr(custom_data.data(), left);
}

network_broadcast_world_command_t* nwc_tool_t::clone(karte_t* welt) {
    nwc_tool_t* copy = new nwc_tool_t();
    copy->sync_step = sync_step;
    copy->map_counter = map_counter;
    copy->player_nr = player_nr;
    copy->tool_id = tool_id;
    copy->wt = wt;
    copy->default_param = default_param;
    copy->flags = flags;
    copy->pos = pos;
    copy->callback_id = callback_id;
    copy->custom_data = custom_data;
    copy->custom_data_overflow = custom_data_overflow;
    copy->init = init;
    copy->tool_client_id = tool_client_id;
    // A refused command reaches its sender as the error carrier with the text; the others
    // run that carrier without showing anything.
    if (const char* refusal = server_refusal(welt, player_nr, tool_id, flags, init, pos)) {
        copy->default_param = refusal;
        copy->tool_id = uint16(int(tool_t::TOOL_ERROR_MESSAGE) | int(tool_t::GENERAL_TOOL));
        copy->flags = 0;
        copy->init = false;
    }
    copy->last_sync_step = welt->get_sync_steps();
    copy->last_checklist = welt->get_checklist_at(copy->last_sync_step);
    return copy;
}

void nwc_tool_t::do_command(karte_t* welt) {
    static const char* const who = "nwc_tool_t::do_command()";
    auto kept = tool_cache().find({player_nr, tool_id});
    std::unique_ptr<tool_t> fresh;
    tool_t* tool = kept != tool_cache().end() ? kept->second.get() : nullptr;
    if (!tool) {
        fresh.reset(create_tool(tool_id));
        tool = fresh.get();
    }
    if (!tool) return;
    player_t* player = welt->get_player(player_nr);
    const bool mine = tool_client_id == network_get_client_id();
    const uint8 run_flags = uint8((flags & ~tool_t::WFL_LOCAL) | (mine ? tool_t::WFL_LOCAL : 0));
    tool->set_default_param(default_param.c_str());
    tool->callback_id = callback_id;
    tool->flags = run_flags;
    if (init) {
        if (tool->is_init_network_save() && fresh) {
            // Selecting such a tool never travels; a fresh one must not become a company's tool.
            dbg->warning(who, "selection of tool %u needs no command, ignored", tool_id);
            return;
        }
        restore(tool);
        welt->local_set_tool(tool, player);
        return;
    }
    // A clean start, without touching this machine's view, before the carried state.
    tool->flags = uint8(run_flags & ~tool_t::WFL_LOCAL);
    tool->init(player);
    restore(tool);
    tool->flags = run_flags;
    // The local preview of the active company's tool would be in the way of the change.
    if (tool_t* selected = welt->get_tool(welt->get_active_player_nr())) {
        if (auto* two_click = dynamic_cast<two_click_tool_t*>(selected)) {
            if (two_click != tool && two_click->remove_preview_necessary()) two_click->cleanup(true);
        }
    }
    const char* err = tool->work(player, pos);
    if (callback_id != 0 && report_to_script) {
        report_to_script(callback_id, player, err);
    } else if (player && mine) {
        player->tell_tool_result(tool, pos, err);
    }
    tool->exit(player);
    tool->flags = 0;
}

void nwc_tool_t::restore(tool_t* tool) const {
    if (custom_data.empty()) return;
    memory_rw_t packet(const_cast<uint8*>(custom_data.data()), (uint32)custom_data.size(), false);
    tool->rdwr_custom_data(&packet);
    if (packet.is_overflow()) dbg->warning("nwc_tool_t::restore()", "state of tool %u cut short", tool_id);
}
