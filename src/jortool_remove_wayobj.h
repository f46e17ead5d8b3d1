// The way-object remover: takes the way objects of the parameter's waytype ("%i") off every
// spacing-th tile of the connected route between two clicks.
#pragma once

#include "jortool_build_wayobj.h"

class tool_remove_wayobj_t : public tool_build_wayobj_t {
public:
    tool_remove_wayobj_t() : tool_build_wayobj_t(false) {
        id = uint16(int(TOOL_REMOVE_WAYOBJ) | GENERAL_TOOL);
    }
    // Selected only when this very tool is.
    bool is_selected() const override { return tool_t::is_selected(); }
};
