#include "gui/message_option.h"

message_option_t::message_option_t() : gui_frame_t("Mailbox Options") {}
