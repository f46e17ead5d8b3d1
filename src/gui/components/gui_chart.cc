/*
 * Scales the shown curves to a common range and draws them over a grid with axis labels. draw
 * first gets the zero line and the value per pixel from calc_gui_chart_values, then paints
 * background, axes and grid, and the curves last, so that they lie on top. infowin_event just
 * records where the mouse pressed; the next draw looks for a point nearby and writes its value
 * into the tooltip text, which all charts share. Scaling and drawing both go through value_of, so
 * they see the same numbers.
 */
#include "gui/components/gui_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataobj/environment.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "utils/jorstring.h"

namespace {

// The tooltip must outlive the draw that asked for it.
char tooltip[64];

// number_to_string_fit of value into at most len characters, less one for a suffix, then the suffix.
void label(char* out, sint64 value, int precision, const char* suffix, int len) {
    // With len 18 and a suffix the number gets 17 characters; out needs room for len characters
    // and the final zero.
    number_to_string_fit(out, double(value), precision, suffix ? len - 1 : len);
    if (suffix) strcat(out, suffix);
}

} // namespace

gui_chart_t::gui_chart_t() {
    tooltip[0] = 0;
}

// The table is read anew at each draw, so it must outlive the curve. Curves are appended or
// removed all at once, so an id stays valid until remove_curves.
int gui_chart_t::add_curve(PIXVAL color, const sint64* values, int size, int offset, int elements, int type,
                           bool show, bool show_value, int precision, convert_proc convert) {
    curve_t c;
    c.color = color;
    c.values = values;
    c.size = size;
    c.offset = offset;
    c.elements = elements;
    c.show = show;
    c.show_value = show_value;
    c.type = type;
    c.suffix = type == MONEY ? "$" : type == PERCENT ? "%" : nullptr;
    c.precision = precision;
    c.convert = convert;
    curves.append(c);
    return int(curves.get_count()) - 1;
}

// An unknown id is ignored, which includes a negative one turned into a large unsigned number.
void gui_chart_t::hide_curve(unsigned id) {
    if (id < curves.get_count()) curves[id].show = false;
}

void gui_chart_t::show_curve(unsigned id) {
    if (id < curves.get_count()) curves[id].show = true;
}

int gui_chart_t::get_x_label(int i) const {
    const int l = env_t::left_to_right_graphs ? x_elements - 1 - i : i;
    return std::abs(seed - l);
}

const char* gui_chart_t::get_tooltip_text() {
    return tooltip;
}

// Row i starts at i * size: size 5, offset 2 and i 3 read index 17. A converter gets the raw
// value; otherwise money and percent are cut towards zero, so -150 gives -1.
sint64 gui_chart_t::value_of(const curve_t& c, int i) {
    const sint64 v = c.values[i * c.size + c.offset];
    if (c.convert) return c.convert(v);
    return c.type == MONEY || c.type == PERCENT ? v / 100 : v;
}

void gui_chart_t::calc_gui_chart_values(sint64* baseline, float* scale, char* cmin, char* cmax,
                                        int maximum_axis_len) const {
    // Both bounds start at zero, so the zero line lies within the range even if all values are
    // positive or all negative.
    sint64 lo = 0, hi = 0;
    int precision = 0;
    const char *min_suffix = nullptr, *max_suffix = nullptr;
    for (const curve_t& c : curves) {
        if (!c.show) continue;
        for (int i = 0; i < c.elements; i++) {
            const sint64 v = value_of(c, i);
            if (v < lo) {
                lo = v;
                precision = c.precision;
                min_suffix = c.suffix;
            } else if (v > hi) {
                hi = v;
                precision = c.precision;
                max_suffix = c.suffix;
            }
        }
    }
    label(cmin, lo, precision, min_suffix, maximum_axis_len);
    label(cmax, hi, precision, max_suffix, maximum_axis_len);

    // With h 100, lo -50 and hi 150 the scale is 2 and the baseline 75: 150 lands 75 pixels above
    // it at the top, -50 lands 25 below it at the bottom. Unless raised to 1, h is two less than H
    // in draw.
    const int lh = large_font_total_height;
    // A chart too small for a plot still gets one pixel, so the scale stays finite.
    const int h = std::max(1, size.h - 6 - lh - lh / 2);
    *scale = float(double(hi) - double(lo)) / float(h);
    // The range is empty when no shown value differs from zero; 1 avoids a division by zero.
    if (*scale == 0.0f) *scale = 1.0f;
    *baseline = h - std::abs(int(double(lo) / *scale));
}

