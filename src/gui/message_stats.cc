/*
 * Shows the world's messages one per line and reacts to clicks on them. Either the world's own
 * list or a filtered list of borrowed nodes is shown, both through the pointer message_list, so
 * measuring, hit testing and drawing walk the same sequence. Each draw first calls check_messages,
 * which compares two counters of the message store with the values last seen and then takes in new
 * messages or rebuilds after a clearing. Measuring and drawing must agree on line height and text
 * start, or lines would be cut off.
 */
#include "gui/message_stats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/blit.h"
#include "display/stretch.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorevent.h"
#include "jorworld.h"
#include "tpl/vector_tpl.h"

namespace {

// Text without a date starts here, right of the position button. After a date it starts at the
// date's width plus 22, so a 40 pixel date puts it at 62.
constexpr scr_coord_val button_column = 14;

// The message text on one line: line feeds as blanks, at most 255 bytes.
void one_line(const message_t::node* n, char* out) {
    size_t i = 0;
    for (; i < sizeof(n->msg) - 1 && n->msg[i]; i++) out[i] = n->msg[i] == '\n' ? ' ' : n->msg[i];
    out[i] = 0;
}

// Pixel width of the line of a message: its text start plus the text.
scr_coord_val line_width(const message_t::node* n) {
    char date[32];
    message_stats_t::format_date(n->time, date, sizeof(date));
    char text[256];
    one_line(n, text);
    // Must stay the same sum as the text position in draw, or min_size would not fit the text.
    const sint32 start =
        date[0] ? display_calc_proportional_string_len_width(date, 0x7FFF) + 22 : button_column;
    return (scr_coord_val)(start + display_calc_proportional_string_len_width(text, 0x7FFF));
}

} // namespace

scr_coord_val message_stats_t::line_height() {
    return (scr_coord_val)(large_font_total_height + 1);
}

message_stats_t::message_stats_t() {
    // Without a world msg stays null: the list is then empty, its size 4 by 0, and check_messages
    // does nothing.
    msg = karte_t::world ? karte_t::world->get_message() : nullptr;
    message_list = msg ? &msg->get_list() : nullptr;
    last_count = msg ? msg->get_count() : 0;
    last_clear_count = msg ? msg->get_clear_count() : 0;
    recalc_size();
}

void message_stats_t::format_date(sint32 time, char* buf, size_t size) {
    // A time of 24005 gives year 2000 and month 5 + 1 = 6, shown as (6/2000), (2000/6) or
    // (6.2000).
    const int month = time % 12 + 1, year = time / 12;
    switch (env_t::show_month) {
    case env_t::DATE_FMT_MONTH:
    case env_t::DATE_FMT_US:
    case env_t::DATE_FMT_US_NO_SEASON:
        snprintf(buf, size, "(%d/%d)", month, year);
        break;
    case env_t::DATE_FMT_JAPANESE:
    case env_t::DATE_FMT_JAPANESE_NO_SEASON:
        snprintf(buf, size, "(%d/%d)", year, month);
        break;
    case env_t::DATE_FMT_GERMAN:
    case env_t::DATE_FMT_GERMAN_NO_SEASON:
        snprintf(buf, size, "(%d.%d)", month, year);
        break;
    default:
        // The empty string tells line_width and draw to leave out the date column.
        if (size) buf[0] = 0;
        break;
    }
}

bool message_stats_t::filter_messages(sint32 msg_type) {
    if (msg_type < -1 || msg_type == message_type) return false;
    message_type = msg_type;
    message_selected = -1;
    // Taken together with the list, so that check_messages later counts as new only what was added
    // after this point.
    last_count = msg ? msg->get_count() : 0;
    last_clear_count = msg ? msg->get_clear_count() : 0;
    filtered_messages.clear();
    if (!msg || msg_type == -1) {
        message_list = msg ? &msg->get_list() : nullptr;
    } else {
        // A message of type 3 has bit 8: masks 8 and 12 show it, mask 4 does not, and mask 0 shows
        // nothing. Appending in list order keeps the newest first.
        for (message_t::node* n : msg->get_list())
            if (matches(n, msg_type)) filtered_messages.append(n);
        message_list = &filtered_messages;
    }
    recalc_size();
    return true;
}

void message_stats_t::recalc_size() {
    const scr_coord_val h = line_height();
    sint32 width = 0, height = 0;
    if (message_list) {
        for (const message_t::node* n : *message_list) {
            // Keeps the height within a signed 16-bit coordinate: with h = 12 the loop stops after
            // 2730 lines, at 32760.
            if (height >= 32766 - (h - 1)) break;
            width = std::max<sint32>(width, line_width(n));
            height += h;
        }
    }
    min_size = scr_size(4 + width, height);
    set_size(min_size);
}

