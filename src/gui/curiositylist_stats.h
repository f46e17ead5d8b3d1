// The row of one attraction in the attraction list: position button, an indicator of the
// passenger and mail service of the covering stops (recomputed at every drawing), the in-town
// symbol and "short name (level)", made once.
#pragma once

#include "dataobj/koord3d.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"

class building_desc_t;
class gebaeude_t;

namespace curiositylist {
enum sort_mode_t { by_name = 0, by_paxlevel, SORT_MODES };
}

class curiositylist_stats_t : public gui_aligned_container_t, public gui_scrolled_list_t::scrollitem_t {
public:
    explicit curiositylist_stats_t(gebaeude_t* attraction);

    // The short name, in a buffer shared by all rows.
    const char* get_text() const override;
    // True while the world lists this building at the same place with the same descriptor, so a
    // reused address is not taken for the old attraction.
    bool is_valid() const override;
    // A left release outside the position button opens the attraction's window.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    // True when row a comes before row b.
    static bool compare(const gui_component_t* a, const gui_component_t* b);
    // The translated name up to its first control character, blanks folded, cut after the
    // tenth blank or 255 bytes; in the shared buffer.
    static const char* short_name(const char* name);
    // The indicator's palette index for the stops covering the tile at pos.
    static uint8 service_color(koord pos);

    static curiositylist::sort_mode_t sortby;
    static bool sortreverse;

    gebaeude_t* get_attraction() const { return attraction; }
    const gui_colorbox_t& get_indicator() const { return indicator; }
    const gui_label_buf_t& get_label() const { return label; }

private:
    gebaeude_t* attraction;
    koord3d pos;
    const building_desc_t* desc;
    gui_colorbox_t indicator;
    gui_label_buf_t label;
};
