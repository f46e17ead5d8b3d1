// A clickable grid of images with counts and colour bars below them (vehicle and building
// choosers). The entries belong to the caller and must outlive the list; drawing and hit
// tests walk the entries once.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_component.h"
#include "tpl/vector_tpl.h"

class gui_image_list_t : public gui_action_creator_t, public gui_component_t {
public:
    struct image_data_t {
        const char* text = nullptr;
        image_id image = IMG_EMPTY;
        // Below 0 the cell stays empty, 0 shows the image only, above 0 with the number.
        sint16 count = 0;
        // 255 means no bar.
        PIXVAL lcolor = 255;
        PIXVAL rcolor = 255;
    };

    // Pixels around the grid.
    static constexpr scr_coord_val BORDER = 4;

    explicit gui_image_list_t(vector_tpl<image_data_t*>* images);

    void set_grid(scr_coord g) { grid = g; }
    void set_placement(scr_coord p) { placement = p; }
    scr_coord get_grid() const { return grid; }
    scr_coord get_placement() const { return placement; }
    void set_player_nr(sint8 nr) { player_nr = nr; }
    // The index of the entry under screen point (x, y), parent_pos being the parent's screen
    // origin; -1 over no entry.
    int index_at(scr_coord parent_pos, int x, int y) const;
    // Keeps the width and takes the height of all rows of entries.
    void recalc_size();
    scr_size get_min_size() const override { return size; }
    scr_size get_max_size() const override { return size; }
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

private:
    // The entry under a point relative to the list's top-left, or -1.
    int cell_at(int x, int y) const;

    vector_tpl<image_data_t*>* images;
    scr_coord grid{16, 16};
    scr_coord placement{16, 16};
    int use_rows = 1;
    sint8 player_nr = 0;
};
