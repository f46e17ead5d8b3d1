// A progress bar with a title for long work outside the main loop (loading paks, creating,
// loading or saving a world). Keeps the window system answered while it is shown: one input
// event per progress step; keys and size changes are kept and replayed when the screen ends.
#pragma once

#include "jorevent.h"
#include "jortypes.h"
#include "tpl/slist_tpl.h"

class loadingscreen_t {
public:
    // With continue_screen the screen is left as an earlier loading screen drew it (no darkening).
    loadingscreen_t(const char* what, uint32 max_progress, bool show_logo = false,
                    bool continue_screen = false);
    // Redraws the world afterwards and queues the kept events for the program.
    ~loadingscreen_t();
    loadingscreen_t(const loadingscreen_t&) = delete;
    loadingscreen_t& operator=(const loadingscreen_t&) = delete;

    // Advances the bar, polls one event and redraws when the bar's length changed.
    void set_progress(uint32 progress);
    // A line shown above the bar (not owned), or null; the next display() draws it even when
    // the bar's length stays.
    void set_info(const char* info) {
        this->info = info;
        last_bar_len = -1;
    }
    void set_what(const char* what) { this->what = what; }
    uint32 get_progress() const { return progress; }
    // Draws the bar when its length changed since the last drawing.
    void display();
    // Draws the big logo when wanted and available.
    void display_logo();

private:
    const char* what;
    const char* info = nullptr;
    uint32 progress = 0;
    uint32 max_progress;
    sint32 last_bar_len = -1;
    bool show_logo;
    slist_tpl<event_t*> queued_events;
};
