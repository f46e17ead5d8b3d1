/*
 * Orders the rows by passing the convoys of two rows to the window's own comparison.
 */
#include "gui/gui_scrolled_convoy_list.h"

#include "gui/components/gui_convoiinfo.h"
#include "gui/convoi_frame.h"

convoi_frame_t* gui_scrolled_convoy_list_t::main_static = nullptr;

gui_scrolled_convoy_list_t::gui_scrolled_convoy_list_t(convoi_frame_t* m)
    : gui_scrolled_list_t(windowskin, compare), main(m) {}

bool gui_scrolled_convoy_list_t::compare(const gui_component_t* a, const gui_component_t* b) {
    const auto* ra = dynamic_cast<const gui_convoiinfo_t*>(a);
    const auto* rb = dynamic_cast<const gui_convoiinfo_t*>(b);
    // With a row of another type on either side, neither comes before the other.
    if (!ra || !rb) return false;
    return convoi_frame_t::compare_convois(ra->get_cnv(), rb->get_cnv());
}