void message_stats_t::check_messages() {
    if (!msg) return;
    if (msg->get_clear_count() != last_clear_count) {
        // The nodes held are gone with the cleared list.
        const sint32 mask = message_type;
        // -2 is never a mask in use, so filter_messages cannot take the old mask for already shown
        // and return before rebuilding.
        message_type = -2;
        filter_messages(mask);
        return;
    }
    const uint32 count = msg->get_count();
    if (count <= last_count) return;
    // The world's list has its newest messages at the head, so a count of 57 after 54 means that
    // the first three nodes are new.
    const uint32 fresh = count - last_count;
    last_count = count;
    vector_tpl<message_t::node*> taken;
    uint32 k = 0;
    for (message_t::node* n : msg->get_list()) {
        if (k++ >= fresh) break;
        if (matches(n, message_type)) taken.append(n);
    }
    if (message_type != -1) {
        // Goes from the oldest to the newest so that the newest ends up at the head: of C, B first
        // B is inserted, then C. With mask -1 the world's list is shown itself and already has
        // them.
        for (uint32 i = taken.get_count(); i-- > 0;) filtered_messages.insert(taken[i]);
    }
    // Only the new lines are measured; the height follows the count up to the 16-bit limit.
    const scr_coord_val h = line_height();
    // Takes off the margin of 4 that recalc_size added. The width can only grow here.
    sint32 width = min_size.w - 4;
    for (const message_t::node* n : taken) width = std::max<sint32>(width, line_width(n));
    // Comes to 32766 / h, the number of lines after which recalc_size stops too.
    const sint32 most_lines = (32766 - (h - 1) + h - 1) / h;
    const sint32 lines = std::min<sint32>((sint32)message_list->get_count(), most_lines);
    min_size = scr_size(4 + width, lines * h);
    set_size(min_size);
}

bool message_stats_t::infowin_event(const event_t* ev) {
    const scr_coord_val h = line_height();
    const sint32 line = ev->cy >= 0 ? ev->cy / h : -1;
    message_selected = -1;
    if (ev->button_state != 0 && ev->cx >= 2 && ev->cx <= 12) message_selected = ev->my / h;
    if (ev->ev_class != EV_RELEASE || !message_list || line < 0 ||
        (uint32)line >= message_list->get_count()) {
        return false;
    }
    const message_t::node* n = nullptr;
    sint32 k = 0;
    for (const message_t::node* m : *message_list) {
        if (k++ == line) {
            n = m;
            break;
        }
    }
    karte_t* welt = karte_t::world;
    if (!n || !welt) return false;
    const bool on_map = welt->is_within_limits(n->pos);
    auto move_view = [&]() {
        if (viewport_t* vp = welt->get_viewport())
            vp->change_world_position(koord3d(n->pos, welt->min_hgt(n->pos)));
    };
    if (ev->ev_code == BUTTON_LEFT) {
        // A click on the button column of a message without a place on the map opens its window
        // instead.
        if (ev->cx >= 2 && ev->cx <= 12 && on_map) {
            move_view();
        } else {
            char text[256];
            one_line(n, text);
            const FLAGGED_PIXVAL colour = n->get_player_color(welt);
            if (n->pos != koord::invalid) {
                create_win(new news_loc(n->msg, n->pos, colour), w_info, magic_none);
            } else {
                create_win(new news_img(n->msg, n->image, colour), w_info, magic_none);
            }
        }
    } else if (ev->ev_code == BUTTON_RIGHT && on_map) {
        move_view();
    }
    return false;
}

void message_stats_t::draw(scr_coord offset) {
    // Has to run before the list is walked, since a clearing leaves the filtered list with nodes
    // that are gone.
    check_messages();
    if (!message_list) return;
    const karte_t* welt = karte_t::world;
    const viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    const clip_dimension clip = display_get_clip_wh();
    const scr_coord_val h = line_height();
    sint32 y = offset.y + 2;
    sint32 line = 0;
    for (const message_t::node* n : *message_list) {
        if (y > clip.yy) break;
        // Lines starting above the clip are not drawn but still advance y and line, which keeps
        // both in step with the list.
        if (y >= clip.y) {
            if (n->pos != koord::invalid) {
                bool pressed = line == message_selected;
                // The button also looks pressed while the main view stands exactly on the
                // message's tile, with no fine offset.
                if (!pressed && welt && vp && welt->is_within_limits(n->pos) && vp->get_x_off() == 0 &&
                    vp->get_y_off() == 0) {
                    if (const grund_t* gr = welt->lookup_kartenboden(n->pos)) {
                        pressed = vp->get_world_position() == vp->get_map2d_coord(gr->get_pos());
                    }
                }
                const image_id img = gui_theme_t::pos_button_img[pressed ? 1 : 0];
                display_img_aligned(
                    img, scr_rect(offset.x, (scr_coord_val)y, button_column, (scr_coord_val)(h - 1)),
                    ALIGN_CENTER_H | ALIGN_CENTER_V, true);
            }
            const PIXVAL colour = (PIXVAL)n->get_player_color(welt);
            char date[32];
            format_date(n->time, date, sizeof(date));
            sint32 x = offset.x + button_column;
            if (date[0]) {
                display_text_proportional_len_clip_rgb((scr_coord_val)x, (scr_coord_val)y, date,
                                                       ALIGN_LEFT | DT_CLIP, colour, true, -1);
                x = offset.x + 22 + display_calc_proportional_string_len_width(date, 0x7FFF);
            }
            char text[256];
            one_line(n, text);
            display_text_proportional_len_clip_rgb((scr_coord_val)x, (scr_coord_val)y, text,
                                                   ALIGN_LEFT | DT_CLIP, colour, true, -1);
        }
        y += h;
        line++;
    }
}
