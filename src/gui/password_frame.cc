#include "gui/password_frame.h"

#include <cstdio>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_auth_player.h"
#include "player/jorplay.h"
#include "utils/sha1.h"

namespace {

// Overwrites text so that no password stays in memory after use.
void wipe(char* text, size_t size) {
    volatile char* p = text;
    for (size_t i = 0; i < size; i++) p[i] = 0;
}

} // namespace

void password_frame_t::copy_cut(char* dest, const char* src, size_t size) {
    if (size == 0) return;
    size_t n = src ? strnlen(src, size) : 0;
    if (n >= size) {
        n = size - 1;
        // Back to the start of the character the cut would split.
        while (n > 0 && ((unsigned char)src[n] & 0xC0) == 0x80) n--;
    }
    if (n) memcpy(dest, src, n);
    dest[n] = 0;
}

pwd_hash_t password_frame_t::hash_of(const char* text) {
    pwd_hash_t hash;
    const size_t len = text ? strlen(text) : 0;
    if (len == 0) return hash;
    SHA1 sha;
    sha.Input((const uint8*)text, len);
    hash.set(sha);
    return hash;
}

password_frame_t::password_frame_t(player_t* player)
    : gui_frame_t(translator::translate("Enter Password"), player), player(player),
      slot(player ? player->get_player_nr() : 0) {
    ibuf[0] = 0;
    player_name_str[0] = 0;
    const player_t* pub = welt ? welt->get_public_player() : nullptr;
    name_editable = player && (!player->is_locked() ||
                               (welt && welt->get_active_player_nr() == 1 && pub && !pub->is_locked()));
    set_table_layout(2, 0);
    // The window keeps its own copy: the label must not point into a company that may go.
    if (player) copy_cut(player_name_str, player->get_name(), sizeof(player_name_str));
    if (name_editable) {
        player_name.set_text(player_name_str, sizeof(player_name_str));
        player_name.add_listener(this);
        add_component(&player_name, 2);
    } else {
        const_player_name.set_text(player_name_str);
        add_component(&const_player_name, 2);
    }
    fnlabel.set_text("Password");
    add_component(&fnlabel);
    password.set_text(ibuf, sizeof(ibuf));
    password.add_listener(this);
    add_component(&password);
    set_focus(&password);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

password_frame_t::~password_frame_t() {
    wipe(ibuf, sizeof(ibuf));
}

player_t* password_frame_t::live_player() const {
    if (!player || !welt || welt->get_player(slot) != player) return nullptr;
    return player;
}

void password_frame_t::apply_password() {
    player_t* p = live_player();
    if (!p || p->is_unlock_pending()) return;
    const pwd_hash_t hash = hash_of(ibuf);
    wipe(ibuf, sizeof(ibuf));
    welt->store_player_password_hash(slot, hash);
    if (env_t::networkmode) {
        p->set_unlock_pending(true);
        auto* nwc = new nwc_auth_player_t();
        nwc->hash = hash;
        nwc->player_unlocked = 0;
        nwc->player_nr = slot;
        network_send_server(nwc);
        return;
    }
    const player_t* pub = welt->get_public_player();
    const bool public_playing = welt->get_active_player_nr() == 1 && pub && !pub->is_locked();
    if (p->is_locked() && !public_playing) {
        p->check_unlock(hash);
    } else {
        p->access_password_hash() = hash;
        p->unlock(true, false);
    }
}

void password_frame_t::rename() {
    player_t* p = live_player();
    if (!p) return;
    char param[16 + sizeof(player_name_str)];
    snprintf(param, sizeof(param), "p%u,%s", (unsigned)slot, player_name_str);
    if (tool_t* tool = create_tool(tool_t::SIMPLE_TOOL | (int)tool_t::TOOL_RENAME)) {
        tool->set_default_param(param);
        welt->set_tool(tool, p);
        delete tool;
    }
}

bool password_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (!live_player()) {
        destroy_win(this);
        return true;
    }
    if (comp == &password) {
        // A focus loss applies nothing: only Enter commits a password.
        if (v.i != 1) return true;
        if (player->is_unlock_pending()) return true;
        apply_password();
    } else if (comp == &player_name) {
        rename();
    }
    if (v.i == 1) destroy_win(this);
    return true;
}
