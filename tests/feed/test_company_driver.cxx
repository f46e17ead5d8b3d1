// Test-build driver for company and password runs on real processes: switched on by the
// environment value JOR_TEST_COMPANY="commands,report", it reads new lines of the command file
// every few sync steps and does what each says as the company windows would:
//   new N          ask for a new human company N
//   pwd N TEXT     enter TEXT as the password of company N
//   say N TEXT     a message in the name of company N (which makes the client one of its players)
//   chat N TEXT    a chat line in the name of company N, as the chat window sends it
// Every 25 sync steps, and after each command, it appends to the report a line
// "step exists locked pending checklist" (the first three as bit sets of companies 0 to 14).
#include <cstdio>
#include <cstring>
#include <string>

#include "command_feed.h"
#include "dataobj/environment.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/checklist.h"
#include "network/network.h"
#include "network/network_frame_hook.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_chat.h"
#include "network/pwd_hash.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/sha1.h"

namespace {

command_feed_t* feed = nullptr;

void write_report(karte_t* welt, const char* note) {
    unsigned exists = 0, locked = 0, pending = 0;
    for (uint8 i = 0; i < 15; i++) {
        const player_t* p = welt->get_player(i);
        if (!p) continue;
        exists |= 1u << i;
        if (p->is_locked()) locked |= 1u << i;
        if (p->is_unlock_pending()) pending |= 1u << i;
    }
    cbuffer_t buf;
    welt->get_checklist_at(welt->get_sync_steps()).print(buf, "");
    char head[96];
    snprintf(head, sizeof(head), "%u %u %u %u %s ", (unsigned)welt->get_sync_steps(), exists, locked, pending,
             note);
    feed->append(std::string(head) + buf.get_str());
}

void enter_password(karte_t* welt, uint8 nr, const char* text) {
    player_t* p = welt->get_player(nr);
    if (!p) return;
    pwd_hash_t hash;
    SHA1 sha;
    sha.Input((const uint8*)text, strlen(text));
    sha.Result(hash.hash);
    welt->store_player_password_hash(nr, hash);
    p->set_unlock_pending(true);
    auto* nwc = new nwc_auth_player_t();
    nwc->hash = hash;
    nwc->player_nr = nr;
    network_send_server(nwc);
}

void run(karte_t* welt, const std::string& line) {
    char what[16] = {};
    unsigned nr = 0;
    int used = 0;
    if (sscanf(line.c_str(), "%15s %u %n", what, &nr, &used) < 2 || nr > 14) return;
    const char* rest = line.c_str() + used;
    if (!strcmp(what, "new")) {
        welt->call_change_player_tool(karte_t::new_player, (uint8)nr, player_t::HUMAN);
    } else if (!strcmp(what, "pwd")) {
        enter_password(welt, (uint8)nr, rest);
    } else if (!strcmp(what, "chat")) {
        network_send_server(new nwc_chat_t(rest, (sint8)nr, env_t::nickname.c_str()));
    } else if (!strcmp(what, "say")) {
        if (player_t* p = welt->get_player((uint8)nr)) {
            tool_t* message = create_tool(tool_t::TOOL_ADD_MESSAGE);
            message->set_default_param((std::string("0,") + rest).c_str());
            welt->set_tool(message, p);
            delete message;
        }
    }
}

void on_frame(karte_t* welt) {
    const uint32 step = welt->get_sync_steps();
    if (step % 5 == 0) {
        feed->each_new_line([welt](const std::string& line) {
            run(welt, line);
            write_report(welt, "command");
        });
    }
    if (step % 25 == 0) write_report(welt, "step");
}

struct install_t {
    install_t() {
        auto* files = new command_feed_t();
        if (!files->open("JOR_TEST_COMPANY")) {
            delete files;
            return;
        }
        feed = files;
        network_frame_hook = on_frame;
    }
} install;

} // namespace
