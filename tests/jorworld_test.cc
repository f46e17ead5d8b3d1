/*
 * Tests for the game world karte_t: its clock and calendar, the frame and step loops, saving,
 * drawing regulation, map lifetime, and ambient sounds. Most tests build on world_test_t, which
 * supplies the world, a map maker, and a simulated clock that tests move through now, advance and
 * on_time. Objects added to the world log their calls, so that the order of stepping can be
 * compared with a list worked out by hand. Several fixtures and tests overwrite process-wide
 * statics, such as sound ids, raster widths, goods pointers and the locality factor, and put them
 * back afterwards, because later tests run in the same process.
 */
#include "jorworld.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/zoom.h"
#include "obj/zeiger.h"
#include "bauer/vehikelbauer.h"
#include "boden/boden.h"
#include "boden/wege/strasse.h"
#include "descriptor/desc_fixture.h"
#include "descriptor/vehicle_desc.h"
#include "bauer/goods_manager.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "jorfab.h"
#include "pakwriter/pak_bytes.h"
#include "descriptor/ground_desc.h"
#include "descriptor/sound_desc.h"
#include "gui/jorwin.h"
#include "jorintr.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "linehandle_t.h"
#include "test_objects.h"
#include "jorticker.h"
#include "utils/jorrandom.h"
#include "world_fixture.h"

