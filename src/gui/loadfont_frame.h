// The interface font chooser: the ".fnt" and ".bdf" files of the program's "font/" folder, or
// with the filter only BDF fonts of full Unicode coverage (each read up to its "CHARS" line).
// A click loads the font at once; Cancel returns to the font and size from before the opening.
#pragma once

#include <string>

#include "gui/components/gui_numberinput.h"
#include "gui/jorwin.h"
#include "gui/savegame_frame.h"

class loadfont_frame_t : public savegame_frame_t {
public:
    loadfont_frame_t();
    uint32 get_rdwr_id() override { return magic_font; }
    // The filter box and the window size inside "koord".
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return "load_font.txt"; }
    // Shows the row of the font in use pressed.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // Whether a BDF file's header declares ISO10646 and more than 6000 characters.
    static bool is_full_unicode_bdf(const char* path);
    // The list's filter: readable ".fnt" or ".bdf" files, only full Unicode BDF with unicode_only.
    static bool accepts(const char* path, bool unicode_only);

    static bool use_unicode;
    // The font and size Cancel returns to; empty when no opening is pending.
    static std::string old_fontname;
    static uint8 old_linespace;

    button_t& get_unicode_only() { return unicode_only; }
    gui_numberinput_t& get_fontsize() { return fontsize; }

protected:
    void fill_list() override;
    bool compare_items(const dir_entry_t& row, const char* info, const char* name) override;
    // Rows are compared by path against a label, not by their own texts: inserted one by one.
    bool sorts_rows() const override { return false; }
    bool cancel_action(const char*) override;
    bool ok_action(const char* fullpath) override;
    bool check_file(const char* fullpath, const char*) override { return accepts(fullpath, use_unicode); }
    const char* get_info(const char* fullpath) override { return fullpath; }
    bool item_action(const char* fullpath) override;
    bool takes_typed_name() const override { return false; }

private:
    button_t unicode_only;
    gui_numberinput_t fontsize;
};
