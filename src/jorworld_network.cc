// The world's side of network games: switching a running game into a server and back, the
// server's announcements to the server list, and its notices when clients come and go.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorsys_s2.h"
#include "jortool.h"
#include "jorversion.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_file_transfer.h"
#include "network/network_join.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "network/network_http.h"
#include "network/network_socket_list.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_nick.h"
#include "network/nwc_ready.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"

// Switches a running world between single game, client and server, and reports a server's state to
// the server list. Starting or stopping a server goes through switch_server, which sends a last
// announcement on the way down. Client count changes reach announce_server as status 1, and
// build_announcement turns the world and env_t settings into the posted form text. Most paths
// depend on env_t::server, which is both the "we are a server" test and the port number sent out.
// A new map counter is also passed to nwc_ready_t when serving.
void karte_t::set_map_counter(uint32 counter) {
    map_counter = counter;
    if (env_t::server) nwc_ready_t::append_map_counter(counter);
}

// Returns true once connected, with file_name set to this client's own save file. On failure it
// shows the error in a window, shuts the network down again and leaves file_name untouched.
bool karte_t::join_server(const char* address, std::string& file_name) {
    if (env_t::networkmode) network_core_shutdown();
    // Commands queued for the earlier session and the old client id must not carry over into the
    // new connection.
    clear_command_queue();
    network_set_client_id(0);
    if (const char* err = network_connect(address, this)) {
        network_core_shutdown();
        create_win(new news_img(err), w_info, magic_none);
        return false;
    }
    env_t::networkmode = true;
    char name[64];
    // The id is read after connecting, so it belongs to this session. Id 7 gives
    // "client7-network.sve", which keeps clients with different ids from sharing a file.
    snprintf(name, sizeof(name), "client%u-network.sve", (unsigned)network_get_client_id());
    file_name = network_user_file(name);
    return true;
}

void karte_t::switch_server(bool start_server, bool port_forwarding) {
    if (start_server) {
        // A world already serving is just reset; port_forwarding is ignored and the settings below
        // stay as they are.
        if (env_t::server) {
            network_reset_server();
            return;
        }
        env_t::networkmode = network_init_server(env_t::server_port, false);
        if (!env_t::networkmode) return;
        if (port_forwarding) {
            char address[256] = {};
            char alt_address[256] = {};
            // If this fails the server still runs, but its addresses and announce settings keep
            // their earlier values.
            if (prepare_for_server(address, alt_address, env_t::server_port)) {
                env_t::server_dns = address;
                // A name already configured wins over the generated one.
                if (env_t::server_name.empty()) env_t::server_name = std::string("Server at ") + address;
                env_t::server_alt_dns = alt_address;
                env_t::server_announce = 1;
                env_t::easy_server = true;
                if (env_t::fps > 15) env_t::fps = 15;
            }
        }
        reset_timer();
        clear_command_queue();
        settings.set_allow_player_change(1);
        if (const translator::lang_info* lang = translator::get_lang()) {
            char code[3] = {};
            // Three bytes hold a two-letter code and its terminator. Without an iso the code stays
            // empty.
            if (lang->iso) tstrncpy(code, lang->iso, sizeof(code));
            settings.set_name_language_iso(code);
        }
        nwc_auth_player_t::init_player_lock_server(this);
        last_active_player_nr = active_player_nr;
    } else {
        if (env_t::server) {
            // Must come before the shutdown, while env_t::server still holds the port:
            // announce_server returns at once when it is zero, and the port forwarding is removed
            // by that same number.
            announce_server(2);
            remove_port_forwarding(env_t::server);
        }
        network_core_shutdown();
        env_t::easy_server = false;
        clear_random_mode(INTERACTIVE_RANDOM);
        step_mode = NORMAL;
        reset_timer();
        clear_command_queue();
        last_active_player_nr = active_player_nr;
        // Undoes the cap of 15 set when serving began, but to a fixed 25 and not the earlier
        // value: 30 becomes 15, then 25.
        if (port_forwarding && env_t::fps <= 15) env_t::fps = 25;
    }
}

// Appends text percent-encoded byte by byte; null or empty text adds nothing. Letters, digits and
// - . _ ~ pass unchanged, while a space (0x20) becomes %20. Bytes are read as unsigned so that
// values from 0x80 up give a valid index into hex.
void karte_t::encode_URI(cbuffer_t& buf, const char* text) {
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char* p = (const unsigned char*)text; p && *p; p++) {
        const unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            const char one[2] = {(char)c, 0};
            buf.append(one);
        } else {
            const char three[4] = {'%', hex[c >> 4], hex[c & 15], 0};
            buf.append(three);
        }
    }
}

// The literals are joined at compile time, so the result has static lifetime and must not be
// freed.
const char* karte_t::get_announce_version() {
    return JOR_NAME " " JOR_VERSION_STRING " (r" JOR_REVISION ") built " __DATE__;
}

