// Test helper: the sign world with four companies, the window manager on it, 64-pixel tiles,
// and a one-way road to a junction and a traffic light built on request.
#pragma once

#include <string>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "player/jorplay.h"
#include "../obj/sign_world.h"

class info_world_test : public sign_world_test {
protected:
    void SetUp() override {
        sign_world_test::SetUp();
        gui_theme_t::init_gui_defaults();
        saved_raster = base_tile_raster_width;
        display_set_base_raster_width(64);
        for (uint8 n : {0, 1, 2, 3}) world->init_new_player(n, player_t::HUMAN);
        win_set_world(world.get());
        act(0);
    }
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        win_set_world(nullptr);
        display_set_base_raster_width(saved_raster);
        env_t::ground_info = saved_ground_info;
        sign_world_test::TearDown();
    }
    void act(uint8 nr) { world->switch_active_player(nr, true); }
    player_t* company(uint8 nr) const { return world->get_player(nr); }
    template <class W>
    W* window_of(const void* thing) const {
        return dynamic_cast<W*>(win_get_magic((ptrdiff_t)thing));
    }
    // A one-way road from (1, 3) east to a junction at (4, 3), with a sign at its start.
    roadsign_t* oneway_at_junction(player_t* owner) {
        build(road, 1, 3, ribi_t::eastwest);
        build(road, 2, 3, ribi_t::eastwest);
        build(road, 3, 3, ribi_t::eastwest);
        build(road, 4, 3, ribi_t::southeastwest);
        build(road, 5, 3, ribi_t::west);
        build(road, 4, 4, ribi_t::north);
        for (sint16 x = 1; x <= 4; x++)
            static_cast<strasse_t*>(ground(x, 3)->get_weg(road_wt))->set_overtaking_mode(oneway_mode);
        return place(new roadsign_t(owner, at(1, 3), ribi_t::west,
                                    add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY})));
    }
    roadsign_t* light_at(sint16 x, sint16 y, player_t* owner) {
        build(road, x, y, ribi_t::all);
        return place(new roadsign_t(owner, at(x, y), ribi_t::all, add_sign({.name = "light", .images = 16})));
    }
    std::string pos_text(const obj_t* o) const { return o->get_pos().get_str(); }

    sint16 saved_raster = 64;
    bool saved_ground_info = env_t::ground_info;
};