namespace {

// Records the order in which objects are stepped and what the random mode was meanwhile.
struct step_log_t {
    std::vector<int> order;
    std::vector<uint8> modes;
    // Counts destructor runs of the logged objects, so it has to be read while objects on the
    // stack are still alive, as they add to it at the end of the test too.
    int deleted = 0;
};

// A steppable that logs its tag and the current random mode, then gives a fixed answer, with which
// a test decides whether the list keeps, removes or deletes it. It holds the log by reference, so
// the log must be declared before the objects and thereby outlive them.
class logged_obj_t : public sync_steppable {
public:
    logged_obj_t(int tag, step_log_t& log, sync_result answer = SYNC_OK)
        : tag(tag), log(log), answer(answer) {}
    ~logged_obj_t() override {
        log.deleted++;
        // An object that is deleted by its list removes itself, as real objects do.
        if (list) list->sync_remove(this);
    }
    sync_result sync_step(uint32) override {
        log.order.push_back(tag);
        log.modes.push_back(get_random_mode());
        return answer;
    }
    int tag;
    step_log_t& log;
    sync_result answer;
    // Set for objects that the list itself deletes, so that their destructor unregisters them.
    // While it is null the destructor leaves the list alone, and the test must take the object out
    // or let the world go.
    karte_t* list = nullptr;
};

class world_clock_test : public world_test_t {};

TEST_F(world_clock_test, NewWorldIsPausedAtNormalSpeedIn1930) {
    EXPECT_EQ(karte_t::world, &world);
    EXPECT_EQ(world.get_step_mode(), karte_t::PAUSE_FLAG);
    EXPECT_EQ(world.get_time_multiplier(), 16);
    EXPECT_EQ(world.get_last_year(), 1930);
    EXPECT_EQ(world.get_last_month(), 0);
    EXPECT_EQ(world.get_current_month(), 1930u * 12);
    EXPECT_EQ(world.ticks_per_world_month(), 1048576u);
    for (uint8 i = 0; i < 16; i++) EXPECT_EQ(world.get_player(i), nullptr);
    {
        // The newest world takes over the static pointer. When it is destroyed the pointer becomes
        // null and does not fall back to the fixture's world, although that one still exists.
        karte_t other;
        EXPECT_EQ(karte_t::world, &other);
    }
    EXPECT_EQ(karte_t::world, nullptr);
}

TEST_F(world_clock_test, RemovalDuringAStepSwapsInTheLastObject) {
    step_log_t log;
    // The object a leaves from slot 0, so {a, b, c} becomes {c, b}. The frame goes on at slot 1
    // with b, and c has to wait for the next frame.
    logged_obj_t a(1, log, SYNC_REMOVE), b(2, log), c(3, log);
    world.sync_add(&a);
    world.sync_add(&b);
    world.sync_add(&c);
    world.sync_step(10, true, false);
    // The former third took slot 0 and was not stepped in this call.
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    ASSERT_EQ(world.get_sync_list().get_count(), 2u);
    EXPECT_EQ(world.get_sync_list()[0], &c);
    EXPECT_EQ(world.get_sync_list()[1], &b);

    // Outside a step removal keeps the order of the others; absent objects are ignored.
    world.sync_add(&a);
    // The list is {c, b, a} here. Removal that keeps the order gives {b, a}, whereas swapping in
    // the last object would give {a, b}, so the checks below tell the two ways apart.
    world.sync_remove(&c);
    world.sync_remove(&c);
    ASSERT_EQ(world.get_sync_list().get_count(), 2u);
    EXPECT_EQ(world.get_sync_list()[0], &b);
    EXPECT_EQ(world.get_sync_list()[1], &a);
}

// The list drops the object and deletes it, and its destructor calls sync_remove() for the same
// object while the frame is still running. That nested call must neither delete again nor disturb
// the slot that was just refilled.
TEST_F(world_clock_test, DeletedObjectRemovingItselfIsDeletedOnce) {
    step_log_t log;
    logged_obj_t* doomed = new logged_obj_t(1, log, SYNC_DELETE);
    doomed->list = &world;
    logged_obj_t stays(2, log);
    world.sync_add(doomed);
    world.sync_add(&stays);
    world.sync_step(10, true, false);
    EXPECT_EQ(log.deleted, 1);
    ASSERT_EQ(world.get_sync_list().get_count(), 1u);
    EXPECT_EQ(world.get_sync_list()[0], &stays);
    // In the first frame the object with tag 2 moved into slot 0 behind the running index and was
    // not stepped. This second frame reaches it, which gives the order 1, 2.
    world.sync_step(10, true, false);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
}

// An object whose cache hint points at memory freed long ago, as a convoy's may after its
// front vehicle went.
class hinted_obj_t : public logged_obj_t {
public:
    hinted_obj_t(int tag, step_log_t& log, sync_result answer, const void* hint)
        : logged_obj_t(tag, log, answer) {
        // The world may use this address as a prefetch hint but must not read through it, since
        // the test passes memory that has already been freed.
        sync_prefetch = hint;
    }
};

TEST_F(world_clock_test, ALongListWithLeaversAndStaleHintsStepsInSwapOrder) {
    // Many objects, so that the frame looks ahead of every place; every third leaves (the
    // first of each pair deleted, the next removed), every other carries a freed hint.
    step_log_t log;
    const void* freed = nullptr;
    {
        // The buffer dies at the end of this block, so freed is a dangling address from then on.
        // It is kept for its value and not dereferenced here.
        auto gone = std::make_unique<char[]>(256);
        freed = gone.get();
    }
    std::vector<std::unique_ptr<hinted_obj_t>> kept;
    std::vector<int> model;
    for (int tag = 0; tag < 14; tag++) {
        // Tags 2, 5, 8 and 11 are the leavers: 2 and 8 are even and answer SYNC_DELETE, 5 and 11
        // are odd and answer SYNC_REMOVE.
        const sync_result answer = tag % 3 != 2 ? SYNC_OK : tag % 2 ? SYNC_REMOVE : SYNC_DELETE;
        auto* o = new hinted_obj_t(tag, log, answer, tag % 2 ? freed : nullptr);
        if (answer == SYNC_DELETE) {
            // An object the list will delete needs the back pointer, because its destructor must
            // unregister it. The others belong to kept, which frees them when the test ends.
            o->list = &world;
        } else {
            kept.emplace_back(o);
        }
        world.sync_add(o);
        model.push_back(tag);
    }
    // What the frame must do: step in place, a leaver's place taken by the last object.
    std::vector<int> expected;
    // Worked through for 14 objects: 13 takes the place of 2, 12 that of 5, and 11 that of 8. The
    // size is read anew in each round, so the loop ends after tag 10. The steps are therefore 0 to
    // 10 in order, and the list left over is 0, 1, 13, 3, 4, 12, 6, 7, 11, 9, 10.
    for (size_t i = 0; i < model.size(); i++) {
        const int tag = model[i];
        expected.push_back(tag);
        if (tag % 3 != 2) continue;
        model[i] = model.back();
        model.pop_back();
        // The object moved in is stepped with the next call (in its new place, not now).
    }
    world.sync_step(10, true, false);
    EXPECT_EQ(log.order, expected);
    // Tags 2 and 8 were deleted. Tag 11 would leave too, but it was moved into slot 8 after the
    // frame had passed there, so it is still in the list.
    EXPECT_EQ(log.deleted, 2);
    ASSERT_EQ(world.get_sync_list().get_count(), (uint32)model.size());
    for (uint32 i = 0; i < model.size(); i++)
        EXPECT_EQ(static_cast<const hinted_obj_t*>(world.get_sync_list()[i])->tag, model[i]) << i;
    // The kept objects have no back pointer and would leave dangling entries in the world when
    // they are freed. Tag 5 has already left, which is fine because removing an absent object does
    // nothing.
    for (auto& o : kept) world.sync_remove(o.get());
}

TEST_F(world_clock_test, ListsAreSteppedEyeCandyFirstWithTheGameGeneratorLocked) {
    step_log_t log;
    // The tags are numbered in the expected order of stepping, while the objects are added in
    // another order below. The result thus depends on the list an object is in and not on when it
    // was added.
    logged_obj_t main_obj(3, log), smoke(2, log), building(1, log);
    world.sync_add(&main_obj);
    world.sync_way_eyecandy_add(&smoke);
    world.sync_eyecandy_add(&building);
    world.sync_step(20000, true, false);
    // One frame moves the clock by at most 10000 ticks here, although 20000 were passed in.
    EXPECT_EQ(world.get_ticks(), 10000u);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    // Eye candy runs with the interactive random mode on, so that effects cannot draw from the
    // game's own generator. The main list runs without it and with SYNC_STEP_RANDOM instead, and
    // both bits are clear again after the frame.
    EXPECT_TRUE(log.modes[0] & INTERACTIVE_RANDOM);
    EXPECT_TRUE(log.modes[1] & INTERACTIVE_RANDOM);
    EXPECT_FALSE(log.modes[2] & INTERACTIVE_RANDOM);
    EXPECT_TRUE(log.modes[2] & SYNC_STEP_RANDOM);
    EXPECT_EQ(get_random_mode() & (SYNC_STEP_RANDOM | INTERACTIVE_RANDOM), 0);

    // A frame without clock changes nothing but still draws and regulates.
    world.sync_step(0, false, true);
    EXPECT_EQ(world.get_ticks(), 10000u);
    EXPECT_EQ(log.order.size(), 3u);
}

// Appending to the list while a frame walks through it would change the list under the running
// loop, so the world aborts. The abort happens in the child process of the death test, and the
// world of this process is not touched.
TEST_F(world_clock_test, AddingToARunningListIsFatal) {
    struct adder_t : sync_steppable {
        karte_t* w;
        sync_result sync_step(uint32) override {
            w->sync_add(this);
            return SYNC_OK;
        }
    } adder;
    adder.w = &world;
    world.sync_add(&adder);
    EXPECT_DEATH(world.sync_step(1, true, false), "sync_step_running");
}

TEST_F(world_clock_test, NormalStepsFollowTheTimeMultiplier) {
    make_map(2, 2);
    world.set_step_mode(karte_t::NORMAL);
    for (uint32 m : {1u, 8u, 16u, 32u, 64u}) {
        world.set_time_multiplier((sint32)m);
        world.set_ticks(world.get_ticks() + 50);
        world.step();
        // A normal step is due 3200 ms divided by the multiplier later: 3200 ms at 1, 200 ms at 16
        // and 50 ms at 64. The multipliers used here divide 3200 without remainder.
        EXPECT_EQ(world.get_next_step_time(), now + 3200 / m) << "multiplier " << m;
    }
    // A step 10 s after the previous one is skipped and the clock resynchronised.
    const sint32 steps = world.get_steps();
    world.set_ticks(world.get_ticks() + 10001);
    world.step();
    EXPECT_EQ(world.get_steps(), steps);
    EXPECT_EQ(world.get_next_step_time(), now + 10);
    world.step();
    EXPECT_EQ(world.get_steps(), steps + 1);
}

TEST_F(world_clock_test, SpeedAndModeChanges) {
    world.set_step_mode(karte_t::NORMAL);
    world.set_time_multiplier(1);
    // The multiplier has a lower limit of 1, so slowing down further has no effect.
    world.change_time_multiplier(-1);
    EXPECT_EQ(world.get_time_multiplier(), 1);

    world.set_pause(true);
    // Fast forward is refused while the game is paused, and the mode stays as it was.
    world.set_fast_forward(true);
    EXPECT_EQ(world.get_step_mode(), karte_t::PAUSE_FLAG);
    // A speed change leaves the pause.
    world.change_time_multiplier(15);
    EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);
    EXPECT_EQ(world.get_time_multiplier(), 16);

    world.set_fast_forward(true);
    EXPECT_TRUE(world.is_fast_forward());
    // In fast forward the multiplier that is reported is env_t::max_acceleration, and speed
    // changes act on that value. At 3 it is not lowered any further, while adding 2 gives 5.
    EXPECT_EQ(world.get_time_multiplier(), env_t::max_acceleration);
    env_t::max_acceleration = 3;
    world.change_time_multiplier(-1);
    EXPECT_EQ(env_t::max_acceleration, 3);
    world.change_time_multiplier(2);
    EXPECT_EQ(env_t::max_acceleration, 5);
    world.set_fast_forward(false);
    EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);

    // Fast forward is also refused in a network game.
    env_t::networkmode = true;
    world.set_fast_forward(true);
    EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);
}

