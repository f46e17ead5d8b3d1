// The passenger player's plan: hub places, the choice of start town and target (none without
// towns, an attraction or factory for a single town), line care by the share of free seats,
// and its record, broken ones included.
#include <gtest/gtest.h>

#include <functional>

#include "../descriptor/desc_fixture.h"
#include "ai_kit.h"
#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorintr.h"
#include "jorline.h"
#include "sync_steppable.h"
#include "pakwriter/pak_bytes.h"
#include "utils/jorrandom.h"

namespace {

// Adds nothing to the shared fixture but a suite name of its own. Each test builds its own
// terrain, and the helpers below reach into the probe player's plan fields to set a starting point
// or read what a step chose.
class ai_pax_test : public ai_pax_world_test {};

TEST_F(ai_pax_test, a_hub_goes_on_our_road_stop_else_a_straight_road_else_land_two_tiles_worse) {
    // Basis (6, 4) in a 12 x 9 field; each row lays out what stands in the rectangle
    // (2, 1)..(10, 7) and names the place the search must suggest.
    struct row_t {
        const char* what;
        // A function rather than data, because the roads and stops can be built only once
        // terrain() has laid the fresh map for the row.
        std::function<void()> lay;
        koord want;
    } rows[] = {
        {"only land: the basis itself", [] {}, koord(6, 4)},
        {"a straight road beside the basis beats the land under it",
         [this] { road(koord(2, 5), koord(10, 5)); }, koord(2, 5) + koord(4, 0)},
        {"a road two tiles off ties with the land and loses", [this] { road(koord(2, 6), koord(10, 6)); },
         koord(6, 4)},
        {"a crossing is no hub; the straight road beside it is",
         [this] {
             // The two roads cross on the basis (6, 4) itself, which leaves four straight tiles
             // one step away: (5, 4), (7, 4), (6, 3) and (6, 5). Expecting (5, 4) therefore also
             // fixes which of several equal places wins.
             road(koord(2, 4), koord(10, 4));
             road(koord(6, 1), koord(6, 7));
         },
         koord(5, 4)},
        {"our stop on a road anywhere is taken at once",
         [this] {
             road(koord(2, 1), koord(4, 1));
             // A failed ASSERT leaves only this lambda, so the loop would still go on to the row's
             // search and report that as well.
             ASSERT_TRUE(stop(koord(3, 1), pax).is_bound());
             ASSERT_TRUE(surface(3, 1)->is_halt());
         },
         koord(3, 1)},
        {"another company's stop is passed over",
         [this] {
             // The company has to exist before get_player(4) can own a stop. Its road lies more
             // than two tiles from the basis, so once the stop counts for nothing the land at (6,
             // 4) wins again.
             world.init_new_player(4, player_t::HUMAN);
             road(koord(2, 1), koord(4, 1));
             stop(koord(3, 1), world.get_player(4));
         },
         koord(6, 4)},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        terrain(flat(12, 9));
        r.lay();
        // The first two arguments are the corners of the searched rectangle and the third is the
        // basis from which distance is judged. In the row with our own stop, (3, 1) wins although
        // land lies on the basis, so a stop outweighs distance.
        EXPECT_EQ(pax->find_area_for_hub(koord(2, 1), koord(10, 7), koord(6, 4)), r.want);
    }
    // Slopes and water take no hub; nothing usable gives invalid.
    terrain({"1N 0~ 1."});
    // The three tiles are a slope, water and flat land. The rectangle up to (1, 0) holds only the
    // first two and gives invalid; one tile wider it reaches (2, 0), which shows that the far
    // corner belongs to the search.
    EXPECT_EQ(pax->find_area_for_hub(koord(0, 0), koord(1, 0), koord(0, 0)), koord::invalid);
    EXPECT_EQ(pax->find_area_for_hub(koord(0, 0), koord(2, 0), koord(0, 0)), koord(2, 0));
    EXPECT_EQ(pax->find_area_for_hub(koord(20, 20), koord(30, 30), koord(0, 0)), koord::invalid)
        << "off the map";
}

TEST_F(ai_pax_test, our_hub_is_our_passenger_bus_stop_inside_the_town) {
    terrain(flat(30, 12));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3), koord(7, 6)});
    EXPECT_FALSE(pax->get_our_hub(a).is_bound());
    road(koord(1, 8), koord(12, 8));
    // Built first and kept to the end: with two stops of ours on the map, only the town's
    // rectangle can tell the hub from this one.
    const halthandle_t outside = stop(koord(11, 8), pax);
    EXPECT_FALSE(pax->get_our_hub(a).is_bound()) << "beyond the town's corner";
    world.init_new_player(4, player_t::HUMAN);
    // A stop of another company stands on the map before ours is built. Were the owner ignored,
    // the hub check at the end could get this stop instead.
    stop(koord(3, 8), world.get_player(4));
    road(koord(3, 2), koord(8, 2));
    const halthandle_t hub = stop(koord(5, 2), pax);
    ASSERT_TRUE(hub.is_bound());
    ASSERT_NE(hub, outside);
    EXPECT_EQ(pax->get_our_hub(a), hub);
    // Looking for a place yields the hub that already stands, so planning the same town twice does
    // not lead to a second hub.
    EXPECT_EQ(pax->find_place_for_hub(a), koord(5, 2));
}

