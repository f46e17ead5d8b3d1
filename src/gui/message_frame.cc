#include "gui/message_frame.h"

message_frame_t::message_frame_t() : gui_frame_t("Mailbox") {}