TEST_F(world_clock_test, MonthBeginsAfterItsTicksAndCatchesUpOnePerStep) {
    make_map(2, 2, 12);
    world.set_step_mode(karte_t::FIX_RATIO);
    const uint32 tpm = world.ticks_per_world_month();
    // The month changes when the ticks have passed the limit, not when they reach it: exactly tpm
    // is still month 0, and tpm + 1 is month 1.
    world.set_ticks(tpm);
    world.step();
    EXPECT_EQ(world.get_last_month(), 0);
    world.set_ticks(tpm + 1);
    world.step();
    EXPECT_EQ(world.get_last_month(), 1);

    // This is past the ends of five months at once. Month 1 has already begun, so four steps bring
    // months 2 to 5, one each, and a further step changes nothing because month 6 begins only
    // after 6 * tpm.
    world.set_ticks(5 * tpm + 7);
    for (sint32 m = 2; m <= 5; m++) {
        world.step();
        EXPECT_EQ(world.get_last_month(), m);
    }
    world.step();
    EXPECT_EQ(world.get_last_month(), 5);
    EXPECT_EQ(world.get_current_month(), 1930u * 12 + 5);
}

TEST_F(world_clock_test, OverflowingTicksAreRepairedAtTheMonthChange) {
    make_map(2, 2, 12);
    world.set_step_mode(karte_t::FIX_RATIO);
    const uint32 tpm = world.ticks_per_world_month();
    // The next limit lies half a month below the top of the 32-bit range, so adding another month
    // to it would wrap around. The ticks are set between this limit and the top, so the step must
    // change the month.
    world.set_next_month_ticks(0xFFFFFFFFu - tpm / 2);
    world.set_ticks(0xFFFFFFFFu - 10);
    world.step();
    EXPECT_EQ(world.get_last_month(), 1);
    // Both values are reduced modulo the month length and the limit then gets one month on top, so
    // it stays ahead of the ticks and the distance within the month is kept.
    EXPECT_EQ(world.get_ticks(), (0xFFFFFFFFu - 10) % tpm);
    EXPECT_EQ(world.get_next_month_ticks(), (0xFFFFFFFFu - tpm / 2) % tpm + tpm);
}

TEST_F(world_clock_test, TheNewYearSetsTheLocalityFactorOfTheComingYear) {
    make_map(2, 2, 12);
    yearly_locality_factor_t* table = world.get_settings().access_locality_factor_table();
    // The table and koord::locality_factor are copied here and written back at the end, so that
    // the values of this test do not reach later ones.
    yearly_locality_factor_t saved_table[settings_t::YEARLY_TABLE_SIZE];
    std::copy(table, table + settings_t::YEARLY_TABLE_SIZE, saved_table);
    const uint32 saved = koord::locality_factor;
    // Each entry holds a year and the factor valid from then on, and the entry of zeros ends the
    // table.
    table[0] = {1900, 100};
    table[1] = {1931, 700};
    table[2] = {0, 0};
    koord::locality_factor = 10000;
    // Months count from 0, so 10 is November. The first new_month() leads to December and must
    // leave the factor alone, and the second leads to January 1931 and picks 700.
    world.set_date(1930, 10, 2);
    world.new_month();
    EXPECT_EQ(koord::locality_factor, 10000u) << "only the year change sets it";
    world.new_month();
    EXPECT_EQ(world.get_last_year(), 1931);
    EXPECT_EQ(koord::locality_factor, 700u);
    koord::locality_factor = saved;
    std::copy(saved_table, saved_table + settings_t::YEARLY_TABLE_SIZE, table);
}

TEST_F(world_clock_test, DecemberEndsTheYearWithNews) {
    make_map(2, 2, 12);
    world.set_date(1930, 11, 2);
    // The preset 4 and the 3 booked next make 7 in the month row. The preset does not touch the
    // year table, which is why the year shows 3 further down.
    world.set_finance_history_month(0, karte_t::WORLD_CITYCARS, 4);
    world.buche(3, karte_t::WORLD_CITYCARS);
    world.new_month();
    EXPECT_EQ(world.get_last_month(), 0);
    EXPECT_EQ(world.get_last_year(), 1931);
    EXPECT_EQ(world.get_current_month(), 1931u * 12);
    // The month's row moved down and the running row carries on from it.
    EXPECT_EQ(world.get_finance_history_month(1, karte_t::WORLD_CITYCARS), 7);
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_CITYCARS), 7);
    EXPECT_EQ(world.get_finance_history_year(1, karte_t::WORLD_CITYCARS), 3);
    // No cities: the ratios divide by 1.
    EXPECT_EQ(world.get_finance_history_month(1, karte_t::WORLD_PAS_RATIO), 0);
    ASSERT_GE(world.get_message()->get_count(), 1u);
    EXPECT_STREQ(world.get_message()->get_message(0).msg, "Year 1931 has started.");
    EXPECT_EQ(world.get_message()->get_message(0).type, message_t::general);
    EXPECT_EQ(world.get_message()->get_message(0).color, color_idx_to_rgb(240)) << "black";
    // The pak set has no new-year symbol here.
    EXPECT_EQ(world.get_message()->get_message(0).image, IMG_EMPTY);

    // Zero or negative month counts are ignored. A year step moves on by twelve months, from
    // January 1931 to January 1932.
    world.step_month(0);
    world.step_month(-3);
    EXPECT_EQ(world.get_last_month(), 0);
    world.step_year();
    EXPECT_EQ(world.get_current_month(), 1932u * 12);
    EXPECT_DEATH(world.buche(1, karte_t::MAX_WORLD_COST), "type < MAX_WORLD_COST");
}

// A powered road vehicle of 90 km/h on the timeline from intro to retire.
vehicle_desc_t* make_bus(const char* name, uint16 intro, uint16 retire) {
    // The bytes carry no labels, so their order and widths are the format that version 11 is read
    // with: leaving out or adding one field shifts those after it. The caller owns the descriptor
    // and frees it with delete_tree().
    const std::vector<uint8> data = pak_bytes_t()
                                        .version(11)
                                        .u32(1000)
                                        .u16(20)
                                        .u16(1000)
                                        .u16(90)
                                        .u32(8000)
                                        .u16(0)
                                        .u32(100)
                                        .u16(10)
                                        .u32(0)
                                        .u16(intro)
                                        .u16(retire)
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
    set_name(v, name, 6);
    return v;
}

