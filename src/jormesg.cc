/*
 * Stores news messages and decides where each one shows up. add_message() drops ignored and
 * repeated news, fills a node from the block storage, then feeds the ticker, the list and possibly
 * a window, in that order. The list holds bare pointers into the blocks, so clear() resets both
 * together and the nodes are reused for later messages. rdwr() writes the newest messages first
 * and rebuilds the list in the same order on loading.
 */
#include "jormesg.h"

#include <cstdio>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/colors.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jordebug.h"
#include "jorticker.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {
// How many of the newest messages the duplicate check looks at.
constexpr int DUPLICATE_WINDOW = 20;
// Colour of messages saved with a colour that older versions cannot hold.
constexpr uint8 OLD_DEFAULT_COLOR = 229;
} // namespace

uint32 message_t::node::get_player_color(const karte_t* welt) const {
    // Without the flag the value already is a colour. With it the low four bits choose the slot:
    // 0x800003 asks for company 3.
    if (!(color & PLAYER_FLAG)) return color;
    const player_t* player = welt ? welt->get_player((uint8)(color & 15)) : nullptr;
    if (!player) return color_idx_to_rgb(OLD_DEFAULT_COLOR);
    return color_idx_to_rgb((PIXVAL)(player->get_player_color1() + 1)) | PLAYER_FLAG;
}

message_t::message_t() : ticker_flags(0xFF7F), win_flags(0x108), auto_win_flags(0x280), ignore_flags(0) {
    // The first block is there before play: news in a running game allocate nothing.
    blocks.reserve(32);
    blocks.emplace_back(new node[FIRST_BLOCK]);
}

message_t::node* message_t::new_node() {
    // The sizes run 64, 64, 128, 256 and so on: once 128 nodes are in use, block 2 adds another
    // 128.
    const auto block_size = [](uint32 k) { return k == 0 ? FIRST_BLOCK : FIRST_BLOCK << (k - 1); };
    if (cur_used == block_size(cur_block)) {
        cur_block++;
        cur_used = 0;
        // After a clear() the later blocks still exist, so memory is needed only when the index
        // runs past them.
        if (cur_block == blocks.size()) blocks.emplace_back(new node[block_size(cur_block)]);
    }
    // A reused node still holds an old message, so it is overwritten with an empty one before it
    // is handed out.
    node* n = &blocks[cur_block][cur_used++];
    *n = node();
    return n;
}

message_t::~message_t() {
    clear();
}

void message_t::clear() {
    clear_count++;
    list.clear();
    cur_block = 0;
    cur_used = 0;
    ticker::clear_messages();
}

const message_t::node& message_t::get_message(uint32 i) const {
    uint32 k = 0;
    // The list has no index access, so this walks from the newest message and takes i steps.
    for (const node* n : list) {
        if (k++ == i) return *n;
    }
    dbg->fatal("message_t::get_message()", "index %u out of %u", i, list.get_count());
}

void message_t::get_message_flags(sint32* t, sint32* w, sint32* a, sint32* i) const {
    *t = ticker_flags;
    *w = win_flags;
    *a = auto_win_flags;
    *i = ignore_flags;
}

void message_t::set_message_flags(sint32 t, sint32 w, sint32 a, sint32 i) {
    ticker_flags = t;
    win_flags = w;
    auto_win_flags = a;
    ignore_flags = i;
}

koord message_t::get_coord_from_text(const char* text) {
    const karte_t* welt = karte_t::world;
    if (!text || !welt) return koord::invalid;
    // A marker without two numbers behind it is skipped and the search goes on one character
    // later: in "Line (A) @12,40" the bracket fails and the '@' gives 12,40.
    for (const char* p = text; (p = strpbrk(p, "@(")) != nullptr; p++) {
        int x, y;
        // The range is tested before the cast to sint16, or 65540 would wrap to 4 and pass as a
        // place on the map.
        if (sscanf(p + 1, "%d,%d", &x, &y) == 2 && x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767 &&
            welt->is_within_limits((sint16)x, (sint16)y)) {
            return koord((sint16)x, (sint16)y);
        }
    }
    return koord::invalid;
}

