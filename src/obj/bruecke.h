// One tile of a bridge: a start or ramp at an end, or a span segment on a bridge deck. It draws
// the bridge's front; its back image goes to the way over it so vehicles are drawn in between.
#pragma once

#include "descriptor/bridge_desc.h"
#include "jorobj.h"

class grund_t;

class bruecke_t : public obj_no_info_t {
public:
    // The image kind after a quarter turn of the map, and the single-height kind of each kind.
    static const bridge_desc_t::img_t rotate90_img[24];
    static const bridge_desc_t::img_t single_img[24];

    // Enters the savegame reader of this kind with the object lists.
    static void register_loader();

    // Books the bridge's price as a construction cost to owner.
    bruecke_t(koord3d pos, player_t* owner, const bridge_desc_t* desc, bridge_desc_t::img_t img);
    explicit bruecke_t(loadsave_t* file);

    // Gives the way back its own speed and maintenance; the removal costs the price again.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Bruecke"; }
    typ get_typ() const override { return bruecke; }
    waytype_t get_waytype() const override;
    // Recomputes the images unless only the season changed. Always keeps the piece.
    bool check_season(bool calc_only_season_change) override;
    void rotate90() override;
    // The back image belongs to the way on the bridge.
    image_id get_image() const override { return IMG_EMPTY; }
    image_id get_front_image() const override;
    void rdwr(loadsave_t* file) override;
    // Replaces a missing bridge type, repairs the way and books the maintenance.
    void finish_rd() override;
    // A bridge of the public company may be removed by anybody.
    const char* is_deletable(const player_t* p) override;
    // Hands the back image and the vertical offset to the way(s) on the ground.
    void calc_image() override;

    const bridge_desc_t* get_desc() const { return desc; }
    bridge_desc_t::img_t get_img() const { return img; }

private:
    // Arctic, or the piece's top at or above the snow line.
    bool is_snowy(const grund_t* gr) const;
    // The image of the kind, falling back to the single-height kind when both layers are empty.
    image_id image_of(bool foreground, bool snow) const;

    const bridge_desc_t* desc = nullptr;
    bridge_desc_t::img_t img = bridge_desc_t::NS_Segment;
};
