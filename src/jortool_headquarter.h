// The tool that builds the headquarters named by its default parameter; one per headquarters
// building with a cursor skin, kept in tool_t::general_tool.
#pragma once

#include "jortool.h"

class tool_headquarter_t : public tool_t {
public:
    tool_headquarter_t() : tool_t(uint16(int(TOOL_HEADQUARTER) | GENERAL_TOOL)) {}

    // The menu icon (cursor image 1 of the headquarters).
    image_id icon = IMG_EMPTY;
};
