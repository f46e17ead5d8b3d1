// The message list of the mailbox: the world's news, newest first, filtered by a mask of
// message types, one line each with a position button, the date and the text. Taking in new
// messages measures only the new ones' lines' filter; each draw costs the visible lines only.
#pragma once

#include "gui/components/gui_component.h"
#include "jormesg.h"
#include "tpl/slist_tpl.h"

class message_stats_t : public gui_component_t {
public:
    message_stats_t();

    // Shows the messages whose type bit (low five bits of the type) is in msg_type, -1 all;
    // false when msg_type is below -1 or already shown.
    bool filter_messages(sint32 msg_type);
    // Measures all lines and takes their size.
    void recalc_size();
    scr_size get_min_size() const override { return min_size; }
    scr_size get_max_size() const override { return min_size; }
    // A release opens the message or moves the view to its place; never consumes the event.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

    // The date of a message time (months since year 0) in the format of env_t::show_month;
    // empty when that shows none.
    static void format_date(sint32 time, char* buf, size_t size);
    sint32 get_message_type() const { return message_type; }
    uint32 get_line_count() const { return message_list ? message_list->get_count() : 0; }
    // Height of one line.
    static scr_coord_val line_height();

private:
    // Takes in messages added since the last look, or starts afresh after the list was cleared.
    void check_messages();
    static bool matches(const message_t::node* n, sint32 mask) {
        return mask == -1 || (mask & (1 << (n->type & 31))) != 0;
    }

    message_t* msg = nullptr;
    sint32 message_type = -1;
    uint32 last_count = 0;
    uint32 last_clear_count = 0;
    sint32 message_selected = -1;
    const slist_tpl<message_t::node*>* message_list = nullptr;
    slist_tpl<message_t::node*> filtered_messages;
    scr_size min_size{0, 0};
};