void message_t::add_message(const char* text, koord pos, uint16 what, uint32 color, image_id image) {
    if (!text) text = "";
    dbg->message("message_t::add_msg()", "%40s (at %i,%i)", text, pos.x, pos.y);
    const karte_t* welt = karte_t::world;
    const sint32 t = what & ~local_flag;
    // Types of 31 and above have no bit in the masks. Such a message is neither ignored nor sent
    // to the ticker or a window, only listed.
    const sint32 bit = t < 31 ? 1 << t : 0;
    if (ignore_flags & bit) return;
    const sint32 month = welt ? (sint32)welt->get_current_month() : 0;

    int seen = 0;
    for (const node* n : list) {
        if (++seen > DUPLICATE_WINDOW) break;
        // The same text from this month or the two before it, in the same block of 16 by 16
        // squares, is a repeat: x 33 and x 47 both give 2.
        if (t == traffic_jams && n->time >= month - 2 && strncmp(n->msg, text, sizeof(n->msg) - 1) == 0 &&
            (uint16)n->pos.x / 16 == (uint16)pos.x / 16 && (uint16)n->pos.y / 16 == (uint16)pos.y / 16) {
            return;
        }
        // Ai news are judged by place alone: a different text from the same block of 32 by 32
        // squares is dropped too.
        if (t == ai && pos != koord::invalid && (uint16)n->pos.x / 32 == (uint16)pos.x / 32 &&
            (uint16)n->pos.y / 32 == (uint16)pos.y / 32) {
            return;
        }
    }

    if (pos == koord::invalid) pos = get_coord_from_text(text);

    node* n = new_node();
    tstrncpy(n->msg, text, sizeof(n->msg));
    n->type = what;
    n->pos = pos;
    n->color = color;
    n->time = month;
    n->image = image;
    // The node keeps the company reference, while the ticker and the window get the colour
    // resolved now.
    const uint32 c = n->get_player_color(welt);

    if (ticker_flags & bit) ticker::add_msg(n->msg, pos, c);
    list.insert(n);

    // News in another company's colour have reached the ticker and the list by now, but open no
    // window. Ai news are exempt.
    if (t != ai && (color & PLAYER_FLAG) && welt && (color & 15) != welt->get_active_player_nr()) return;

    if ((win_flags | auto_win_flags) & bit) {
        news_window* win = pos != koord::invalid ? (news_window*)new news_loc(n->msg, pos, c)
                                                 : new news_img(n->msg, image, c);
        // A type set in both masks gets the w_info window, since win_flags is tested first.
        create_win(win, (win_flags & bit) ? w_info : w_time_delete, magic_none);
    }
}

void message_t::rotate90(sint16 w) {
    for (node* n : list) {
        // A position with both coordinates negative is no place and stays as it is. With w = 63,
        // (10,20) becomes (43,10).
        if (n->pos.x >= 0 || n->pos.y >= 0) n->pos = koord((sint16)(w - n->pos.y), n->pos.x);
    }
}

void message_t::rdwr(loadsave_t* file) {
    const uint32 version = file->get_version_int();
    if (file->is_saving()) {
        // The count stands before the records in the file, so a first pass finds it. Its limit and
        // filter must match those of the writing pass below.
        uint16 count = 0;
        for (const node* n : list) {
            if (count >= MAX_SAVED_MESSAGES) break;
            if (env_t::server && (n->type & local_flag)) continue;
            count++;
        }
        file->rdwr_short(count);
        uint16 written = 0;
        for (node* n : list) {
            if (written >= count) break;
            if (env_t::server && (n->type & local_flag)) continue;
            written++;
            file->rdwr_str(n->msg, sizeof(n->msg));
            file->rdwr_long(n->type);
            file->rdwr_short(n->pos.x);
            file->rdwr_short(n->pos.y);
            if (version > 120004) {
                sint32 c = (sint32)n->color;
                file->rdwr_long(c);
            } else {
                // The short form marks a company with its top bit: 0x800003 is written as 0x8003
                // and loads as 0x800003 again. Other colours are lost and come back as palette
                // entry 229.
                uint16 c = (n->color & PLAYER_FLAG) ? (uint16)(0x8000 | (n->color & 15)) : OLD_DEFAULT_COLOR;
                file->rdwr_short(c);
            }
            file->rdwr_long(n->time);
        }
        return;
    }

    clear();
    uint16 count = 0;
    file->rdwr_short(count);
    for (uint16 i = 0; i < count; i++) {
        node* n = new_node();
        file->rdwr_str(n->msg, sizeof(n->msg));
        file->rdwr_long(n->type);
        file->rdwr_short(n->pos.x);
        file->rdwr_short(n->pos.y);
        if (version > 120004) {
            sint32 c = 0;
            file->rdwr_long(c);
            n->color = (uint32)c;
        } else {
            uint16 c = 0;
            file->rdwr_short(c);
            n->color = (c & 0x8000) ? (PLAYER_FLAG | (c & 0x7FFF)) : color_idx_to_rgb(c);
        }
        file->rdwr_long(n->time);
        n->image = IMG_EMPTY;
        // The records come newest first, so appending gives the order that inserting at the front
        // gives during play.
        list.append(n);
        if (file->is_eof() || file->is_error()) break;
    }
}