TEST_F(world_clock_test, MonthChangeShiftsWaysAndAnnouncesVehiclesOnTheTimeline) {
    // The reference speeds come from the registered vehicles and speed bonus tables, which
    // earlier tests (a loaded savegame's tables, say) may have left behind.
    vehicle_builder_t::clear_descs();
    vehicle_builder_t::clear_speedbonus();
    make_map(2, 2, 12);
    world.set_date(1930, 0, 2);
    // Dates on the timeline are months counted as year * 12 + month, here 1930 * 12 + 1 = 23161.
    // One bus is introduced in that month and the other is retired in it, so a single month change
    // brings both messages.
    const uint16 feb = 1930 * 12 + 1;
    vehicle_desc_t* arriving = make_bus("Arriving bus", feb, feb + 24);
    vehicle_desc_t* leaving = make_bus("Leaving bus", 1900 * 12, feb);
    vehicle_builder_t::register_desc(arriving);
    vehicle_builder_t::register_desc(leaving);
    vehicle_builder_t::successfully_loaded();
    // The road is not placed on the map, and yet new_month() moves its counters, so ways are not
    // found through the squares here.
    strasse_t* road = new strasse_t();
    road->book(5, weg_t::WAY_STAT_CONVOIS);

    struct case_t {
        uint8 timeline;
        bool news;
        sint32 road_speed;
    };
    // Without the timeline the reference speeds are those of month 0 and nothing is news.
    for (const case_t c : {case_t{0, false, 60}, case_t{1, true, 90}}) {
        SCOPED_TRACE(c.timeline);
        // Each case starts again in January, so that both go through the same change to February.
        // The messages are cleared so that those of the previous case are not counted.
        world.set_date(1930, 0, 2);
        world.get_settings().set_use_timeline(c.timeline);
        world.get_message()->clear();
        world.new_month();
        EXPECT_EQ(world.get_average_speed(0), c.road_speed);
        std::vector<std::string> news;
        for (uint32 i = 0; i < world.get_message()->get_count(); i++) {
            const auto& m = world.get_message()->get_message(i);
            if (m.type == message_t::new_vehicle) news.push_back(m.msg);
        }
        if (c.news) {
            ASSERT_EQ(news.size(), 2u);
            EXPECT_NE(std::find(news.begin(), news.end(), "New road vehicle now available:\nArriving bus\n"),
                      news.end());
            EXPECT_NE(std::find(news.begin(), news.end(),
                                "Production of road vehicle has been stopped:\nLeaving bus\n"),
                      news.end());
        } else {
            EXPECT_TRUE(news.empty());
        }
    }
    // Two month changes: last month's counters moved on and are empty again.
    EXPECT_EQ(road->get_statistics(1, weg_t::WAY_STAT_CONVOIS), 0);
    EXPECT_EQ(road->get_statistics(0, weg_t::WAY_STAT_CONVOIS), 0);
    road->book(3, weg_t::WAY_STAT_CONVOIS);
    world.new_month();
    EXPECT_EQ(road->get_statistics(1, weg_t::WAY_STAT_CONVOIS), 3);
    delete road;
    // The builder must forget its pointers before the descriptors are freed.
    vehicle_builder_t::clear_descs();
    delete_tree(arriving);
    delete_tree(leaving);
}

// The pending sweep advances with each step until the whole map is done. 10000 squares fit in one
// step, and 270400 squares take 16. The limit of 100 rounds makes the test fail instead of hanging
// if the sweep does not finish.
TEST_F(world_clock_test, SeasonSweepIsSpreadOverSteps) {
    struct {
        sint16 w, h;
        int steps;
    } cases[] = {{100, 100, 1}, {520, 520, 16}};
    for (auto c : cases) {
        make_map(c.w, c.h, 12);
        world.set_step_mode(karte_t::FIX_RATIO);
        world.reset_timer(); // a fixed-ratio start schedules a full sweep
        ASSERT_EQ(world.get_pending_season_change(), 1);
        int n = 0;
        while (world.get_pending_season_change() > 0 && n < 100) {
            world.step();
            n++;
        }
        EXPECT_EQ(n, c.steps) << c.w << " x " << c.h;
        EXPECT_EQ(world.get_tile_counter(), 0u);
    }
}

TEST_F(world_clock_test, SnowLineSlidesThroughTheMonth) {
    make_map(2, 2, 12);
    // In summer the line lies one above the arctic border. In January it has gone 99 hundredths of
    // the way to the winter line, in whole numbers: with summer 10 and winter 2 this is 10 - 792 /
    // 100 = 10 - 7 = 3.
    const sint16 summer = (sint16)(world.get_settings().get_climate_borders()[arctic_climate] + 1);
    const sint16 winter = world.get_settings().get_winter_snowline();
    world.set_date(1930, 6, 0);
    world.recalc_season_snowline(false);
    EXPECT_EQ(world.get_snowline(), summer);
    EXPECT_EQ(world.get_season(), 0);
    world.set_date(1930, 0, 0);
    // Passing true also marks the season and the snow line as pending, so that later steps carry
    // the change over to the squares.
    world.recalc_season_snowline(true);
    EXPECT_EQ(world.get_season(), 2);
    EXPECT_EQ(world.get_pending_season_change(), 1);
    EXPECT_EQ(world.get_pending_snowline_change(), 1);
    EXPECT_EQ(world.get_snowline(), summer - ((summer - winter) * 99) / 100);
}

TEST_F(world_clock_test, MainLoopReachesTheQuitMonthInEveryMode) {
    intr_set(&world, &view);
    // The loop has no other end than the quit month, so the simulated clock must move on by itself
    // while interactive() runs.
    advance = 5;
    for (uint8 mode : {(uint8)karte_t::NORMAL, (uint8)karte_t::FAST_FORWARD, (uint8)karte_t::FIX_RATIO}) {
        make_map(4, 4, 12);
        world.set_step_mode(mode);
        // The previous round ended by setting this flag, so it has to be cleared before the loop
        // is entered again.
        env_t::quit_jorvalund = false;
        const uint32 start = world.get_current_month();
        const sint32 steps = world.get_steps();
        EXPECT_FALSE(world.interactive(start + 1)) << "mode " << (int)mode;
        EXPECT_EQ(world.get_current_month(), start + 1);
        EXPECT_TRUE(env_t::quit_jorvalund);
        EXPECT_GT(world.get_steps(), steps);
        world.set_date(world.get_last_year(), world.get_last_month(), 0);
    }
}

