/*
 * Offers two tables of colour buttons and passes a choice on as a player change. Button n stands
 * for the colour value n * 8, and dividing a colour by 8 leads back to its button. The constructor
 * marks the colours in use; a click is matched to its button, then both colours go to the player
 * tool and into the default settings.
 */
#include "gui/farbengui.h"

#include <cstdio>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

choose_color_button_t::choose_color_button_t() {
    // The button is at least as wide as the mark X and as the theme's button height.
    const scr_coord_val x = (scr_coord_val)display_get_char_width('X');
    w = x > gui_theme_t::gui_button_size.h ? x : gui_theme_t::gui_button_size.h;
}

farbengui_t::farbengui_t(player_t* player)
    : gui_frame_t(translator::translate("Farbe"), player), player(player),
      slot(player ? player->get_player_nr() : 0), txt(&buf) {
    buf.append(translator::translate("COLOR_CHOOSE\n"));
    set_table_layout(1, 0);

    add_table(2, 1);
    txt.recalc_size();
    add_component(&txt);
    const skin_desc_t* skin = skinverwaltung_t::color_options;
    const image_id picture = skin && skin->get_count() > 0 ? skin->get_image_id(0) : IMG_EMPTY;
    new_component<gui_image_t>(picture, player ? player->get_player_nr() : 0, gui_image_t::ALIGN_NONE, true);
    end_table();

    uint32 used1 = 0, used2 = 0;
    for (uint8 i = 0; i < 16; i++) {
        const player_t* other = welt ? welt->get_player(i) : nullptr;
        if (!other || other == player) continue;
        // One bit per button: a primary colour of 24 sets bit 3. The player's own colours are left
        // out, as they show as pressed instead.
        used1 |= 1u << (other->get_player_color1() / 8);
        used2 |= 1u << (other->get_player_color2() / 8);
    }
    auto table = [&](const char* heading, choose_color_button_t** row, uint32 used, uint8 current) {
        new_component<gui_label_t>(heading, gui_theme_t::gui_color_text, gui_label_t::left);
        add_table(14, 2);
        for (int n = 0; n < COLORS; n++) {
            row[n] = new_component<choose_color_button_t>();
            // The X only informs; a colour used by another player can still be chosen.
            row[n]->init(button_t::box_state, (used >> n) & 1 ? "X" : " ");
            // Shows the fifth of the eight shades in the block, so button 3 is painted with index
            // 28.
            row[n]->background_color = color_idx_to_rgb((PIXVAL)(n * 8 + 4));
            row[n]->pressed = n == current / 8;
            row[n]->add_listener(this);
        }
        end_table();
    };
    table("Your primary color:", player_color_1, used1, player ? player->get_player_color1() : 0);
    table("Your secondary color:", player_color_2, used2, player ? player->get_player_color2() : 0);

    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

bool farbengui_t::action_triggered(gui_action_creator_t* comp, value_t) {
    int n = 0;
    bool primary = false;
    for (; n < COLORS; n++) {
        if (comp == player_color_1[n]) {
            primary = true;
            break;
        }
        if (comp == player_color_2[n]) break;
    }
    // The search ran through both rows without a match, so the event came from another component.
    if (n == COLORS) return false;
    // The company may have gone since the window opened.
    if (!player || !welt || welt->get_player(slot) != player) {
        destroy_win(this);
        return true;
    }
    choose_color_button_t** row = primary ? player_color_1 : player_color_2;
    for (int k = 0; k < COLORS; k++) row[k]->pressed = k == n;
    // The tool takes both colours at once, so the one not clicked is filled in from the player.
    // Player 2 choosing primary button 3 with secondary colour 40 sends "c,2,24,40".
    const uint8 c1 = primary ? (uint8)(n * 8) : player->get_player_color1();
    const uint8 c2 = primary ? player->get_player_color2() : (uint8)(n * 8);

    // By the player tool, so that every machine of a network game sees the new colours.
    if (tool_t* tool = create_tool(tool_t::TOOL_CHANGE_PLAYER)) {
        char param[32];
        snprintf(param, sizeof(param), "c,%u,%u,%u", (unsigned)player->get_player_nr(), (unsigned)c1,
                 (unsigned)c2);
        tool->set_default_param(param);
        welt->set_tool(tool, player);
        delete tool;
    }
    // The settings store button numbers, so 24 is kept as 3. They are taken from c1 and c2, which
    // already hold the new choice whether or not the tool has taken effect on the player.
    env_t::default_settings.set_default_player_color(player->get_player_nr(), (uint8)(c1 / 8),
                                                     (uint8)(c2 / 8));
    return true;
}