// Runs the plan's first step: a rich company, nothing to wait for.
void first_step(pax_probe_t* p) {
    // The player waits until the world's steps reach this count; zero makes it due now. Without
    // it, a wait left by an earlier step could turn this one into a no-op.
    p->next_construction_steps = 0;
    // Only the wait and the state are reset. A test that judges the choice of towns must clear
    // start_stadt and end_stadt itself before calling, or it may read what an earlier draw left
    // there.
    p->state_ = ai_passenger_t::NR_INIT;
    p->step();
}

TEST_F(ai_pax_test, without_towns_the_plan_goes_to_its_lines_without_drawing) {
    terrain(flat(10, 10));
    pax->start_stadt = nullptr;
    pax->end_stadt = nullptr;
    // A draw moves the game's generator on, so the same seed before and after the step shows that
    // the step returned before choosing anything at random.
    const uint32 seed = get_random_seed();
    first_step(pax);
    EXPECT_EQ(pax->get_state(), ai_passenger_t::CHECK_CONVOI);
    EXPECT_EQ(get_random_seed(), seed);
    EXPECT_EQ(pax->start_stadt, nullptr);
}

TEST_F(ai_pax_test, a_town_or_attraction_that_goes_leaves_the_plan_at_once) {
    terrain(flat(40, 16));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3), koord(7, 6)});
    stadt_t* b = town("Bury", koord(30, 4), {koord(29, 3), koord(33, 6)});
    gebaeude_t* sight =
        hausbauer_t::build(nullptr, surface(20, 10)->get_pos(), 0, hausbauer_t::get_desc("Museum"));
    ASSERT_NE(sight, nullptr);
    // The plan holds plain pointers to objects the world owns, and one kept past its object would
    // dangle. The notices are called directly here while everything still stands on the map, so
    // the checks see nothing but the player's own clearing of its fields.
    pax->start_stadt = a;
    pax->end_stadt = b;
    pax->end_attraction = sight;
    // The target goes first and the start town must stay: a notice clears just the field that
    // names the departed object. The last notice then covers the other field.
    pax->notify_town_removed(b);
    EXPECT_EQ(pax->start_stadt, a);
    EXPECT_EQ(pax->end_stadt, nullptr);
    pax->notify_attraction_removed(sight);
    EXPECT_EQ(pax->end_attraction, nullptr);
    pax->notify_town_removed(a);
    EXPECT_EQ(pax->start_stadt, nullptr);
}

