#include "gui/farbengui.h"

farbengui_t::farbengui_t(player_t* player) : gui_frame_t("Farbe", player), player(player) {}
