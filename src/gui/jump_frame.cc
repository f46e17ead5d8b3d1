#include "gui/jump_frame.h"

jump_frame_t::jump_frame_t() : gui_frame_t("Jump to") {}