void gui_chart_t::update_x_labels() {
    const bool ltr = env_t::left_to_right_graphs;
    if (x_labels.get_count() == uint32(std::max(0, x_elements)) && x_labels_seed == seed &&
        x_labels_ltr == ltr)
        return;
    x_labels.clear();
    x_labels_seed = seed;
    x_labels_ltr = ltr;
    for (int i = 0; i < x_elements; i++) {
        const int l = ltr ? x_elements - 1 - i : i;
        x_label_t xl;
        const int n = get_x_label(i);
        snprintf(xl.text, sizeof(xl.text), "%i", n);
        // Longer numbers start further left: 12 gives int(2 * 2.48) = 4 and 1000 gives 13. Zero is
        // left out, as its logarithm is not finite.
        xl.shift = n != 0 && seed != l ? int(2 * std::log(double(n))) : 0;
        x_labels.append(xl);
    }
}

bool gui_chart_t::infowin_event(const event_t* ev) {
    if ((ev->ev_class == EV_PRESS || ev->ev_class == EV_REPEAT) && ev->ev_code == BUTTON_LEFT) {
        tooltipcoord = scr_coord(ev->mx, ev->my);
    } else {
        tooltip[0] = 0;
        tooltipcoord = scr_coord::invalid;
    }
    return true;
}

