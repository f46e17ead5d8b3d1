// The tool that builds the depot named by its default parameter; one per depot building with a
// cursor skin, kept in tool_t::general_tool.
#pragma once

#include "jortool.h"

class tool_build_depot_t : public tool_t {
public:
    tool_build_depot_t() : tool_t(uint16(int(TOOL_BUILD_DEPOT) | GENERAL_TOOL)) {}
};
