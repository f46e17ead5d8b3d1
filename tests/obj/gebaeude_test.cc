// Building tiles: the construction pit and animation in the eye-candy list, seasons, hidden
// buildings, levels, links, station re-alignment on removal and rotation.
#include "obj/gebaeude.h"

#include <gtest/gtest.h>

#include "building_fixture.h"
#include "dataobj/environment.h"
#include "descriptor/skinverwaltung.h"
#include "display/blend.h"
#include "display/colors.h"
#include "jorcity.h"
#include "jorfab.h"
#include "utils/jorrandom.h"

namespace {

// Checks single building tiles against a small test world by driving the clock, month and display
// settings by hand. Tests fill in a building_def_t, register it with add_building and then either
// put tiles on the ground with place() or hausbauer_t, or build gebaeude_t objects on the stack
// when no ground is needed. Pit and animation tests set the ticks first, because elapsed time is
// measured from the moment a tile is placed. Settings such as env_t::hide_buildings and the
// construction skin are shared by the whole process, so tests that change them put the old values
// back.
bool in_eyecandy(const karte_t& w, const gebaeude_t* gb) {
    // The entries are sync_steppable pointers, so gb is converted to that base before comparing;
    // the base part may have a different address from the whole object. The match is by identity,
    // so a second building with the same tile is not mistaken for gb.
    const auto& list = w.get_sync_eyecandy_list();
    for (uint32 i = 0; i < list.get_count(); i++)
        if (list[i] == static_cast<const sync_steppable*>(gb)) return true;
    return false;
}

} // namespace

// The limit is strict: at 5000 ms the pit still stands, at 5001 it is gone. What follows depends
// on the phases: one phase leaves nothing to step and gives SYNC_REMOVE, three phases keep the
// tile in the list for its animation. With FLAG_NO_PIT and one phase the tile never enters the
// list.
TEST_F(building_test, the_pit_stands_5000_ms_then_a_still_building_leaves_the_list) {
    struct case_t {
        uint8 phases, flags;
        bool pit;
        uint32 after_ms;
        bool pit_after;
        sync_result result;
    } cases[] = {
        {1, 0, true, 5000, true, SYNC_OK},
        {1, 0, true, 5001, false, SYNC_REMOVE},
        {3, 0, true, 5001, false, SYNC_OK},
        {1, building_desc_t::FLAG_NO_PIT, false, 0, false, SYNC_OK},
    };
    // A pak set loaded by an earlier test in the same process may have left its skins.
    const skin_desc_t* saved_pit = skinverwaltung_t::construction_site;
    // Without a skin the pit has no picture, which is what the IMG_EMPTY checks below count on.
    skinverwaltung_t::construction_site = nullptr;
    int n = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(n);
        building_def_t def;
        // The counter gives each case its own name and, further down, its own x coordinate, so the
        // cases do not share a descriptor or a square.
        def.name = "House" + std::to_string(n);
        def.phases = c.phases;
        def.flags = c.flags;
        const building_desc_t* desc = add_building(def);
        // Must come before place(): the pit's age counts from here, so the later clock value 1000
        // + 5001 = 6001 means an age of 5001.
        world.set_ticks(1000);
        gebaeude_t* gb = place(sint16(n), 0, desc->get_tile(0u));
        EXPECT_EQ(gb->is_construction_shown(), c.pit);
        EXPECT_EQ(gb->is_sync(), c.pit || c.phases > 1);
        EXPECT_EQ(in_eyecandy(world, gb), gb->is_sync());
        if (c.pit) {
            EXPECT_EQ(gb->get_image(), IMG_EMPTY) << "no construction skin in this test set";
            EXPECT_EQ(gb->get_front_image(), IMG_EMPTY);
            world.set_ticks(1000 + c.after_ms);
            // The pit ends by the world clock, not by the step length: the delta is 10 in each
            // case, yet the results differ with the ticks set above.
            EXPECT_EQ(gb->sync_step(10), c.result);
            EXPECT_EQ(gb->is_construction_shown(), c.pit_after);
            EXPECT_EQ(gb->is_sync(), c.result != SYNC_REMOVE);
        }
        // SYNC_REMOVE only asks the caller to drop the object; the building has already cleared
        // its own sync flag. As the test called sync_step itself, it also has to do the caller's
        // part, or the list would keep an entry that the building no longer knows about.
        if (c.result == SYNC_REMOVE) world.sync_eyecandy_remove(gb);
        n++;
    }
    // The checks in between are EXPECTs, which do not leave the test on failure, so the skin is
    // restored even when a case fails.
    skinverwaltung_t::construction_site = saved_pit;
}

