// The tool that builds the headquarters named by its default parameter; one per headquarters
// building with a cursor skin, kept in tool_t::general_tool.
#pragma once

#include "jortool.h"

class tool_headquarter_t : public tool_t {
public:
    enum { TOOL_HEADQUARTER = 27 | GENERAL_TOOL };

    tool_headquarter_t() : tool_t(TOOL_HEADQUARTER) {}

    // The menu icon (cursor image 1 of the headquarters).
    image_id icon = IMG_EMPTY;
};
