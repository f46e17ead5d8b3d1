// The tool that builds the stop, harbour or station extension building named by its default
// parameter; one per such building with a cursor skin, kept in tool_t::general_tool.
#pragma once

#include "jortool.h"

class tool_build_station_t : public tool_t {
public:
    tool_build_station_t() : tool_t(uint16(int(TOOL_BUILD_STATION) | GENERAL_TOOL)) {}

    // The menu icon (cursor image 1 of the building).
    image_id icon = IMG_EMPTY;
};