// Same limit as above, but stepped through the world, which has to act on SYNC_REMOVE by itself.
// The clock goes from 2000 to 7000, an age of exactly 5000, and one more millisecond ends the pit
// and empties the list.
TEST_F(building_test, the_frame_clock_takes_a_finished_pit_out_of_the_eyecandy_list) {
    building_def_t def;
    def.name = "Shed";
    const building_desc_t* desc = add_building(def);
    world.set_ticks(2000);
    gebaeude_t* gb = place(3, 3, desc->get_tile(0u));
    ASSERT_EQ(world.get_sync_eyecandy_list().get_count(), 1u);
    world.sync_step(5000, true, false);
    EXPECT_TRUE(gb->is_construction_shown()) << "exactly 5000 ms: still the pit";
    EXPECT_EQ(world.get_sync_eyecandy_list().get_count(), 1u);
    world.sync_step(1, true, false);
    EXPECT_FALSE(gb->is_construction_shown());
    EXPECT_FALSE(gb->is_sync());
    EXPECT_EQ(world.get_sync_eyecandy_list().get_count(), 0u);
}

TEST_F(building_test, animation_advances_one_phase_per_period_and_keeps_the_rest) {
    building_def_t def;
    def.name = "Mill";
    def.phases = 4;
    def.anim = 100;
    def.flags = building_desc_t::FLAG_NO_PIT;
    const building_desc_t* desc = add_building(def);
    // Taken before the building exists, so that any draw made while placing it would show as a
    // changed seed.
    const uint32 seed = get_random_seed();
    gebaeude_t* gb = place(1, 1, desc->get_tile(0u));
    ASSERT_TRUE(gb->is_sync());
    EXPECT_EQ(get_random_seed(), seed) << "the first phase draws no game random number";
    const uint8 start = gb->get_anim_frame();
    {
        gebaeude_t again(gb->get_pos(), nullptr, desc->get_tile(0u));
        EXPECT_EQ(again.get_anim_frame(), start) << "the same place starts in the same phase";
    }
    // The time adds up and one period of 100 is taken off per step, only when the sum is greater
    // than 100. Traced: 0 + 250 leaves 150; 150 + 0 leaves 50; 50 + 50 = 100 does not advance; 101
    // leaves 1; 1 + 100 leaves 1; 1 + 1000 leaves 901. A long step therefore never skips phases.
    struct step_t {
        uint32 delta;
        uint8 advanced;
        uint16 anim_time;
    } steps[] = {
        {250, 1, 150}, // one phase only, the rest carries over
        {0, 2, 50},    // ... and counts at the next step
        {50, 2, 100},  // exactly the period: not yet
        {1, 3, 1},     {100, 4, 1}, {1000, 5, 901},
    };
    for (const step_t& s : steps) {
        SCOPED_TRACE(s.delta);
        EXPECT_EQ(gb->sync_step(s.delta), SYNC_OK);
        // The advance is counted from the starting phase and wraps at four phases, so five
        // advances end one phase after the start.
        EXPECT_EQ(gb->get_anim_frame(), (start + s.advanced) % 4);
        EXPECT_EQ(gb->get_anim_time(), s.anim_time);
    }
    EXPECT_EQ(gb->get_front_image(), building_image(0, 0, 0, gb->get_anim_frame(), true));
    EXPECT_EQ(gb->get_image(), building_image(0, 0, 0, 0, false)) << "the background stays on phase 0";
}