TEST_F(ai_pax_test, a_single_town_links_to_an_attraction_never_a_town_never_a_close_or_quiet_one) {
    terrain(flat(40, 16));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3), koord(7, 6)});
    // An attraction of the town: its mail level is the passenger factor scaled (26 at 208).
    const building_desc_t* museum = hausbauer_t::get_desc("Museum");
    ASSERT_NE(museum, nullptr);
    gebaeude_t* sight = hausbauer_t::build(nullptr, surface(20, 10)->get_pos(), 0, museum);
    ASSERT_NE(sight, nullptr);
    // The attraction is tied to the town and entered in the world's list by hand, as build() is
    // given no owner and no town here.
    sight->set_stadt(a);
    world.add_attraction(sight);
    struct row_t {
        const char* what;
        // Both rows use the same building at the same spot, so the factor alone decides. 208 / 8
        // gives a mail level of 26, which is accepted, and 200 / 8 gives 25, which is not: the
        // bound lies between the two.
        sint32 passenger_factor;
        koord at;
        bool chosen;
    } rows[] = {
        {"busy enough and far enough", 208, koord(20, 10), true},
        {"mail level 25", 200, koord(20, 10), false},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        world.get_settings().set_passenger_factor(r.passenger_factor);
        int targets = 0;
        // One draw may look at the wrong kind of target, so a single seed proves little. Twenty
        // fixed seeds give both kinds a chance and still make each run of the test the same.
        for (uint32 seed = 1; seed <= 20; seed++) {
            setjorrand(seed, 0xFFFFFFFFu);
            pax->end_stadt = nullptr;
            pax->start_stadt = nullptr;
            first_step(pax);
            EXPECT_EQ(pax->end_stadt, nullptr) << "no second town to link";
            EXPECT_EQ(pax->start_stadt, a);
            if (pax->get_state() == ai_passenger_t::NR_SAMMLE_ROUTEN) {
                targets++;
                EXPECT_EQ(pax->end_attraction, sight);
                // platz1 and platz2 are the two ends of the planned link. Ends within three tiles
                // of each other are too close to be worth a line.
                EXPECT_GT(koord_distance(pax->platz1, pax->platz2), 3u);
            } else {
                // A draw that finds no target is no failure: the plan moves on to caring for its
                // lines, and end_attraction must not keep the choice of an earlier seed.
                EXPECT_EQ(pax->get_state(), ai_passenger_t::CHECK_CONVOI);
                EXPECT_EQ(pax->end_attraction, nullptr);
            }
        }
        // Half of the draws look at attractions, the others at the town's factories (none).
        if (r.chosen) {
            EXPECT_GT(targets, 0);
        } else {
            EXPECT_EQ(targets, 0);
        }
    }
    // The next step finds the hub at the target: its place next to the attraction.
    world.get_settings().set_passenger_factor(208);
    // The table's last row never finds a target, so the state is not NR_SAMMLE_ROUTEN on entry and
    // the loop runs. It stops at the first seed that picks the attraction; if none does, the
    // ASSERT after it reports that.
    for (uint32 seed = 1; pax->get_state() != ai_passenger_t::NR_SAMMLE_ROUTEN && seed < 50; seed++) {
        setjorrand(seed, 0xFFFFFFFFu);
        pax->end_stadt = pax->start_stadt = nullptr;
        first_step(pax);
    }
    ASSERT_EQ(pax->get_state(), ai_passenger_t::NR_SAMMLE_ROUTEN);
    // Unlike first_step(), nothing clears the wait between these steps. The checks thus also
    // expect a plan with a target to go on at once.
    pax->step();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::NR_BAUE_ROUTE1);
    pax->step();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::NR_BAUE_STRASSEN_ROUTE);
    // The route step picks the bus and the road, and the building state that follows needs both.
    EXPECT_NE(pax->road_vehicle, nullptr);
    EXPECT_NE(pax->road_weg, nullptr);
    // A game saved now resumes the plan toward the same attraction.
    pax_probe_t back(5);
    ASSERT_TRUE(save_round_trip(
        "pax", loadsave_t::binary, env_t::savegame_version_str, [&](loadsave_t* f) { pax->rdwr(f); },
        [&](loadsave_t* f) { back.rdwr(f); }));
    EXPECT_EQ(back.get_state(), ai_passenger_t::NR_BAUE_STRASSEN_ROUTE);
    // The world is not reloaded between writing and reading, so the record has to lead back to the
    // very same building, not to a copy or a lookalike. The reading player is not entered in the
    // world and started without any target.
    EXPECT_EQ(back.end_attraction, sight);
    EXPECT_EQ(back.platz2, pax->platz2);
}

TEST_F(ai_pax_test, a_single_town_links_to_a_factory_it_sends_passengers_to) {
    terrain(flat(40, 16));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3), koord(7, 6)});
    // A coal mine wanting 20 workers, among the town's passenger targets.
    const factory_desc_t* mine = factory_builder_t::get_desc("Kohlebergwerk");
    ASSERT_NE(mine, nullptr);
    auto* fab = new fabrik_t(surface(24, 8)->get_pos(), nullptr, mine, -1);
    fab->build(0, false, false);
    world.add_fab(fab);
    a->get_target_factories_for_pax().update_factory(fab, 100);
    int chosen = 0;
    for (uint32 seed = 1; seed <= 20; seed++) {
        setjorrand(seed, 0xFFFFFFFFu);
        pax->end_stadt = pax->start_stadt = nullptr;
        first_step(pax);
        EXPECT_EQ(pax->end_stadt, nullptr);
        if (pax->get_state() != ai_passenger_t::NR_SAMMLE_ROUTEN) continue;
        chosen++;
        EXPECT_EQ(pax->ziel, fab);
        EXPECT_EQ(pax->end_attraction, nullptr);
    }
    // Half of the draws look at attractions (none here).
    EXPECT_GT(chosen, 0);
    // With no attraction on the map, the draws that look for one come back empty. Twenty hits out
    // of twenty would mean that this half is no longer drawn.
    EXPECT_LT(chosen, 20);
    // A game saved with the factory as target finds it again.
    pax->ziel = fab;
    // The target was set by hand just above because the loop runs through all its seeds, and the
    // last of them may have ended without one.
    pax_probe_t back(5);
    ASSERT_TRUE(save_round_trip(
        "pax", loadsave_t::binary, env_t::savegame_version_str, [&](loadsave_t* f) { pax->rdwr(f); },
        [&](loadsave_t* f) { back.rdwr(f); }));
    EXPECT_EQ(back.ziel, fab);
    EXPECT_EQ(back.end_attraction, nullptr);
}

TEST_F(ai_pax_test, a_target_town_that_left_the_world_ends_the_plan) {
    terrain(flat(60, 12));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3)});
    stadt_t* b = town("Bryn", koord(44, 4), {koord(43, 3)});
    pax->start_stadt = a;
    pax->end_stadt = b;
    pax->state_ = ai_passenger_t::NR_SAMMLE_ROUTEN;
    pax->next_construction_steps = 0;
    // The target goes while the plan is already past its choice. From here on b may only be
    // thought of as gone, so the checks compare end_stadt with null and never touch the town
    // again.
    world.remove_city(b);
    // With the wait at zero this step does run, finds no target left and gives the plan up. The
    // start town still stands and is kept.
    pax->step();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::CHECK_CONVOI);
    EXPECT_EQ(pax->end_stadt, nullptr);
    EXPECT_EQ(pax->start_stadt, a);
}

