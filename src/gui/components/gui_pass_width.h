// A text's width kept for the size pass it was measured in, so that a label or button sized by
// several calls in one pass measures its text once; outside every pass it measures each time.
#pragma once

#include "display/scr_coord.h"
#include "gui/components/gui_size_pass.h"
#include "jortypes.h"

class gui_pass_width_t {
public:
    // The width of text as measure(text) gives it, measured once in a size pass.
    template <class Measure>
    scr_coord_val of(const char* text, Measure measure) const {
        const uint32 pass = gui_size_pass_t::current();
        if (pass != 0 && pass == measured_pass && text == measured_text) return measured_width;
        measured_pass = pass;
        measured_text = text;
        measured_width = (scr_coord_val)measure(text);
        return measured_width;
    }

private:
    mutable uint32 measured_pass = 0;
    mutable const char* measured_text = nullptr;
    mutable scr_coord_val measured_width = 0;
};
