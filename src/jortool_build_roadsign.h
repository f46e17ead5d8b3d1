// The tool that builds the sign type named by its default parameter; one per sign type with an
// icon, kept in tool_t::general_tool. Placing signs on ways is not part of this build yet.
#pragma once

#include "jortool.h"

class tool_build_roadsign_t : public tool_t {
public:
    enum { TOOL_BUILD_ROADSIGN = 20 | GENERAL_TOOL };

    tool_build_roadsign_t() : tool_t(TOOL_BUILD_ROADSIGN) {}

    // The menu icon (image 1 of the sign type).
    image_id icon = IMG_EMPTY;
};