TEST_F(ai_pax_test, two_towns_link_the_nearest_other_town) {
    terrain(flat(60, 12));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3)});
    stadt_t* b = town("Bryn", koord(44, 4), {koord(43, 3)});
    for (uint32 seed = 1; seed <= 10; seed++) {
        setjorrand(seed, 0xFFFFFFFFu);
        pax->end_stadt = pax->start_stadt = nullptr;
        first_step(pax);
        // A draw may look for an attraction or a factory, and this map has neither; such a seed is
        // skipped. The first seed that picks a town is checked and ends the test, and FAIL is
        // reached only when all ten miss.
        if (pax->get_state() != ai_passenger_t::NR_SAMMLE_ROUTEN) continue;
        // Without attractions a town target is the only one left.
        ASSERT_NE(pax->end_stadt, nullptr);
        EXPECT_NE(pax->end_stadt, pax->start_stadt);
        EXPECT_TRUE(pax->start_stadt == a || pax->start_stadt == b);
        pax->step();
        EXPECT_EQ(pax->get_state(), ai_passenger_t::NR_BAUE_ROUTE1);
        EXPECT_NE(pax->platz2, koord::invalid);
        return;
    }
    FAIL() << "no draw chose a town";
}

// Tries to step the player from inside a frame and notes whether that changed its plan.
class nested_player_step_t : public sync_steppable {
public:
    pax_probe_t* pax = nullptr;
    int runs = 0;
    int changed = 0;
    sync_result sync_step(uint32) override {
        runs++;
        const ai_passenger_t::state before = pax->get_state();
        // The wait is set to zero for the nested call, since otherwise the step might do nothing
        // merely because the player is not due, and the test would prove nothing. It is put back
        // afterwards so that the outer step finds its own value.
        const sint32 wait = pax->next_construction_steps;
        pax->next_construction_steps = 0;
        pax->step();
        if (pax->get_state() != before) changed++;
        pax->next_construction_steps = wait;
        // Keeps the object on the world's list, so it is called again in later frames.
        return SYNC_OK;
    }
};

TEST_F(ai_pax_test, a_frame_run_from_a_search_never_steps_the_player_and_none_runs_in_network_games) {
    terrain(flat(60, 12));
    town("Alby", koord(4, 4), {koord(3, 3)});
    town("Bryn", koord(44, 4), {koord(43, 3)});
    // Each clock reading a second on: more than the longest frame time, so a frame is due.
    advance = 1000;
    world.set_time_multiplier(16);
    // Gives the interrupt code a world and a view to work with, so that a long search inside the
    // player's step can run a frame, which in turn calls nested.
    intr_set(&world, &view);
    intr_enable();
    nested_player_step_t nested;
    nested.pax = pax;
    world.sync_add(&nested);
    first_step(pax);
    // Guards the next check: if no frame had run during the step, changed would be zero without
    // showing anything.
    EXPECT_GT(nested.runs, 0);
    EXPECT_EQ(nested.changed, 0);
    EXPECT_TRUE(pax->get_state() == ai_passenger_t::NR_SAMMLE_ROUTEN ||
                pax->get_state() == ai_passenger_t::CHECK_CONVOI);

    env_t::networkmode = true;
    // Counts anew, so that the frames of the first half do not hide whether one runs in network
    // mode.
    nested.runs = 0;
    first_step(pax);
    EXPECT_EQ(nested.runs, 0);
    // nested lives on this function's stack while the world holds a pointer to it, so it has to be
    // taken off the list before the test returns.
    world.sync_remove(&nested);
}

TEST(ai_pax_line_care, free_seats_under_a_tenth_add_a_convoy_over_two_fifths_remove_one) {
    using lc = ai_passenger_t;
    struct row_t {
        // capacity counts the free seats, so the share judged is capacity / (capacity +
        // transported). 9 and 91 give 9 %, which adds; exactly 10 % and exactly 40 % keep; 41 %
        // removes if another convoy remains. In the last row the plain sum would overflow sint64,
        // yet the share is one half and must still remove.
        sint64 capacity, transported;
        uint32 convoys;
        ai_passenger_t::line_care_t want;
    } rows[] = {
        {0, 0, 1, lc::LINE_KEEP},        // nothing counted yet
        {9, 91, 1, lc::LINE_ADD_CONVOY}, // 9 %
        {10, 90, 1, lc::LINE_KEEP},      // 10 %
        {40, 60, 2, lc::LINE_KEEP},      // 40 %
        {41, 59, 2, lc::LINE_REMOVE_CONVOY},
        {41, 59, 1, lc::LINE_KEEP}, // the last convoy stays
        {100, 0, 3, lc::LINE_REMOVE_CONVOY},
        {0, 100, 1, lc::LINE_ADD_CONVOY},
        {INT64_MAX, INT64_MAX, 2, lc::LINE_REMOVE_CONVOY}, // no overflow
    };
    for (const row_t& r : rows) {
        EXPECT_EQ(ai_passenger_t::line_care(r.capacity, r.transported, r.convoys), r.want)
            << r.capacity << " free, " << r.transported << " carried, " << r.convoys << " convoys";
    }
}

