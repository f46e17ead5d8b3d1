// The event dispatcher of the world view: fetches input and hands it to the windows first,
// then to the view (the cursor follows the mouse, a right-button drag scrolls) and the active
// company's selected tool (a left click applies it through the world).
#pragma once

struct event_t;
class karte_t;

class interaction_t {
public:
    interaction_t() = default;
    // Fetches and dispatches all pending events.
    void check_events();
    // Dispatches one event; a request to close the program sets env_t::quit_jorvalund.
    void process_event(event_t& ev);

private:
    // An event no window took: cursor, scrolling and tool work.
    void interactive_event(event_t& ev, karte_t* welt);
    // A key no window took: Escape and Delete close the top window, a bound key selects its tool.
    void key_event(const event_t& ev, karte_t* welt);
    // Moves the cursor to the tile under the mouse.
    void move_cursor(const event_t& ev, karte_t* welt);
};