TEST_F(building_test, a_factory_that_stops_producing_keeps_its_phase) {
    building_def_t def;
    def.name = "Works";
    def.type = building_desc_t::factory;
    def.phases = 3;
    def.flags = building_desc_t::FLAG_NO_PIT;
    const building_desc_t* desc = add_building(def);
    fabrik_t fab(nullptr);
    fab.set_currently_producing(true);
    // Created without a tile so that the factory link is in place before set_tile runs; the
    // animation of a factory tile depends on whether its factory is producing.
    gebaeude_t* gb = new gebaeude_t(ground(2, 2)->get_pos(), nullptr, nullptr);
    gb->set_fab(&fab);
    gb->set_tile(desc->get_tile(0u), false);
    ground(2, 2)->obj_add(gb);
    ASSERT_TRUE(gb->is_sync()) << "a producing factory's tile animates";
    const uint8 frame = gb->get_anim_frame();
    // 150 ms against a period of 100 gives one advance and a rest of 50. That same 50 is expected
    // again after the stopped step of 1000 ms.
    gb->sync_step(150);
    EXPECT_NE(gb->get_anim_frame(), frame);
    fab.set_currently_producing(false);
    const uint8 stopped = gb->get_anim_frame();
    gb->sync_step(1000);
    EXPECT_EQ(gb->get_anim_frame(), stopped);
    EXPECT_EQ(gb->get_anim_time(), 50) << "no time accumulates either";
    // fab lives on the stack and ends with this test, while gb stays on its ground until later, so
    // the link has to be cut first.
    gb->set_fab(nullptr);
}

TEST_F(building_test, age_levels_names_and_links) {
    building_def_t def;
    def.name = "Flats";
    def.type = building_desc_t::city_res;
    def.level = 9;
    def.sx = 2;
    const building_desc_t* desc = add_building(def);
    gebaeude_t* gb = place(0, 0, desc->get_tile(0u));
    world.set_ticks(3000);
    // Setting the tile stamps the building with the current clock, here 3000.
    gb->set_tile(desc->get_tile(0u), false);
    EXPECT_EQ(gb->get_insta_zeit(), 3000u);
    // Ageing moves the stamp back. 3000 - 10000 would wrap around in an unsigned value, so the
    // result stops at 0.
    gb->add_alter(10000);
    EXPECT_EQ(gb->get_insta_zeit(), 0u);

    EXPECT_EQ(gb->get_passagier_level(), 9 * 2 * 1) << "unlinked: level x width x length";
    EXPECT_EQ(gb->get_mail_level(), 9 * 2);
    stadt_t city(koord(0, 0), "Lund");
    world.get_settings().set_passenger_factor(24);
    gb->set_stadt(&city);
    // With a city the size no longer counts; the level is scaled down and multiplied by the
    // passenger factor over 16. In integers, (9 + 6) >> 2 = 3 and 3 * 24 / 16 = 4. Mail adds 5
    // instead of 6 and also comes to 4 here.
    EXPECT_EQ(gb->get_passagier_level(), ((9 + 6) >> 2) * 24 / 16);
    EXPECT_EQ(gb->get_mail_level(), ((9 + 5) >> 2) * 24 / 16);
    EXPECT_EQ(gb->get_fabrik(), nullptr);
    EXPECT_EQ(gb->get_stadt(), &city);
    // The city is a local object and gb outlives it, so the building must not keep the pointer.
    gb->set_stadt(nullptr);

    struct name_t {
        uint8 type;
        const char* name;
    } names[] = {{building_desc_t::attraction_city, "Besonderes Gebaeude"},
                 {building_desc_t::attraction_land, "Sehenswuerdigkeit"},
                 {building_desc_t::monument, "Denkmal"},
                 {building_desc_t::townhall, "Rathaus"},
                 {building_desc_t::city_com, "Gebaeude"}};
    // The descriptors are called N plus the type number, so a match proves that the name shown
    // comes from the type and not from the descriptor.
    for (const name_t& n : names) {
        building_def_t d;
        d.name = std::string("N") + std::to_string(n.type);
        d.type = n.type;
        gebaeude_t named(koord3d(5, 5, 0), nullptr, add_building(d)->get_tile(0u));
        EXPECT_STREQ(named.get_name(), n.name);
        // Relies on the order of the type constants: of the types listed, those up to
        // attraction_land are expected to have no waytype.
        if (n.type <= building_desc_t::attraction_land) {
            EXPECT_EQ(named.get_waytype(), invalid_wt);
        }
    }
    building_def_t stop;
    stop.name = "Halt";
    stop.type = building_desc_t::generic_stop;
    // For a stop, extra carries the waytype, and get_waytype hands it back.
    stop.extra = track_wt;
    gebaeude_t halt(koord3d(6, 6, 0), nullptr, add_building(stop)->get_tile(0u));
    EXPECT_EQ(halt.get_waytype(), track_wt);
}

