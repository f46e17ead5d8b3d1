// Company passwords: a client sends a password digest for a company, the server answers
// with the set of companies the client may act for (player_nr 255: the set alone). Also the
// server's own set, derived from the stored password digests.
#pragma once

#include "network/network_cmd.h"
#include "network/pwd_hash.h"

class nwc_auth_player_t : public network_command_t {
public:
    nwc_auth_player_t() : network_command_t(NWC_AUTH_PLAYER) {}
    void rdwr() override;
    // Applies a set the server sent (on a client, or the server's answer to itself); on the
    // server judges a request: sets the password of a company the sender has unlocked, or
    // unlocks one whose digest matches, and answers with the sender's set.
    bool execute(karte_t* welt) override;
    // Locks every existing company whose bit in unlocked is clear and unlocks the others.
    static void apply_unlocked_set(karte_t* welt, uint16 unlocked);
    const char* get_name() override { return "nwc_auth_player_t"; }

    // Sets up the server's unlocked companies (slot 0 of the socket list): every free slot and
    // every company whose password digest matches the world's stored one; locks the others.
    static void init_player_lock_server(karte_t* welt);

    pwd_hash_t hash;
    uint8 player_nr = 255;
    uint16 player_unlocked = 0;

private:
    // Judges a request of client c for company player_nr (server only).
    void judge(karte_t* welt, uint32 c);
};
