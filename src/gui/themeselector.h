// The theme choice: one button per theme file (ending in ".tab") in the user folder's and the
// program folder's "themes" folders. A choice loads the theme and asks for every window to be
// laid out again; cancel brings back the theme that was current when the window opened.
#pragma once

#include <string>
#include <vector>

#include "gui/components/action_listener.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class button_t;

class themeselector_t : public gui_frame_t, private action_listener_t {
public:
    struct entry_t {
        std::string name; // the file name, as env_t::default_theme keeps it
        std::string path; // the full path themes_init reads
    };

    themeselector_t();
    uint32 get_rdwr_id() override { return magic_themes; }

    const std::vector<entry_t>& get_entries() const { return entries; }
    // Loads entry n and queues the rebuild of all windows; false for a bad index or a theme
    // that does not load.
    bool choose(size_t n);
    // Loads the theme that was current when the window opened again.
    void cancel();

    // The theme files of both folders by name, the user folder's first; a name found in both
    // is the user folder's.
    static std::vector<entry_t> find_themes();

private:
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    std::vector<entry_t> entries;
    std::vector<button_t*> buttons;
    button_t* cancel_button = nullptr;
    std::string previous_theme;
};
