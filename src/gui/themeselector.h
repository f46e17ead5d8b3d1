// The theme chooser: the ".tab" files of the program's and the user's "themes" folders, each row
// named by the theme's "name". A click applies the theme and rebuilds every window (this one too);
// Cancel returns to the theme in use when the first pending opening began.
#pragma once

#include <string>

#include "gui/jorwin.h"
#include "gui/savegame_frame.h"

class themeselector_t : public savegame_frame_t {
public:
    themeselector_t();
    uint32 get_rdwr_id() override { return magic_themes; }
    // The window size inside "koord".
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return nullptr; }

    // Applies the theme of file row n (in list order) as a click does; false for a bad index or a
    // theme that does not load.
    bool choose(size_t n);
    // The theme Cancel returns to; empty when no opening is pending.
    static std::string& undo();

protected:
    void fill_list() override;
    bool cancel_action(const char*) override;
    bool ok_action(const char*) override;
    const char* get_info(const char* fullpath) override;
    bool item_action(const char* fullpath) override;
    bool takes_typed_name() const override { return false; }

private:
    // Loads a theme file and queues the rebuild of all windows; false when it did not load.
    static bool apply(const char* fullpath);
};
