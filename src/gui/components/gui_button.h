// The one button widget: push buttons, checkboxes, arrows, repeating arrows and position buttons,
// each optionally a state button (the program decides its look) or an automatic toggle. Texts
// and tooltips are not copied; they must outlive the button. Drawing is a few skin blits.
#pragma once

#include "dataobj/koord.h"
#include "display/jorgraph.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_component.h"
#include "gui/components/gui_pass_width.h"

class button_t : public gui_action_creator_t, public gui_component_t {
public:
    // The low seven bits choose look and behaviour; state, automatic and flexible are flag bits.
    enum type {
        square = 1,
        box,
        roundbox,
        arrowleft,
        arrowright,
        arrowup,
        arrowdown,
        repeatarrowleft,
        repeatarrowright,
        posbutton,

        state = 128,
        automatic = 256,
        flexible = 512,

        square_state = square | state,
        box_state = box | state,
        roundbox_state = roundbox | state,
        arrowleft_state = arrowleft | state,
        arrowright_state = arrowright | state,
        arrowup_state = arrowup | state,
        arrowdown_state = arrowdown | state,
        scrollbar_horizontal_state = repeatarrowleft | state,
        scrollbar_vertical_state = repeatarrowright | state,
        repeatarrowleft_state = posbutton | state,
        repeatarrowright_state = 11 | state,

        square_automatic = square_state | automatic,
        box_state_automatic = box_state | automatic,
        posbutton_automatic = posbutton | automatic,

        TYPE_MASK = 127
    };

    button_t();
    ~button_t() override = default;

    // size scr_size::invalid keeps the size the type gives.
    void init(type typ, const char* text, scr_coord pos = scr_coord(0, 0), scr_size size = scr_size::invalid);
    // Sets the type with its text colour, its size from the theme and its focusability.
    void set_typ(type typ);
    type get_type() const { return typ; }
    // Stores the text (caller-owned) and its translation; a checkbox with a text resizes to it.
    void set_text(const char* text);
    const char* get_text() const { return (typ & TYPE_MASK) == posbutton ? nullptr : text; }
    // Stores the tooltip (caller-owned); null removes it.
    void set_tooltip(const char* tooltip);
    // The map position a position button stands for.
    void set_targetpos(koord k);
    koord get_targetpos() const { return koord(target.x, target.y); }
    void set_no_translate(bool yesno) { b_no_translate = yesno; }

    void enable(bool yesno = true) { b_enabled = yesno; }
    void disable() { enable(false); }
    bool enabled() const { return b_enabled; }

    // Focusable exactly for checkboxes and push buttons.
    void update_focusability();
    bool is_focusable() override { return b_enabled && gui_component_t::is_focusable(); }
    // The rectangle test; a non-state button left by the pointer is released as a side effect.
    bool getroffen(int x, int y) override;
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

    // Four one-pixel lines around rect, offset pixels outside it, with open corners.
    static void draw_focus_rect(scr_rect rect, scr_coord_val offset = 1);

    // Drawn pressed or selected; for state buttons the selection, set by the program.
    bool pressed = false;
    // Blended over a box button's colour layer.
    PIXVAL background_color;
    // Text colour in the normal state; set by the type.
    PIXVAL text_color;

private:
    // The checkbox size for the current translated text.
    scr_size checkbox_size() const;
    bool is_state() const { return (typ & state) != 0; }

    const char* tooltip = nullptr;
    const char* translated_tooltip = nullptr;
    type typ = box;
    bool b_enabled : 1;
    bool b_no_translate : 1;
    // A position button keeps its target where other buttons keep their text.
    union {
        const char* text;
        struct {
            sint16 x, y;
        } target;
    };
    const char* translated_text = nullptr;
    // The translated text's width, measured once in a size pass.
    scr_coord_val translated_width() const;
    gui_pass_width_t measured;
};
