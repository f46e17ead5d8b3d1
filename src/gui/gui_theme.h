// The theme: colours and sizes every window and widget draws with. So far only the values
// the start-up screens read; loading theme files comes with the toolkit.
#pragma once

#include "display/jorgraph.h"

class gui_theme_t {
public:
    // Colour of highlighted text.
    static PIXVAL gui_color_text_highlight;
};