class ai_pax_line_test : public ai_pax_world_test {
protected:
    halthandle_t s1, s2;
    // A road from (2, 2) to (12, 2) with our stops at both ends.
    void SetUp() override {
        ai_pax_world_test::SetUp();
        terrain(flat(16, 6));
        road(koord(2, 2), koord(12, 2));
        s1 = stop(koord(2, 2), pax);
        s2 = stop(koord(12, 2), pax);
        // The plan normally picks the bus on its way to building a road. These tests skip the
        // plan, so the vehicle is set here; if there is none, the ASSERT below keeps the test body
        // from running.
        pax->road_vehicle = vehicle_builder_t::get_info("Bus");
        ASSERT_NE(pax->road_vehicle, nullptr);
    }
    linehandle_t bus_line(int convoys, bool do_wait = false) {
        const koord stops[2] = {koord(2, 2), koord(12, 2)};
        const uint32 before = pax->jorlinemgmt.get_line_count();
        pax->create_bus_transport_vehikel(koord(2, 2), convoys, stops, 2, do_wait);
        // The check on the count backs the return value: the last line in the list is the new one
        // only if exactly one was added. EXPECT is used because ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_EQ(pax->jorlinemgmt.get_line_count(), before + 1);
        return pax->jorlinemgmt.get_line_list().back();
    }
};

TEST_F(ai_pax_line_test, a_bus_line_starts_its_buses_toward_the_second_stop) {
    const linehandle_t line = bus_line(2, true);
    ASSERT_EQ(line->get_linetype(), jorline_t::truckline);
    EXPECT_EQ(line->count_convoys(), 2u);
    const schedule_t* s = line->get_schedule();
    ASSERT_EQ(s->get_count(), 2);
    // The buses are placed on the first stop, so the schedule has to point at the second. Left at
    // 0, they would be sent to the place where they already stand.
    EXPECT_EQ(s->get_current_stop(), 1);
    EXPECT_EQ(s->get_entry(0).minimum_loading, 0);
    // do_wait puts a minimum load of 10 on the far stop only; the first stop is left without
    // waiting.
    EXPECT_EQ(s->get_entry(1).minimum_loading, 10);
    for (convoihandle_t cnv : line->get_convoys()) {
        EXPECT_EQ(cnv->front()->get_pos().get_2d(), koord(2, 2));
        EXPECT_EQ(cnv->get_owner(), pax);
    }
}

TEST_F(ai_pax_line_test, line_care_deletes_an_empty_line_and_follows_the_seat_ratio) {
    // A line whose convoys all left goes at the first visit that reaches it.
    const linehandle_t empty = pax->jorlinemgmt.create_line(jorline_t::truckline, pax);
    // care_for_line() returns true when it changed something, deleting the line included. The
    // handle then reads as unbound, which is why the test can still ask it.
    EXPECT_TRUE(pax->care_for_line(empty));
    EXPECT_FALSE(empty.is_bound());

    const linehandle_t line = bus_line(1);
    // 5 free seats to 95 carried make 5 %, under the tenth that asks for another convoy.
    line->book(5, LINE_CAPACITY);
    line->book(95, LINE_TRANSPORTED_GOODS);
    EXPECT_TRUE(pax->care_for_line(line));
    ASSERT_EQ(line->count_convoys(), 2u);
    // A bus line never takes turns waiting.
    for (convoihandle_t cnv : line->get_convoys())
        EXPECT_EQ(cnv->get_schedule()->get_entry(0).minimum_loading, 0);

    // Bookings add up: with the earlier ones this makes 905 free to 95 carried, about 90 %, far
    // over the two fifths at which a convoy goes.
    line->book(900, LINE_CAPACITY);
    EXPECT_TRUE(pax->care_for_line(line));
    // The surplus convoy may leave the line only when it is next stepped, so the convoys get up to
    // four rounds. The loop ends as soon as one is left.
    for (int i = 0; i < 4 && line->count_convoys() > 1; i++) {
        for (convoihandle_t c : world.convoys()) c->step();
    }
    EXPECT_EQ(line->count_convoys(), 1u);
    // The last convoy stays whatever the ratio.
    EXPECT_FALSE(pax->care_for_line(line));
    EXPECT_EQ(line->count_convoys(), 1u);
}