TEST_F(world_clock_test, PausedLoopOnlyRedrawsUntilStopped) {
    intr_set(&world, &view);
    make_map(4, 4, 12);
    world.set_step_mode(karte_t::PAUSE_FLAG);
    advance = 5;
    // The month given below is out of reach, so this hook ends the loop after some simulated time.
    // It checks the static pointer first, as there may be no world when the time is asked for.
    on_time = [] {
        if (now > 103000 && karte_t::world) karte_t::world->stop(false);
    };
    // A loop ended by stop(false) returns true and does not set the quit flag, while one that
    // reaches its quit month returns false and sets it.
    EXPECT_TRUE(world.interactive(0xFFFFFFFFu));
    // The hook is taken out before the second call of interactive(), which must end by its quit
    // month and not by stop().
    on_time = nullptr;
    EXPECT_EQ(world.get_ticks(), 0u);
    EXPECT_EQ(world.get_steps(), 0);
    EXPECT_FALSE(env_t::quit_jorvalund);

    // Quitting at the current month returns after one pass.
    EXPECT_FALSE(world.interactive(world.get_current_month()));
    EXPECT_TRUE(env_t::quit_jorvalund);
}

// A scenario restored from a savegame whose script failed to come back.
class broken_scenario_t : public scenario_t {
public:
    explicit broken_scenario_t(karte_t* welt) : scenario_t(welt) {
        // The two members put the scenario in the state of a network script with a load error,
        // without a savegame being read.
        what_scenario = SCRIPTED_NETWORK;
        rdwr_error = true;
    }
};

TEST_F(world_clock_test, MainLoopStopsAScenarioThatFailedToLoad) {
    intr_set(&world, &view);
    make_map(4, 4, 12);
    auto* scen = new broken_scenario_t(&world);
    scen->forbid_tool(15, 7);
    world.set_scenario(scen);
    const int windows = win_get_open_count();
    // With the quit flag already set the loop returns soon, although its quit month is out of
    // reach. The failed scenario must still be dealt with on the way.
    env_t::quit_jorvalund = true;
    world.interactive(0xFFFFFFFFu);
    EXPECT_EQ(scen->get_state(), scenario_t::INACTIVE);
    EXPECT_TRUE(scen->is_tool_allowed(nullptr, 7, -1)) << "a stopped scenario forbids nothing";
    EXPECT_EQ(win_get_open_count(), windows + 1) << "the failure is shown";
    destroy_all_win(true);
    process_kill_list();
    world.set_scenario(nullptr);
}

// The world writes to the relative folder save/, so each test works in a temporary directory of
// its own, named after the process so that test runs side by side do not share it.
class autosave_test : public world_test_t {
protected:
    std::string folder;
    std::string old_cwd;
    void SetUp() override {
        world_test_t::SetUp();
        folder = ::testing::TempDir() + "autosave_" + std::to_string(getpid());
        std::filesystem::create_directories(folder + "/save");
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        // The old working directory is restored first, so that the process is not standing in the
        // folder that is removed next.
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(folder);
        world_test_t::TearDown();
    }
    std::vector<std::string> saved() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(folder + "/save"))
            names.push_back(e.path().filename());
        // A directory iterator gives the entries in no defined order, so the names are sorted
        // before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(autosave_test, NamesFollowTheInterval) {
    // The argument is the month counted from 0, while the number in the name counts from 1.
    EXPECT_EQ(karte_t::autosave_name(0), "save/autosave01.sve");
    EXPECT_EQ(karte_t::autosave_name(11), "save/autosave12.sve");
    make_map(3, 2, 12);
    env_t::autosave = 3;
    // Twelve changes from January 1930 lead through months 1 to 11 and back to 0. With an interval
    // of 3, months 3, 6, 9 and 0 are saved, as 04, 07, 10 and 01.
    for (int i = 0; i < 12; i++) world.new_month();
    EXPECT_EQ(saved(), (std::vector<std::string>{"autosave01.sve", "autosave04.sve", "autosave07.sve",
                                                 "autosave10.sve"}));

    // What was written reads back: the settings, the clock and the date come first.
    loadsave_t file;
    ASSERT_TRUE(file.rd_open("save/autosave04.sve"));
    settings_t s;
    s.rdwr(&file);
    EXPECT_EQ(s.get_size_x(), 3);
    EXPECT_EQ(s.get_size_y(), 2);
    // The starting values differ from the expected ones, so a read that leaves a variable alone
    // would be noticed. The ticks are 0 because new_month() was called directly and the clock did
    // not run.
    uint32 ticks = 1;
    sint32 month = -1, year = 0;
    file.rdwr_long(ticks);
    file.rdwr_long(month);
    file.rdwr_long(year);
    EXPECT_EQ(ticks, 0u);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 1930);
    file.close();
}

// Each half isolates one reason: first the interval would save every month but the game is a
// network game, then it is a local game with interval 0, which turns autosaving off.
TEST_F(autosave_test, NetworkGamesAndNoIntervalWriteNothing) {
    make_map(2, 2, 12);
    env_t::autosave = 1;
    env_t::networkmode = true;
    world.new_month();
    env_t::networkmode = false;
    env_t::autosave = 0;
    world.new_month();
    EXPECT_TRUE(saved().empty());
}

TEST_F(autosave_test, SaveGoesThroughATemporaryName) {
    make_map(2, 2, 12);
    EXPECT_TRUE(world.save("save/game.sve", loadsave_t::binary, env_t::savegame_version_str, true));
    // The finished file is the sole entry, so the temporary name has been renamed away and not
    // left beside it.
    EXPECT_EQ(saved(), (std::vector<std::string>{"game.sve"}));
    // A folder that does not exist fails without leaving anything.
    EXPECT_FALSE(world.save("nowhere/game.sve", loadsave_t::binary, env_t::savegame_version_str, true));
    EXPECT_EQ(saved(), (std::vector<std::string>{"game.sve"}));
    // A loud save remembers the file name.
    EXPECT_TRUE(world.save("save/named.sve", loadsave_t::binary, env_t::savegame_version_str, false));
    EXPECT_STREQ(world.get_settings().get_filename(), "save/named.sve");
    destroy_all_win(true);
}

} // namespace

