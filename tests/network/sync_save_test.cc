// The server's mid-game save (the game file a join sends, or an autosave): writing it changes
// no live value of the running world. The random generator, step counters, map counter,
// convoys with their motion, city cars, pedestrians and cash read the same after it, and the
// game goes on exactly as it would have without it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "network/checklist.h"
#include "network/nwc_ready.h"
#include "network/nwc_sync.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "tool_dispatch_kit.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"
#include "vehicle/road_user.h"
#include "vehicle/vehicle.h"
#include "world_save_helper.h"

namespace {

// Fixture that builds a busy world, runs it in server-like frames and renders its state as text
// for comparison. build() fills the world, run() advances it, live_values() reads it and
// sync_save() writes it to a file in folder. The environment settings it changes are static, so
// they are captured when the fixture is constructed, before SetUp overwrites them, and put back in
// TearDown.
class sync_save_test : public world_save_test_base_t {
protected:
    sync_save_test() : world_save_test_base_t("sync_save_") {}
    const char* saved_dir = env_t::user_dir;
    std::string saved_pak = env_t::objfilename;
    bool saved_restore_UI = env_t::restore_UI;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        // This hands over a pointer into folder's text, so TearDown puts the old pointer back
        // before the base class cleans up.
        env_t::user_dir = folder.c_str();
        env_t::objfilename = "pak/";
    }
    void TearDown() override {
        env_t::user_dir = saved_dir;
        env_t::objfilename = saved_pak;
        // sync_save() also puts this back, but a failed ASSERT there returns before it does.
        env_t::restore_UI = saved_restore_UI;
        nwc_ready_t::clear_map_counters();
        world_save_test_base_t::TearDown();
    }

