// The row of one factory in the factory list: position button, status light, the boosts its
// type takes and "name (in+transit, out, production) ", rewritten at a drawing when a value in it
// changed. Validity is a lookup in a set of the world's factories, rebuilt (and looked up) only
// when some factory list changed.
#pragma once

#include <string>

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"

class fabrik_t;
class karte_t;

namespace factorylist {
enum sort_mode_t { by_name = 0, by_available, by_output, by_maxprod, by_status, by_power, SORT_MODES };
}

class factorylist_stats_t : public gui_aligned_container_t, public gui_scrolled_list_t::scrollitem_t {
public:
    explicit factorylist_stats_t(fabrik_t* fab);

    // Lays the row out and stretches the label to the right edge.
    void set_size(scr_size size) override;
    void draw(scr_coord offset) override;
    const char* get_text() const override;
    // A left release outside the position button opens the factory's window.
    bool infowin_event(const event_t* ev) override;
    // True while the world lists the factory.
    bool is_valid() const override;
    void update_label();
    // True when row a comes before row b.
    static bool compare(const gui_component_t* a, const gui_component_t* b);

    // The criterion, a factorylist::sort_mode_t; kept for the run.
    static int sort_mode;
    static bool reverse;

    fabrik_t* get_fab() const { return fab; }
    const gui_label_buf_t& get_label() const { return label; }
    const gui_colorbox_t& get_indicator() const { return indicator; }
    // Boost symbol 0 electricity, 1 passengers, 2 mail; null when the type takes none of it.
    const gui_image_t* get_boost(int i) const { return boosts[i]; }

private:
    fabrik_t* fab;
    gui_colorbox_t indicator;
    gui_image_t boost_electric;
    gui_image_t boost_passenger;
    gui_image_t boost_mail;
    gui_label_buf_t label;
    gui_image_t* boosts[3] = {};
    // The values the label was written from; the text is rewritten only when one changes.
    struct shown_t {
        std::string name;
        bool has_input = false, has_output = false;
        uint32 in = 0, transit = 0, out = 0;
        sint32 production = 0;
        bool operator==(const shown_t&) const = default;
    } shown;
    // The answer of is_valid, kept until some factory list changes.
    mutable uint64 checked_version = 0;
    mutable const karte_t* checked_world = nullptr;
    mutable bool valid = false;
};
