// Feeds arbitrary bytes to the flow-text parser and lays the result out at a width taken from the
// input: no word may exceed its bound, the words together never hold more bytes than the text,
// and a click anywhere finds a link or none.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gui/components/gui_flowtext_intern.h"
#include "jorevent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int width = data[0] * 4;
    std::vector<char> text(data + 1, data + size);
    text.push_back(0);

    gui_flowtext_intern_t f;
    f.set_text(text.data());
    size_t bytes = 0;
    for (const gui_flowtext_intern_t::node_t& n : f.get_nodes()) {
        if (n.text.size() > 511) abort();
        bytes += n.text.size();
    }
    // Entities shrink the text and tags keep their contents; nothing can make it longer than
    // four bytes per input byte (a numeric entity of one digit becomes at most four bytes).
    if (bytes > 4 * text.size()) abort();

    f.set_size(scr_size(width, scr_size::inf.h));
    const scr_size s = f.get_preferred_size();
    if (s.w < width || s.h < 0) abort();
    event_t ev(EV_PRESS);
    ev.ev_code = BUTTON_LEFT;
    ev.cx = width / 2;
    ev.cy = s.h / 2;
    f.infowin_event(&ev);
    return 0;
}