namespace {

class frame_regulation_test : public world_test_t {
protected:
    // These initialisers run when the fixture is constructed, before SetUp() and the test body, so
    // they hold the values that were there before the test.
    sint16 saved_normal = env_t::simple_drawing_normal;
    sint16 saved_default = env_t::simple_drawing_default;
    sint16 saved_raster = tile_raster_width;
    sint16 saved_base_raster = base_tile_raster_width;
    void TearDown() override {
        env_t::simple_drawing_normal = saved_normal;
        env_t::simple_drawing_default = saved_default;
        display_set_base_raster_width(saved_base_raster);
        // The tile width is set back after the base width, so that nothing the base setter may do
        // to it remains.
        tile_raster_width = saved_raster;
        world_test_t::TearDown();
    }
    // Draws n frames period ms apart.
    void frames(int n, uint32 period) {
        for (int i = 0; i < n; i++) {
            // The simulated clock is moved by hand. The world's clock is off in these frames, so
            // objects are not stepped and the frame just draws and regulates itself.
            now += period;
            world.sync_step(0, false, true);
        }
    }
};

TEST_F(frame_regulation_test, SlowFramesSimplifyTheDrawing) {
    make_map(4, 4);
    world.set_step_mode(karte_t::NORMAL);
    world.reset_timer();
    tile_raster_width = 64;
    env_t::simple_drawing_default = 24;
    env_t::simple_drawing_normal = 24;
    frames(40, 100); // 10 frames per second against a target of 25
    // The frame rate is kept in sixteenths: 10 frames per second are stored as 160, and the
    // tolerance of 0.5 is 8 of these units.
    EXPECT_NEAR(world.get_realFPS() / 16.0, 10.0, 0.5);
    // Tiles narrower than the limit are drawn simply. With tiles of 64 pixels the limit must rise
    // from 24 to at least 65 before that takes effect.
    EXPECT_GE(env_t::simple_drawing_normal, 65);
    EXPECT_TRUE(env_t::simple_drawing);
}

TEST_F(frame_regulation_test, LongBlockedLoopZoomsInOnce) {
    make_map(4, 4);
    world.set_step_mode(karte_t::NORMAL);
    world.reset_timer();
    // Small tiles whatever pak set an earlier test left: 32 pixels, 20 at this zoom.
    display_set_base_raster_width(32);
    set_zoom_factor(ZOOM_NEUTRAL + 2);
    // A smaller zoom factor means a closer view, so zooming in by one step is zoom - 1.
    const int zoom = get_zoom_factor();
    // The loop last passed 6 s ago: the tiles are small, so the view zooms in one step.
    now += 6000;
    world.sync_step(0, false, true);
    EXPECT_EQ(get_zoom_factor(), zoom - 1);
    // The next frames come within the 4 s grace.
    now += 3000;
    world.sync_step(0, false, true);
    EXPECT_EQ(get_zoom_factor(), zoom - 1);
    // The TearDown() of this fixture restores the raster widths but not the zoom, so the test sets
    // it back itself.
    set_zoom_factor(ZOOM_NEUTRAL);
}

TEST_F(frame_regulation_test, AmbientSoundsAreHeardNearTheCursor) {
    make_map(200, 4);
    world.get_zeiger()->change_pos(koord3d(0, 0, 0));
    world.set_sound(true);
    // With the cursor on column 0 the first coordinate is the distance. 24 squares is the last
    // distance heard and 25 is silent; 99 and 100 check that it stays silent farther out.
    EXPECT_TRUE(world.play_sound_area_clipped(koord(24, 0), -1));
    EXPECT_FALSE(world.play_sound_area_clipped(koord(25, 0), -1));
    EXPECT_FALSE(world.play_sound_area_clipped(koord(99, 0), -1));
    EXPECT_FALSE(world.play_sound_area_clipped(koord(100, 0), -1));
    world.set_sound(false);
    EXPECT_FALSE(world.play_sound_area_clipped(koord(1, 0), -1));
}

} // namespace

namespace {

class world_map_test : public world_test_t {};

TEST_F(world_map_test, RemakingAndDestroyingTheMapDeletesItsObjects) {
    for (int round = 0; round < 2; round++) {
        make_map(4, 4);
        grund_t* gr = new boden_t(koord3d(2, 2, 0), slope_t::flat);
        world.access(koord(2, 2))->kartenboden_setzen(gr, true);
        gr->obj_add(new test_obj_t(obj_t::label));
        // In the second round the square holds one object and not two, so nothing of the first map
        // was carried over.
        EXPECT_EQ(world.lookup_kartenboden(koord(2, 2))->obj_count(), 1);
    }
    make_map(6, 3);
    EXPECT_EQ(world.get_size(), koord(6, 3));
    EXPECT_TRUE(world.is_within_limits(koord(5, 2)));
    EXPECT_FALSE(world.is_within_limits(koord(6, 2)));
    world.destroy();
    // Nothing is left to look up.
    EXPECT_FALSE(world.is_within_limits(koord(0, 0)));
    EXPECT_EQ(world.access(koord(0, 0)), nullptr);
    EXPECT_EQ(world.lookup_kartenboden(koord(0, 0)), nullptr);
    EXPECT_EQ(world.get_zeiger(), nullptr);
}

// make_map() and destroy() at the end of a round prepare the next one, so the same checks run on a
// world that never had a map and on one that lost it. Heights fall back to the groundwater level
// and the climate to water.
TEST_F(world_map_test, AWorldWithoutSquaresFindsNothing) {
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "never made" : "destroyed");
        EXPECT_FALSE(world.is_within_limits(koord(0, 0)));
        EXPECT_FALSE(world.is_within_grid_limits(koord(0, 0)));
        EXPECT_EQ(world.access(koord(0, 0)), nullptr);
        EXPECT_EQ(world.lookup_kartenboden(koord(0, 0)), nullptr);
        EXPECT_EQ(world.lookup(koord3d(0, 0, 0)), nullptr);
        EXPECT_EQ(world.lookup_hgt(koord(0, 0)), world.get_groundwater());
        EXPECT_EQ(world.get_water_hgt(koord(0, 0)), world.get_groundwater());
        EXPECT_EQ(world.get_climate(koord(0, 0)), water_climate);
        make_map(2, 2);
        world.destroy();
    }
}

TEST_F(world_map_test, NewTilesResetWhatBelongsWithTheMap) {
    world.get_settings().set_groundwater(-2);
    make_map(4, 4);
    world.buche(500, karte_t::WORLD_CONVOIS);
    world.set_finance_history_month(3, karte_t::WORLD_TOWNS, 7);
    ASSERT_EQ(world.init_new_player(4, player_t::HUMAN), nullptr);
    // The handles need some address other than null. It is not a real convoy, line or stop, so the
    // handles are merely attached and detached, and nothing may be called through them.
    int dummy = 0;
    for (int i = 0; i < 3; i++) {
        // Ids handed out and given back still move the next free id on.
        convoihandle_t c(reinterpret_cast<convoi_t*>(&dummy));
        linehandle_t l(reinterpret_cast<jorline_t*>(&dummy));
        halthandle_t h(reinterpret_cast<haltestelle_t*>(&dummy));
        c.detach();
        l.detach();
        h.detach();
    }
    ASSERT_NE(halthandle_t::get_next_check(), 1);

    world.init_tiles(64, 64);
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_CONVOIS), 0);
    EXPECT_EQ(world.get_finance_history_year(0, karte_t::WORLD_CONVOIS), 0);
    EXPECT_EQ(world.get_finance_history_month(3, karte_t::WORLD_TOWNS), 0);
    // The company opened in slot 4 is gone, and slots 0 and 1 are filled again.
    for (uint8 i = 0; i < 16; i++) EXPECT_EQ(world.get_player(i) != nullptr, i < 2) << int(i);
    EXPECT_EQ(world.get_active_player(), world.get_player(0));
    EXPECT_EQ(convoihandle_t::get_next_check(), 1);
    EXPECT_EQ(linehandle_t::get_next_check(), 1);
    EXPECT_EQ(halthandle_t::get_next_check(), 1);
    EXPECT_EQ(halthandle_t::get_size(), 1024);
    const sint32 speeds[4] = {60, 80, 40, 350};
    for (int i = 0; i < 4; i++) EXPECT_EQ(world.get_average_speed(i), speeds[i]) << i;
    // The grid has one height more than squares each way, all 0 whatever the groundwater.
    EXPECT_EQ(world.lookup_hgt(koord(64, 64)), 0);
    EXPECT_EQ(world.lookup_hgt(koord(0, 0)), 0);
    // A map of 64 squares has 65 grid heights each way. Point 64 is therefore valid for
    // lookup_hgt(), while the water height belongs to squares, of which 63 is the last.
    EXPECT_EQ(world.get_water_hgt(koord(63, 63)), 0);
    EXPECT_EQ(world.get_min_height(), 0);
    EXPECT_EQ(world.get_max_height(), 0);
    EXPECT_EQ(world.get_tile_counter(), 0u);
}

