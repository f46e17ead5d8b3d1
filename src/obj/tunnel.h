// The tunnel object on every tile of a tunnel: on the sloped surface tile it is the portal and
// draws its images (joined with equal neighbours into broad portals); inside it draws nothing
// but marks the tile as tunnel and carries the maintenance.
#pragma once

#include "jorobj.h"

class tunnel_desc_t;

class tunnel_t : public obj_no_info_t {
public:
    // Enters the savegame reader of this kind with the object lists.
    static void register_loader();

    // desc is required. No costs: the tunnel builder books them.
    tunnel_t(koord3d pos, player_t* owner, const tunnel_desc_t* desc);
    explicit tunnel_t(loadsave_t* file);

    // Gives the way back its own speed and maintenance; the removal costs the price again.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Tunnelmuendung"; }
    typ get_typ() const override { return tunnel; }
    waytype_t get_waytype() const override;
    // Recomputes the images unless only the season changed. Always keeps the tunnel.
    bool check_season(bool calc_only_season_change) override;
    image_id get_image() const override { return image; }
    image_id get_front_image() const override { return foreground_image; }
    void rdwr(loadsave_t* file) override;
    // Chooses a tunnel type when the savegame had none, sets the way's speed and moves the
    // maintenance from the way to the tunnel.
    void finish_rd() override;
    // A tunnel of the public company may be removed by anybody.
    const char* is_deletable(const player_t* p) override;
    // Portal images and broad-portal links; recomputes neighbours that gain a link.
    void calc_image() override;

    const tunnel_desc_t* get_desc() const { return desc; }
    void set_desc(const tunnel_desc_t* d) { desc = d; }
    // Bit 0: an equal portal on the left; bit 1: on the right.
    uint8 get_broad_type() const { return broad_type; }
    // Marks the old and the new image dirty.
    void set_image(image_id i);
    void set_foreground_image(image_id i);

private:
    const tunnel_desc_t* desc = nullptr;
    image_id image = IMG_EMPTY;
    image_id foreground_image = IMG_EMPTY;
    uint8 broad_type = 0;
};
