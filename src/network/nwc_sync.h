// The server's order to every machine to save, reload and resynchronise at a step, for a
// joining client (or all bits set for none), with the new map counter of the game state.
// Executing it writes and reads the whole world (and sends it to the joiner on the server).
#pragma once

#include "network/network_world_command.h"

class nwc_sync_t : public network_world_command_t {
public:
    // The savegame version the synchronisation files are written in.
    static constexpr const char* SYNC_VERSION = "0.120.8.22";

    nwc_sync_t() = default;
    nwc_sync_t(uint32 sync_step, uint32 map_counter, uint32 client_id, uint32 new_map_counter)
        : network_world_command_t(NWC_SYNC, sync_step, map_counter), client_id(client_id),
          new_map_counter(new_map_counter) {}
    void rdwr() override;
    // Saves and reloads the world at this step; the server sends its file to the joining
    // client, a playing client pauses and reports ready.
    void do_command(karte_t* welt) override;
    const char* get_name() override { return "nwc_sync_t"; }

    uint32 client_id = 0xFFFFFFFFu;
    uint32 new_map_counter = 0;

private:
    // The server's part: the password digests aside, save, send, reload, resume.
    void do_server(karte_t* welt, uint16& open_companies);
    // A playing client's part: save, reload, pause and report.
    void do_client(karte_t* welt);
};
