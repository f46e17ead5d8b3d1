/*
 * Shows four bit masks as a grid of check buttons, one row per message type and one column per
 * mask. The constructor copies the masks from the world's messages and sets the buttons from them;
 * action_triggered() changes copy and button together and hands the copies back. A button's index
 * alone gives its row and column, so both methods have to keep the same column order.
 */
#include "gui/message_option.h"

#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorworld.h"

message_option_t::message_option_t()
    : gui_frame_t(translator::translate("Mailbox Options")), text_label(&buf) {
    if (karte_t* welt = karte_t::world) {
        if (const message_t* msg = welt->get_message())
            msg->get_message_flags(&ticker_msg, &window_msg, &auto_msg, &ignore_msg);
    }
    const skin_desc_t* skin = skinverwaltung_t::message_options;
    legend.set_image(skin && skin->get_count() > 0 ? skin->get_image_id(0) : IMG_EMPTY, true);
    // The pictures' columns line up with the initial width of a window.
    const scr_coord_val x0 = (scr_coord_val)(200 - legend.get_size().w - gui_theme_t::gui_frame_right);
    legend.set_pos(scr_coord(x0, 0));
    add_component(&legend);

    buf.clear();
    buf.append(translator::translate("MessageOptionsText"));
    text_label.recalc_size();
    text_label.set_pos(scr_coord((scr_coord_val)(gui_theme_t::gui_frame_left +
                                                 gui_theme_t::gui_checkbox_size.w + gui_theme_t::gui_hspace),
                                 gui_theme_t::gui_frame_top));
    add_component(&text_label);

    const sint32 h = large_font_total_height;
    const scr_coord_val xs[4] = {gui_theme_t::gui_frame_left, (scr_coord_val)(x0 + 10),
                                 (scr_coord_val)(x0 + 30), (scr_coord_val)(x0 + 50)};
    for (int i = 0; i < message_t::MAX_MESSAGE_TYPE; i++) {
        const scr_coord_val y = (scr_coord_val)(gui_theme_t::gui_frame_top + (2 * i + 1) * h);
        // ignore_msg is inverted: a set bit leaves the first button up. Without a world all masks
        // are 0, so only the first column is pressed.
        const bool on[4] = {(ignore_msg & (1 << i)) == 0, (ticker_msg & (1 << i)) != 0,
                            (auto_msg & (1 << i)) != 0, (window_msg & (1 << i)) != 0};
        for (int c = 0; c < 4; c++) {
            button_t& b = buttons[4 * i + c];
            b.init(button_t::square_state, "", scr_coord(xs[c], y));
            b.pressed = on[c];
            b.add_listener(this);
            add_component(&b);
        }
    }
    set_windowsize(scr_size(x0 + 70, gui_theme_t::gui_frame_top + gui_theme_t::gui_titlebar_height + 22 * h +
                                         gui_theme_t::gui_frame_bottom));
}

bool message_option_t::action_triggered(gui_action_creator_t* comp, value_t) {
    for (int k = 0; k < BUTTONS; k++) {
        if (comp != &buttons[k]) continue;
        buttons[k].pressed = !buttons[k].pressed;
        // Button 13 is column 1 of type 3, so it flips bit 3 of ticker_msg. Flipping also suits
        // the inverted ignore_msg, as button and bit change together.
        sint32* masks[4] = {&ignore_msg, &ticker_msg, &auto_msg, &window_msg};
        *masks[k % 4] ^= 1 << (k / 4);
        if (karte_t* welt = karte_t::world) {
            if (message_t* msg = welt->get_message())
                msg->set_message_flags(ticker_msg, window_msg, auto_msg, ignore_msg);
        }
        break;
    }
    return true;
}
