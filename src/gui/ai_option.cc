#include "gui/ai_option.h"

#include "dataobj/translator.h"

ai_option_t::ai_option_t(player_t* player)
    : gui_frame_t(translator::translate("Configure AI"), player), player(player) {
    set_windowsize(scr_size(200, 60));
}
