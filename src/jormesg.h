// The world's news messages: what happened, where, in whose colour, and when. A new message is
// routed by its type to the ticker, a news window or only the list, after the duplicate check
// over the 20 newest messages. The list is unbounded while playing; savegames keep 2000. The
// nodes come from blocks the object keeps: a game allocates only when it holds more than ever.
#pragma once

#include <memory>
#include <vector>

#include "dataobj/koord.h"
#include "display/image_id.h"
#include "jortypes.h"
#include "tpl/slist_tpl.h"

class karte_t;
class loadsave_t;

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
        MAX_MESSAGE_TYPE = 11,
        // The message concerns only this machine and stays out of a server's savegames.
        local_flag = 0x8000
    };

    // A colour value with this bit holds a company slot in its low four bits.
    static constexpr uint32 PLAYER_FLAG = 0x800000;
    // How many of the newest messages a savegame keeps.
    static constexpr uint32 MAX_SAVED_MESSAGES = 2000;

    struct node {
        char msg[256];
        sint32 type;
        koord pos;
        uint32 color;
        image_id image;
        sint32 time;

        // The display colour: a company's colour for a player reference (flag kept), palette
        // colour 229 for an empty slot, else the colour itself.
        uint32 get_player_color(const karte_t* welt) const;
        // The type without the local flag.
        sint32 get_type_shed() const { return type & ~local_flag; }
    };

    message_t();
    ~message_t();
    message_t(const message_t&) = delete;
    message_t& operator=(const message_t&) = delete;

    // Adds a news message at a map position (koord::invalid: taken from the text when it holds
    // one) and routes it to the ticker and news windows by its type.
    void add_message(const char* text, koord pos, uint16 what, uint32 color, image_id image);
    // The first "x,y" after an '@' or '(' in text that lies in the map, else koord::invalid.
    static koord get_coord_from_text(const char* text);

    // The four type masks: ticker, window, auto-closing window, ignored.
    void get_message_flags(sint32* ticker, sint32* window, sint32* auto_win, sint32* ignore) const;
    void set_message_flags(sint32 ticker, sint32 window, sint32 auto_win, sint32 ignore);

    // Deletes every message and clears the ticker; counts the clearing.
    void clear();
    // How often the list was cleared, so that holders of its nodes know to let go of them.
    uint32 get_clear_count() const { return clear_count; }
    // Turns the positions with the map (w: the old map's last y index).
    void rotate90(sint16 w);
    void rdwr(loadsave_t* file);

    uint32 get_count() const { return list.get_count(); }
    // Message i, 0 being the newest.
    const node& get_message(uint32 i) const;
    const slist_tpl<node*>& get_list() const { return list; }

private:
    // A zeroed node from the blocks, a new block (as large as all before) when they are used up.
    node* new_node();

    sint32 ticker_flags;
    sint32 win_flags;
    sint32 auto_win_flags;
    sint32 ignore_flags;
    slist_tpl<node*> list;
    uint32 clear_count = 0;
    // Node storage: block k holds FIRST_BLOCK << max(k - 1, 0) nodes; blocks before cur_block
    // are full, cur_used nodes of cur_block are handed out. clear() hands them out anew.
    static constexpr uint32 FIRST_BLOCK = 64;
    std::vector<std::unique_ptr<node[]>> blocks;
    uint32 cur_block = 0;
    uint32 cur_used = 0;
};
