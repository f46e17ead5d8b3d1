// The row of one marker in the marker list: a position button and "(x,y) text" in the owner's
// colour, formatted at every drawing. It keeps the marker's tile, turned with the map.
#pragma once

#include "dataobj/koord.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"

class label_t;

namespace labellist {
enum sort_mode_t { by_name = 0, by_koord, by_player, SORT_MODES };
}

class labellist_stats_t : public gui_aligned_container_t, public gui_scrolled_list_t::scrollitem_t {
public:
    explicit labellist_stats_t(koord label_pos);

    // A left release outside the position button opens the marker's window.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    // True while a marker stands on the tile.
    bool is_valid() const override;
    // The tile's text cut to 255 bytes on a character boundary; empty without ground.
    const char* get_text() const override;
    // The marker on the tile, or null.
    label_t* get_label() const;
    // Turns the stored tile a quarter with the map, unless it is the invalid tile.
    void map_rotate90(sint16 y_size);
    // True when row a comes before row b.
    static bool compare(const gui_component_t* a, const gui_component_t* b);

    koord get_label_pos() const { return label_pos; }
    const gui_label_buf_t& get_row_label() const { return label; }

    static labellist::sort_mode_t sortby;
    static bool sortreverse;
    static bool filter;

private:
    koord label_pos;
    gui_label_buf_t label;
    class button_t* pos_button;
};
