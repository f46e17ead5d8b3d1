#include "gui/banner.h"

#include "gui/jorwin.h"
#include "jorevent.h"

bool banner_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_OPEN) {
        destroy_win(this);
        return true;
    }
    return false;
}
