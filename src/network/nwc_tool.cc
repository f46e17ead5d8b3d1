/*
 * Carries a tool call from the machine where it was made through the server to the machines of the
 * game, and runs it there. The constructor captures the tool's parameter, flags and state, and
 * rdwr packs or unpacks them. On the server clone lets checked_copy judge the request and returns
 * the copy to distribute. do_command then takes a kept tool or builds one for this single call,
 * gives it the carried state and runs init or work. With a callback id, the result reaches the
 * waiting script through wake_script on the machine that asked.
 */
#include "network/nwc_tool.h"

#include <map>
#include <memory>
#include <utility>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jordebug.h"
#include "jortool.h"
#include "jortool_change_player.h"
#include "jortool_simple.h"
#include "jortool_two_click.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "network/nwc_chg_player.h"
#include "player/jorplay.h"
#include "script/suspended_scripts.h"

namespace {
// The tools that execute commands, one per company and tool id, so that a tool keeps its state
// (such as a first click) between the commands of one company.
std::map<std::pair<uint8, uint16>, std::unique_ptr<tool_t>>& tool_cache() {
    // Only keep_tool adds entries. The lookups use find, so a missing key leaves no empty entry
    // behind and the caller falls back on a tool from make_tool.
    static std::map<std::pair<uint8, uint16>, std::unique_ptr<tool_t>> cache;
    return cache;
}
} // namespace

nwc_tool_t::nwc_tool_t() : network_broadcast_world_command_t(NWC_TOOL, 0, 0) {}

// A null player is recorded as number 15, which stands for no company throughout; tool must not be
// null.
nwc_tool_t::nwc_tool_t(player_t* player, tool_t* tool, koord3d pos, uint32 steps, uint32 map_counter,
                       bool init)
    : network_broadcast_world_command_t(NWC_TOOL, steps, map_counter), last_sync_step(0),
      player_nr(player ? player->get_player_nr() : 15), tool_id(tool->get_id()), wt(tool->get_waytype()),
      default_param(tool->get_default_param(player)), flags(tool->flags), pos(pos),
      callback_id(tool->callback_id), init(init), tool_client_id(0) {
    if (karte_t* welt = karte_t::world) {
        last_sync_step = welt->get_sync_steps();
        last_checklist = welt->get_checklist_at(last_sync_step);
    }
    // The size is known only after the tool has written, so the buffer starts at the full 256
    // bytes and is then cut: a tool that writes 5 bytes leaves 5 to send.
    custom_data.assign(MAX_CUSTOM_DATA, 0);
    memory_rw_t buffer(custom_data.data(), MAX_CUSTOM_DATA, true);
    tool->rdwr_custom_data(&buffer);
    custom_data.resize(buffer.get_current_index());
    if (buffer.is_overflow()) {
        dbg->error("nwc_tool_t::nwc_tool_t()", "state of tool %u beyond %u bytes", tool_id, MAX_CUSTOM_DATA);
        custom_data_overflow = true;
    }
}

// The base is built anew from the type, step and map counter instead of being copied. The fields
// are listed by hand, so a new one must be added here too, or the distributed copy would carry its
// default.
nwc_tool_t::nwc_tool_t(const nwc_tool_t& other)
    : network_broadcast_world_command_t(NWC_TOOL, other.sync_step, other.map_counter),
      last_sync_step(other.last_sync_step), last_checklist(other.last_checklist), player_nr(other.player_nr),
      tool_id(other.tool_id), wt(other.wt), default_param(other.default_param), flags(other.flags),
      pos(other.pos), callback_id(other.callback_id), custom_data(other.custom_data), init(other.init),
      tool_client_id(other.tool_client_id), custom_data_overflow(other.custom_data_overflow) {}

nwc_tool_t::~nwc_tool_t() = default;

void nwc_tool_t::clear_tool_cache() {
    tool_cache().clear();
}

// An earlier tool under the same key is deleted. The tool must therefore come from new and must
// not be one the cache already holds.
void nwc_tool_t::keep_tool(uint8 player_nr, tool_t* tool) {
    tool_cache()[{player_nr, tool->get_id()}].reset(tool);
}

void (*nwc_tool_t::report_to_script)(uint32, player_t*, const char*) = nullptr;

// A null text means success. For an init, report_to_script gets work_result if there is one, else
// the fixed text when init_result is false; the suspended scripts get the bare bool. A refused
// init thus reads "Command refused" through the hook and false otherwise.
void nwc_tool_t::wake_script(player_t* player, bool init_result, const char* work_result) const {
    if (report_to_script) {
        const char* init_text = init_result ? nullptr : "Init was not succesfull, returned false.";
        report_to_script(callback_id, player, init ? (work_result ? work_result : init_text) : work_result);
        return;
    }
    // None waits when its host went in the meantime.
    if (init)
        suspended_scripts_t::tell_return_value(callback_id, init_result);
    else
        suspended_scripts_t::tell_return_value(callback_id, work_result);
}

