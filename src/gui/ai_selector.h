// The chooser of a scripted company's script: the folders holding "ai.nut" in the user's
// "addons/ai/" and the program's "ai/". Choosing one hands it to the company's scripted player.
#pragma once

#include "gui/savegame_frame.h"
#include "utils/cbuffer.h"

class ai_selector_t : public savegame_frame_t {
public:
    explicit ai_selector_t(uint8 plnr);
    const char* get_help_filename() const override { return "ai_selector.txt"; }

protected:
    // As item_action: this chooser shows no delete buttons.
    bool del_action(const char* fullpath) override { return item_action(fullpath); }
    // True when fullpath holds a readable "ai.nut".
    bool check_file(const char* fullpath, const char* suffix) override;
    // The folder's name without an extension.
    const char* get_info(const char* fullpath) override;
    // Loads the script; false keeps the chooser open after an error.
    bool item_action(const char* fullpath) override;

private:
    cbuffer_t title;
    uint8 plnr;
};
