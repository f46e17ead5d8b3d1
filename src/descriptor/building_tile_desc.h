// One tile of one layout of a building: its images by season, animation phase and height,
// and its place in the building. Read-only once registered; lookups are bounds-checked.
#pragma once

#include "descriptor/image_array.h"
#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "dataobj/koord.h"

class building_desc_t;

class building_tile_desc_t : public obj_desc_t {
    friend class tile_reader_t;

public:
    building_tile_desc_t() { node_type = obj_tile; }

    const building_desc_t* get_desc() const { return building; }
    void set_desc(const building_desc_t* desc) { building = desc; }
    uint8 get_seasons() const { return seasons; }
    uint8 get_phases() const { return phases; }
    uint16 get_index() const { return index; }
    // Layout number of this tile (needs the back pointer).
    uint8 get_layout() const;
    // Position of this tile within its layout (needs the back pointer).
    koord get_offset() const;

    // Background image of a phase (falling back to phase 0) and height; IMG_EMPTY for none.
    image_id get_background(uint16 phase, uint16 height, uint8 season) const;
    // Foreground image of a phase (falling back to phase 0); IMG_EMPTY for none.
    image_id get_foreground(uint16 phase, uint8 season) const;
    // Some height layer of the season's background has an image for a phase above 0.
    bool is_background_animated(uint8 season) const;
    // Background (0, 0) or foreground (0, 0) of season 0 is a registered image.
    bool has_image() const;

private:
    const image_array_t* get_array(int child) const {
        return find_child<image_array_t>(child, obj_imagelist2d);
    }

    const building_desc_t* building = nullptr;
    uint8 seasons = 1;
    uint8 phases = 0;
    uint16 index = 0;
};