bool nwc_tool_t::ignore_old_events() const {
    return tool_id == tool_t::TOOL_ADD_MESSAGE;
}

namespace {
// The tools that always act for the public service outside scripted scenarios: those that
// change the whole world (cities, factories, the year, the traffic and industry settings).
bool is_public_service_tool(uint16 tool_id) {
    // The upper bits of tool_id tell the kind of tool and the lower twelve its number, so the kind
    // is tested first and then masked off. The same number under another kind is a different tool.
    if (tool_id & tool_t::GENERAL_TOOL) {
        switch (tool_id & 0xFFF) {
        case tool_t::TOOL_CHANGE_CITY_SIZE:
        case tool_t::TOOL_BUILD_HOUSE:
        case tool_t::TOOL_BUILD_LAND_CHAIN:
        case tool_t::TOOL_CITY_CHAIN:
        case tool_t::TOOL_BUILD_FACTORY:
        case tool_t::TOOL_LINK_FACTORY:
        case tool_t::TOOL_ADD_CITYCAR:
            return true;
        default:
            return false;
        }
    }
    if (tool_id & tool_t::SIMPLE_TOOL) {
        const uint16 nr = uint16(tool_id & 0xFFF);
        return nr == 3 || nr == 6 || nr == 18 || nr == 23 || nr == tool_industry_increase_every_t::NUMBER;
    }
    return false;
}
} // namespace

// The same calls write and read, so their order is the packet's format. The tool's state has to
// stay last, because no length is sent for it.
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
    // Checked before the buffer is sized, so a packet cannot ask for more than 256 bytes. Exactly
    // 256 passes, and with 0 left the state is empty and restore leaves the tool alone.
    if (left > MAX_CUSTOM_DATA) {
        packet->failed();
        return;
    }
    custom_data.assign(left, 0);
    packet->rdwr(custom_data.data(), left);
}

// The caller owns the result, and null means create_tool knows no such id. The parameter is set
// before the state is read back.
tool_t* nwc_tool_t::make_tool() const {
    tool_t* tool = create_tool(tool_id);
    if (!tool) return nullptr;
    tool->set_default_param(default_param.c_str());
    restore(tool);
    return tool;
}

network_broadcast_world_command_t* nwc_tool_t::clone(karte_t* welt) {
    // This may change player_nr and flags of this command itself, so the company used for waking
    // the script below can differ from the one that was sent.
    network_broadcast_world_command_t* copy = checked_copy(welt);
    if (copy || callback_id == 0) return copy;
    // A refusal sends nothing back; a script of this machine would wait for ever.
    const SOCKET sender = get_sender();
    // The server's own requests have no sender, or one whose client id lies below the number of
    // listening slots. Scripts of other machines are not woken from here.
    const bool own = sender == INVALID_SOCKET ||
                     socket_list_t::get_client_id(sender) < socket_list_t::get_server_sockets();
    if (own) {
        dbg->warning("nwc_tool_t::clone", "refused tool %d wakes its script", (int)tool_id);
        wake_script(player_nr < 15 ? welt->get_player(player_nr) : nullptr, false, "Command refused");
    }
    return nullptr;
}

