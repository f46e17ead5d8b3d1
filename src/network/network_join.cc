/*
 * Opens a client's connection to a server, either to join its game or to query its game info.
 * network_connect() runs a fixed sequence: send the join, take nickname and client id from the
 * answer, take the map counter from the sync command, then wait for the game command and store the
 * raw file that follows it. network_gameinfo() sends one query and reads the file that comes back
 * into gi. Both wait through wait_for(), which drops other commands, and both return null on
 * success or an error text.
 */
#include "network/network_join.h"

#include <cstdio>
#include <memory>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/gameinfo.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jorloadingscreen.h"
#include "jorsys.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_file_transfer.h"
#include "network/network_socket.h"
#include "network/network_socket_list.h"
#include "network/nwc_game.h"
#include "network/nwc_gameinfo.h"
#include "network/nwc_join.h"
#include "network/nwc_sync.h"

namespace {
// Waits up to tries x wait_ms in all for a command of id; other commands that arrive meanwhile
// are dropped without shortening the wait. The command, or null with got_other set when some
// other command came.
network_command_t* wait_for(karte_t* world, uint16 id, int tries, int wait_ms, bool& got_other,
                            loadingscreen_t* screen = nullptr) {
    got_other = false;
    const uint32 start = dr_time();
    // 5 tries of 10000 ms make 50 s in all, 300 tries of 1000 ms make 300 s.
    const uint32 limit = (uint32)tries * (uint32)wait_ms;
    for (;;) {
        // The unsigned difference stays right when the millisecond clock wraps around.
        const uint32 spent = dr_time() - start;
        if (spent >= limit) return nullptr;
        // Counts begun intervals: with wait_ms 1000, 2500 ms spent shows step 3, and the last
        // interval shows 300 of 300.
        if (screen) screen->set_progress(spent / (uint32)wait_ms + 1);
        const uint32 left = limit - spent;
        // The last wait is cut to what is left: after 45000 of 50000 ms it lasts 5000 ms, not
        // 10000.
        network_command_t* nwc =
            network_check_activity(world, (int)(left < (uint32)wait_ms ? left : wait_ms));
        if (nwc && nwc->get_id() == id) return nwc;
        if (nwc) got_other = true;
        delete nwc;
    }
}
} // namespace

const char* network_connect(const char* cp, karte_t* world) {
    static const char* const who = "network_connect";
    const char* err = nullptr;
    const SOCKET s = network_open_address(cp, err);
    if (s == INVALID_SOCKET) {
        if (err) dbg->warning(who, "%s", err);
        return err ? err : "Could not connect to server!";
    }
    bool entered = false;
    // Every failure after the connection opened leaves through here. entered decides who gives up
    // the socket: the list once it holds s, otherwise this function itself.
    auto fail = [&](const char* text) {
        dbg->warning(who, "%s", text);
        if (entered) {
            socket_list_t::remove_client(s);
        } else {
            network_close_socket(s);
        }
        return text;
    };
    nwc_join_t join(env_t::nickname.empty() ? nullptr : env_t::nickname.c_str());
    // Sent before the list is reset, so a failed send leaves the existing connections in place.
    if (!join.send(s)) return fail("send of NWC_JOIN failed");
    socket_list_t::reset();
    network_activate();
    socket_list_t::add_client(s);
    entered = true;

    bool other = false;
    std::unique_ptr<network_command_t> answer(wait_for(world, network_command_t::NWC_JOIN, 5, 10000, other));
    if (!answer) return fail(other ? "Protocol error (expected NWC_JOIN)" : "Server did not respond!");
    auto* joined = static_cast<nwc_join_t*>(answer.get());
    // Any value other than 1 is a refusal.
    if (joined->answer != 1) return fail("Server busy");
    env_t::nickname = joined->nickname.c_str() ? joined->nickname.c_str() : "";
    // Must precede the file name below, which contains this id, and later commands, whose
    // constructor reads it.
    network_set_client_id(joined->client_id);

    std::unique_ptr<network_command_t> sync(wait_for(world, network_command_t::NWC_SYNC, 5, 10000, other));
    if (!sync) return fail("Protocol error (expected NWC_SYNC)");
    world->set_map_counter(static_cast<nwc_sync_t*>(sync.get())->new_map_counter);

    std::unique_ptr<network_command_t> game;
    {
        loadingscreen_t screen(translator::translate("Server preparing game ..."), 300);
        game.reset(wait_for(world, network_command_t::NWC_GAME, 300, 1000, other, &screen));
    }
    if (!game) return fail("Protocol error (expected NWC_GAME)");
    char file[64];
    snprintf(file, sizeof(file), "client%u-network.sve", (unsigned)network_get_client_id());
    const std::string name = network_user_file(file);
    // The file's raw bytes follow the game command on the same socket, so network_check_activity()
    // must not run in between: it would take them for packets.
    if (const char* e =
            network_receive_file(s, name.c_str(), static_cast<nwc_game_t*>(game.get())->len, 10000)) {
        return fail(e);
    }
    // Reached after the whole file has been stored; until then the connection is not marked as
    // playing.
    socket_list_t::change_state(socket_list_t::get_client_id(s), socket_info_t::playing);
    return nullptr;
}

const char* network_gameinfo(const char* cp, gameinfo_t* gi) {
    static const char* const who = "network_gameinfo";
    const char* err = nullptr;
    const SOCKET s = network_open_address(cp, err);
    if (s == INVALID_SOCKET) {
        if (err) dbg->warning(who, "%s", err);
        return err ? err : "Could not connect to server!";
    }
    network_activate();
    // Unlike network_connect(), this adds to the list without a reset, so a query leaves other
    // connections alone. From here on s is given up through remove_client().
    socket_list_t::add_client(s);
    const char* result = nullptr;
    std::string name;
    {
        nwc_gameinfo_t query;
        if (!query.send(s)) {
            result = "send of NWC_GAMEINFO failed";
        } else {
            bool other = false;
            std::unique_ptr<network_command_t> nwc(
                wait_for(nullptr, network_command_t::NWC_GAMEINFO, 1, 10000, other));
            if (!nwc) {
                result = other ? "Protocol error (expected NWC_GAMEINFO)" : "Server did not respond!";
            } else if (static_cast<nwc_gameinfo_t*>(nwc.get())->len == 0) {
                // A length of 0 means that no file follows.
                result = "Server busy";
            } else {
                const uint32 len = static_cast<nwc_gameinfo_t*>(nwc.get())->len;
                // The file gets its own name in the user folder, whatever length was announced.
                name = network_user_file("serverinfo-query.sve");
                result = network_receive_file(s, name.c_str(), len, 10000);
                if (!result) {
                    loadsave_t file;
                    if (file.rd_open(name.c_str())) {
                        gameinfo_t info(&file);
                        // The error is fetched before close(), and info is a local object, so gi
                        // keeps its old content when the file turns out unreadable.
                        const bool spoilt = file.get_error() != nullptr;
                        file.close();
                        if (spoilt) {
                            result = "Server busy";
                        } else {
                            *gi = info;
                        }
                    } else {
                        result = file.get_last_error() == loadsave_t::FILE_ERROR_FUTURE_VERSION
                                     ? "Server version too new"
                                     : "Server busy";
                    }
                }
            }
        }
    }
    // name is set just before the transfer, so an empty one means there is no file to remove. A
    // received file goes too, as its content is already in gi.
    if (!name.empty()) dr_remove(name.c_str());
    socket_list_t::remove_client(s);
    if (result) dbg->warning(who, "%s", result);
    return result;
}
