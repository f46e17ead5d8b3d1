#include "gui/message_frame.h"

#include "dataobj/environment.h"
#include "display/colors.h"

message_frame_t::message_frame_t() : gui_frame_t("Mailbox") {
    // In network games the mailbox doubles as the chat window and lets the map show through.
    if (env_t::networkmode) set_transparent(env_t::chat_window_transparency, color_idx_to_rgb(215));
}
