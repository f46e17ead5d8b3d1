#include "gui/goods_frame.h"

goods_frame_t::goods_frame_t() : gui_frame_t("gl_title") {}
