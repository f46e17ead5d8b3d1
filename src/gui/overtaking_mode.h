// The road options of the way, bridge and tunnel tools: the overtaking mode (one of six), the
// street flags and, for an elevated road, the height offset. Writes straight into the tool.
#pragma once

#include "boden/wege/strasse.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"

class player_t;
class tool_build_bridge_t;
class tool_build_tunnel_t;
class tool_build_way_t;

class overtaking_mode_frame_t : public gui_frame_t, private action_listener_t {
public:
    // show_avoid_cityroad: offer "avoid becoming cityroad" (a road on the ground); without it a
    // way tool's dialog offers the height offset instead.
    overtaking_mode_frame_t(player_t* player, tool_build_way_t* tool, bool show_avoid_cityroad);
    overtaking_mode_frame_t(player_t* player, tool_build_bridge_t* tool);
    overtaking_mode_frame_t(player_t* player, tool_build_tunnel_t* tool);

    const char* get_help_filename() const override { return "overtaking_mode_frame.txt"; }
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // The mode being edited, shared by every such dialog.
    static overtaking_mode_t overtaking_mode;
    static constexpr int MODES = 6;
    static const char mode_name[MODES][21];
    static const overtaking_mode_t modes[MODES];

    button_t mode_button[MODES];
    button_t avoid_cityroad_button;
    button_t citycar_no_entry_button;
    gui_numberinput_t height_offset;

private:
    void init(player_t* player, overtaking_mode_t mode, uint8 street_flag, bool show_avoid_cityroad);

    player_t* player = nullptr;
    tool_build_way_t* tool_w = nullptr;
    tool_build_bridge_t* tool_b = nullptr;
    tool_build_tunnel_t* tool_tu = nullptr;
    // 0 way, 1 bridge, 2 tunnel.
    uint8 tool_class = 0;
    gui_divider_t divider[2];
    gui_label_t height_offset_label;
};
