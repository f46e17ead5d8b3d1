// Test kit for whole-world runs of the computer players: a generated 128 x 128 world with three
// towns, a coal mine and a power plant it supplies and the computer players a new game starts,
// stepped frame by frame as the game does.
// Each run costs seconds under the sanitizers: keep the months short and the worlds few.
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/factory_desc.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jortool.h"
#include "jortool_build_wayobj.h"
#include "jorworld.h"
#include "player/ai.h"
#include "player/finance.h"
#include "utils/jorrandom.h"

#include "../factory_site_kit.h"
#include "../world_save_helper.h"

class ai_end_to_end_test_t : public world_save_test_base_t {
protected:
    explicit ai_end_to_end_test_t(const char* prefix) : world_save_test_base_t(prefix) {}

    uint8 saved_river_types = env_t::river_types;
    sint32 saved_road_length = env_t::intercity_road_length;
    sint32 saved_construction_speed = env_t::default_ai_construction_speed;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::river_types = 0;
        env_t::intercity_road_length = 0;
        // A low construction speed: the players plan again a few hundred steps after a plan.
        env_t::default_ai_construction_speed = 400;
        // The general tools the players work (stops, remover, way remover), as at start-up.
        tool_t::init_menu();
    }
    void TearDown() override {
        tool_t::exit_menu();
        tool_build_wayobj_t::default_electric = nullptr;
        env_t::river_types = saved_river_types;
        env_t::intercity_road_length = saved_road_length;
        env_t::default_ai_construction_speed = saved_construction_speed;
        world_save_test_base_t::TearDown();
    }

    fabrik_t* mine = nullptr;
    fabrik_t* plant = nullptr;

    // The generated world: 128 x 128, three towns, no factories but the coal mine (or the coal
    // producer named supplier) and the power plant placed here, months of 2^bits ms. Fails the
    // test when the map gives no sites.
    void make(uint32 seed = 4711, uint8 bits = 17, const char* supplier = "Kohlebergwerk") {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(seed);
        s.set_city_count(3);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        s.set_bits_per_month(bits);
        setjorrand(seed, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        ASSERT_EQ(world.get_cities().get_count(), 3u);
        // A new game starts the computer players of every slot its settings switch on.
        uint32 computer_players = 0;
        for (uint8 i = 0; i < 15; i++) {
            const uint8 kind = s.get_player_type(i);
            if (!s.get_player_active(i) || kind == player_t::EMPTY || kind == player_t::HUMAN) continue;
            const player_t* p = world.get_player(i);
            ASSERT_NE(p, nullptr) << "slot " << (int)i;
            EXPECT_EQ(p->get_ai_id(), kind) << "slot " << (int)i;
            EXPECT_TRUE(p->is_active()) << "slot " << (int)i;
            computer_players++;
        }
        ASSERT_GE(computer_players, 2u) << "a new game has a passenger and a freight player";
        const factory_desc_t* mine_desc = factory_builder_t::get_desc(supplier);
        const factory_desc_t* plant_desc = factory_builder_t::get_desc("Coal Power Plant");
        ASSERT_NE(mine_desc, nullptr);
        ASSERT_NE(plant_desc, nullptr);
        // Open water is scarcer than land: a producer on water takes its site first.
        koord3d plant_at = koord3d::invalid, mine_at = koord3d::invalid;
        if (mine_desc->get_placement() == factory_desc_t::Water) {
            mine_at = site(mine_desc, koord(20, 20), 0, 200);
            ASSERT_NE(mine_at, koord3d::invalid);
            plant_at = site(plant_desc, mine_at.get_2d(), 30, 45);
        } else {
            plant_at = site(plant_desc, koord(20, 20), 0, 200);
            ASSERT_NE(plant_at, koord3d::invalid);
            mine_at = site(mine_desc, plant_at.get_2d(), 30, 45);
        }
        ASSERT_NE(plant_at, koord3d::invalid);
        ASSERT_NE(mine_at, koord3d::invalid);
        plant =
            factory_builder_t::build_factory(nullptr, plant_desc, -1, 0, plant_at, world.get_public_player());
        ASSERT_NE(plant, nullptr);
        mine = factory_builder_t::build_factory(&plant_at, mine_desc, 400, 0, mine_at,
                                                world.get_public_player());
        ASSERT_NE(mine, nullptr);
        ASSERT_EQ(mine->get_lieferziele().get_count(), 1u);
    }

    // The first site (rows from the top) of a factory of kind d, with a free ring around it,
    // whose distance to from lies in [lo, hi] and to each town centre is at least 8; invalid
    // when none.
    koord3d site(const factory_desc_t* d, koord from, uint32 lo, uint32 hi) {
        return first_factory_site(world, d, 3, [&](koord k) {
            const uint32 dist = koord_distance(k, from);
            if (dist < lo || dist > hi) return false;
            for (const stadt_t* c : world.get_cities()) {
                if (koord_distance(k, c->get_pos()) < 8) return false;
            }
            return true;
        });
    }

    // The game's computer player of that kind in slot nr, switched on, with the kinds of
    // transport given; a slot the game left empty gets one, as the player window makes it.
    ai_t* use_player(uint8 nr, uint8 kind, bool road, bool rail, bool ship, bool air) {
        if (!world.get_player(nr)) world.init_new_player(nr, kind);
        ai_t* ai = dynamic_cast<ai_t*>(world.get_player(nr));
        if (!ai || ai->get_ai_id() != kind) return nullptr;
        ai->set_road_transport(road);
        ai->set_rail_transport(rail);
        ai->set_ship_transport(ship);
        ai->set_air_transport(air);
        ai->set_active(true);
        return ai;
    }
    // Switches every other computer player off, as a user can in the player window, for runs
    // that watch one player alone.
    void alone(uint8 nr) {
        for (uint8 i = 2; i < 15; i++) {
            player_t* p = world.get_player(i);
            if (i != nr && p && p->get_ai_id() != player_t::HUMAN) p->set_active(false);
        }
    }

    // World frames of 20 ms with a world step every fourth, until `months` more months have
    // begun or until(): true ends the run early. The number of world steps run.
    uint32 run_months(uint32 months, const std::function<bool()>& until = nullptr) {
        const uint32 end = world.get_current_month() + months;
        uint32 steps = 0;
        for (uint32 frame = 1; world.get_current_month() < end; frame++) {
            world.sync_step(20, true, false);
            if (frame % 4 == 0) {
                world.step();
                steps++;
                if (until && until()) break;
            }
        }
        return steps;
    }

    bool save(const std::string& name) {
        return world.save((folder + name).c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
    }
    // Loads a game saved by save(); mine and plant then point at the loaded factories.
    bool load(const std::string& name) {
        const koord mine_at = mine->get_pos().get_2d(), plant_at = plant->get_pos().get_2d();
        mine = plant = nullptr;
        if (!world.load((folder + name).c_str())) return false;
        mine = fabrik_t::get_fab(mine_at);
        plant = fabrik_t::get_fab(plant_at);
        return mine && plant;
    }
};