void karte_t::build_announcement(cbuffer_t& buf, int status) const {
    buf.append("&dns=");
    encode_URI(buf, env_t::server_dns.c_str());
    buf.append("&alt_dns=");
    encode_URI(buf, env_t::server_alt_dns.c_str());
    buf.printf("&port=%u", (unsigned)env_t::server);
    buf.printf("&aiv=%u", (unsigned)env_t::server_announce_interval);
    // A server going away needs its address, port and interval with st=0; the world's details are
    // left out.
    if (status == 2) {
        buf.append("&st=0");
        return;
    }
    buf.append("&st=1");
    buf.printf("&rev=%d", atoi(JOR_REVISION));
    buf.append("&ver=");
    buf.append(get_announce_version());
    buf.append("&pak=");
    const char* pak = nullptr;
    if (ground_desc_t::outside) pak = ground_desc_t::outside->get_copyright();
    if (pak && *pak && strcasecmp(pak, "none") != 0) {
        encode_URI(buf, pak);
    } else {
        std::string folder = env_t::objfilename;
        // Drops the last character of a copy, so "pak/" is sent as "pak". The check is needed
        // because pop_back on an empty string is undefined.
        if (!folder.empty()) folder.pop_back();
        encode_URI(buf, folder.c_str());
    }
    // The starting month counts from 0, so 1 is added for the list.
    buf.printf("&start=%u,%u", (unsigned)(settings.get_starting_month() + 1),
               (unsigned)settings.get_starting_year());
    buf.append("&name=");
    encode_URI(buf, env_t::server_name.c_str());
    buf.append("&comments=");
    encode_URI(buf, env_t::server_comments.c_str());
    buf.append("&email=");
    encode_URI(buf, env_t::server_email.c_str());
    buf.append("&pakurl=");
    encode_URI(buf, env_t::server_pakurl.c_str());
    buf.append("&infurl=");
    encode_URI(buf, env_t::server_infurl.c_str());
    // current_month counts months from year 0: 23165 gives 23165 % 12 + 1 = 6 and 23165 / 12 =
    // 1930, sent as "6,1930".
    buf.printf("&time=%u,%u", (unsigned)(current_month % 12 + 1), (unsigned)(current_month / 12));
    buf.printf("&size=%u,%u", (unsigned)get_size().x, (unsigned)get_size().y);
    unsigned active = 0, locked = 0;
    for (const player_t* p : players) {
        // Unused slots can be null or hold an EMPTY player; neither counts. Locked players are a
        // subset of the active ones.
        if (p && p->get_ai_id() != player_t::EMPTY) {
            active++;
            if (p->is_locked()) locked++;
        }
    }
    buf.printf("&active=%u", active);
    buf.printf("&locked=%u", locked);
    buf.printf("&clients=%u", (unsigned)network_get_playing_clients());
    buf.printf("&towns=%u", (unsigned)stadt.get_count());
    buf.printf("&citizens=%u", (unsigned)stadt.get_sum_weight());
    buf.printf("&factories=%u", (unsigned)fab_list.get_count());
    buf.printf("&convoys=%u", (unsigned)convoi_array.get_count());
    buf.printf("&stops=%u", (unsigned)haltestelle_t::alle_haltestellen.get_count());
}

// Status 2 announces the end of the server; lower values send the full description. Does nothing
// unless this is a server with announcing turned on.
void karte_t::announce_server(int status) {
    dbg->message("announce_server()", "status: %i", status);
    if (!env_t::server || !env_t::server_announce) return;
    // Looks the external address up afresh, as it may have changed since the last announcement. If
    // the lookup fails, the previous addresses are sent.
    if (env_t::easy_server && status < 2) {
        cbuffer_t my_ip, alt_ip;
        if (get_external_IP(my_ip, alt_ip)) {
            env_t::server_dns = my_ip.get_str();
            env_t::server_alt_dns = alt_ip.get_str();
        }
    }
    cbuffer_t body;
    build_announcement(body, status);
    if (env_t::announce_server_address.empty()) {
        dbg->message("announce_server()", "no server list address set; nothing sent");
    } else if (const char* err = network_http_post(env_t::announce_server_address.c_str(), "/announce",
                                                   body.get_str(), nullptr)) {
        // The next periodic announcement tries again.
        dbg->warning("announce_server()", "%s", err);
    }
    // Set after a failed post or a missing list address too, so the time marks the last attempt
    // and not the last success.
    server_last_announce_time = dr_time();
}

// Compares the playing count with last_clients and does nothing while they match, so it can be
// called repeatedly without repeating the notices.
void karte_t::server_clients_changed_check() {
    if (!env_t::server) return;
    const sint32 clients = (sint32)network_get_playing_clients();
    if (clients == last_clients) return;
    if (env_t::server_announce) announce_server(1);
    for (uint32 i = socket_list_t::get_server_sockets(); i < socket_list_t::get_count(); i++) {
        if (socket_list_t::get_client(i).state == socket_info_t::has_left) {
            // The farewell goes out before the state changes; once inactive, the entry no longer
            // matches and is not announced again by a later pass.
            nwc_nick_t::server_tools(this, i, nwc_nick_t::FAREWELL, nullptr);
            socket_list_t::change_state(i, socket_info_t::inactive);
        }
    }
    last_clients = clients;
    cbuffer_t text;
    // Uses the game's name language and not the local interface language, as the text is meant for
    // the whole game.
    text.printf(translator::translate("Now %u clients connected.", settings.get_name_language_id()),
                (unsigned)clients);
    cbuffer_t param;
    param.printf("%d,%s", message_t::local_flag, text.get_str());
    if (tool_t* tool = create_tool(tool_t::TOOL_ADD_MESSAGE)) {
        tool->set_default_param(param.get_str());
        set_tool(tool, nullptr);
        // The tool is owned here and freed once set_tool returns. The param buffer is declared
        // outside this block, so its string outlives the tool.
        delete tool;
    }
}
