// A small dialog of one number within limits that hands each change to register_val; with
// the two tool dialogs made of it: the way-object spacing (1 to 50) and the height offset of
// elevated ways (0 to 32).
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"

class player_t;
class tool_build_way_t;
class tool_build_wayobj_t;

class simple_number_input_frame_t : public gui_frame_t, protected action_listener_t {
public:
    simple_number_input_frame_t(const char* title, const char* text, uint8 min, uint8 max, uint8 value);

    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    // Takes the new value.
    virtual void register_val(uint8 v) = 0;

    gui_numberinput_t input;

protected:
    uint8 val;
    gui_label_t label;
};

class wayobj_spacing_frame_t : public simple_number_input_frame_t {
public:
    wayobj_spacing_frame_t(player_t* player, tool_build_wayobj_t* tool);
    const char* get_help_filename() const override { return "wayobj_spacing.txt"; }
    void register_val(uint8 v) override;

private:
    tool_build_wayobj_t* tool;
};

class height_offset_frame_t : public simple_number_input_frame_t {
public:
    height_offset_frame_t(player_t* player, tool_build_way_t* tool);
    const char* get_help_filename() const override { return "height_offset.txt"; }
    void register_val(uint8 v) override;

private:
    tool_build_way_t* tool;
};
