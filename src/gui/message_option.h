// The message options: four check buttons per message type decide whether such messages are
// accepted, run through the ticker, open a self-closing or a lasting news window. Every click
// writes all four masks to the world's messages at once.
#pragma once

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_textarea.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "jormesg.h"
#include "utils/cbuffer.h"

class message_option_t : public gui_frame_t, public action_listener_t {
public:
    message_option_t();
    uint32 get_rdwr_id() override { return magic_message_options; }
    const char* get_help_filename() const override { return "mailbox.txt"; }
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // Button 4i + c of type i: c 0 accepted, 1 ticker, 2 self-closing window, 3 lasting window.
    button_t& get_button(int i) { return buttons[i]; }

private:
    static constexpr int BUTTONS = 4 * message_t::MAX_MESSAGE_TYPE;
    cbuffer_t buf;
    gui_textarea_t text_label;
    button_t buttons[BUTTONS];
    gui_image_t legend;
    sint32 ticker_msg = 0, window_msg = 0, auto_msg = 0, ignore_msg = 0;
};
