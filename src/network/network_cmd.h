// The base of every network message: a command id, the sender's client id and the packet
// that holds or will hold the values. Also the factory that turns a complete received packet
// into the command of its id. A command owns its packet; writing happens once, at the first
// send.
#pragma once

#include "jortypes.h"
#include "network/network_socket.h"

class karte_t;
class packet_t;

class network_command_t {
public:
    // The command ids on the wire.
    enum {
        NWC_INVALID = 0,
        NWC_GAMEINFO,
        NWC_NICK,
        NWC_CHAT,
        NWC_JOIN,
        NWC_SYNC,
        NWC_GAME,
        NWC_READY,
        NWC_TOOL,
        NWC_CHECK,
        NWC_PAKSETINFO,
        NWC_SERVICE,
        NWC_AUTH_PLAYER,
        NWC_CHG_PLAYER,
        NWC_SCENARIO,
        NWC_SCENARIO_RULES,
        NWC_STEP,
        NWC_COUNT
    };

    // A command for sending: a fresh packet, this process's client id.
    explicit network_command_t(uint16 id);
    // A command without packet, id 0.
    network_command_t();
    network_command_t(const network_command_t&) = delete;
    network_command_t& operator=(const network_command_t&) = delete;
    virtual ~network_command_t();

    // Reads or writes the values through the packet, in the packet's direction.
    virtual void rdwr();
    // Acts on a received command: true when the caller deletes it, false when the world's
    // command queue took it.
    virtual bool execute(karte_t*);
    virtual const char* get_name() { return "network_command_t"; }

    // Writes the packet unless that happened already.
    void prepare_to_send();
    // Sends the packet completely to s (after what is queued for s); the caller keeps the
    // command. False when it could not be sent.
    bool send(SOCKET s);
    // Takes p (owned from then on) and reads the values from it; false when it failed.
    bool receive(packet_t* p);
    // A copy of the packet for another receiver, or null without packet.
    packet_t* copy_packet() const;

    uint16 get_id() const { return id; }
    // The socket the packet came from.
    SOCKET get_sender() const;
    uint32 get_our_client_id() const { return our_client_id; }
    bool is_ready() const { return ready; }
    packet_t* get_packet() const { return packet; }

    // The command of a complete packet's id, owning p, or null (p deleted) for a failed
    // packet, an unknown id or a payload that does not read.
    static network_command_t* read_from_packet(packet_t* p);

protected:
    packet_t* packet;
    uint16 id;
    uint32 our_client_id;
    bool ready = false;
};
