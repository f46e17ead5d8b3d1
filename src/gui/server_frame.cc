#include "gui/server_frame.h"

server_frame_t::server_frame_t() : gui_frame_t("Game info") {}
