// The company password commands of network games; so far only the server's own set of the
// companies it may act for, derived from the stored password digests.
#pragma once

class karte_t;

class nwc_auth_player_t {
public:
    // Sets up the server's unlocked companies (slot 0 of the socket list): every free slot and
    // every company whose password digest matches the world's stored one; locks the others.
    static void init_player_lock_server(karte_t* welt);
};
