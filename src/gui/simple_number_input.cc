/*
 * Builds a dialog around one number field, with the target of the number left to subclasses. A
 * change reaches action_triggered, which calls the virtual register_val, and the subclass stores
 * the number in its tool. The tool's present value is passed to the base constructor as the
 * starting value.
 */
#include "gui/simple_number_input.h"

#include "dataobj/translator.h"
#include "gui/gui_theme.h"
#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"

simple_number_input_frame_t::simple_number_input_frame_t(const char* title, const char* text, uint8 min,
                                                         uint8 max, uint8 value)
    : gui_frame_t(translator::translate(title)), val(value), label(text, gui_theme_t::gui_color_text) {
    // Counted back from the fixed width of 200: with a right margin of 10 and a button width of 14
    // the field starts at 176, and the label gets what is left of it.
    const scr_coord_val input_x = 200 - gui_theme_t::gui_frame_right - gui_theme_t::gui_button_size.w;
    input.set_pos(scr_coord(input_x, gui_theme_t::gui_frame_top));
    input.set_size(input.get_min_size());
    input.init(value, min, max, 1, false);
    // Added after init, so that setting the start value cannot reach register_val, which is still
    // pure virtual during this constructor.
    input.add_listener(this);
    add_component(&input);
    label.set_pos(scr_coord(gui_theme_t::gui_frame_left, gui_theme_t::gui_frame_top));
    label.set_size(
        scr_size(input_x - gui_theme_t::gui_frame_left - gui_theme_t::gui_hspace, input.get_size().h));
    add_component(&label);
    set_windowsize(scr_size(200, gui_theme_t::gui_frame_top + gui_theme_t::gui_vspace + input.get_size().h +
                                     gui_theme_t::gui_titlebar_height + gui_theme_t::gui_frame_bottom));
}

bool simple_number_input_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &input) register_val((uint8)input.get_value());
    return true;
}

wayobj_spacing_frame_t::wayobj_spacing_frame_t(player_t*, tool_build_wayobj_t* tool)
    : simple_number_input_frame_t("set wayobj spacing", "wayobj spacing", tool_build_wayobj_t::MIN_SPACING,
                                  tool_build_wayobj_t::MAX_SPACING, tool->spacing),
      tool(tool) {}

void wayobj_spacing_frame_t::register_val(uint8 v) {
    tool->spacing = tool_build_wayobj_t::clamp_spacing(v);
}

height_offset_frame_t::height_offset_frame_t(player_t*, tool_build_way_t* tool)
    : simple_number_input_frame_t("set height offset", "height offset", 0,
                                  tool_build_way_t::MAX_HEIGHT_OFFSET, tool->height_offset),
      tool(tool) {}

void height_offset_frame_t::register_val(uint8 v) {
    // Only the upper limit needs a test, as a uint8 cannot be negative: 40 becomes 32.
    tool->height_offset = v > tool_build_way_t::MAX_HEIGHT_OFFSET ? tool_build_way_t::MAX_HEIGHT_OFFSET : v;
}
