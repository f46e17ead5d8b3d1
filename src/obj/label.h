// A company's marker on a tile: a small marker image, and the tile's ground text that its owner
// edits. Placing one costs the price of buying land; the text itself is saved with the ground.
#pragma once

#include "jorobj.h"

class label_t : public obj_t {
public:
    // Enters the savegame reader of labels with the object lists.
    static void register_loader();

    // text may be null (the ground keeps its text).
    label_t(koord3d pos, player_t* owner, const char* text);
    explicit label_t(loadsave_t* file);
    // Clears the tile's text, except a stop's name on the stop's base tile.
    ~label_t() override;

    typ get_typ() const override { return label; }
    // The marker, drawn only when the label is the first object of its ground.
    image_id get_image() const override;
    // Makes sure the tile has a text to show.
    void finish_rd() override;
    void show_info() override;
};