TEST_F(building_test, seasons_follow_the_snow_line_climate_and_month) {
    // The arguments are the number of season pictures and the wanted season: 0 summer, 1 autumn, 2
    // winter, 3 spring, 4 snow. A building with too few pictures falls back: with two, snow uses
    // picture 1; with four, snow uses the winter picture 2; with three, winter uses picture 0.
    // With five, snow has its own.
    EXPECT_EQ(gebaeude_t::effective_season(2, 4), 1);
    EXPECT_EQ(gebaeude_t::effective_season(4, 4), 2);
    EXPECT_EQ(gebaeude_t::effective_season(4, 3), 3);
    EXPECT_EQ(gebaeude_t::effective_season(3, 2), 0);
    EXPECT_EQ(gebaeude_t::effective_season(5, 4), 4);

    building_def_t def;
    def.name = "Chalet";
    def.seasons = 5;
    def.flags = building_desc_t::FLAG_NO_PIT;
    const building_desc_t* desc = add_building(def);
    struct case_t {
        sint8 z;
        sint32 month;
        bool arctic;
        uint8 season;
    } cases[] = {
        {0, 0, false, 2},            // January: winter
        {SNOWLINE, 6, false, 4},     // at the snow line
        {0, 6, true, 4},             // arctic square
        {SNOWLINE - 1, 5, false, 3}, // one level below the line in early summer: spring
        {SNOWLINE - 1, 7, false, 1}, // ... late summer: autumn
        {SNOWLINE - 2, 7, false, 0},
    };
    sint16 x = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(x);
        // Month, height and climate all feed the season, so they are set before calc_image is
        // called. Each case gets its own square along row 4.
        set_month(1950, c.month);
        grund_t* gr = set_ground(x, 4, c.z);
        world.access(koord(x, 4))->set_climate(c.arctic ? arctic_climate : temperate_climate);
        gebaeude_t* gb = new gebaeude_t(gr->get_pos(), nullptr, desc->get_tile(0u));
        gr->obj_add(gb);
        gb->calc_image();
        EXPECT_EQ(gb->get_season(), c.season);
        // With five season pictures there is no fallback, so the season number is also the picture
        // row.
        EXPECT_EQ(gb->get_image(), building_image(0, gb->get_season(), 0, 0, false));
        x++;
    }
}

