// Two small maps of a town's passenger and mail destinations, last month's and this month's,
// painted over the world's relief. Fitting them to a new size reads every pixel's ground once;
// a draw only paints the marks again when the town's counter of this month's marks moved.
#pragma once

#include "display/jorgraph.h"
#include "display/scr_coord.h"
#include "gui/components/gui_component.h"
#include "jortypes.h"
#include "tpl/array2d_tpl.h"
#include "tpl/sparse_tpl.h"

class stadt_t;

class gui_city_minimap_t : public gui_component_t {
public:
    explicit gui_city_minimap_t(stadt_t* city);

    // Fits both maps into the size (stacked or side by side by the world's shape) and paints
    // them anew.
    void set_size(scr_size size) override;
    scr_size get_min_size() const override;
    // A left click on either map moves the main view to the tile under it.
    bool infowin_event(const event_t* ev) override;
    // Follows the town's month change and new marks, then puts both maps on the screen.
    void draw(scr_coord offset) override;

    // Fills the map with the relief colour of the tile under each pixel.
    static void init_pax_dest(array2d_tpl<PIXVAL>& map);
    // Paints every mark of a 256 x 256 destination matrix as a block of the map's scale.
    static void add_pax_dest(array2d_tpl<PIXVAL>& map, const sparse_tpl<PIXVAL>* dest);

    scr_size get_minimaps_size() const { return minimaps_size; }
    scr_coord get_minimap2_offset() const { return minimap2_offset; }
    // The maps lie one above the other.
    bool is_stacked() const { return minimap2_offset.x == 0; }
    const array2d_tpl<PIXVAL>& get_pax_dest_old() const { return pax_dest_old; }
    const array2d_tpl<PIXVAL>& get_pax_dest_new() const { return pax_dest_new; }

private:
    stadt_t* city;
    scr_size minimaps_size;
    scr_coord minimap2_offset;
    array2d_tpl<PIXVAL> pax_dest_old, pax_dest_new;
    uint32 pax_destinations_last_change = 0;
};
