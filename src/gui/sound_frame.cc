#include "gui/sound_frame.h"

sound_frame_t::sound_frame_t() : gui_frame_t("Sound") {}
