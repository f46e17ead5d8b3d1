// The tool that builds the sign type named by its default parameter; one per sign type with an
// icon, kept in tool_t::general_tool. Placing signs on ways is not part of this build yet.
#pragma once

#include "jortool.h"

class tool_build_roadsign_t : public tool_t {
public:
    tool_build_roadsign_t() : tool_t(uint16(int(TOOL_BUILD_ROADSIGN) | GENERAL_TOOL)) {}
};