TEST_F(ai_pax_line_test, seats_on_offer_at_a_stop_count_as_free_before_the_convoy_leaves) {
    // A bus waiting at the far stop for its load has only its unloaded passengers on the
    // month's books: its seats are booked when it leaves. Counted as they stand, an empty
    // waiting bus keeps the line as it is and a nearly full one still asks for another.
    struct row_t {
        const char* what;
        convoi_t::states state;
        // Only a convoy in LOADING adds its empty seats to the month's free ones. Were the bus to
        // hold 50, an empty one would give 50 free to 100 carried, a third, and the line stays as
        // it is; filled to nine tenths it gives 5 to 1000, and the line grows.
        int seats_taken_of_ten; // tenths of the bus filled
        sint64 carried;
        bool adds;
    } rows[] = {
        {"on the road, left full", convoi_t::DRIVING, 0, 100, true},
        {"waiting for a load, empty", convoi_t::LOADING, 0, 100, false},
        {"waiting for a load, nearly full", convoi_t::LOADING, 9, 1000, true},
        {"waiting for the way ahead", convoi_t::WAITING_FOR_CLEARANCE, 0, 100, true},
        {"nothing carried yet", convoi_t::LOADING, 0, 0, false},
    };
    for (const row_t& r : rows) {
        // Each row opens a line of its own, so bookings and buses of earlier rows do not enter its
        // share.
        const linehandle_t line = bus_line(1, true);
        const convoihandle_t cnv = line->get_convoy(0);
        vehicle_t* bus = cnv->front();
        cnv->set_state(r.state);
        cnv->get_schedule()->set_current_stop(1); // at the far stop
        bus->total_freight = (uint16)(bus->get_cargo_max() * r.seats_taken_of_ten / 10);
        line->book(r.carried, LINE_TRANSPORTED_GOODS);
        EXPECT_EQ(pax->care_for_line(line), r.adds) << r.what;
        EXPECT_EQ(line->count_convoys(), r.adds ? 2u : 1u) << r.what;
        // The load was only a number with no passengers behind it; it is taken back so that
        // nothing later works with a freight that does not exist.
        bus->total_freight = 0;
    }
}

TEST_F(ai_pax_line_test, an_air_line_waiting_for_its_full_load_still_grows) {
    // Aircraft wait for 90 % at the far end: one nearly full there with a busy month behind it
    // is a full line and gets a second, which then takes its turn waiting at the first stop.
    schedule_t* sched = new airplane_schedule_t();
    // The same entry is appended twice with changes in between. The minimum load is set only
    // before the second append, so the first stop keeps the default and only the far end waits.
    schedule_entry_t e;
    e.pos = surface(2, 2)->get_pos();
    sched->get_entries().append(e);
    e.pos = surface(12, 2)->get_pos();
    e.minimum_loading = 90;
    sched->get_entries().append(e);
    const linehandle_t line = pax->jorlinemgmt.create_line(jorline_t::airline, pax, sched);
    // The line goes on without this object: the test still owns the schedule after create_line()
    // and frees it here.
    delete sched;
    ASSERT_TRUE(pax->add_convoy_on_line(pax->road_vehicle, surface(2, 2)->get_pos(), line));
    const convoihandle_t plane = line->get_convoy(0);
    plane->set_state(convoi_t::LOADING);
    plane->get_schedule()->set_current_stop(1);
    // At eight tenths the plane is still below the 90 % it waits for, so it would stand there for
    // good reason. Its free fifth is tiny beside the 1000 carried, which makes the line count as
    // full.
    plane->front()->total_freight = (uint16)(plane->front()->get_cargo_max() * 8 / 10);
    line->book(1000, LINE_TRANSPORTED_GOODS);
    EXPECT_TRUE(pax->care_for_line(line));
    ASSERT_EQ(line->count_convoys(), 2u);
    EXPECT_EQ(line->get_convoy(1)->get_schedule()->get_entry(0).minimum_loading, 90);
    plane->front()->total_freight = 0;
}

TEST_F(ai_pax_line_test, a_line_with_convoys_but_no_stops_is_skipped) {
    const linehandle_t line = bus_line(1);
    line->get_schedule()->get_entries().clear();
    // 100 carried with no free seats booked would normally ask for another bus, so a result of
    // false can come only from the missing stops. Unlike a line without convoys, this one must not
    // be deleted either.
    line->book(100, LINE_TRANSPORTED_GOODS);
    EXPECT_FALSE(pax->care_for_line(line));
    EXPECT_EQ(line->count_convoys(), 1u);
    EXPECT_TRUE(line.is_bound());
}

