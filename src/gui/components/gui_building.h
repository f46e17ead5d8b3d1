// The images of one building type in one layout, tile by tile as on the map, for the editor's
// building choosers; a left click reports the layout to the listeners. No cost beyond the tiles.
#pragma once

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_component.h"
#include "tpl/vector_tpl.h"

class building_desc_t;
class gui_image_t;

class gui_building_t : public gui_component_t, public gui_action_creator_t {
public:
    gui_building_t(const building_desc_t* desc = nullptr, int layout = 0);
    ~gui_building_t() override;
    gui_building_t(const gui_building_t&) = delete;
    gui_building_t& operator=(const gui_building_t&) = delete;

    // Rebuilds the tile images; a null desc leaves the component empty.
    void init(const building_desc_t* desc, int layout);

    scr_size get_min_size() const override { return scr_size(br.x - tl.x, br.y - tl.y); }
    scr_size get_max_size() const override { return get_min_size(); }
    // A left-button release calls the listeners with the layout; no event is used.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

    int get_layout() const { return layout; }
    uint32 get_image_count() const { return images.get_count(); }

private:
    const building_desc_t* desc = nullptr;
    int layout = 0;
    vector_tpl<gui_image_t*> images;
    scr_coord tl{0, 0};
    scr_coord br{0, 0};
};
