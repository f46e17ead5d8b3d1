// Network commands that change the world and must run at the same frame-clock step on every
// machine (sync_step), for one game state (map_counter); and the broadcast kind that a client
// or the server requests and the server checks, stamps and sends to everybody. Received
// commands wait in the world's command queue until their step comes.
#pragma once

#include "network/network_cmd.h"

class network_world_command_t : public network_command_t {
public:
    network_world_command_t() = default;
    network_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter);

    void rdwr() override;
    // Queues the command for its step (false: the queue owns it); a command whose step has
    // passed is dropped, and ends network play unless it ignores old events.
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "network_world_command_t"; }
    // Changes the world; runs at the command's step.
    virtual void do_command(karte_t*) {}
    // True for commands that are dropped silently when they arrive too late.
    virtual bool ignore_old_events() const { return false; }

    uint32 get_sync_step() const { return sync_step; }
    void set_sync_step(uint32 s) { sync_step = s; }
    uint32 get_map_counter() const { return map_counter; }
    void set_map_counter(uint32 m) { map_counter = m; }

protected:
    uint32 sync_step = 0;
    uint32 map_counter = 0;
};

class network_broadcast_world_command_t : public network_world_command_t {
public:
    network_broadcast_world_command_t() = default;
    network_broadcast_world_command_t(uint16 id, uint32 sync_step, uint32 map_counter)
        : network_world_command_t(id, sync_step, map_counter) {}

    // Reads or writes exec after the world values; the server refuses a request that claims it.
    void rdwr() override;
    // With exec, as a world command. Without, on the server: checks the request (clone) and
    // sends the copy stamped for the next step to everybody, itself included.
    bool execute(karte_t* welt) override;
    // The server's copy to distribute, or null when the request is refused.
    virtual network_broadcast_world_command_t* clone(karte_t*) { return nullptr; }

    bool is_exec() const { return exec; }
    void set_exec(bool e) { exec = e; }

protected:
    bool exec = false;
};
