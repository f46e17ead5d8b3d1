#include "gui/help_frame.h"

#include "gui/jorwin.h"

void help_frame_t::set_text(const char* t, bool) {
    text = t ? t : "";
}

void help_frame_t::open_help_on(const char* filename) {
    if (!filename) return;
    if (auto* open = dynamic_cast<help_frame_t*>(win_get_top())) {
        open->set_text(filename);
        return;
    }
    auto* frame = new help_frame_t();
    frame->set_text(filename);
    create_win(frame, w_info, magic_none);
}
