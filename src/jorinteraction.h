// The event dispatcher of the world view: drains the input queue once per pass of the main loop,
// offers every event to the windows first and uses the rest to scroll and zoom the view, move the
// cursor with the selected tool's preview, select tools by key and apply the tool on a release.
#pragma once

#include <string>

#include "dataobj/koord3d.h"

struct event_t;
class player_t;
class tool_t;
class viewport_t;

class interaction_t {
public:
    // Takes the world's viewport, which must exist.
    interaction_t();

    // Handles all queued events; returns after the queue ran empty or a quit.
    void check_events();
    // Handles one event; true only for the quit, which saves what the settings ask for and
    // closes all windows. May set the event's code to 0 so that later stages ignore it.
    bool process_event(event_t& ev);

    // The file a game is saved to on quit and loaded from on the next start: "autosave-" and
    // the last folder name of the pak path, without the path before it.
    static std::string quit_autosave_name(const std::string& pak_folder);
    // The saves of a quit: the server's files or the autosave the next start loads.
    static void save_on_quit();

private:
    // Offers ev to the windows; true when it is theirs: they used it, or it is a press that
    // began on a window or a bar, or the drag or release of such a press.
    bool windows_took(event_t& ev);
    // Keys, the tool's application on a left release and zooming with the wheel.
    void interactive_event(const event_t& ev);
    // The map cursor follows the mouse; the selected tool previews or drags.
    void move_cursor(const event_t& ev);
    // Scrolls the view by the drag's movement and keeps the pointer where the drag started.
    void move_view(const event_t& ev);
    // The tool part of move_cursor: check, drag start and move; false when the check or the
    // scenario refused, so that nothing more follows.
    bool preview_or_drag(const event_t& ev, tool_t* tool, player_t* player, koord3d prev, koord3d pos);
    // A key no window took.
    void key_event(const event_t& ev);
    // The left button was released over the map.
    void apply_tool();

    viewport_t* viewport;
    // True while the left button drags the selected tool over the map.
    bool is_dragging = false;
    // The buttons (BUTTON_ bits) whose press began on the windows, until their release.
    uint32 window_buttons = 0;
};
