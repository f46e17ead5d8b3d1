// The help window: shows a text (such as the list of doubled pak objects) or a help file of the
// current language as flowing text with links, titled by the text's heading.
#pragma once

#include <string>

#include "gui/components/gui_flowtext.h"
#include "gui/gui_frame.h"

class help_frame_t : public gui_frame_t {
public:
    help_frame_t();
    // Shows text (HTML-like markup); resize fits the window to it, within 600 x 400.
    void set_text(const char* text, bool resize = true);
    const std::string& get_text() const { return text; }
    void set_windowsize(scr_size size) override;
    // Opens the help window on a help file of the program folder's text/<language>/ (English
    // when the language has none), or reuses the one that is open.
    static void open_help_on(const char* filename);
    // The text of that help file, empty when there is none or its name leaves the folder.
    static std::string read_help_file(const char* filename);

private:
    std::string text;
    std::string title;
    gui_flowtext_t flow;
};
