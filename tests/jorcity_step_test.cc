// The city's step and month change: the growth and generation clocks, the history rows, the
// growth rate with its factor bands, the industry trigger, and that a frame run from inside
// growth never steps a city again.
#include <gtest/gtest.h>
#include <string>

#include "city_kit.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "display/colors.h"
#include "display/main_view.h"
#include "jorintr.h"
#include "jorsys_s2.h"
#include "descriptor/citycar_desc.h"
#include "utils/log_capture.h"
#include "vehicle/private_car.h"

namespace {

// Fixture that pins the settings and puts back the global state the tests below touch. A test
// builds bare cities on the stack or takes the pair from two_cities(), writes history cells
// directly, drives the city with step(), calc_growth() or new_month() and reads the clocks and
// rows back. Cells are addressed as row x MAX_CITY_HISTORY + column: row 0 is the running month or
// year, row 1 the one before.
class city_step_test : public city_kit_test {
protected:
    // Read when the fixture object is built, which gtest does anew for every test, so it holds the
    // value from before the test body changes it.
    bool saved_networkmode = env_t::networkmode;
    // The three growth factors differ so that a result reveals which band was used. The passenger
    // factor returns in the interval checks as 12 * 16 + 1.
    void SetUp() override {
        city_kit_test::SetUp();
        settings_t& s = world.get_settings();
        s.set_passenger_factor(16);
        s.set_growthfactor_small(1);
        s.set_growthfactor_medium(2);
        s.set_growthfactor_large(4);
        world.set_ticks_per_world_month_shift(20);
    }
    // gtest runs this after a failed assertion too, so the frame hooks, time source and
    // networkmode do not carry over into the next test. The base class goes last, once the hooks
    // no longer refer to the world.
    void TearDown() override {
        intr_disable();
        intr_set(nullptr, nullptr);
        intr_disable();
        dr_set_time_source(nullptr);
        env_t::networkmode = saved_networkmode;
        private_car_t::clear_descs();
        city_kit_test::TearDown();
    }
    // A month row 0 with every passenger carried: growth base 64 x (40 + 20 + 20) = 5120.
    static void all_carried(stadt_t& c) {
        // The pointer leads into the city's own rows, so the writes take effect at once. Kinds
        // without demand do not lower the share: 65536 x 80 >> 10 = 5120.
        sint64* m = c.get_city_history_month();
        m[HIST_PAS_GENERATED] = 100;
        m[HIST_PAS_TRANSPORTED] = 100;
    }
    // Overlapping matches count too, since the search resumes one character after the last hit:
    // "aa" is found twice in "aaa".
    static size_t count_of(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
};

// The remainder stays on the clock, so it does not matter how the time is split. Five steps of
// 10000 reach 30000 at the third, which leaves 9000, then 29000 at the fifth, which leaves 8000;
// one step of 50000 ends at 50000 - 2 x 21000 = 8000 as well.
TEST_F(city_step_test, the_growth_clock_runs_one_interval_per_21000_ms_strictly_passed) {
    struct case_t {
        std::vector<uint32> steps;
        uint32 left;
    } cases[] = {
        {{21000}, 21000}, {{21000, 1}, 1},
        {{21001}, 1},     {{10000, 10000, 10000, 10000, 10000}, 8000}, // two intervals at 50000 in one step
        {{50000}, 8000},
    };
    // A new city for each row, because the clock accumulates over calls.
    for (const case_t& c : cases) {
        stadt_t city(koord(3, 3), "Clock");
        for (uint32 d : c.steps) city.step(d);
        EXPECT_EQ(city.get_next_growth_step(), c.left) << c.steps.size() << " steps";
    }
    // The growth interval itself: a fully served month row adds (5120 / 1) << 28 >> 2, that is
    // 80 citizens.
    stadt_t city(koord(3, 3), "Clock");
    // The row has to be filled before the interval fires. At exactly 21000 the clock has reached
    // the interval but not passed it, so no one moves in yet.
    all_carried(city);
    city.step(21000);
    EXPECT_EQ(city.get_bev(), 0);
    city.step(1);
    // The growth store keeps 32 fractional bits: 5120 << 28 >> 2 equals 80 << 32, which is 80
    // whole citizens and no remainder.
    EXPECT_EQ(city.get_bev(), 80);
    EXPECT_EQ(city.get_unsupplied_city_growth(), 0);
}

TEST_F(city_step_test, the_generation_interval_follows_the_building_count) {
    stadt_t empty(koord(3, 3), "Empty");
    // Zero time moves no clock but still recomputes the interval. Without buildings the divisor is
    // 0 x 16 + 1, which leaves the full 0x200000.
    empty.step(0);
    EXPECT_EQ(empty.get_step_interval(), 2097152u);
    two_cities();
    nordby->step(0);
    EXPECT_EQ(nordby->get_step_interval(), 0x200000u / (12 * 16 + 1));
    // The divisor of about 1.2 billion exceeds 0x200000, so the division gives 0 and the interval
    // is held at 1. With an interval of 0 the generation loop would subtract nothing and not end.
    world.get_settings().set_passenger_factor(100000000);
    nordby->step(0);
    EXPECT_EQ(nordby->get_step_interval(), 1u);
    // Generation steps run while the gathered time exceeds the interval.
    world.get_settings().set_passenger_factor(16);
    const uint32 interval = 0x200000u / (12 * 16 + 1);
    // 0x200000 / 193 = 10866, so 32598 ms are gathered. Two subtractions leave 10866, which does
    // not exceed the interval, and the third generation waits. The interval still stands at 1 from
    // the check above, so the step has to recompute it before its loop.
    nordby->step(3 * interval);
    EXPECT_EQ(nordby->get_step_count(), 2u);
    EXPECT_EQ(nordby->get_next_step(), interval);
}

TEST_F(city_step_test, the_step_books_citizens_growth_and_buildings_into_the_current_rows) {
    two_cities();
    sint64* month = nordby->get_city_history_month();
    sint64* year = nordby->get_city_history_year();
    // Row 1 differs between month and year, so growth booked against the wrong table would show: e
    // - 10 against e - 20.
    month[MAX_CITY_HISTORY + HIST_CITICENS] = 10;
    year[MAX_CITY_HISTORY + HIST_CITICENS] = 20;
    nordby->step(0);
    const sint64 e = nordby->get_einwohner();
    EXPECT_EQ(month[HIST_CITICENS], e);
    EXPECT_EQ(year[HIST_CITICENS], e);
    EXPECT_EQ(month[HIST_GROWTH], e - 10);
    EXPECT_EQ(year[HIST_GROWTH], e - 20);
    EXPECT_EQ(month[HIST_BUILDING], 12);
    EXPECT_EQ(year[HIST_BUILDING], 12);
}

TEST_F(city_step_test, a_step_books_the_rows_again_after_they_were_written_from_outside) {
    // A step leaves the rows alone while citizens and buildings stay: writes through the open
    // history, a new building and a reloaded record must still be booked over.
    two_cities();
    nordby->step(0);
    const sint64 e = nordby->get_einwohner();
    EXPECT_EQ(nordby->get_month_citizens(), e);
    for (sint64* h : {nordby->get_city_history_month(), nordby->get_city_history_year()}) {
        // Citizens and buildings are the same as at the last step. A step that compared just those
        // two with its last booking would leave the -5 standing.
        h[HIST_CITICENS] = h[HIST_GROWTH] = h[HIST_BUILDING] = -5;
        h[MAX_CITY_HISTORY + HIST_CITICENS] = 10;
    }
    EXPECT_EQ(nordby->get_month_citizens(), -5) << "the row, not the last booking";
    nordby->step(0);
    for (const sint64* h : {nordby->get_city_history_month(), nordby->get_city_history_year()}) {
        EXPECT_EQ(h[HIST_CITICENS], e);
        EXPECT_EQ(h[HIST_GROWTH], e - 10);
        EXPECT_EQ(h[HIST_BUILDING], 12);
    }
    EXPECT_EQ(nordby->get_month_citizens(), e);
    // More citizens change the booking by themselves.
    nordby->change_size(-1, false);
    nordby->step(0);
    EXPECT_EQ(nordby->get_city_history_month()[HIST_CITICENS], nordby->get_einwohner());
    // Guards the check above: had change_size() altered nothing, the old booking would have
    // matched too.
    EXPECT_NE(nordby->get_einwohner(), e);
    EXPECT_EQ(nordby->get_month_citizens(), nordby->get_einwohner());
}

TEST_F(city_step_test, the_generation_interval_is_the_steps_own_again_after_loading) {
    two_cities();
    nordby->step(0);
    const uint32 stepped = 0x200000u / (12 * 16 + 1);
    ASSERT_EQ(nordby->get_step_interval(), stepped);
    // finish_rd() sets another interval, 524288 / 49 = 10699 against the step's 10866. The last
    // check therefore fails unless step(0) recomputes it although the building count did not
    // change.
    nordby->finish_rd();
    ASSERT_EQ(nordby->get_step_interval(), (1u << 19) / (4 * 12 + 1));
    nordby->step(0);
    EXPECT_EQ(nordby->get_step_interval(), stepped);
}

TEST_F(city_step_test, the_growth_factor_bands_meet_at_1000_and_10000_citizens) {
    struct case_t {
        sint32 bev;
        sint32 factor;
    } cases[] = {{999, 1}, {1000, 2}, {9999, 2}, {10000, 4}};
    // 5120 divided by 1, 2 and 4 gives 5120, 2560 and 1280, that is 80, 40 and 20 citizens in the
    // store. The city is new for each band, as the store accumulates.
    for (const case_t& c : cases) {
        stadt_t city(koord(3, 3), "Band");
        city.change_size(c.bev, true);
        ASSERT_EQ(city.get_bev(), c.bev);
        all_carried(city);
        city.calc_growth();
        EXPECT_EQ(city.get_unsupplied_city_growth(), ((sint64)(5120 / c.factor) << 28) >> 2) << c.bev;
        // Nothing new since: no growth, whatever the month before held (here nothing).
        const sint64 before = city.get_unsupplied_city_growth();
        // The first call used up the 100 passengers of row 0. The second finds no new ones, falls
        // back to the empty row 1 and must neither add to the store nor clear it.
        city.calc_growth();
        EXPECT_EQ(city.get_unsupplied_city_growth(), before) << c.bev;
    }
    // Without growth the remainder is dropped every interval.
    stadt_t still(koord(3, 3), "Still");
    still.set_citygrowth(false);
    // A tiny fraction of a citizen, as one citizen is 1 << 32. The fully served row would add 80
    // citizens if growth were on.
    still.set_unsupplied_city_growth(5);
    all_carried(still);
    still.calc_growth();
    EXPECT_EQ(still.get_unsupplied_city_growth(), 0);
}

TEST_F(city_step_test, the_served_share_with_the_month_before_as_fallback) {
    stadt_t city(koord(3, 3), "Share");
    sint64* m = city.get_city_history_month();
    // Half the mail carried this month: (20 x 32768) / 20 x 80 >> 10.
    m[HIST_MAIL_GENERATED] = 10;
    // Walked mail counts as served. Mail alone has demand here, so its weight of 20 cancels out: 5
    // / 10 x 65536 = 32768, and the base is 2560.
    m[HIST_MAIL_WALKED] = 5;
    EXPECT_EQ(city.city_growth_base(6, 16), (32768 * 80) >> 10);
    // Nothing since: the month before decides, passengers a quarter served.
    m[MAX_CITY_HISTORY + HIST_PAS_GENERATED] = 40;
    // Row 0 has not moved since the first call, so row 1 is used: 10 / 40 x 65536 = 16384, and the
    // base is 1280.
    m[MAX_CITY_HISTORY + HIST_PAS_TRANSPORTED] = 10;
    EXPECT_EQ(city.city_growth_base(6, 16), (16384 * 80) >> 10);
    // The month change carries what was gathered since the last interval into the next.
    city.city_growth_monthly(0);
    // The calls above already took the counts of row 0, so nothing pending is left to carry over.
    EXPECT_EQ(city.get_city_growth_factor_previous()[1].demand, 0);
    EXPECT_EQ(city.get_city_growth_factor_previous()[1].supplied, 0);
}

TEST_F(city_step_test, change_size_shrinks_to_one_citizen_at_least) {
    stadt_t city(koord(3, 3), "Size");
    city.change_size(300, true);
    EXPECT_EQ(city.get_bev(), 300);
    // 300 - 500 would be -200; the result is held at 1 instead.
    city.change_size(-500, false);
    EXPECT_EQ(city.get_bev(), 1);
    city.change_size(0, false);
    EXPECT_EQ(city.get_bev(), 1);
}

TEST_F(city_step_test, new_industry_comes_at_one_two_four_up_to_128_times_the_increase) {
    world.get_settings().set_industry_increase_every(1000);
    {
        stadt_t city(koord(3, 3), "Works");
        // Has to exist before change_size(), whose messages it collects. One jump crosses all
        // eight thresholds, 1000 << 0 to 1000 << 7, and a check of the final size alone would miss
        // them.
        log_capture_t log(4);
        city.change_size(256000, false);
        EXPECT_EQ(city.get_bev(), 256000);
        // 1000, 2000, 4000 ... 128000; not 3000 nor 256000.
        EXPECT_EQ(count_of(log.text(), "adding new industry at"), 8u);
    }
    {
        stadt_t city(koord(3, 3), "Founding");
        log_capture_t log(4);
        // With the flag set to true no industry is announced, although the city passes 1000 and
        // reaches 2000.
        city.change_size(2000, true);
        EXPECT_EQ(count_of(log.text(), "adding new industry at"), 0u);
    }
}

TEST_F(city_step_test, the_month_change_rolls_the_rows_and_moves_the_destination_map) {
    two_cities();
    // Months count from 0, so 5 is not January and the year table must stay as it is.
    set_month(1950, 5);
    sint64* month = nordby->get_city_history_month();
    sint64* year = nordby->get_city_history_year();
    month[HIST_PAS_GENERATED] = 7;
    year[HIST_PAS_GENERATED] = 70;
    nordby->merke_passagier_ziel(koord(20, 13), 171);
    EXPECT_EQ(nordby->get_pax_destinations_new_change(), 1u);
    nordby->new_month(false);
    EXPECT_EQ(month[MAX_CITY_HISTORY + HIST_PAS_GENERATED], 7);
    EXPECT_EQ(month[HIST_PAS_GENERATED], 0);
    EXPECT_EQ(month[HIST_CITICENS], nordby->get_einwohner());
    EXPECT_EQ(month[HIST_BUILDING], 12);
    EXPECT_EQ(year[HIST_PAS_GENERATED], 70);
    // Multiplying before dividing matters: 20 / MAP_W alone would truncate to 0.
    const koord cell(20 * 256 / MAP_W, 13 * 256 / MAP_H);
    // The map that was being filled becomes the old one, and the new one starts cleared with its
    // change counter at 0.
    EXPECT_EQ(nordby->get_pax_destinations_old()->get(cell), color_idx_to_rgb(171));
    EXPECT_EQ(nordby->get_pax_destinations_new()->get(cell), 0);
    EXPECT_EQ(nordby->get_pax_destinations_new_change(), 0u);
    EXPECT_EQ(nordby->get_last_center(), nordby->get_center());
    EXPECT_EQ(nordby->get_target_cities().get_count(), 2u);
    // January rolls the year rows as well.
    set_month(1951, 0);
    nordby->new_month(false);
    EXPECT_EQ(year[MAX_CITY_HISTORY + HIST_PAS_GENERATED], 70);
    EXPECT_EQ(year[HIST_PAS_GENERATED], 0);
}

TEST_F(city_step_test, the_month_change_draws_city_cars_from_the_ended_month) {
    citycar_desc_t* car =
        node_bytes_t(obj_citycar,
                     pak_bytes_t().version(2).u16(1).u16(50 * 16).u16(1900 * 12).u16(2999 * 12).take())
            .read<citycar_desc_t>();
    set_name(car, "Town car", 3);
    std::vector<image_id> ids;
    for (image_id i = 0; i < 8; i++) ids.push_back((image_id)(100 + i));
    car->children[2] = make_image_list(ids);
    private_car_t::register_desc(car);
    private_car_t::successfully_loaded();
    private_car_t::build_timeline_list(world.get_timeline_year_month());
    // Stops here if the car did not reach the list, so a seed mismatch below cannot stem from an
    // empty list.
    ASSERT_FALSE(private_car_t::list_empty());
    world.get_settings().set_traffic_level(16);

    // In the first row 1000000000 / 101 = 9900990, whose log10 is cut to 6 before the traffic
    // level of 16 multiplies it, giving 96.
    struct case_t {
        const char* what;
        sint64 citizens, pas_generated, pas_transported, mail_generated;
        uint32 bound; // log10(factor) x 16
    } cases[] = {
        // 100 of 100 carried, no mail: the passenger share wins over the goods share, factor
        // C x 1 / 101.
        {"passengers served", 1000000000, 100, 100, 0, 6 * 16},
        // Histories of a damaged game: no divisor is below 1, so the factor is C x 0 / 1.
        {"negative counts", 1000000000, -1, 0, -1, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        stadt_t city(koord(3, 3), "Traffic");
        sint64* m = city.get_city_history_month();
        m[HIST_CITICENS] = c.citizens;
        m[HIST_PAS_GENERATED] = c.pas_generated;
        m[HIST_PAS_TRANSPORTED] = c.pas_transported;
        m[HIST_MAIL_GENERATED] = c.mail_generated;
        // The same seed is set twice, once for new_month() and once for a single jorrand() with
        // the expected bound. Equal end seeds show that both moved the random stream equally far.
        setjorrand(99, 0xFFFFFFFFu);
        city.new_month(false);
        const uint32 after = get_random_seed();
        setjorrand(99, 0xFFFFFFFFu);
        jorrand(c.bound);
        EXPECT_EQ(after, get_random_seed());
        // No two-way road near the city: every drawn car is taken back.
        EXPECT_EQ(m[HIST_CITYCARS], 0);
        EXPECT_EQ(city.get_city_history_year()[HIST_CITYCARS], 0);
    }
    // The car leaves the registry before its memory is freed.
    private_car_t::clear_descs();
    delete_tree(car);
}

uint32 fake_now = 0;
// Lets 100 ms pass at every call, so time advances inside a step without real waiting.
uint32 ticking_time() {
    return fake_now += 100;
}

// Tries to step a city and to generate from inside a frame.
class nested_city_step_t : public sync_steppable {
public:
    stadt_t* city = nullptr;
    int runs = 0;
    // The city pointer must be set before a frame can run. If the nested call took effect, the
    // growth clock would gain 5000 per run.
    sync_result sync_step(uint32) override {
        runs++;
        city->step(5000);
        return SYNC_OK;
    }
};

TEST_F(city_step_test, a_frame_run_from_inside_growth_never_steps_a_city_again) {
    two_cities();
    main_view_t view(&world);
    dr_set_time_source(ticking_time);
    world.set_time_multiplier(16);
    intr_set(&world, &view);
    intr_enable();
    nested_city_step_t nested;
    nested.city = nordby;
    world.sync_add(&nested);

    const sint32 bev = nordby->get_bev();
    // Three whole citizens wait in the store, so growth is due even if the history rows add
    // nothing.
    nordby->set_unsupplied_city_growth(3LL << 32);
    nordby->step(21001);
    EXPECT_GT(nested.runs, 0);
    EXPECT_EQ(nordby->get_bev(), bev + 3);
    // 21001 - 21000 = 1; time from a nested step would show up here.
    EXPECT_EQ(nordby->get_next_growth_step(), 1u);
    // What is left after whole generation intervals: at an interval of 10866 that is 21001 - 10866
    // = 10135.
    EXPECT_EQ(nordby->get_next_step(),
              21001u - 21001u / nordby->get_step_interval() * nordby->get_step_interval());

    // In a network game no frame runs there at all.
    env_t::networkmode = true;
    nested.runs = 0;
    nordby->set_unsupplied_city_growth(3LL << 32);
    // The 1 ms left on the clock makes 21000 enough to pass the interval again.
    nordby->step(21000);
    EXPECT_EQ(nested.runs, 0);
    EXPECT_EQ(nordby->get_bev(), bev + 6);
    // The object is local, so it has to leave the world's list before its scope ends.
    world.sync_remove(&nested);
}

} // namespace

namespace {

TEST_F(city_step_test, the_world_steps_its_cities_and_hands_them_its_month_change) {
    two_cities();
    world.set_step_mode(karte_t::NORMAL);
    // Settles the world's time first, so that the 5000 ticks added next are the whole difference
    // seen by the second step.
    world.step();
    const uint32 before[2] = {nordby->get_next_growth_step(), sudvik->get_next_growth_step()};
    world.set_ticks(world.get_ticks() + 5000);
    world.step();
    EXPECT_EQ(nordby->get_next_growth_step(), before[0] + 5000);
    EXPECT_EQ(sudvik->get_next_growth_step(), before[1] + 5000);

    nordby->get_city_history_month()[HIST_PAS_GENERATED] = 7;
    sudvik->get_city_history_month()[HIST_PAS_GENERATED] = 8;
    // The city grows after it was entered into the world, so a weight kept from that moment would
    // make the sum below too small.
    nordby->change_size(50, true);
    world.new_month();
    EXPECT_EQ(nordby->get_city_history_month()[MAX_CITY_HISTORY + HIST_PAS_GENERATED], 7);
    EXPECT_EQ(sudvik->get_city_history_month()[MAX_CITY_HISTORY + HIST_PAS_GENERATED], 8);
    // The world's list weighs each city by its inhabitants.
    EXPECT_EQ(world.get_cities().get_sum_weight(),
              (uint32)(nordby->get_einwohner() + sudvik->get_einwohner()));
}

} // namespace