TEST_F(building_test, hidden_buildings_show_type_pictures_and_outlines) {
    const uint8 saved_hide = env_t::hide_buildings;
    const bool saved_transparency = env_t::hide_with_transparency;
    // Level 1 hides houses only, level 2 also monuments and town halls, and a headquarters stays
    // visible even then. The outline colour differs by type, and a building that is not hidden has
    // none.
    struct case_t {
        uint8 type, hide;
        bool transparent;
        bool shows_own, front_shown;
        uint8 outline; // colour index, 0 for none
    } cases[] = {
        {building_desc_t::city_res, 0, false, true, true, 0},
        {building_desc_t::city_res, 1, true, false, false, 240},
        {building_desc_t::monument, 1, true, true, true, 0},
        {building_desc_t::monument, 2, true, false, false, 76},
        {building_desc_t::townhall, 2, false, false, false, 140},
        {building_desc_t::headquarters, 2, true, true, true, 0},
    };
    int n = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(n);
        building_def_t def;
        def.name = "Hide" + std::to_string(n++);
        def.type = c.type;
        def.flags = building_desc_t::FLAG_NO_PIT;
        gebaeude_t gb(koord3d(7, 7, 0), nullptr, add_building(def)->get_tile(0u));
        // The settings change after the building was made, so the pictures have to follow the
        // values in force when they are asked for.
        env_t::hide_buildings = c.hide;
        env_t::hide_with_transparency = c.transparent;
        const image_id own = building_image(0, 0, 0, 0, false);
        EXPECT_EQ(gb.get_image() == own, c.shows_own);
        EXPECT_EQ(gb.get_front_image() != IMG_EMPTY, c.front_shown);
        EXPECT_EQ(gb.get_image(1), IMG_EMPTY);
        const uint32 colour = gb.get_outline_colour();
        if (c.outline) {
            // The colour index is turned into a display colour, and the two flags are packed into
            // the same 32-bit value; 0 is left to mean no outline.
            EXPECT_EQ(colour, uint32(color_idx_to_rgb(c.outline)) | BLEND_OUTLINE | TRANSPARENT50);
        } else {
            EXPECT_EQ(colour, 0u);
        }
        // The outline picture depends on the settings alone, not on the type. A monument at level
        // 1 has a picture but colour 0, while a town hall hidden without transparency has a colour
        // but no picture.
        EXPECT_EQ(gb.get_outline_image() != IMG_EMPTY, c.hide != 0 && c.transparent);
    }
    // Later tests in the same process would otherwise see their buildings hidden.
    env_t::hide_buildings = saved_hide;
    env_t::hide_with_transparency = saved_transparency;
}

TEST_F(building_test, removing_the_middle_station_realigns_its_neighbours) {
    building_def_t def;
    def.name = "Platform";
    def.type = building_desc_t::generic_stop;
    // The layouts 3 and 5 expected below must exist in the descriptor, as bits 2 and 4 are added
    // to the orientation bit 1.
    def.layouts = 16;
    def.flags = building_desc_t::FLAG_NO_PIT;
    const building_desc_t* desc = add_building(def);
    // Layout 1 runs east-west: far neighbour east, near neighbour west; one across (layout 0).
    gebaeude_t* west = place(1, 3, desc->get_tile(1, 0, 0));
    gebaeude_t* middle = place(2, 3, desc->get_tile(1, 0, 0));
    gebaeude_t* east = place(3, 3, desc->get_tile(1, 0, 0));
    gebaeude_t* across = place(2, 4, desc->get_tile(0, 0, 0));
    // Only cleanup is called, so the middle tile is still on its square while the neighbours are
    // realigned; they must treat it as gone already.
    middle->cleanup(nullptr);
    // The east tile lost its neighbour to the west and gains bit 4, giving 5; the west tile lost
    // the one to the east and gains bit 2, giving 3. The orientation bit stays in both.
    EXPECT_EQ(east->get_tile()->get_layout(), 1 | 4);
    EXPECT_EQ(west->get_tile()->get_layout(), 1 | 2);
    EXPECT_EQ(across->get_tile()->get_layout(), 0) << "the other orientation is left alone";
}

