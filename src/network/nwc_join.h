// A client's request to join a server with its nickname, and the server's answer with the
// client id it gives (answer 1 accepted, 0 refused).
#pragma once

#include "network/nwc_nick.h"

class nwc_join_t : public nwc_nick_t {
public:
    explicit nwc_join_t(const char* nick = nullptr) : nwc_nick_t(NWC_JOIN, nick) {}
    void rdwr() override;
    // On the server: answers with the client's id and settled name, and when accepted starts
    // the synchronisation that brings the client in.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_join_t"; }

    uint32 client_id = 0;
    uint8 answer = 0;

    // The connection of the client whose join is being served, -1 when none.
    static SOCKET pending_join_client;

    // Every accepted join makes every playing client reload the world, so one address gets
    // JOIN_BURST joins at once and then one each JOIN_INTERVAL_MS.
    static constexpr uint32 JOIN_BURST = 4;
    static constexpr uint32 JOIN_INTERVAL_MS = 5000;
    // Whether a join from address ip may be accepted now; counts it when so.
    static bool take_join_slot(uint32 ip);
    // Forgets the joins counted per address (a server start, tests).
    static void forget_joins();
};