void gui_chart_t::draw(scr_coord offset) {
    const int lh = large_font_total_height;
    const int w = size.w;
    const int m = w < 480 ? w / 6 : 130;
    const int value_len = w < 480 ? std::max(7, w / 36) : 22;
    const scr_coord_val x0 = pos.x + offset.x + m;
    const scr_coord_val y0 = pos.y + offset.y + lh / 2;
    // At w 300 the left margin m is 50, so W is 240 with 10 pixels free on the right.
    const int W = w - m - 10;
    const int H = size.h - lh / 2 - (lh + 4);

    sint64 baseline;
    float scale;
    char cmin[128] = "0", cmax[128] = "0";
    calc_gui_chart_values(&baseline, &scale, cmin, cmax, 18);

    if (background != NO_BACKGROUND) display_fillbox_wh_clip_rgb(x0, y0, W, H, PIXVAL(background), true);

    // Without two elements there is no spacing; one element then sits at the start.
    const int gaps = std::max(1, x_elements - 1);
    // W 240 and 12 elements give a step of 240 / 11 = 21 with 9 left over. Left to right, x_start
    // drops those 9, so element 11 falls exactly on x0.
    const int step = W / gaps;
    const bool ltr = env_t::left_to_right_graphs;
    const int x_start = ltr ? x0 + W - W % gaps : x0;
    auto x_of = [&](int l) { return ltr ? x_start - step * l : x0 + step * l; };

    // One box fill for the zero line: the same pixels as a line, without a plot per pixel.
    if (W >= 3) {
        display_fillbox_wh_clip_rgb(x0 + 1, y0 + scr_coord_val(baseline), W - 2, 1,
                                    gui_theme_t::gui_color_chart_lines_zero, true);
    } else {
        display_direct_line_rgb(x0 + 1, y0 + scr_coord_val(baseline), x0 + W - 2,
                                y0 + scr_coord_val(baseline), gui_theme_t::gui_color_chart_lines_zero);
    }
    if (show_y_axis) {
        const PIXVAL c = gui_theme_t::gui_color_text_highlight;
        const control_alignment_t right = ALIGN_RIGHT | DT_CLIP;
        // The zero label is left out near either end, where it would run into the labels of the
        // maximum and minimum.
        if (18 < baseline && baseline < H - 18) {
            display_text_proportional_len_clip_rgb(x0 - 4, y0 + scr_coord_val(baseline) - 3, "0", right, c,
                                                   true, -1);
        }
        display_text_proportional_len_clip_rgb(x0 - 4, y0 - 5, cmax, right, c, true, -1);
        display_text_proportional_len_clip_rgb(x0 - 4, y0 + H - 5, cmin, right, c, true, -1);
    }
    display_ddd_box_clip_rgb(x0, y0, W, H, gui_theme_t::gui_shadow_color, gui_theme_t::gui_highlight_color);

    if (show_x_axis) update_x_labels();
    // Starts far to the left so that the first label is drawn; a later one is skipped if it would
    // overlap the last one drawn.
    int last_label_end = x0 - 1000;
    for (int i = 0; i < x_elements; i++) {
        const int l = ltr ? x_elements - 1 - i : i;
        const int x = x_of(l);
        const PIXVAL c =
            (i & 1) ? gui_theme_t::gui_color_chart_lines_odd : gui_theme_t::gui_color_chart_lines_even;
        if (show_x_axis) {
            const x_label_t& xl = x_labels[uint32(i)];
            const int lx = x - xl.shift;
            if (lx > last_label_end) {
                const int tw =
                    display_text_proportional_len_clip_rgb(lx, y0 + H + 4, xl.text, ALIGN_LEFT | DT_CLIP,
                                                           gui_theme_t::gui_color_text_highlight, true, -1);
                last_label_end = lx + tw;
            }
        }
        display_vline_wh_clip_rgb(x, y0 + 1, H - 2, c, true);
    }

    int tooltip_n = -1;
    if (tooltipcoord != scr_coord::invalid) {
        const int t = tooltipcoord.x - m;
        if (0 < t && t < W) {
            // Splits the width into one strip per element: W 240, 12 elements and t 100 give 1204
            // / 241 = 4, which becomes element 11 - 4 = 7 when drawn left to right.
            tooltip_n = (t * x_elements + 4) / (W | 1);
            if (ltr) tooltip_n = x_elements - 1 - tooltip_n;
        }
    }

    for (const curve_t& c : curves) {
        if (!c.show || c.elements < 1) continue;
        int px = 0, py = 0;
        for (int i = 0; i < c.elements; i++) {
            const sint64 v = value_of(c, i);
            const int dy = int(double(v) / scale);
            const int x = x_of(i);
            const int y = y0 + int(baseline) - dy;
            display_fillbox_wh_clip_rgb(x - 2, y - 2, 5, 5, c.color, true);
            // A point answers within 9 pixels of height; if several curves match, the value of the
            // last one stays.
            if (i == tooltip_n && std::abs(int(baseline) - dy - tooltipcoord.y) <= 9) {
                char text[160];
                number_to_string(text, double(v), c.precision);
                if (c.suffix) strcat(text, c.suffix);
                tstrncpy(tooltip, text, sizeof(tooltip));
                const scr_coord mouse = offset + pos + tooltipcoord;
                win_set_tooltip(mouse.x + 16, mouse.y - 12, tooltip, this);
            }
            if (i > 0) {
                // A flat stretch is one box fill: the same pixels as the line, without a plot each.
                if (py == y)
                    display_fillbox_wh_clip_rgb(std::min(px, x), y, std::abs(x - px) + 1, 1, c.color, true);
                else
                    display_direct_line_rgb(px, py, x, y, c.color);
            }
            // Labels the newest value. When the newest is on the left, the label shares the margin
            // with the axis labels, so it is dropped near the top, the bottom and the zero line.
            if (i == 0 && c.show_value) {
                char text[128];
                label(text, v, c.precision, c.suffix, value_len);
                if (ltr) {
                    const int tw = display_calc_proportional_string_len_width(text, 0x7fff);
                    display_ddd_proportional_clip(x_start + 8, y - 4, tw + 7, 0, color_idx_to_rgb(11),
                                                  c.color, text, true);
                } else if (y > y0 + 8 && y < y0 + H - 8 && std::abs(dy) > 9) {
                    display_text_proportional_len_clip_rgb(x_start - 4, y - 4, text, ALIGN_RIGHT | DT_CLIP,
                                                           c.color, true, -1);
                }
            }
            px = x;
            py = y;
        }
    }
}
