// Test helper: a headless world of a few tiles with a test clock that the tests set, or that
// moves on by a fixed step at every reading, and the program settings the world reads saved
// and restored around each test.
#pragma once

#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "display/main_view.h"
#include "jorintr.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "gui/jorwin.h"
#include "network/network.h"
#include "network/network_world_command.h"
#include "network/nwc_chg_player.h"

class world_test_t : public ::testing::Test {
protected:
    static inline uint32 now = 0;
    // Milliseconds the clock moves on at every reading.
    static inline uint32 advance = 0;
    // Called at every reading when set (to end a loop from outside).
    static inline void (*on_time)() = nullptr;
    static uint32 test_clock() {
        const uint32 t = now;
        now += advance;
        if (on_time) on_time();
        return t;
    }

    karte_t world;
    main_view_t view{&world};

    uint32 saved_fps = env_t::fps;
    sint16 saved_max_acceleration = env_t::max_acceleration;
    sint32 saved_autosave = env_t::autosave;
    bool saved_networkmode = env_t::networkmode;
    bool saved_quit = env_t::quit_jorvalund;
    uint32 saved_checks = env_t::server_sync_steps_between_checks;

    void SetUp() override {
        now = 100000;
        advance = 0;
        on_time = nullptr;
        dr_set_time_source(test_clock);
        env_t::fps = 25;
        env_t::max_acceleration = 50;
        env_t::autosave = 0;
        env_t::networkmode = false;
        env_t::quit_jorvalund = false;
        network_server_port = 0;
    }
    void TearDown() override {
        karte_t::clear_command_queue();
        while (network_command_t* c = network_get_received_command()) delete c;
        // founders of companies made through the server are kept process-wide
        nwc_chg_player_t::forget_all();
        intr_disable();
        intr_set(nullptr, nullptr);
        intr_disable();
        on_time = nullptr;
        dr_set_time_source(nullptr);
        env_t::fps = saved_fps;
        env_t::max_acceleration = saved_max_acceleration;
        env_t::autosave = saved_autosave;
        env_t::networkmode = saved_networkmode;
        env_t::quit_jorvalund = saved_quit;
        env_t::server_sync_steps_between_checks = saved_checks;
        network_server_port = 0;
    }

    // A map of w x h squares with months of 2^shift ticks, starting at tick 0; grid and water
    // heights stand at the groundwater, as a new world's map has them before its terrain.
    void make_map(sint16 w, sint16 h, uint32 shift = 20) {
        world.set_ticks(0);
        world.set_ticks_per_world_month_shift(shift);
        world.init_tiles(w, h);
        const sint8 gw = world.get_groundwater();
        for (sint16 y = 0; y <= h; y++) {
            for (sint16 x = 0; x <= w; x++) {
                world.set_grid_hgt(koord(x, y), gw);
                if (x < w && y < h) world.set_water_hgt(koord(x, y), gw);
            }
        }
    }
    // Makes this process a server (no sockets are opened).
    static void become_server() {
        network_server_port = 13353;
        env_t::networkmode = true;
    }
};
