// A row of a company's line in scrolled lists and combo boxes: the line's name in its state
// colour; editing the text renames the line through the rename tool. Draws the name each frame.
#pragma once

#include "gui/components/gui_scrolled_list.h"
#include "linehandle_t.h"

class line_scrollitem_t : public gui_scrolled_list_t::const_text_scrollitem_t {
public:
    // What compare orders by; every list of lines shares it.
    enum sort_modes_t {
        SORT_BY_NAME = 0,
        SORT_BY_ID,
        SORT_BY_PROFIT,
        SORT_BY_TRANSPORTED,
        SORT_BY_CONVOIS,
        SORT_BY_DISTANCE,
        MAX_SORT_MODES
    };
    static sort_modes_t sort_mode;

    explicit line_scrollitem_t(linehandle_t line);

    PIXVAL get_color() const override;
    const char* get_text() const override;
    // Renames the line by the rename tool; null, empty or unchanged texts issue nothing.
    void set_text(const char* text) override;
    bool is_valid() const override;
    bool is_editable() const override { return true; }
    linehandle_t get_line() const { return line; }

    // True when a goes before b by sort_mode (previous month's statistics); both are line rows.
    static bool compare(const gui_component_t* a, const gui_component_t* b);
    // The number a line name starts with ("12 x" or "(12) x"), else 0.
    static sint64 leading_number(const char* name);

private:
    linehandle_t line;
};
