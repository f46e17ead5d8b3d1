#include "gui/overtaking_mode.h"

#include "dataobj/translator.h"
#include "gui/gui_theme.h"
#include "jortool_build_bridge.h"
#include "jortool_build_tunnel.h"
#include "jortool_build_way.h"

overtaking_mode_t overtaking_mode_frame_t::overtaking_mode = twoway_mode;

const char overtaking_mode_frame_t::mode_name[MODES][21] = {"halt mode",           "oneway",     "twoway",
                                                            "only loading convoi", "prohibited", "inverted"};
const overtaking_mode_t overtaking_mode_frame_t::modes[MODES] = {
    halt_mode, oneway_mode, twoway_mode, loading_only_mode, prohibited_mode, inverted_mode};

overtaking_mode_frame_t::overtaking_mode_frame_t(player_t* player, tool_build_way_t* tool,
                                                 bool show_avoid_cityroad)
    : gui_frame_t(translator::translate("Road Configuration")), tool_w(tool), tool_class(0) {
    init(player, tool->overtaking_mode, tool->street_flag, show_avoid_cityroad);
}

overtaking_mode_frame_t::overtaking_mode_frame_t(player_t* player, tool_build_bridge_t* tool)
    : gui_frame_t(translator::translate("Road Configuration")), tool_b(tool), tool_class(1) {
    init(player, tool->overtaking_mode, tool->street_flag, false);
}

overtaking_mode_frame_t::overtaking_mode_frame_t(player_t* player, tool_build_tunnel_t* tool)
    : gui_frame_t(translator::translate("Road Configuration")), tool_tu(tool), tool_class(2) {
    init(player, tool->overtaking_mode, tool->street_flag, false);
}

void overtaking_mode_frame_t::init(player_t* p, overtaking_mode_t mode, uint8 street_flag,
                                   bool show_avoid_cityroad) {
    player = p;
    overtaking_mode = mode;
    const scr_coord_val x = gui_theme_t::gui_frame_left;
    const scr_coord_val width = 200 - gui_theme_t::gui_frame_right - gui_theme_t::gui_frame_left;
    scr_coord_val y = gui_theme_t::gui_frame_top;
    auto check_box = [&](button_t& b, const char* text, bool on) {
        b.init(button_t::square_state, text, scr_coord(x, y));
        b.set_width(width);
        b.add_listener(this);
        b.pressed = on;
        add_component(&b);
        y += b.get_size().h + gui_theme_t::gui_vspace;
    };
    for (int i = 0; i < MODES; i++) check_box(mode_button[i], mode_name[i], modes[i] == mode);
    divider[0].set_pos(scr_coord(x, y));
    divider[0].set_width(width);
    add_component(&divider[0]);
    y += gui_theme_t::gui_divider_size.h;
    const bool way_tool = tool_class == 0;
    avoid_cityroad_button.set_visible(false);
    if (way_tool && show_avoid_cityroad) {
        check_box(avoid_cityroad_button, "avoid becoming cityroad",
                  (street_flag & strasse_t::AVOID_CITYROAD) != 0);
        avoid_cityroad_button.set_visible(true);
    }
    check_box(citycar_no_entry_button, "citycars do not enter",
              (street_flag & strasse_t::CITYCAR_NO_ENTRY) != 0);
    height_offset.set_visible(false);
    if (way_tool && !show_avoid_cityroad) {
        divider[1].set_pos(scr_coord(x, y));
        divider[1].set_width(width);
        add_component(&divider[1]);
        const scr_coord_val div_h = gui_theme_t::gui_divider_size.h;
        const scr_coord_val input_x = 200 - gui_theme_t::gui_frame_right - gui_theme_t::gui_button_size.w;
        height_offset.set_pos(scr_coord(input_x, y + div_h));
        height_offset.set_size(scr_size(52, gui_theme_t::gui_edit_size.h));
        height_offset.init(tool_w->height_offset, 0, tool_build_way_t::MAX_HEIGHT_OFFSET, 1, false);
        height_offset.add_listener(this);
        height_offset.set_visible(true);
        add_component(&height_offset);
        height_offset_label.init("height offset", scr_coord(x, y + div_h));
        height_offset_label.set_size(
            scr_size(input_x - x - gui_theme_t::gui_hspace, gui_theme_t::gui_edit_size.h));
        add_component(&height_offset_label);
        y += div_h + gui_theme_t::gui_vspace + gui_theme_t::gui_edit_size.h;
    }
    set_windowsize(scr_size(200, y + gui_theme_t::gui_titlebar_height + gui_theme_t::gui_frame_bottom));
}

bool overtaking_mode_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    bool handled = false;
    for (int i = 0; i < MODES; i++) {
        if (comp == &mode_button[i]) {
            overtaking_mode = modes[i];
            for (int j = 0; j < MODES; j++) mode_button[j].pressed = j == i;
            handled = true;
        }
    }
    if (comp == &avoid_cityroad_button || comp == &citycar_no_entry_button) {
        static_cast<button_t*>(comp)->pressed = !static_cast<button_t*>(comp)->pressed;
        handled = true;
    }
    if (comp == &height_offset) {
        if (tool_w) tool_w->height_offset = (uint8)height_offset.get_value();
        handled = true;
    }
    if (!handled) return false;
    const uint8 flag = (uint8)(((avoid_cityroad_button.is_visible() && avoid_cityroad_button.pressed)
                                    ? strasse_t::AVOID_CITYROAD
                                    : 0) |
                               (citycar_no_entry_button.pressed ? strasse_t::CITYCAR_NO_ENTRY : 0));
    switch (tool_class) {
    case 0:
        tool_w->overtaking_mode = overtaking_mode;
        tool_w->street_flag = flag;
        break;
    case 1:
        tool_b->overtaking_mode = overtaking_mode;
        tool_b->street_flag = flag;
        break;
    default:
        tool_tu->overtaking_mode = overtaking_mode;
        tool_tu->street_flag = flag;
        break;
    }
    return true;
}
