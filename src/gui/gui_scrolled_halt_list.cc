/*
 * Sets row visibility from the stop filter and then sorts with a comparison of the stops behind
 * two rows.
 */
#include "gui/gui_scrolled_halt_list.h"

#include "gui/halt_list_frame.h"
#include "gui/halt_list_stats.h"

gui_scrolled_halt_list_t::gui_scrolled_halt_list_t() : gui_scrolled_list_t(windowskin, compare) {}

void gui_scrolled_halt_list_t::sort() {
    for (int i = 0; i < get_count(); i++) {
        if (auto* row = dynamic_cast<halt_list_stats_t*>(get_element(i)))
            row->set_visible(halt_list_frame_t::passes_filter(row->get_halt()));
    }
    // The filter hides rows but removes none, so a later sort can show them again.
    gui_scrolled_list_t::sort(0);
}

bool gui_scrolled_halt_list_t::compare(const gui_component_t* a, const gui_component_t* b) {
    const auto* ra = dynamic_cast<const halt_list_stats_t*>(a);
    const auto* rb = dynamic_cast<const halt_list_stats_t*>(b);
    if (!ra || !rb) return false;
    return halt_list_frame_t::compare_halts(ra->get_halt(), rb->get_halt());
}
