// A stretch of layout work in which no component's text or content changes: while one lives,
// labels, buttons and tables keep what they measure, so that a window sized by several calls
// measures each text once. Passes nest; outside every pass nothing is kept.
#pragma once

#include "jortypes.h"

class gui_size_pass_t {
public:
    gui_size_pass_t() {
        if (depth++ == 0) number = number == UINT32_MAX ? 1 : number + 1;
    }
    ~gui_size_pass_t() { depth--; }
    gui_size_pass_t(const gui_size_pass_t&) = delete;
    gui_size_pass_t& operator=(const gui_size_pass_t&) = delete;

    // The number of the pass under way, 0 outside every pass.
    static uint32 current() { return depth ? number : 0; }

private:
    static inline uint32 number = 0;
    static inline uint32 depth = 0;
};