// The checks run from cheap to specific: the tool, the connection, what clients may never do, the
// company's lock and last the scenario. Most failures return null, but a place the scenario
// forbids gives a copy that carries the error text. The copy is made at the end so that it takes
// over the corrected company and flags.
network_broadcast_world_command_t* nwc_tool_t::checked_copy(karte_t* welt) {
    static const char* const who = "nwc_tool_t::clone";
    // A tool kept for tests stands for its id; otherwise a fresh one with the carried state.
    auto kept = tool_cache().find({player_nr, tool_id});
    // Built even when a kept tool is used, and freed on return; the command carries data, not this
    // object.
    std::unique_ptr<tool_t> fresh(make_tool());
    tool_t* tool = kept != tool_cache().end() ? kept->second.get() : fresh.get();
    if (!tool) return nullptr;
    if (init ? tool->is_init_network_save() : tool->is_work_network_save()) {
        dbg->warning(who, "network-safe tool %u needs no command", tool_id);
        return nullptr;
    }
    // The rights are those of the connection the request came on, whatever id it names.
    const SOCKET sender = get_sender();
    uint32 requester = sender == INVALID_SOCKET ? 0 : socket_list_t::get_client_id(sender);
    // Must precede the get_client call below, which needs a valid slot number.
    if (sender != INVALID_SOCKET && requester >= socket_list_t::get_count()) return nullptr;
    // The server's own requests come on its listening slots and act as its own slot 0.
    const bool own = sender == INVALID_SOCKET || requester < socket_list_t::get_server_sockets();
    if (own) requester = 0;
    if (!socket_list_t::is_playing_sender(sender)) {
        dbg->warning(who, "client %d has not joined; tool %d ignored", (int)requester, (int)tool_id);
        return nullptr;
    }
    if (!own) {
        // This flag skips the whole block of company and scenario checks below, so only the
        // server's own requests may keep it.
        flags = uint8(flags & ~tool_t::WFL_NO_CHK);
        // Only a message may travel without a company.
        if (player_nr >= 15 && tool_id != tool_t::TOOL_ADD_MESSAGE) {
            dbg->warning(who, "client %d sent tool %d without company", (int)requester, (int)tool_id);
            return nullptr;
        }
        // A company's money changes by its own doing or the server's, never by a client's gift.
        if (tool_id == tool_t::TOOL_CHANGE_PLAYER &&
            tool_change_player_t::is_money_command(default_param.c_str())) {
            dbg->warning(who, "client %d may not give money", (int)requester);
            return nullptr;
        }
        // A company's activity changes by its own doing, or the public service's while its
        // password keeps it from being every client's.
        const int switched = tool_id == tool_t::TOOL_CHANGE_PLAYER
                                 ? tool_change_player_t::activity_target(default_param.c_str())
                                 : -1;
        // A negative value means the command switches no company's activity, and the check does
        // not apply.
        if (switched >= 0) {
            const player_t* pub = welt->get_public_player();
            const bool guarded = pub && !pub->get_password_hash().empty();
            const player_t* acting = player_nr < 15 ? welt->get_player(player_nr) : nullptr;
            if (!tool_change_player_t::may_switch_activity(acting, (uint8)switched, guarded)) {
                dbg->warning(who, "client %d may not switch company %d", (int)requester, switched);
                return nullptr;
            }
        }
    }
    const scenario_t* scenario = welt->get_scenario();
    const bool scripted = scenario && scenario->is_scripted();
    const char* error = nullptr;
    if (!(flags & tool_t::WFL_NO_CHK)) {
        // Changing the company before the lock test means the requester needs company 1 unlocked.
        // A client that builds a factory as company 4 is judged as company 1; in a scripted
        // scenario it stays company 4.
        if (!scripted && is_public_service_tool(tool_id)) player_nr = 1;
        if (player_nr < 15) {
            socket_info_t* info = nullptr;
            if (requester < socket_list_t::get_count()) {
                socket_info_t& slot = socket_list_t::get_client(requester);
                // For the server's own requests slot 0 counts only while it is in the server
                // state; otherwise info stays null and the test below falls back on own.
                if (!own || slot.state == socket_info_t::server) info = &slot;
            }
            // A server without its own slot (no network game) acts for every company.
            if (info ? info->is_player_unlocked(player_nr) : own) {
                if (info) {
                    const connection_info_t who_acts = *info;
                    auto& active = nwc_chg_player_t::company_active_clients[player_nr];
                    // The list keeps each connection once, however many tools it uses for the
                    // company.
                    if (!active.is_contained(who_acts)) active.append(who_acts);
                }
            } else if (tool_id == tool_t::TOOL_ADD_MESSAGE) {
                // A message from a company the requester has not unlocked is still let through,
                // but without a company.
                player_nr = 15;
            } else {
                dbg->warning(who, "client %d not allowed to act as player %d", (int)requester,
                             (int)player_nr);
                return nullptr;
            }
        }
        if (scripted) {
            player_t* player = welt->get_player(player_nr);
            if (!scenario->is_tool_allowed(player, tool_id, wt)) {
                dbg->warning(who, "tool_id=%d  wt=%d tool not allowed", (int)tool_id, (int)wt);
                return nullptr;
            }
            if (!init) {
                // A tool that is not allowed at all was refused above; a forbidden place only sets
                // the error, so that the requester can be told why.
                error = scenario->is_work_allowed_here(player, tool_id, wt, pos);
                auto* two_click = dynamic_cast<two_click_tool_t*>(tool);
                // On the second click both ends count: the place clicked now was tested above, and
                // the start of the first click is tested here.
                if (!error && two_click && !two_click->is_first_click()) {
                    error = scenario->is_work_allowed_here(player, tool_id, wt, two_click->get_start());
                }
            }
        }
    }
    nwc_tool_t* copy = new nwc_tool_t(*this);
    // The id found from the connection replaces whatever the packet named, since do_command uses
    // it to decide whose machine shows the result.
    copy->tool_client_id = requester;
    if (error) {
        copy->tool_id = uint16(int(tool_t::TOOL_ERROR_MESSAGE) | int(tool_t::GENERAL_TOOL));
        copy->default_param = error;
        // The error tool does its job in work, so a forbidden command must not go out as an init.
        copy->init = false;
    }
    // The copy carries the server's step and checklist in place of the sender's, which remain in
    // this command.
    copy->last_sync_step = welt->get_sync_steps();
    copy->last_checklist = welt->get_checklist_at(copy->last_sync_step);
    if (error) {
        dbg->warning(who, "send sync_steps=%d  tool_id=%d  error=%s", (int)copy->sync_step,
                     (int)copy->tool_id, error);
    } else {
        dbg->warning(who, "send sync_steps=%d  tool_id=%d %s", (int)copy->sync_step, (int)copy->tool_id,
                     init ? "init" : "work");
    }
    return copy;
}

