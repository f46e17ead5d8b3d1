// The theme: colours and sizes every window and widget draws with, and the loading of theme
// files. So far only the values the start-up screens read.
#pragma once

#include "display/jorgraph.h"

class gui_theme_t {
public:
    // Colour of highlighted text.
    static PIXVAL gui_color_text_highlight;
    // Background of the news ticker band.
    static PIXVAL gui_color_ticker_background;
    // Horizontal gap between elements in pixels.
    static scr_coord_val gui_hspace;

    // Loads the theme file filename from the current folder (with init_fonts also its font);
    // false when it cannot be read.
    static bool themes_init(const char* filename, bool init_fonts);
};