TEST_F(ai_pax_line_test, a_full_air_line_alternates_the_waiting_of_every_second_convoy) {
    // The bus stands in for the aircraft: only the line's kind and schedule matter here.
    airplane_schedule_t sched;
    sched.append(surface(2, 2), 0);
    sched.append(surface(12, 2), 90);
    // An air schedule refuses road stops; the entries are put in directly.
    if (sched.get_count() < 2) {
        sched.get_entries().clear();
        schedule_entry_t e;
        e.pos = surface(2, 2)->get_pos();
        sched.get_entries().append(e);
        e.pos = surface(12, 2)->get_pos();
        e.minimum_loading = 90;
        sched.get_entries().append(e);
    }
    const linehandle_t line = pax->jorlinemgmt.create_line(jorline_t::airline, pax, &sched);
    ASSERT_TRUE(pax->add_convoy_on_line(pax->road_vehicle, surface(2, 2)->get_pos(), line));
    // Nothing is booked as free, so the share is 0 % and the line gets its second convoy.
    line->book(100, LINE_TRANSPORTED_GOODS);
    ASSERT_TRUE(pax->care_for_line(line));
    ASSERT_EQ(line->count_convoys(), 2u);
    // The second convoy has the two loads swapped: it waits for 90 % at the first stop and leaves
    // the far one at once, while the line's own schedule waits at the far end. A bus line, by
    // contrast, gives every convoy the same loads.
    const schedule_t* second = line->get_convoy(1)->get_schedule();
    EXPECT_EQ(second->get_entry(0).minimum_loading, 90);
    EXPECT_EQ(second->get_entry(1).minimum_loading, 0);
}

// A passenger vehicle of a broken pak set: capacity and top speed as given.
vehicle_desc_t* odd_vehicle(uint16 capacity, uint16 speed) {
    // The record is read back by position, so the order and width of these fields must match what
    // the reader expects for this version. Capacity and speed are the only ones that vary.
    const std::vector<uint8> data = pak_bytes_t()
                                        .version(11)
                                        .u32(100)
                                        .u16(capacity)
                                        .u16(1000)
                                        .u16(speed)
                                        .u32(1000)
                                        .u16(0)
                                        .u32(50)
                                        .u16(1)
                                        .u32(0)
                                        .u16(0)
                                        .u16(0xFFFF)
                                        .u16(64)
                                        .u8(road_wt)
                                        .s8(-1)
                                        .u8(1)
                                        .u8(8)
                                        .u8(0)
                                        .u8(0)
                                        .u8(0)
                                        .take();
    vehicle_desc_t* v = node_bytes_t(obj_vehicle, data, 6).read<vehicle_desc_t>();
    set_name(v, "odd", 6);
    // The caller owns the returned descriptor and frees it with delete_tree().
    return v;
}

TEST(ai_pax_vehicles, a_vehicle_that_carries_nothing_or_cannot_move_is_no_candidate) {
    struct row_t {
        uint16 capacity, speed;
        bool usable;
    } rows[] = {{40, 70, true}, {0, 70, false}, {40, 0, false}, {0, 0, false}, {1, 1, true}};
    for (const row_t& r : rows) {
        vehicle_desc_t* v = odd_vehicle(r.capacity, r.speed);
        // usable_vehicle() hands back the descriptor or null. Both values have to be above zero,
        // and the row with 1 and 1 shows that no higher minimum applies.
        EXPECT_EQ(ai_passenger_t::usable_vehicle(v) != nullptr, r.usable)
            << r.capacity << " seats, " << r.speed;
        delete_tree(v);
    }
    // Null passes through as null, so the result of a search that found no vehicle can be handed
    // in unchecked.
    EXPECT_EQ(ai_passenger_t::usable_vehicle(nullptr), nullptr);
}

// Starts from the plain world fixture because the vehicle list has to be emptied before the
// passenger player is made, and the other fixture brings its player along.
class ai_pax_no_bus_test : public ai_world_test {};

TEST_F(ai_pax_no_bus_test, a_loaded_plan_without_any_bus_ends_and_the_company_cannot_be_switched_on) {
    terrain(flat(8, 8));
    vehicle_builder_t::clear_descs();
    auto* p = new pax_probe_t(4);
    world->set_player(4, p);
    p->state_ = ai_passenger_t::NR_BAUE_STRASSEN_ROUTE;
    // A town that is never entered in the world; it only gives the plan a target that finish_rd()
    // has to drop.
    stadt_t bryn(koord(5, 5), "Bryn");
    p->end_stadt = &bryn;
    // finish_rd() runs once a game is loaded. A plan in the building state needs a bus, and as
    // none can be found it is given up along with its target.
    p->finish_rd();
    EXPECT_EQ(p->get_state(), ai_passenger_t::CHECK_CONVOI);
    EXPECT_EQ(p->end_stadt, nullptr);
    EXPECT_EQ(p->road_vehicle, nullptr);
    p->set_active(true);
    EXPECT_FALSE(p->is_active());
}

TEST_F(ai_pax_test, a_loaded_plan_goes_on_with_its_bus_and_road) {
    terrain(flat(40, 12));
    stadt_t* b = town("Bryn", koord(30, 4), {koord(29, 3)});
    pax->state_ = ai_passenger_t::NR_BAUE_STRASSEN_ROUTE;
    pax->end_stadt = b;
    // Stands for a freshly loaded player, which has its state and target but no road picked yet.
    // finish_rd() has to find bus and road again before the next step builds with them.
    pax->road_weg = nullptr;
    pax->finish_rd();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::NR_BAUE_STRASSEN_ROUTE);
    EXPECT_EQ(pax->end_stadt, b);
    EXPECT_NE(pax->road_vehicle, nullptr);
    EXPECT_NE(pax->road_weg, nullptr) << "the road its plan chose before the save";
}

