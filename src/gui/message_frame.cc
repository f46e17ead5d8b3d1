/*
 * Builds the mailbox window, in which all tabs share one scroll view over one message list, so a
 * tab stands for a filter and not for a view of its own. The constructor records a filter value
 * for each tab it adds, and action_triggered() and rdwr() look it up by tab index. In network
 * games a text input fills ibuf, which goes to the server as a chat command and is then emptied.
 */
#include "gui/message_frame.h"

#include <algorithm>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/message_option.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_chat.h"
#include "unicode.h"

namespace {

const char* const tab_strings[8] = {"Chat_msg",    "Scenario_msg", "Problems_msg", "Warnings_msg",
                                    "Station_msg", "Town_msg",     "Company_msg",  "Game_msg"};
// Runs parallel to tab_strings. No bit occurs in two entries, and together they cover bits 0 to
// 10.
const int categories[8] = {0x20, 0x400, 0x8, 0x300, 0x80, 0x14, 0x2, 0x41};

} // namespace

message_frame_t::message_frame_t()
    : gui_frame_t(translator::translate("Mailbox")), scrolly(&stats, true, true) {
    // rdwr() passes this buffer on even without a chat input, so it has to be a valid string from
    // the start.
    ibuf[0] = 0;
    set_table_layout(1, 0);
    add_table(2, 0);
    option_bt.init(button_t::roundbox, "Optionen");
    option_bt.add_listener(this);
    add_component(&option_bt);
    if (env_t::networkmode) {
        input.set_text(ibuf, sizeof(ibuf));
        input.add_listener(this);
        add_component(&input);
        set_focus(&input);
    }
    end_table();

    scrolly.set_scroll_amount_y(message_stats_t::line_height());
    const karte_t* welt = karte_t::world;
    const scenario_t* scen = welt ? welt->get_scenario() : nullptr;
    tabs.add_tab(&scrolly, translator::translate("All"));
    tab_categories.append(-1);
    for (int i = 0; i < 8; i++) {
        // A skipped tab shifts the later ones: with neither chat nor scenario, tab 1 is
        // Problems_msg with 0x8. So tab_categories has to grow in step with the tabs.
        if (i == 0 && !env_t::networkmode) continue;
        if (i == 1 && !(scen && scen->is_scripted())) continue;
        tabs.add_tab(&scrolly, translator::translate(tab_strings[i]));
        tab_categories.append(categories[i]);
    }
    tabs.add_listener(this);
    add_component(&tabs);

    set_resizemode(diagonal_resize);
    // In network games the mailbox doubles as the chat window and lets the map show through.
    if (env_t::networkmode) set_transparent(env_t::chat_window_transparency, color_idx_to_rgb(215));
    reset_min_windowsize();
    set_windowsize(
        scr_size(gui_theme_t::gui_frame_left + gui_theme_t::gui_frame_right +
                     4 * gui_theme_t::gui_button_size.w + 3 * gui_theme_t::gui_hspace,
                 208 + gui_theme_t::gui_scrollbar_size.h + std::max(56, base_tile_raster_width * 7 / 8)));
}

void message_frame_t::cut_chat_line(char* text) {
    size_t n = strlen(text);
    if (n <= 255) return;
    // text[255] is the first byte to go. If a two-byte character fills bytes 254 and 255, the loop
    // stops at its lead byte and 254 bytes remain.
    n = 255;
    // Back to the start of the character that would be split.
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) n--;
    text[n] = 0;
}

bool message_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (comp == &option_bt) {
        create_win(320, 200, new message_option_t(), w_info, magic_message_options);
    } else if (comp == &input) {
        if (ibuf[0] != 0) {
            cut_chat_line(ibuf);
            const karte_t* welt = karte_t::world;
            const sint8 player = welt ? (sint8)welt->get_active_player_nr() : 0;
            network_send_server(new nwc_chat_t(ibuf, player, env_t::nickname.c_str()));
            ibuf[0] = 0;
        }
    } else if (comp == &tabs) {
        const sint32 i = (sint32)v.i;
        // The index is checked before the lookup, and the view returns to the top only if
        // filter_messages() returns true.
        if (i >= 0 && (uint32)i < tab_categories.get_count() &&
            stats.filter_messages(tab_categories[(uint32)i])) {
            scrolly.set_scroll_position(0, 0);
        }
    }
    return true;
}

void message_frame_t::rdwr(loadsave_t* file) {
    scr_size size = get_windowsize();
    file->start_tag("koord");
    // Saving writes the current size, loading replaces it; the order of the calls is the layout of
    // the saved data.
    sint32 w = size.w, h = size.h;
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    scrolly.rdwr(file);
    sint32 tab = tabs.get_active_tab_index();
    file->rdwr_long(tab);
    file->rdwr_str(ibuf, sizeof(ibuf));
    if (!file->is_loading()) return;

    const sint32 last = tabs.get_count() - 1;
    // A window saved with nine tabs may be loaded where chat and scenario are absent and only
    // seven exist: tab 8 then becomes 6.
    if (tab < 0 || tab > last) {
        dbg->warning("message_frame_t::rdwr()", "tab %i is not there, tab %i taken", (int)tab,
                     tab < 0 ? 0 : (int)last);
        tab = std::clamp<sint32>(tab, 0, std::max<sint32>(last, 0));
    }
    tabs.set_active_tab_index(tab);
    if ((uint32)tab < tab_categories.get_count()) stats.filter_messages(tab_categories[(uint32)tab]);
    ibuf[sizeof(ibuf) - 1] = 0;
    reset_min_windowsize();
    set_windowsize(scr_size(std::clamp<sint32>(w, 0, 32767), std::clamp<sint32>(h, 0, 32767)));
}
