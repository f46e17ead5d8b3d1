// One pillar segment under a bridge, raised by its height above the ground. It takes its image
// from the bridge type, hides where a slope reaches its foot and carries no costs.
#pragma once

#include "descriptor/bridge_desc.h"
#include "jorobj.h"

class pillar_t : public obj_t {
public:
    // Enters the savegame reader of this kind with the object lists; pillars without a bridge
    // type, or of a type without pillars, are dropped there.
    static void register_loader();

    // height in pixels above the ground; img is NS_Pillar or OW_Pillar.
    pillar_t(koord3d pos, player_t* owner, const bridge_desc_t* desc, bridge_desc_t::img_t img, int height);
    explicit pillar_t(loadsave_t* file);

    const char* get_name() const override { return "Pillar"; }
    typ get_typ() const override { return pillar; }
    void rotate90() override;
    // A symmetric pillar stands behind vehicles, an asymmetric one at the tile's edge in front.
    image_id get_image() const override { return asymmetric ? IMG_EMPTY : image; }
    image_id get_front_image() const override { return asymmetric ? image : IMG_EMPTY; }
    void rdwr(loadsave_t* file) override;
    // Forwards to the bridge piece of the same type above (which opens nothing).
    void show_info() override;
    void calc_image() override;

    const bridge_desc_t* get_desc() const { return desc; }
    uint8 get_dir() const { return dir; }

private:
    const bridge_desc_t* desc = nullptr;
    uint8 dir = bridge_desc_t::NS_Pillar;
    bool asymmetric = false;
    image_id image = IMG_EMPTY;
};
