// The map cursor: follows the mouse over the world, shows the active tool's cursor image and
// marks the rectangle of tiles a tool would act on (the grounds' marked flag), and the
// catchment area of a stop under it. Also serves as a plain tile marker. Owned by its maker.
#pragma once

#include "dataobj/koord.h"
#include "jorobj.h"

class loadsave_t;
class player_t;
class grund_t;

class zeiger_t : public obj_no_info_t {
public:
    zeiger_t(koord3d pos, player_t* owner);
    explicit zeiger_t(loadsave_t* file);
    ~zeiger_t() override;
    // Lets ground object lists read markers back from savegames (players mark planned sites).
    static void register_loader();

    // Moves the cursor: unmarks at the old place, and in tile mode (yoff 4) marks at the new.
    void change_pos(koord3d k);
    // Changes the image and marks the old and new image areas dirty.
    void set_image(image_id img);
    void set_foreground_image(image_id img);
    // Changes the marked rectangle; center puts the cursor in its middle, else at offset.
    void set_area(koord area, bool center, koord offset = koord(0, 0));
    koord get_area() const { return area; }
    koord get_offset() const { return offset; }

    const char* get_name() const override { return "Zeiger"; }
    typ get_typ() const override { return zeiger; }
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    // The cursor and tool previews belong to their makers; a marker handed to the map (a
    // company's planned site, or one read from a savegame) is deleted with its ground.
    bool has_managed_lifecycle() const override { return !ground_owned; }
    void hand_to_ground() { ground_owned = true; }

    // The cursor mode in which it marks its area.
    static constexpr sint8 TILE_MODE_YOFF = 4;

private:
    // The ground at k's height, else the square's surface ground.
    static grund_t* ground_at(koord3d k);
    void mark_image_areas_dirty() const;

    koord area{0, 0};
    koord offset{0, 0};
    image_id image = IMG_EMPTY;
    image_id foreground_image = IMG_EMPTY;
    bool ground_owned = false;
};
