// The language chooser: one check box per installed language, in its own name, sorted and laid
// out in two top-down columns; a language without a loadable font is listed but disabled. Also
// the font and number formats that follow from the current language.
#pragma once

#include <string>
#include <vector>

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_textarea.h"
#include "gui/gui_frame.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

class sprachengui_t : public gui_frame_t, public action_listener_t {
public:
    // A language's button and its number in the translator.
    struct language_button_t {
        button_t* button;
        int id;
    };

    sprachengui_t();
    ~sprachengui_t() override;
    const char* get_help_filename() const override { return "language.txt"; }
    // Makes the clicked language current with its font and formats; the window stays.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // True when a's text sorts before b's, byte by byte.
    static bool cmp_language_button(const language_button_t& a, const language_button_t& b);

    // With reload_font, loads the first loadable font of the language's ";"-separated
    // PROP_FONT_FILE list from the program folder's font/ and leaves the current folder at the
    // user folder; always sets the language's separators and large-number unit.
    static void init_font_from_lang(bool reload_font);

    // The names of a ";"-separated font list that stay inside font/, in order, at most
    // max_chars of the list read; the others are logged and dropped.
    static std::vector<std::string> font_names(const char* list, size_t max_chars);

    const vector_tpl<language_button_t>& get_buttons() const { return buttons; }

private:
    cbuffer_t buf;
    gui_textarea_t text_label;
    vector_tpl<language_button_t> buttons;
};
