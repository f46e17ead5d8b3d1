// The row of one city in the city list: a position button to the middle of its area and the
// text "name: inhabitants (growth)", rewritten at every drawing. Its validity check searches the
// world's city list.
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"

class stadt_t;

class citylist_stats_t : public gui_aligned_container_t, public gui_scrolled_list_t::scrollitem_t {
public:
    enum sort_mode_t { SORT_BY_NAME = 0, SORT_BY_SIZE, SORT_BY_GROWTH, SORT_MODES, SORT_REVERSE = 128 };

    explicit citylist_stats_t(stadt_t* city);

    // The criterion in the low bits, SORT_REVERSE for the descending order; kept for the run.
    static int sort_mode;

    void update_label();
    void draw(scr_coord offset) override;
    // Lays the row out and stretches the label to the right edge.
    void set_size(scr_size size) override;
    // A left release outside the position button opens the city's window.
    bool infowin_event(const event_t* ev) override;
    const char* get_text() const override;
    // True while the world still lists the city.
    bool is_valid() const override;
    // True when row a comes before row b.
    static bool compare(const gui_component_t* a, const gui_component_t* b);

    stadt_t* get_city() const { return city; }
    const gui_label_buf_t& get_label() const { return label; }

private:
    stadt_t* city;
    gui_label_buf_t label;
};