TEST_F(world_map_test, OnAServerNewCompaniesAreLockedByTheStoredPasswords) {
    become_server();
    pwd_hash_t hash;
    hash.hash[0] = 1;
    world.store_player_password_hash(0, hash);
    make_map(2, 2);
    EXPECT_TRUE(world.get_player(0)->is_locked()) << "its stored password is not the company's";
    EXPECT_FALSE(world.get_player(1)->is_locked());
}

TEST_F(world_map_test, ConvoysAndFactoriesAreRegisteredOnce) {
    make_map(4, 4);
    convoi_t* c = new convoi_t(nullptr, "Express");
    convoihandle_t h(c);
    // Adding the same convoy a second time leaves one entry. Removing an unbound handle changes
    // nothing either.
    world.add_convoi(h);
    world.add_convoi(h);
    EXPECT_EQ(world.get_convoi_count(), 1u);
    world.rem_convoi(convoihandle_t());
    EXPECT_EQ(world.get_convoi_count(), 1u);
    world.update_history();
    EXPECT_EQ(world.get_finance_history_month(0, karte_t::WORLD_CONVOIS), 1);
    fabrik_t* fab = new fabrik_t(nullptr);
    // A factory that is not registered is refused and stays alive, so it can be added right after.
    // Removing it once it is registered deletes it, and fab must not be used after that.
    EXPECT_FALSE(world.rem_fab(fab));
    EXPECT_TRUE(world.add_fab(fab));
    EXPECT_EQ(world.get_factory_count(), 1u);
    EXPECT_TRUE(world.rem_fab(fab)) << "and deletes it";
    // Each coordinate is clamped on its own to the 4 x 4 map: -5 becomes 0 and 9 becomes 3.
    EXPECT_EQ(world.get_closest_coordinate(koord(-5, 9)), koord(0, 3));
    // The world deletes its convoys.
    world.destroy();
    EXPECT_FALSE(h.is_bound());
}

} // namespace

namespace {

class server_loop_test : public world_test_t {
protected:
    bool saved_pause = env_t::pause_server_no_clients;
    void TearDown() override {
        env_t::pause_server_no_clients = saved_pause;
        world_test_t::TearDown();
    }
};

TEST_F(server_loop_test, ServerWithoutClientsPausesWhenAsked) {
    make_map(4, 4, 12);
    become_server();
    env_t::pause_server_no_clients = true;
    advance = 5;
    on_time = [] {
        if (now > 110000 && karte_t::world) karte_t::world->stop(false);
    };
    world.set_step_mode(karte_t::NORMAL);
    EXPECT_TRUE(world.interactive(0xFFFFFFFFu));
    // The first fixed-ratio frame finds nobody playing and pauses the game.
    EXPECT_TRUE(world.is_paused());
    // The mode was set to NORMAL, but a server runs at a fixed ratio. The pause is a flag beside
    // that mode, so both can be tested after the loop has ended.
    EXPECT_TRUE(world.get_step_mode() & karte_t::FIX_RATIO);
    EXPECT_EQ(world.get_sync_steps(), 1u);
}

TEST_F(server_loop_test, ServerRunsFixedRatioFramesAndStepsEveryFewFrames) {
    make_map(4, 4, 12);
    become_server();
    env_t::pause_server_no_clients = false;
    advance = 5;
    on_time = [] {
        if (now > 110000 && karte_t::world) karte_t::world->stop(false);
    };
    world.set_step_mode(karte_t::NORMAL);
    EXPECT_TRUE(world.interactive(0xFFFFFFFFu));
    const uint32 per_step = world.get_settings().get_frames_per_step();
    EXPECT_GT(world.get_sync_steps(), 10u);
    // A step is made each time per_step frames are complete, so the division drops the frames
    // since the last step. With 4 frames per step, 30 frames would make 7 steps.
    EXPECT_EQ(world.get_sync_steps() / per_step, (uint32)world.get_steps());
    // Each frame stored its checklist.
    EXPECT_EQ(world.get_checklist_at(world.get_sync_steps()), world.generate_checklist());
}

} // namespace

namespace {

// The sound ids are static and may hold what an earlier test loaded, so they are saved, replaced
// by known values, and written back in TearDown(). Climate sounds start as NO_SOUND, so a test
// enables just those it needs.
class ambient_sound_test : public world_test_t {
protected:
    sint16 saved_climate[8];
    sint16 saved_beach = sound_desc_t::beach_sound, saved_forest = sound_desc_t::forest_sound;
    void SetUp() override {
        world_test_t::SetUp();
        for (int i = 0; i < 8; i++) saved_climate[i] = sound_desc_t::climate_sounds[i];
        for (sint16& s : sound_desc_t::climate_sounds) s = sound_desc_t::NO_SOUND;
        sound_desc_t::beach_sound = 20;
        sound_desc_t::forest_sound = 21;
        make_map(4, 4);
        for (sint16 y = 0; y < 4; y++)
            for (sint16 x = 0; x < 4; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 1), slope_t::flat), true);
    }
    void TearDown() override {
        for (int i = 0; i < 8; i++) sound_desc_t::climate_sounds[i] = saved_climate[i];
        sound_desc_t::beach_sound = saved_beach;
        sound_desc_t::forest_sound = saved_forest;
        world_test_t::TearDown();
    }
};

