// The world's news messages: what happened, where, in whose colour. So far a plain list
// that keeps every message; the ticker, windows and message flags build on it.
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "display/image_id.h"
#include "tpl/vector_tpl.h"
#include "jortypes.h"

class message_t {
public:
    // Message types (the bit of each is 1 << type in the message flags).
    enum msg_typ {
        general = 0,
        ai = 1,
        city = 2,
        problems = 3,
        industry = 4,
        chat = 5,
        new_vehicle = 6,
        full = 7,
        warnings = 8,
        traffic_jams = 9,
        scenario = 10,
        MAX_MESSAGE_TYPE = 11
    };

    // A colour value with this bit holds a company number in its low bits.
    static constexpr uint32 PLAYER_FLAG = 0x800000;

    struct node {
        std::string text;
        koord pos;
        uint16 type;
        uint32 colour;
        image_id image;
    };

    // Adds a news message at a map position (koord::invalid for none).
    void add_message(const char* text, koord pos, uint16 type, uint32 colour, image_id image);

    uint32 get_count() const { return list.get_count(); }
    const node& get_message(uint32 i) const { return list[i]; }
    // Deletes all messages.
    void clear() { list.clear(); }

private:
    vector_tpl<node> list;
};
