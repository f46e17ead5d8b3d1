// A network command that changes the world: it names the sync step at which every machine
// executes it and the game state (map counter) it belongs to. Received commands wait in the
// world's command queue until their sync step comes.
#pragma once

#include "jortypes.h"

class karte_t;

class network_world_command_t {
public:
    // Command kinds.
    enum { NWC_INVALID = 0, NWC_TOOL = 10, NWC_CHECK = 11, NWC_STEP = 12, NWC_CHG_PLAYER = 13 };

    network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter)
        : id(id), sync_step(sync_step), map_counter(map_counter) {}
    virtual ~network_world_command_t() = default;

    uint16 get_id() const { return id; }
    uint32 get_sync_step() const { return sync_step; }
    void set_sync_step(uint32 s) { sync_step = s; }
    uint32 get_map_counter() const { return map_counter; }
    // The client that sent it; 0 for this machine.
    uint32 get_sender() const { return sender; }
    void set_sender(uint32 s) { sender = s; }

    // Handles a received command; a world command queues itself for its sync step (unless it is
    // already past) and returns false, since the queue then owns it. True asks the caller to
    // delete it.
    virtual bool execute(karte_t* welt);
    // Changes the world; runs at the command's sync step.
    virtual void do_command(karte_t*) {}
    // True for commands that are dropped silently when they arrive too late.
    virtual bool ignore_old_events() const { return false; }

protected:
    uint16 id;
    uint32 sync_step;
    uint32 map_counter;
    uint32 sender = 0;
};