TEST_F(ambient_sound_test, ClimateBeachAndForestSounds) {
    grund_t* gr = world.lookup_kartenboden(koord(1, 1));
    world.access(koord(1, 1))->set_climate(temperate_climate);
    world.get_zeiger()->change_pos(koord3d(1, 1, 1));
    // Nothing of the climate: beside the sea level it is the beach, under a tree the forest.
    EXPECT_EQ(world.get_sound_id(gr), sound_desc_t::NO_SOUND);
    // Only the cursor moves down to the groundwater level; the ground asked about stays at height
    // 1. The beach sound thus follows the height of the cursor.
    world.get_zeiger()->change_pos(koord3d(1, 1, world.get_groundwater()));
    EXPECT_EQ(world.get_sound_id(gr), 20);
    // The cursor goes back up, so that the beach sound cannot hide the forest sound that is
    // checked next.
    world.get_zeiger()->change_pos(koord3d(1, 1, 1));
    gr->obj_add(new test_obj_t(obj_t::baum));
    EXPECT_EQ(world.get_sound_id(gr), 21);
    // A climate sound wins below the snow line; above it the arctic one plays.
    sound_desc_t::climate_sounds[temperate_climate] = 7;
    sound_desc_t::climate_sounds[arctic_climate] = 9;
    // The next check relies on the ground lying below the snow line, so this is made sure of
    // first.
    ASSERT_LT(gr->get_hoehe(), world.get_snowline());
    EXPECT_EQ(world.get_sound_id(gr), 7);
    grund_t* high = world.lookup_kartenboden(koord(2, 2));
    // The height is exactly that of the snow line, which already counts as above it for the sound.
    // The ground is put back to height 1 after the check.
    high->set_pos(koord3d(2, 2, (sint8)world.get_snowline()));
    EXPECT_EQ(world.get_sound_id(high), 9);
    high->set_pos(koord3d(2, 2, 1));
}

} // namespace

namespace {

// A factory kind making the given goods, without building or suppliers.
obj_desc_t* make_producer(const std::vector<goods_desc_t*>& out) {
    // The node has two leading children, which stay empty, and then one per product, so product i
    // is child 2 + i and the child count is 2 + p.
    const uint16 p = uint16(out.size());
    pak_bytes_t b;
    b.version(4).u16(0).u16(10).u16(1).u16(1).u8(0).u8(0).u16(0).u16(p).u16(0);
    for (int i = 0; i < 10; i++) b.u16(0);
    b.u32(0).s8(-1);
    obj_desc_t* f = node_bytes_t(obj_factory, b.take(), uint16(2 + p)).read<obj_desc_t>();
    make_children(f, uint16(2 + p));
    for (uint16 i = 0; i < p; i++) {
        obj_desc_t* prod = node_bytes_t(obj_fproduct, pak_bytes_t().u16(10).take(), 1).read<obj_desc_t>();
        make_children(prod, 1);
        // The goods descriptor is linked and not copied, so several factory kinds can share one.
        // Whoever frees the tree must unlink it first.
        prod->children[0] = out[i];
        f->children[2 + i] = prod;
    }
    return f;
}

goods_desc_t* make_goods(const char* name) {
    goods_desc_t* g = new goods_desc_t();
    g->node_type = obj_good;
    set_name(g, name);
    return g;
}

} // namespace

TEST_F(world_map_test, GoodsListHoldsPassengersMailAndTheProductsByName) {
    make_map(4, 4);
    goods_desc_t* pax = make_goods("Passagiere");
    goods_desc_t* mail = make_goods("Post");
    const goods_desc_t* saved_pax = goods_manager_t::passengers;
    const goods_desc_t* saved_mail = goods_manager_t::mail;
    goods_manager_t::passengers = pax;
    goods_manager_t::mail = mail;
    goods_desc_t* steel = make_goods("Steel");
    goods_desc_t* coal = make_goods("Coal");
    goods_desc_t* other_coal = make_goods("Coal");
    goods_desc_t* wood = make_goods("Wood");
    obj_desc_t* mill = make_producer({wood, steel});
    obj_desc_t* mine = make_producer({steel, coal, other_coal});

    // Despite its name this returns the descriptors themselves, so that the two goods called Coal
    // can be told apart.
    auto names = [&] {
        std::vector<const goods_desc_t*> got;
        for (const goods_desc_t* g : world.get_goods_list()) got.push_back(g);
        return got;
    };
    using list_t = std::vector<const goods_desc_t*>;
    EXPECT_EQ(names(), (list_t{pax, mail}));

    fabrik_t* a = new fabrik_t(static_cast<const factory_desc_t*>(mill));
    fabrik_t* b = new fabrik_t(static_cast<const factory_desc_t*>(mine));
    world.add_fab(a);
    EXPECT_EQ(names(), (list_t{pax, mail, steel, wood}));
    // Each descriptor once; an equal name goes behind the one already there.
    world.add_fab(b);
    // Steel is made by both factories and appears once. The two coals are different descriptors
    // and both appear, in the order in which the mine lists them.
    EXPECT_EQ(names(), (list_t{pax, mail, coal, other_coal, steel, wood}));
    world.rem_fab(a);
    // Wood came from the mill alone and disappears with it, while steel stays because the mine
    // still makes it.
    EXPECT_EQ(names(), (list_t{pax, mail, coal, other_coal, steel}));
    world.rem_fab(b);

    // The static pointers are set back before the goods they point to are freed.
    goods_manager_t::passengers = saved_pax;
    goods_manager_t::mail = saved_mail;
    for (obj_desc_t* d : {mill, mine}) {
        // The goods are shared between the factory trees, steel being in both, so deleting the
        // trees with the links in place would free it twice. They are unlinked here and freed once
        // each in the last loop.
        for (uint16 i = 2; i < d->child_count; i++) d->children[i]->children[0] = nullptr;
        delete_tree(d);
    }
    for (goods_desc_t* g : {pax, mail, steel, coal, other_coal, wood}) delete_tree(g);
}

namespace {

// A second world in the same process (a new game, a load) must not meet pointers to the first.
TEST(world_lifetime_test, a_destroyed_world_is_forgotten_by_grounds_windows_and_frame_check) {
    auto world = std::make_unique<karte_t>();
    world->init_tiles(2, 2);
    ground_desc_t::world = world.get();
    win_set_world(world.get());
    intr_set(world.get(), nullptr);
    // This world is created later, so karte_t::world already points to it when the first one is
    // destroyed. The pointers checked below must be cleared all the same, because they still refer
    // to the world that goes.
    karte_t other;
    world.reset();
    EXPECT_EQ(ground_desc_t::world, nullptr);
    EXPECT_EQ(win_get_world(), nullptr);
    EXPECT_EQ(intr_get_world(), nullptr);
    interrupt_check("after the world"); // nothing left to step
    // Another world's pointers stay.
    win_set_world(&other);
    { karte_t third; }
    EXPECT_EQ(win_get_world(), &other);
    win_set_world(nullptr);
}

} // namespace
