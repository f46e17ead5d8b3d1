// The language chooser window and the font and number formats that follow from the language.
// Until the window toolkit draws the language buttons, the chooser takes English when opened.
#pragma once

#include "gui/gui_frame.h"

class sprachengui_t : public gui_frame_t {
public:
    sprachengui_t() = default;
    bool infowin_event(const event_t* ev) override;

    // With reload_font, loads the first loadable font of the language's ";"-separated
    // PROP_FONT_FILE list from the program folder's font/ and leaves the current folder at the
    // user folder; always sets the language's separators and large-number unit.
    static void init_font_from_lang(bool reload_font);
};
