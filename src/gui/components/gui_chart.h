// Line charts of statistics histories: each curve reads one column of a caller-owned table of
// values (index 0 the newest), scaled to the chart's height around a common zero line, with axis
// labels and the value of a pressed point as tooltip. Drawing walks every shown value once.
#pragma once

#include "display/jorgraph.h"
#include "gui/components/gui_component.h"
#include "tpl/vector_tpl.h"

typedef uint32 FLAGGED_PIXVAL;
// Applied to every value of a curve instead of the division by 100 of money and percent.
typedef sint64 (*convert_proc)(sint64);

class gui_chart_t : public gui_component_t {
public:
    enum chart_type_t { STANDARD = 0, MONEY = 1, PERCENT = 2 };
    // Not a colour: the chart area is not filled.
    static constexpr FLAGGED_PIXVAL NO_BACKGROUND = 0x780000;

    struct curve_t {
        PIXVAL color;
        const sint64* values; // caller-owned
        int size;             // values per row of the table
        int offset;           // the column
        int elements;
        bool show;
        bool show_value; // label the newest value
        int type;
        const char* suffix;
        int precision;
        convert_proc convert;
    };

    gui_chart_t();

    // Appends a curve; returns its id, the number of curves before it.
    int add_curve(PIXVAL color, const sint64* values, int size, int offset, int elements, int type, bool show,
                  bool show_value, int precision, convert_proc convert = nullptr);
    void hide_curve(unsigned id);
    void show_curve(unsigned id);
    void remove_curves() { curves.clear(); }
    uint32 get_curve_count() const { return curves.get_count(); }
    const curve_t& get_curve(unsigned id) const { return curves[id]; }

    void set_dimension(int x, int y) {
        x_elements = x;
        y_elements = y;
    }
    // The x label of element l is |seed - l|: 0 counts months or years ago, a year gives years.
    void set_seed(int s) { seed = s; }
    void set_show_x_axis(bool yesno) { show_x_axis = yesno; }
    void set_show_y_axis(bool yesno) { show_y_axis = yesno; }
    void set_background(FLAGGED_PIXVAL c) { background = c; }
    void set_min_size(scr_size s) { min_size = s; }

    scr_size get_min_size() const override { return min_size; }
    scr_size get_max_size() const override { return scr_size::inf; }
    // A left press or repeat asks for the value under the pointer; anything else drops it.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

    // The x label under grid line i (from the left): |seed - element| of the element drawn there.
    int get_x_label(int i) const;
    // The text the last draw put into the tooltip; empty after any event but a left press.
    static const char* get_tooltip_text();
    // Value i of curve c as drawn (converted, or money and percent in whole units).
    static sint64 value_of(const curve_t& c, int i);
    // The zero line's distance from the top of the chart area, the value per pixel, and the
    // labels of the minimum and maximum (at most maximum_axis_len characters, suffix included).
    void calc_gui_chart_values(sint64* baseline, float* scale, char* cmin, char* cmax,
                               int maximum_axis_len) const;

private:
    // An x label's text and how far left of its grid line it starts.
    struct x_label_t {
        char text[16];
        int shift;
    };
    // Formats the x labels again when the element count, seed or direction changed.
    void update_x_labels();

    vector_tpl<curve_t> curves;
    vector_tpl<x_label_t> x_labels;
    int x_labels_seed = 0;
    bool x_labels_ltr = false;
    int x_elements = 0;
    int y_elements = 0;
    int seed = 0;
    scr_coord tooltipcoord = scr_coord::invalid;
    bool show_x_axis = true;
    bool show_y_axis = true;
    FLAGGED_PIXVAL background = NO_BACKGROUND;
    scr_size min_size{0, 0};
};
