// The pak-set chooser: lists the program folder's sub-folders that hold "ground.Outside.pak".
// Until the window toolkit lets the player pick an entry, the first folder in name order is taken.
#pragma once

#include <string>
#include <vector>

#include "gui/gui_frame.h"

class pakselector_t : public gui_frame_t {
public:
    pakselector_t() = default;
    // WINCODE_OPEN fills the list from the current folder (the program folder).
    bool infowin_event(const event_t* ev) override;
    bool has_entries() const { return !entries.empty(); }
    // The folder names found, each ending in "/".
    const std::vector<std::string>& get_entries() const { return entries; }

private:
    std::vector<std::string> entries;
};
