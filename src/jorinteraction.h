// The event dispatcher of the world view: fetches input and hands it to the windows first,
// then to the view and the active tool. So far windows and the request to quit.
#pragma once

struct event_t;

class interaction_t {
public:
    interaction_t() = default;
    // Fetches one pending event (if any) and dispatches it.
    void check_events();
    // Dispatches one event; a request to close the program sets env_t::quit_jorvalund.
    void process_event(event_t& ev);
};