TEST_F(building_test, removal_books_the_cost_by_level_and_takes_back_maintenance) {
    building_def_t def;
    def.name = "Villa";
    def.type = building_desc_t::others;
    def.level = 3;
    const building_desc_t* desc = add_building(def);
    if (!world.get_player(0)) world.set_player(0, new player_t(0));
    player_t* owner = world.get_player(0);
    // Both sums are compared as differences, because the player may already exist with earlier
    // bookings.
    const sint64 before = owner->get_maintenance(any_wt);
    gebaeude_t* gb = place(4, 4, desc->get_tile(0u), owner);
    const sint64 booked = owner->get_maintenance(any_wt) - before;
    EXPECT_EQ(booked, desc->get_maintenance(world.get_settings()));
    const sint64 costs = owner->get_construction_costs();
    gb->cleanup(owner);
    // The cost grows with level + 1, so level 3 pays four times the base and a level 0 building
    // would still pay once.
    EXPECT_EQ(owner->get_construction_costs() - costs,
              world.get_settings().get_cst_multiply_remove_haus() * (3 + 1));
    // The tile leaves its ground before it is deleted, so that the square keeps no pointer to
    // freed memory. The maintenance is compared only after both steps.
    ground(4, 4)->obj_remove(gb);
    delete gb;
    EXPECT_EQ(owner->get_maintenance(any_wt), before);
}

TEST_F(building_test, rotation_turns_layouts_and_offsets) {
    // A quarter turn steps four layouts back by one, so 0 wraps to 3 and 3 becomes 2. Two layouts
    // swap, and a single one stays. In the 16-layout cases bits 1 and 8 flip while 2 and 4 stay: 9
    // becomes 0, and 15 becomes 6.
    struct layout_t {
        int layout, layouts;
        bool unknown, city;
        int rotated;
    } layouts[] = {
        {0, 4, false, false, 3}, {3, 4, false, false, 2}, {1, 2, false, false, 0},  {0, 1, true, false, 0},
        {5, 8, false, true, 4},  {0, 8, false, false, 1}, {9, 16, false, false, 0}, {15, 16, false, false, 6},
    };
    for (const layout_t& l : layouts) {
        EXPECT_EQ(gebaeude_t::rotated_layout(l.layout, l.layouts, l.unknown, l.city), l.rotated)
            << l.layout << " of " << l.layouts;
    }

    // A 2x1 building with 4 layouts: the west tile of layout 0 becomes the north tile of layout 3.
    building_def_t def;
    def.name = "Hall";
    def.sx = 2;
    def.layouts = 4;
    def.flags = building_desc_t::FLAG_NO_PIT;
    const building_desc_t* desc = add_building(def);
    gebaeude_t a(koord3d(0, 0, 0), nullptr, desc->get_tile(0, 0, 0));
    gebaeude_t b(koord3d(1, 0, 0), nullptr, desc->get_tile(0, 1, 0));
    // Moves the clock on after both tiles exist: if turning stamped them anew, the age check below
    // would read 777.
    world.set_ticks(777);
    const uint32 age = a.get_insta_zeit();
    a.rotate90();
    b.rotate90();
    EXPECT_EQ(a.get_tile()->get_layout(), 3);
    EXPECT_EQ(a.get_tile()->get_offset(), koord(0, 0));
    EXPECT_EQ(b.get_tile()->get_offset(), koord(0, 1));
    EXPECT_EQ(a.get_insta_zeit(), age) << "rotation keeps the age";
    EXPECT_FALSE(world.is_nosave_warning());

    // One asymmetric layout: turned half-way round, the tile lands on the empty place.
    building_def_t odd;
    odd.name = "Corner";
    odd.sx = odd.sy = 2;
    // Index 1 counts x first and so leaves out (1, 0), the corner diagonally opposite the tile (0,
    // 1) used below. With one layout there is no turned version to switch to.
    odd.empty_tiles = {1};
    const building_desc_t* corner = add_building(odd);
    gebaeude_t c(koord3d(3, 4, 0), nullptr, corner->get_tile(0, 0, 1));
    c.rotate90();
    EXPECT_TRUE(world.is_nosave_warning());
    EXPECT_FALSE(world.is_nosave());
}

