#include "jorinteraction.h"

#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "jorevent.h"

void interaction_t::check_events() {
    event_t ev;
    win_poll_event(&ev);
    if (ev.ev_class != EV_NONE) process_event(ev);
}

void interaction_t::process_event(event_t& ev) {
    if (ev.ev_class == EV_SYSTEM && ev.ev_code == SYSCODE_QUIT) {
        env_t::quit_jorvalund = true;
        return;
    }
    check_pos_win(&ev);
}
