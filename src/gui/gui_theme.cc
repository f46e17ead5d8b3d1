#include "gui/gui_theme.h"

PIXVAL gui_theme_t::gui_color_text_highlight = 0xFFFF;
