// The help window: shows a text (such as the list of doubled pak objects) or a help file.
// Until the window toolkit lays out text, it keeps the text and draws its frame.
#pragma once

#include <string>

#include "gui/gui_frame.h"

class help_frame_t : public gui_frame_t {
public:
    help_frame_t() = default;
    // Shows text (HTML-like markup); resize fits the window to it.
    void set_text(const char* text, bool resize = true);
    const std::string& get_text() const { return text; }
    // Opens the help window on a help file, or reuses the one that is open.
    static void open_help_on(const char* filename);

private:
    std::string text;
};