TEST_F(building_test, first_tile_and_same_building) {
    building_def_t def;
    def.name = "Block";
    def.sx = def.sy = 2;
    def.empty_tiles = {0};
    const building_desc_t* desc = add_building(def);
    gebaeude_t* t10 = place(3, 2, desc->get_tile(0, 1, 0));
    gebaeude_t* t01 = place(2, 3, desc->get_tile(0, 0, 1));
    gebaeude_t* t11 = place(3, 3, desc->get_tile(0, 1, 1));
    // The origin is (3, 3) - (1, 1) = (2, 2). The search goes through the whole column x = 0
    // before x = 1, so (0, 1) is found ahead of (1, 0).
    EXPECT_EQ(t11->get_first_tile(), t01) << "x first, then y; the empty origin is skipped";
    EXPECT_TRUE(t10->is_same_building(t11));
    EXPECT_FALSE(t10->is_same_building(nullptr));
    // Same descriptor and same tile, but its origin would be (4, 4) instead of (2, 2), so it
    // belongs to another building.
    gebaeude_t other(koord3d(5, 5, 0), nullptr, desc->get_tile(0, 1, 1));
    EXPECT_FALSE(t11->is_same_building(&other));
}

TEST_F(building_test, the_builder_places_foundations_and_removal_restores_the_land) {
    building_def_t def;
    def.name = "Museum";
    def.type = building_desc_t::attraction_city;
    def.sx = 2;
    def.sy = 1;
    def.layouts = 2;
    const building_desc_t* desc = add_building(def);
    gebaeude_t* gb = hausbauer_t::build(nullptr, ground(1, 1)->get_pos(), 1, desc);
    ASSERT_NE(gb, nullptr);
    for (koord k : {koord(1, 1), koord(1, 2)}) {
        const grund_t* gr = world.lookup_kartenboden(k);
        EXPECT_EQ(gr->get_typ(), grund_t::fundament);
        EXPECT_NE(gr->suche_obj(obj_t::gebaeude), nullptr);
    }
    EXPECT_EQ(world.lookup_kartenboden(koord(2, 1))->get_typ(), grund_t::boden) << "layout 1 is 1 x 2";
    // The count goes by tiles, not by buildings: one museum of two tiles counts as 2.
    EXPECT_EQ(world.get_attraction_count(), 2u);
    EXPECT_EQ(gb->get_insta_zeit(), 0u) << "built at world creation: aged";

    // Removal is started from the second tile, not the origin, and still has to clear both
    // squares.
    hausbauer_t::remove(
        nullptr, static_cast<gebaeude_t*>(world.lookup_kartenboden(koord(1, 2))->suche_obj(obj_t::gebaeude)));
    for (koord k : {koord(1, 1), koord(1, 2)}) {
        const grund_t* gr = world.lookup_kartenboden(k);
        EXPECT_EQ(gr->get_typ(), grund_t::boden);
        EXPECT_EQ(gr->suche_obj(obj_t::gebaeude), nullptr);
    }
    EXPECT_EQ(world.get_attraction_count(), 0u);
}

TEST_F(building_test, cities_keep_the_tiles_of_their_buildings) {
    building_def_t def;
    def.name = "Townhall";
    def.type = building_desc_t::townhall;
    def.sx = def.sy = 2;
    const building_desc_t* desc = add_building(def);
    stadt_t city(koord(3, 3), "Jorvik");
    gebaeude_t* gb = hausbauer_t::build(nullptr, ground(3, 3)->get_pos(), 0, desc);
    ASSERT_NE(gb, nullptr);
    EXPECT_TRUE(gb->is_townhall());
    // One tile is handed over, but all four of the 2 x 2 building must end up in the list, each
    // linked back to the city and weighing 2, for a sum of 8.
    city.add_gebaeude_to_stadt(gb, false);
    ASSERT_EQ(city.get_buildings().get_count(), 4u);
    EXPECT_EQ(city.get_buildings().get_sum_weight(), 4u * 2u);
    for (gebaeude_t* t : city.get_buildings()) EXPECT_EQ(t->get_stadt(), &city);
    // The city's list holds plain pointers, so the tiles have to take themselves out before they
    // are freed.
    hausbauer_t::remove(nullptr, gb);
    EXPECT_EQ(city.get_buildings().get_count(), 0u) << "deleted tiles leave their city";
}