TEST_F(ai_pax_test, rail_stays_off_and_switching_on_needs_a_bus) {
    terrain(flat(4, 4));
    // The request is ignored without complaint: the switch still reads false afterwards.
    pax->set_rail_transport(true);
    EXPECT_FALSE(pax->has_rail_transport());
    EXPECT_TRUE(pax->has_road_transport());
    EXPECT_TRUE(pax->has_ship_transport());
    EXPECT_TRUE(pax->has_air_transport());
    EXPECT_TRUE(pax->is_active());
    EXPECT_EQ(pax->get_ai_id(), player_t::AI_PASSENGER);
}

TEST_F(ai_pax_test, the_record_keeps_the_plan_and_repairs_a_broken_one) {
    terrain(flat(40, 12));
    stadt_t* a = town("Alby", koord(4, 4), {koord(3, 3)});
    stadt_t* b = town("Bryn", koord(30, 4), {koord(29, 3)});
    pax->state_ = ai_passenger_t::NR_BAUE_WATER_ROUTE;
    pax->platz1 = koord(5, 6);
    pax->platz2 = koord(31, 6);
    pax->start_stadt = a;
    pax->end_stadt = b;
    // The wait is set relative to the world's steps, and no step runs before the check, so the
    // same 77 steps must still lie ahead after reading.
    pax->next_construction_steps = world.get_steps() + 77;
    pax_probe_t back(5);
    ASSERT_TRUE(save_round_trip(
        "pax", loadsave_t::binary, env_t::savegame_version_str, [&](loadsave_t* f) { pax->rdwr(f); },
        [&](loadsave_t* f) { back.rdwr(f); }));
    EXPECT_EQ(back.get_state(), ai_passenger_t::NR_BAUE_WATER_ROUTE);
    EXPECT_EQ(back.platz1, koord(5, 6));
    EXPECT_EQ(back.platz2, koord(31, 6));
    EXPECT_EQ(back.start_stadt, a);
    EXPECT_EQ(back.end_stadt, b);
    EXPECT_EQ(back.end_attraction, nullptr);
    EXPECT_EQ(back.ziel, nullptr);
    EXPECT_EQ(back.next_construction_steps, world.get_steps() + 77);

    // A state beyond the list plans again; a player behind its time is due at once (and is
    // written so); towns off the map are none.
    pax->state_ = (ai_passenger_t::state)42;
    pax->next_construction_steps = world.get_steps() - 1000;
    pax->start_stadt = nullptr;
    pax_probe_t broken(6);
    ASSERT_TRUE(save_round_trip(
        "pax", loadsave_t::binary, env_t::savegame_version_str, [&](loadsave_t* f) { pax->rdwr(f); },
        [&](loadsave_t* f) { broken.rdwr(f); }));
    EXPECT_EQ(broken.get_state(), ai_passenger_t::NR_INIT);
    // The stored time lay 1000 steps back; what comes out is the present step, so a player never
    // starts with a debt of missed steps.
    EXPECT_EQ(broken.next_construction_steps, world.get_steps());
    EXPECT_EQ(broken.start_stadt, nullptr) << "a null town stays null";
    EXPECT_EQ(broken.end_stadt, b);

    // Before the base kept the switches, the plan's record holds speed, air and ship.
    pax->state_ = ai_passenger_t::NR_SUCCESS;
    // Speed and air are moved off their usual values, so that the checks below can pass only if
    // they were really read from the record.
    pax->set_construction_speed(321);
    pax->set_air_transport(false);
    pax_probe_t older(7);
    // Switched off before reading, since a record of this version has no road switch: the check
    // for true passes only if loading turns it on.
    older.set_road_transport(false);
    ASSERT_TRUE(save_round_trip(
        "pax", loadsave_t::binary, "0.111.0", [&](loadsave_t* f) { pax->rdwr(f); },
        [&](loadsave_t* f) { older.rdwr(f); }));
    EXPECT_EQ(older.get_state(), ai_passenger_t::NR_SUCCESS);
    EXPECT_EQ(older.get_construction_speed(), 321);
    EXPECT_FALSE(older.has_air_transport());
    EXPECT_TRUE(older.has_road_transport());
    // Older still: the company alone, the plan as a new company starts it.
    pax_probe_t oldest(8);
    ASSERT_TRUE(save_round_trip(
        "pax", loadsave_t::binary, "0.102.1", [&](loadsave_t* f) { pax->rdwr(f); },
        [&](loadsave_t* f) { oldest.rdwr(f); }));
    // pax is still in NR_SUCCESS when it writes this record, so NR_INIT shows that the state was
    // not carried over.
    EXPECT_EQ(oldest.get_state(), ai_passenger_t::NR_INIT);
}

} // namespace