    // A generated 64 x 64 world with two towns (their cars and walkers about), and two buses
    // of company 0 bought in a depot and started between two road squares of a town.
    void build() {
        // The ASSERTs below only leave build() itself, so a caller has to check HasFatalFailure()
        // before it uses the world.
        settings_t s;
        s.set_default_climates();
        s.set_size_x(64);
        s.set_size_y(64);
        s.set_map_number(9);
        s.set_city_count(2);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_use_timeline(0);
        // The searches below take just squares with nothing on them (get_top() == 0), and trees
        // would fill many of those.
        s.set_no_trees(true);
        s.set_player_active(3, false);
        s.set_player_active(6, false);
        // Seeded before init, so the generated map, and with it the squares found below, repeats
        // from run to run.
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        ASSERT_FALSE(world.get_cities().empty());
        player_t* player = world.get_player(0);
        ASSERT_NE(player, nullptr);
        const way_desc_t* road =
            way_builder_t::weg_search(road_wt, 50, world.get_timeline_year_month(), type_flat);
        ASSERT_NE(road, nullptr);
        // The town hall's road led one square on into open land, and a depot at that end.
        const grund_t* hall = world.lookup_kartenboden(world.get_cities()[0]->get_townhall_road());
        ASSERT_NE(hall, nullptr);
        depot_t* depot = nullptr;
        koord3d from = koord3d::invalid;
        // Searches growing areas around the hall's road, so near places come first: r = 1 looks at
        // 3 x 3 squares, r = 2 at 5 x 5, up to 23 x 23 for r = 11. The !depot in the three
        // conditions ends these loops once a depot stands, as the break leaves only the loop over
        // directions.
        for (sint16 r = 1; r < 12 && !depot; r++) {
            for (sint16 dy = -r; dy <= r && !depot; dy++) {
                for (sint16 dx = -r; dx <= r && !depot; dx++) {
                    const grund_t* on = world.lookup_kartenboden(hall->get_pos().get_2d() + koord(dx, dy));
                    if (!on || !on->hat_weg(road_wt) || on->get_weg_hang() != slope_t::flat) continue;
                    for (const koord& d : koord::nsew) {
                        grund_t* gr = world.lookup_kartenboden(on->get_pos().get_2d() + d);
                        if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                            gr->get_pos().z != on->get_pos().z || gr->hat_wege() || gr->get_top() != 0)
                            continue;
                        way_builder_t builder(player);
                        builder.init_builder(way_builder_t::strasse, road);
                        builder.calc_route(gr->get_pos(), on->get_pos());
                        // Two squares mean the direct step from the new end to the town road; a
                        // longer route would be a detour and a shorter one no link.
                        if (builder.get_count() != 2) continue;
                        builder.build();
                        hausbauer_t::build_station_extension_depot(
                            player, gr->get_pos(), 0, hausbauer_t::get_desc("CarDepot"), nullptr);
                        // Read back from the ground, so a depot that was not built leaves this
                        // null and the search goes on.
                        depot = gr->get_depot();
                        from = on->get_pos();
                        break;
                    }
                }
            }
        }
        ASSERT_NE(depot, nullptr);
        // The other end: a new road from there to a square some ten squares away.
        koord3d to = koord3d::invalid;
        std::vector<koord3d> new_road;
        for (sint16 dy = -10; dy <= 10 && to == koord3d::invalid; dy++) {
            for (sint16 dx = -10; dx <= 10; dx++) {
                const grund_t* gr = world.lookup_kartenboden(from.get_2d() + koord(dx, dy));
                if (!gr || gr->get_typ() != grund_t::boden || gr->get_top() != 0 ||
                    koord_distance(gr->get_pos().get_2d(), from.get_2d()) < 8)
                    continue;
                way_builder_t builder(player);
                builder.init_builder(way_builder_t::strasse, road);
                builder.calc_route(from, gr->get_pos());
                if (builder.get_count() < 8) continue;
                builder.build();
                // The builder ends with this pass of the loop, so its route is copied out for
                // placing the traffic.
                for (const koord3d& k : builder.get_route()) new_road.push_back(k);
                to = gr->get_pos();
                break;
            }
        }
        ASSERT_NE(to, koord3d::invalid);
        // City cars and walkers along the new road, as the city car tool and a stop put them.
        ASSERT_FALSE(private_car_t::list_empty());
        int cars = 0;
        // Takes every second square and leaves out both ends: a road of 8 squares gives i = 1, 3
        // and 5. Writing i + 1 < size() rather than i < size() - 1 keeps an empty road from
        // wrapping around to a huge unsigned limit.
        for (uint32 i = 1; i + 1 < new_road.size(); i += 2) {
            grund_t* gr = world.lookup(new_road[i]);
            if (!ribi_t::is_twoway(gr->get_weg_ribi_unmasked(road_wt))) continue;
            auto* car = new private_car_t(gr, koord::invalid);
            // Both registrations are needed: obj_add puts the car on the square, where
            // live_values() finds it, and sync_add lets sync_step() move it.
            gr->obj_add(car);
            world.sync_add(car);
            cars++;
            int walkers = 1;
            pedestrian_t::generate_pedestrians_at(gr->get_pos(), walkers);
        }
        ASSERT_GT(cars, 0);
        truck_schedule_t schedule;
        ASSERT_TRUE(schedule.append(world.lookup(from)));
        ASSERT_TRUE(schedule.append(world.lookup(to)));
        cbuffer_t text;
        schedule.sprintf_schedule(text);
        const std::string at = depot->get_pos().get_str();
        // One bus takes three tool calls in a fixed order: buy ("a"), set the schedule ("g"),
        // start ("b"). The later two name the convoy by its id, which is known only after the
        // buying, and a start without a schedule would have nowhere to drive.
        for (int i = 0; i < 2; i++) {
            ASSERT_FALSE(tool_dispatch_t::run(world, tool_change_depot_t::TOOL_CHANGE_DEPOT,
                                              "a," + at + ",0,Bus", player)
                             .refused());
            const convoihandle_t cnv = depot->get_convoy_list().back();
            const std::string id = std::to_string(cnv.get_id());
            ASSERT_FALSE(tool_dispatch_t::run(world, tool_change_convoi_t::ID,
                                              "g," + id + "," + text.get_str(), player)
                             .refused());
            ASSERT_FALSE(tool_dispatch_t::run(world, tool_change_depot_t::TOOL_CHANGE_DEPOT,
                                              "b," + at + "," + id, player)
                             .refused());
        }
    }

    // Frames of 20 ms with a world step every fourth, as a server runs them.
    void run(uint32 frames) {
        for (uint32 i = 0; i < frames; i++) {
            world.sync_step(20, true, false);
            // The counter lives in the fixture, so the rhythm carries over between calls: from 0,
            // run(50) leaves it at 50 and the next step comes 2 frames later. With a counter local
            // to run(), two calls of 50 would give 24 steps instead of 25.
            if (++frame % 4 == 0) world.step();
        }
    }
    // Set to 0 after a load, so that both runs step on the same frames.
    uint32 frame = 0;

    // Every value a saved game must leave as it found it, as text.
    std::string live_values() {
        std::ostringstream out;
        cbuffer_t check;
        world.generate_checklist().print(check, "check");
        out << check.get_str() << " seed=" << get_random_seed() << " sync=" << world.get_sync_steps()
            << " steps=" << world.get_steps() << " ticks=" << world.get_ticks()
            << " counter=" << world.get_map_counter() << "\n";
        for (const convoihandle_t& cnv : world.convoys()) {
            if (!cnv.is_bound()) continue;
            out << "convoy " << cnv.get_id() << " state=" << (int)cnv->get_state() << " at "
                << cnv->get_pos().get_str() << " speed=" << cnv->get_akt_speed() << "/"
                << cnv->get_akt_speed_soll() << " sp=" << cnv->get_sp_soll()
                << " wait=" << cnv->get_wait_lock() << " driven=" << cnv->get_steps_driven()
                << " next=" << cnv->get_next_stop_index()
                << " stop=" << (int)cnv->get_schedule()->get_current_stop()
                << " route=" << cnv->get_route()->get_count() << " km=" << cnv->get_total_distance_traveled()
                << " since=" << cnv->get_distance_since_last_stop() << "\n";
            for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) {
                const vehicle_t* v = cnv->get_vehikel(i);
                out << "  vehicle " << v->get_pos().get_str() << " off=" << (int)v->get_xoff() << ","
                    << (int)v->get_yoff() << "\n";
            }
        }
        const koord size = world.get_size();
        // Squares are read in a fixed order and objects by their place in the square, so a save
        // that reorders cars or walkers can show up too, even when none of them moves.
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = 0; x < size.x; x++) {
                const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                for (uint8 i = 0; gr && i < gr->get_top(); i++) {
                    const obj_t* obj = gr->obj_bei(i);
                    if (obj->get_typ() != obj_t::road_user && obj->get_typ() != obj_t::pedestrian) continue;
                    // A walker between hops reads as of the clock once caught up.
                    if (obj->get_typ() == obj_t::pedestrian)
                        const_cast<pedestrian_t*>(static_cast<const pedestrian_t*>(obj))->catch_up();
                    const road_user_t* user = static_cast<const road_user_t*>(obj);
                    out << (obj->get_typ() == obj_t::road_user ? "car " : "walker ")
                        << obj->get_pos().get_str() << " off=" << (int)obj->get_xoff() << ","
                        << (int)obj->get_yoff() << " life=" << user->get_time_to_life()
                        << " next=" << user->get_weg_next();
                    if (obj->get_typ() == obj_t::road_user) {
                        const private_car_t* car = static_cast<const private_car_t*>(obj);
                        out << " speed=" << car->get_current_speed()
                            << " route=" << (int)car->get_route_index();
                    }
                    out << "\n";
                }
            }
        }
        // Empty company slots are skipped, and the slot number in the line keeps the balances
        // apart.
        for (uint8 i = 0; i < 15; i++) {
            if (const player_t* p = world.get_player(i))
                out << "cash " << (int)i << " " << p->get_finance()->get_account_balance() << "\n";
        }
        out << "stops " << haltestelle_t::alle_haltestellen.get_count() << "\n";
        return out.str();
    }

    // The save the server makes for a newcomer.
    void sync_save(const std::string& name) {
        env_t::restore_UI = true;
        ASSERT_TRUE(
            world.save((folder + name).c_str(), loadsave_t::save_mode, nwc_sync_t::SYNC_VERSION, true));
        env_t::restore_UI = saved_restore_UI;
    }
};