// Runs on each machine that executes the command, so whatever changes the world must happen alike
// on all of them; only the local flag and the reporting depend on mine. An init restores the state
// and then calls init, while a work calls init first, then restores, works and exits.
void nwc_tool_t::do_command(karte_t* welt) {
    static const char* const who = "nwc_tool_t::do_command";
    auto kept = tool_cache().find({player_nr, tool_id});
    std::unique_ptr<tool_t> fresh;
    tool_t* tool = kept != tool_cache().end() ? kept->second.get() : nullptr;
    if (!tool) {
        fresh.reset(make_tool());
        tool = fresh.get();
    }
    if (!tool) return;
    dbg->message(who, "steps %d tool_id %d %s", (int)sync_step, (int)tool_id, init ? "init" : "work");
    player_t* player = player_nr < 15 ? welt->get_player(player_nr) : nullptr;
    const bool mine = tool_client_id == network_get_client_id();
    // The local bit is worked out afresh on each machine, not taken from the packet. With a
    // command from client 2, only the machine whose client id is 2 runs the tool with it set.
    const uint8 run_flags = uint8((flags & ~tool_t::WFL_LOCAL) | (mine ? tool_t::WFL_LOCAL : 0));
    tool->set_default_param(default_param.c_str());
    tool->callback_id = callback_id;
    if (init) {
        if (tool->is_init_network_save() && fresh) {
            // Selecting such a tool never travels; a fresh one must not become a company's tool.
            dbg->warning(who, "selection of tool %u needs no command, ignored", tool_id);
            return;
        }
        restore(tool);
        tool->flags = run_flags;
        dbg->message(who, "id=%d init=%d defpar=%s flag=%d", (int)(tool_id & 0xFFF), 1, default_param.c_str(),
                     (int)tool->flags);
        const bool ok = tool->init(player);
        if (mine && callback_id != 0) wake_script(player, ok, nullptr);
        // A kept tool outlives this call and must not take these flags into its next command.
        tool->flags = 0;
        return;
    }
    // A clean start, without touching this machine's view, before the carried state.
    tool->flags = 0;
    const bool ready = tool->init(player);
    // Has to follow init, which may reset what the tool remembers, such as the start of a
    // two-click action.
    restore(tool);
    tool->flags = run_flags;
    dbg->message(who, "id=%d init=%d defpar=%s flag=%d", (int)(tool_id & 0xFFF), 0, default_param.c_str(),
                 (int)tool->flags);
    // Stays in place when init fails, so a waiting script gets a reason although work never ran;
    // otherwise the result of work replaces it.
    const char* err = "Init was not succesfull, returned false.";
    if (ready) {
        // The local preview of the active company's tool would be in the way of the change.
        if (tool_t* selected = welt->get_tool(welt->get_active_player_nr())) {
            if (auto* two_click = dynamic_cast<two_click_tool_t*>(selected)) {
                // The tool about to run is left out, as a cleanup would disturb the state just
                // restored.
                if (two_click != tool && two_click->remove_preview_necessary()) two_click->cleanup(true);
            }
        }
        err = tool->work(player, pos);
        // Without a callback id the player is told here; with one, the waiting script gets the
        // result below instead.
        if (player && mine && callback_id == 0) player->tell_tool_result(tool, pos, err);
        if (err) dbg->warning(who, "failed with '%s'", err);
        // Paired with a successful init and called even if work returned an error.
        tool->exit(player);
    }
    if (mine && callback_id != 0) wake_script(player, ready, err);
    tool->flags = 0;
}

void nwc_tool_t::restore(tool_t* tool) const {
    // With nothing carried the tool keeps the state it has, which for a kept tool may come from an
    // earlier command.
    if (custom_data.empty()) return;
    // The buffer wants a writable pointer, but it is opened for reading here, so the command's
    // bytes stay as they are.
    memory_rw_t packet(const_cast<uint8*>(custom_data.data()), (uint32)custom_data.size(), false);
    tool->rdwr_custom_data(&packet);
    // The tool tried to read more than was sent; this is logged and the command still runs.
    if (packet.is_overflow()) dbg->warning("nwc_tool_t::restore()", "state of tool %u cut short", tool_id);
}
