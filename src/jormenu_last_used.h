// The toolbar of the tools each company selected last, most recent first. There is one, made
// by the menu configuration and listed as the last toolbar.
#pragma once

#include "jormenu.h"

class toolbar_last_used_t : public toolbar_t {
public:
    static constexpr int TOOL_LAST_USED = 1022;
    toolbar_last_used_t()
        : toolbar_t(uint16(TOOLBAR_TOOL + TOOL_LAST_USED), "Last used tools", "last_used.txt") {}

    // The one object while the menu exists, else null.
    static toolbar_last_used_t* last_used_tools;
};
