// The marker tool: puts a company's label with the parameter's text on a tile nobody else
// owns; the text is cut to what the label window edits.
#pragma once

#include "jortool.h"

class tool_marker_t : public tool_t {
public:
    // Longest label text in bytes.
    static constexpr size_t MAX_TEXT = 255;
    tool_marker_t() : tool_t(uint16(int(TOOL_MARKER) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    const char* work(player_t* player, koord3d pos) override;
};
