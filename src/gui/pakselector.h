// The pak set chooser at start-up: the program folder's sub-folders holding "ground.Outside.pak",
// by name, each with "Load with addons" and its name. A single pak set without add-ons is taken
// by the listing itself (env_t::objfilename set), so the caller need not ask.
#pragma once

#include "gui/components/gui_textarea.h"
#include "gui/savegame_frame.h"
#include "utils/cbuffer.h"

class pakselector_t : public savegame_frame_t {
public:
    pakselector_t();

    const char* get_help_filename() const override { return ""; }
    bool has_title() const override { return false; }
    // Whether the listing found any pak set.
    bool has_entries() const { return !entries.empty(); }
    // Return closes the chooser without a choice.
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

protected:
    void fill_list() override;
    // "Load with addons": chooses the pak set with the player's add-ons.
    bool del_action(const char* fullpath) override;
    // A folder is a pak set when it holds a readable "ground.Outside.pak".
    bool check_file(const char* fullpath, const char* suffix) override;
    const char* get_info(const char*) override { return ""; }
    bool item_action(const char* fullpath) override;

private:
    void choose(const char* fullpath, bool with_addons);

    cbuffer_t notice_buffer;
    gui_textarea_t notice_label;
};
