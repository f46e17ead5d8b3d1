// One line of text, left, centred or right aligned, or a money column whose amounts line up
// at the decimal separator. The text and tooltip are not copied; they must outlive the label.
#pragma once

#include "display/jorgraph.h"
#include "gui/components/gui_component.h"
#include "gui/components/gui_pass_width.h"

class gui_label_t : virtual public gui_component_t {
public:
    enum align_t { left = 0, centered = 1, right = 2, money_right = 3 };

    explicit gui_label_t(const char* text = nullptr, PIXVAL color = default_color(), align_t align = left);

    void draw(scr_coord offset) override;
    virtual PIXVAL get_color() const { return color; }
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    ~gui_label_t() override = default;

    void init(const char* text, scr_coord pos, PIXVAL color = default_color(), align_t align = left);
    // Shows the translation of text; with autosize a non-empty text sets the width to its own.
    void set_text(const char* text, bool autosize = true);
    // As set_text without translation.
    void set_text_pointer(const char* text, bool autosize = true);
    const char* get_text_pointer() const { return text; }
    const char* get_tooltip_pointer() const { return tooltip; }
    // Shown untranslated when the mouse is over the label.
    void set_tooltip(const char* t) { tooltip = t; }
    void set_color(PIXVAL c) { color = c; }
    void set_shadow(PIXVAL c, bool yesno) {
        color_shadow = c;
        shadowed = yesno;
    }
    void set_align(align_t a);
    align_t get_align() const { return align; }

    // The theme's text colour.
    static PIXVAL default_color();

protected:
    align_t align;
    PIXVAL color;
    bool shadowed = false;
    PIXVAL color_shadow = 0;
    const char* text = nullptr;
    const char* tooltip = nullptr;

private:
    // The text's width, measured once in a size pass.
    scr_coord_val width_of_text() const;
    gui_pass_width_t measured;
};