// Plays the same 400 frames twice from one file, first after a save at frame 300 and then without
// it. Equal texts right after the save show that it changed no printed value; equal texts later
// show that it disturbed nothing unprinted that steers those values.
TEST_F(sync_save_test, saving_mid_game_changes_no_live_value_and_the_game_goes_on_alike) {
    build();
    if (HasFatalFailure()) return;
    run(200);
    become_server();
    world.set_map_counter(4711);
    // Both runs start from the same file, loaded as the server loads its game.
    sync_save("start.sve");
    const std::string start = folder + "start.sve";

    ASSERT_TRUE(world.load(start.c_str()));
    frame = 0;
    run(300);
    ASSERT_FALSE(world.convoys().empty());
    // At least one bus must be on the road, or the save would not be tested against a convoy in
    // motion.
    bool moving = false;
    for (const convoihandle_t& cnv : world.convoys()) moving |= cnv->get_state() == convoi_t::DRIVING;
    EXPECT_TRUE(moving) << live_values();
    const std::string before = live_values();
    // A different name keeps start.sve as it was for the second load below.
    sync_save("server13353-network.sve");
    EXPECT_EQ(live_values(), before);
    std::vector<std::string> with_save;
    // Eight readings over 400 frames, which are 8 seconds of game time with 100 steps, place a
    // difference within 50 frames.
    for (int i = 0; i < 8; i++) {
        run(50);
        with_save.push_back(live_values());
    }

    ASSERT_TRUE(world.load(start.c_str()));
    frame = 0;
    run(300);
    // This must hold first: if the reload alone gave another state, the differences below could
    // not be put down to the save.
    EXPECT_EQ(live_values(), before) << "the reloaded game runs as before";
    for (int i = 0; i < 8; i++) {
        run(50);
        EXPECT_EQ(live_values(), with_save[i]) << "after " << (i + 1) * 50 << " frames";
    }
}

} // namespace
