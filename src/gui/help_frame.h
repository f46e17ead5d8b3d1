// The help window: help pages of the program folder's text/<language>/ with a generated index
// column (one window, magic_mainhelp), or a plain text window for reports and messages.
// Building the index probes every help file it names, so it is built once, when the window opens.
#pragma once

#include <cstdio>
#include <string>

#include "gui/components/action_listener.h"
#include "gui/components/gui_flowtext.h"
#include "gui/gui_frame.h"

class cbuffer_t;
class player_t;

class help_frame_t : public gui_frame_t, public action_listener_t {
public:
    // The plain text window: no index; the creator fills it with set_text. Its links are not
    // followed, as its texts may come from outside (a server's report or greeting).
    help_frame_t();
    // The help window proper: the index beside the help file filename.
    explicit help_frame_t(const char* filename);

    // Shows text (flow text markup); resize_frame fits the window to it within the display.
    void set_text(const char* text, bool resize_frame = true);
    // Shows a help file; "keys.txt" is the generated keyboard help, "general.txt" the introduction.
    void set_helpfile(const char* filename, bool resize_frame);
    // The text shown last, as it was handed in.
    const std::string& get_text() const { return text; }
    // The help file shown last (empty for a text handed in directly).
    const std::string& get_helpfile() const { return helpfile; }
    bool has_index() const { return generaltext.is_visible(); }

    // Shows the help file in the single help window, opening that window when it is not open.
    static void open_help_on(const char* filename);

    // Follows a clicked link (value.p, a help file name) in the help window proper.
    bool action_triggered(gui_action_creator_t* comp, value_t value) override;
    void resize(scr_coord delta) override;

    // Opens the help file of the current language, else of its base language (mode 1), else the
    // English one (mode 2); null and mode 0 when there is none or the name is not a bare file
    // name. The caller closes the file. The working folder is the user folder afterwards.
    static FILE* has_helpfile(const char* filename, int& mode);
    // The whole help file as UTF-8 (8-bit files converted), owned by the caller (guarded_free);
    // null when there is none or it is empty.
    static char* load_text(const char* filename);
    // The text of the first title element within the first 1023 bytes, tags dropped and
    // control bytes folded into blanks; empty when there is none.
    static std::string extract_title(const char* text);
    // Appends the index line of a help file to section, or nothing when the file is missing
    // (or only English while only_native); title_key null: the file's own title.
    static void add_helpfile(cbuffer_t& section, const char* title_key, const char* filename,
                             bool only_native, int indent_level);
    // The general index of all help files present.
    static void build_index(cbuffer_t& out);
    // The keys the menu configuration binds, with the tools' tooltips for player (may be null).
    static void build_keyboard_help(cbuffer_t& out, const player_t* player);
    // The label of a key code as the keyboard help shows it.
    static std::string key_label(uint16 key);

private:
    gui_flowtext_t generaltext;
    gui_flowtext_t helptext;
    std::string title;
    std::string text;
    std::string helpfile;
};
