// Where a city's passengers and mail go: city and attraction weights by size and distance, the
// factory sets' upkeep, quotas and generation ratio, their savegame form with broken counts,
// and the city's offer to the factories around it.
#include <gtest/gtest.h>

#include "city_kit.h"
#include "jorfab.h"
#include "utils/log_capture.h"

namespace {

using factory_set_t = stadt_t::factory_set_t;

// Fixture that places one-tile factories and bare cities at chosen coordinates, so that distances,
// weights and quotas can be worked out by hand. The factory set tests share one cycle:
// update_factory() announces demand, recalc() turns it into quotas, and take_remaining() uses them
// up. Until recalc() has run, a new set has a stale ratio.
class city_targets_test : public city_kit_test {
protected:
    const building_desc_t* mill = nullptr;
    // Starts zeroed. Row 0, the running month, is left at zero by the helpers; months 1 to 3 are
    // the ended ones.
    sint64 month[MAX_CITY_HISTORY_MONTHS][MAX_CITY_HISTORY] = {};

    void SetUp() override {
        city_kit_test::SetUp();
        mill = kind("Mill", building_desc_t::factory, 1);
        // Static, and lowered to 100 by the first test, so it is set again for each one. At 10000
        // distance hardly counts: 24 tiles scale a weight by 10000 / 10024.
        koord::locality_factor = 10000;
    }
    void TearDown() override {
        // The ratio test ends with enforcement switched on.
        world.get_settings().set_factory_enforce_demand(false);
        city_kit_test::TearDown();
    }

    // A one-tile factory at k, found both by its area and by its building.
    fabrik_t* factory_at(koord k) {
        // The raw pointer is handed to the world; the tests go on using it but do not delete it.
        fabrik_t* f = new fabrik_t(nullptr);
        f->set_area(koord3d(k, 0), koord(1, 1));
        world.add_fab(f);
        place(k.x, k.y, mill->get_tile(0u))->set_fab(f);
        return f;
    }
    // A bare city of citizens inhabitants at pos, entered into the world.
    stadt_t* city_of(koord pos, sint32 citizens, const char* name = "Plain") {
        stadt_t* c = new stadt_t(pos, name);
        // Citizens come before add_city(), because entering the world puts the city into the
        // target lists with a weight taken from its size.
        c->change_size(citizens, true);
        world.add_city(c);
        return c;
    }
    // The month history with the generated passengers of months 1 to 3.
    const sint64* history(sint64 m1, sint64 m2, sint64 m3) {
        // The shared table is overwritten, so an earlier returned pointer shows the values of the
        // latest call.
        month[1][HIST_PAS_GENERATED] = m1;
        month[2][HIST_PAS_GENERATED] = m2;
        month[3][HIST_PAS_GENERATED] = m3;
        return &month[0][0];
    }
    // Months left out are passed as 0, which also clears what an earlier call wrote.
    void recalc(factory_set_t& set, sint32 percent, sint64 m1, sint64 m2 = 0, sint64 m3 = 0) {
        set.recalc_generation_ratio(percent, history(m1, m2, m3), MAX_CITY_HISTORY, HIST_PAS_GENERATED);
    }
};

TEST_F(city_targets_test, cities_weigh_by_inhabitants_and_distance_with_the_own_city_at_four) {
    stadt_t* home = city_of(koord(4, 4), 499, "Home");
    ASSERT_EQ(home->get_einwohner(), 499);
    ASSERT_EQ(home->get_target_cities().get_count(), 1u);
    EXPECT_EQ(home->get_target_cities()[0], home);
    // 499 inhabitants count as 499 + 1. The own city is at distance 0 but is weighed as if 4 tiles
    // away: 500 x 256 x 10000 / 10004 + 1 = 127949.
    EXPECT_EQ(home->get_target_cities().get_sum_weight(), 500u * 256 * 10000 / 10004 + 1);

    // A second city 20 tiles east and 10 south: every city lists both, the new one included.
    stadt_t* far = city_of(koord(24, 14), 99, "Far");
    // The longer side minus the shorter, plus the shorter times 181 / 128, roughly the square root
    // of 2, rounded: 10 + 14 = 24.
    const uint32 d = 20 - 10 + ((10 * 181 + 64) >> 7);
    ASSERT_EQ(shortest_distance(home->get_center(), far->get_center()), d);
    for (stadt_t* c : {home, far}) ASSERT_EQ(c->get_target_cities().get_count(), 2u);
    EXPECT_EQ(home->get_target_cities()[1], far);
    // Subtracting Home's own share leaves that of Far: 100 x 256 x 10000 / 10024 + 1 = 25539.
    EXPECT_EQ(home->get_target_cities().get_sum_weight() - (500u * 256 * 10000 / 10004 + 1),
              uint32(100ll * 256 * 10000 / (10000 + d) + 1));
    EXPECT_EQ(far->get_target_cities()[0], home) << "recomputed in the world's order";

    // A city without inhabitants still weighs 1 x 256; a removed city leaves every list.
    stadt_t* empty = city_of(koord(2, 20), 0, "Empty");
    EXPECT_EQ(home->get_target_cities()[2], empty);
    world.remove_city(far);
    for (stadt_t* c : {home, empty}) {
        EXPECT_EQ(c->get_target_cities().get_count(), 2u);
        EXPECT_FALSE(c->get_target_cities().is_contained(far));
    }
    // A stronger pull of the near: the own city keeps more of the weight.
    koord::locality_factor = 100;
    // Weights are computed when the list is built, so the new factor needs a recalculation. Home
    // now weighs 123077, and Empty, 17 tiles away, 219.
    home->recalc_target_cities();
    const uint32 d_empty = shortest_distance(home->get_center(), empty->get_center());
    EXPECT_EQ(home->get_target_cities().get_sum_weight(),
              (500u * 256 * 100 / 104 + 1) + (256u * 100 / (100 + d_empty) + 1));
}

TEST_F(city_targets_test, attractions_weigh_by_passenger_level_and_follow_the_world_list) {
    two_cities();
    const gebaeude_t* sight_tile = tile_at(12, 8);
    ASSERT_EQ(world.get_attraction_count(), 1u);
    for (stadt_t* c : {nordby, sudvik}) {
        ASSERT_EQ(c->get_target_attractions().get_count(), 1u);
        EXPECT_EQ(c->get_target_attractions()[0], sight_tile);
        const uint32 d = shortest_distance(c->get_center(), koord(12, 8));
        // Distances under 4 count as 4, as for cities. The product needs 64 bits: level x 16 x 256
        // x 10000 passes the uint32 range from level 105 on.
        EXPECT_EQ(
            c->get_target_attractions().get_sum_weight(),
            uint32(sint64(sight_tile->get_passagier_level()) * 16 * 256 * 10000 / (10000 + (d < 4 ? 4 : d)) +
                   1));
    }
    // A level 0 attraction is listed with weight 0; a city made later lists all of them.
    const building_desc_t* ruin = kind("Ruin", building_desc_t::attraction_city, 0);
    hausbauer_t::build(nullptr, ground(14, 8)->get_pos(), 0, ruin);
    const uint32 before = nordby->get_target_attractions().get_sum_weight();
    ASSERT_EQ(nordby->get_target_attractions().get_count(), 2u);
    EXPECT_EQ(nordby->get_target_attractions().get_sum_weight(), before);
    // Founded after both attractions, so it has to take them from the world's list instead of
    // being told of each building.
    stadt_t* late = city_of(koord(28, 2), 10, "Late");
    EXPECT_EQ(late->get_target_attractions().get_count(), 2u);
    // Removing the building removes it everywhere.
    hausbauer_t::remove(nullptr, tile_at(12, 8));
    for (stadt_t* c : {nordby, sudvik, late}) {
        ASSERT_EQ(c->get_target_attractions().get_count(), 1u);
        // With the first attraction gone, the second moves up to index 0.
        EXPECT_EQ(c->get_target_attractions()[0], tile_at(14, 8));
    }
}

TEST_F(city_targets_test, the_set_keeps_entries_in_announcement_order_with_their_totals) {
    fabrik_t* a = factory_at(koord(10, 10));
    fabrik_t* b = factory_at(koord(12, 10));
    fabrik_t* c = factory_at(koord(14, 10));
    factory_set_t set;
    EXPECT_TRUE(set.is_ratio_stale()) << "a new set waits for its first ratio";
    set.update_factory(a, 160);
    set.update_factory(b, 320);
    set.update_factory(c, 48);
    // A second announcement replaces the 160 of a with 100 in place. It neither adds to the old
    // demand nor appends an entry, hence three entries and a total of 468.
    set.update_factory(a, 100);
    ASSERT_EQ(set.get_entries().get_count(), 3u);
    EXPECT_EQ(set.get_total_demand(), 100 + 320 + 48);
    recalc(set, 33, 0);
    EXPECT_FALSE(set.is_ratio_stale());
    // 100 x 9 / 128 = 7.03, 320 x 9 / 128 = 22.5 and 48 x 9 / 128 = 3.375, rounded up to 8, 23 and
    // 4.
    EXPECT_EQ(set.get_total_remaining(), 8 + 23 + 4) << "9/128 of each demand, rounded up";
    // The entry takes its demand of 320 and its quota of 23 out of the totals, 35 - 23 = 12, and
    // the ratio has to be computed again.
    set.remove_factory(b);
    EXPECT_TRUE(set.is_ratio_stale());
    ASSERT_EQ(set.get_entries().get_count(), 2u);
    EXPECT_EQ(set.get_entries()[0].factory, a);
    EXPECT_EQ(set.get_entries()[1].factory, c);
    EXPECT_EQ(set.get_total_demand(), 148);
    EXPECT_EQ(set.get_total_remaining(), 12);
    EXPECT_EQ(set.get_entry(b), nullptr);
    set.remove_factory(b);
    EXPECT_EQ(set.get_total_demand(), 148) << "an unlisted factory changes nothing";

    // Draws by remaining quota: a holds 8 of 12.
    int drawn_a = 0;
    // Drawing uses up no quota, otherwise 300 draws from 12 would run dry. About 300 x 8 / 12 =
    // 200 should hit a; the bounds leave 40 either way.
    for (int i = 0; i < 300; i++) {
        const stadt_t::factory_entry_t* e = set.get_random_entry();
        ASSERT_NE(e, nullptr);
        drawn_a += e->factory == a;
    }
    EXPECT_GT(drawn_a, 160);
    EXPECT_LT(drawn_a, 240);
    // Brings a to 0 while it stays listed, so the 4 left belong to c and every draw must find it.
    set.take_remaining(*set.get_entry(a), 8);
    for (int i = 0; i < 20; i++) EXPECT_EQ(set.get_random_entry()->factory, c) << "a has no quota left";
    // Clears the quotas but keeps the entries; draws yield nothing until the next recalculation.
    set.new_month();
    EXPECT_EQ(set.get_total_remaining(), 0);
    EXPECT_EQ(set.get_entry(c)->supply, 0);
    const uint32 seed = get_random_seed();
    EXPECT_EQ(set.get_random_entry(), nullptr);
    EXPECT_EQ(get_random_seed(), seed) << "nothing left: no draw";
}

TEST_F(city_targets_test, generation_ratio_and_quotas) {
    fabrik_t* f = factory_at(koord(10, 10));
    // Ratios are percentages with 25 fractional bits, so this is 33 percent.
    const uint32 free_ratio = 33u << 25;
    // Quotas start from 1600 x 9 / 128 = 112.5, rounded up to 113. An empty month 1 gives the free
    // ratio even when older months hold passengers. Three months average to (500 + 1000 + 1501) /
    // 3 = 1000. In the capped row 14400 x 453 = 6523200, shifted down by 17 and rounded up, gives
    // 50, which is 5 percent of 1000.
    struct case_t {
        const char* what;
        bool enforce;
        sint32 percent;
        sint64 m1, m2, m3;
        uint32 ratio;
        sint32 supply;
    } cases[] = {
        {"demand not enforced", false, 33, 1000, 1000, 1000, free_ratio, 113},
        {"enforced, nothing generated", true, 33, 0, 500, 500, free_ratio, 113},
        // target 113 + 1 entry; average 1000: 1000 - 62 + 1 = 939.
        {"enforced, 12.14 percent below the cap", true, 33, 1000, 0, 0, uint32((114ll * 100 << 25) / 939),
         113},
        {"average of two months", true, 33, 900, 1100, 0, uint32((114ll * 100 << 25) / 939), 113},
        {"average of three months", true, 33, 500, 1000, 1501, uint32((114ll * 100 << 25) / 939), 113},
        // At the cap of 5 percent: q = (1000 x 1024 x 5 / 100) / 113 = 453, all quotas x 453 / 1024.
        {"capped: quotas shrink", true, 5, 1000, 0, 0, 5u << 25, sint32((1600ll * 9 * 453 + 0x1ffff) >> 17)},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        world.get_settings().set_factory_enforce_demand(c.enforce);
        factory_set_t set;
        set.update_factory(f, 1600);
        recalc(set, c.percent, c.m1, c.m2, c.m3);
        EXPECT_EQ(set.get_generation_ratio(), c.ratio);
        EXPECT_EQ(set.get_entry(f)->supply, c.supply);
        EXPECT_EQ(set.get_entry(f)->remaining, c.supply);
        EXPECT_EQ(set.get_total_remaining(), c.supply);
    }
    factory_set_t none;
    // No entry was announced, so the 1000 passengers generated must not lead to a share.
    recalc(none, 33, 1000);
    EXPECT_EQ(none.get_generation_ratio(), 0u) << "no demand, no share";
}

TEST_F(city_targets_test, a_lowered_quota_never_leaves_a_negative_remainder) {
    fabrik_t* f = factory_at(koord(10, 10));
    fabrik_t* g = factory_at(koord(12, 10));
    factory_set_t set;
    set.update_factory(f, 1600);
    set.update_factory(g, 160);
    recalc(set, 33, 0);
    ASSERT_EQ(set.get_entry(f)->remaining, 113);
    set.take_remaining(*set.get_entry(f), 100);
    set.take_remaining(*set.get_entry(g), 5);
    // f keeps 113 - 100 = 13. The quota of g is 160 x 9 / 128 rounded up, 12, less the 5 taken.
    EXPECT_EQ(set.get_total_remaining(), 13 + 7);
    // 160: quota 12 while 100 were sent already.
    set.update_factory(f, 160);
    set.update_factory(g, 320);
    // The remainder moves by the change in quota. For f that is 13 + 12 - 113 = -88, held at 0;
    // the total must follow the held value, or it would fall below the 18 that g still has.
    recalc(set, 33, 0);
    EXPECT_EQ(set.get_entry(f)->supply, 12);
    EXPECT_EQ(set.get_entry(f)->remaining, 0);
    EXPECT_EQ(set.get_entry(g)->supply, 23);
    EXPECT_EQ(set.get_entry(g)->remaining, 7 + 23 - 12) << "a raised quota adds the difference";
    EXPECT_EQ(set.get_total_remaining(), 18);
}

TEST_F(city_targets_test, the_set_round_trips_and_drops_vanished_factories) {
    fabrik_t* a = factory_at(koord(10, 10));
    fabrik_t* b = factory_at(koord(12, 10));
    factory_set_t set;
    set.update_factory(a, 1600);
    set.update_factory(b, 320);
    recalc(set, 33, 0);
    set.take_remaining(*set.get_entry(a), 13);
    // take_remaining() lowers the quota and add_generated() raises the count of passengers made;
    // the two are booked separately.
    set.add_generated(13);
    // The same set is written in both modes, so saving must leave it unchanged.
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(mode);
        factory_set_t back;
        ASSERT_TRUE(save_round_trip(
            "factory_set", mode, "0.120.8.22", [&](loadsave_t* f) { set.rdwr(f); },
            [&](loadsave_t* f) { back.rdwr(f); }));
        ASSERT_EQ(back.get_entries().get_count(), 2u);
        EXPECT_EQ(back.get_entries()[1].pos, koord(12, 10)) << "a position until resolved";
        EXPECT_EQ(back.get_total_demand(), 1920);
        // a has 113 - 13 = 100 left and b its untouched 23. The totals are there before the
        // positions are resolved to factories.
        EXPECT_EQ(back.get_total_remaining(), 100 + 23);
        EXPECT_EQ(back.get_total_generated(), 13);
        EXPECT_TRUE(back.is_ratio_stale());
        back.resolve_factories();
        EXPECT_EQ(back.get_entries()[0].factory, a);
        EXPECT_EQ(back.get_entries()[1].factory, b);
        EXPECT_EQ(back.get_entry(a)->supply, 113);
        EXPECT_EQ(back.get_entry(a)->remaining, 100);
    }
    // Saved next to a factory that is gone by loading: its entry leaves with demand and quota.
    factory_set_t back;
    ASSERT_TRUE(save_round_trip(
        "factory_set", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { set.rdwr(f); },
        [&](loadsave_t* f) {
            // Runs while loading, after the set was written with both factories standing, so the
            // file still names the position that is now empty.
            hausbauer_t::remove(nullptr, tile_at(10, 10));
            back.rdwr(f);
        }));
    back.resolve_factories();
    ASSERT_EQ(back.get_entries().get_count(), 1u);
    EXPECT_EQ(back.get_entries()[0].factory, b);
    EXPECT_EQ(back.get_total_demand(), 320);
    EXPECT_EQ(back.get_total_remaining(), 23);
    // Older games keep no sets: what follows is read where the set would have been.
    factory_set_t old;
    ASSERT_TRUE(save_round_trip(
        "factory_set", loadsave_t::binary, "0.110.4",
        [&](loadsave_t* f) {
            set.rdwr(f);
            // A marker behind the set: reading 77 back shows that for this version rdwr() neither
            // wrote nor consumed a byte.
            sint32 next = 77;
            f->rdwr_long(next);
        },
        [&](loadsave_t* f) {
            old.rdwr(f);
            sint32 next = 0;
            f->rdwr_long(next);
            EXPECT_EQ(next, 77);
        }));
    EXPECT_TRUE(old.get_entries().empty());
}

TEST_F(city_targets_test, a_broken_entry_count_leaves_the_set_empty) {
    struct case_t {
        const char* what;
        sint32 count;
        sint32 entries_written;
    } cases[] = {{"negative", -1, 0}, {"beyond the bytes left", 1 << 20, 2}, {"one too many", 3, 2}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        log_capture_t log;
        factory_set_t back;
        // Gives the set an entry and a demand of 5 beforehand, so the checks below show that a
        // failed load also clears what was there.
        back.update_factory(nullptr, 5);
        EXPECT_FALSE(save_round_trip(
            "factory_set", loadsave_t::binary, "0.120.8.22",
            [&](loadsave_t* f) {
                // Written by hand in the set's own layout: a count, then per entry a position and
                // three 32-bit amounts. With a count of 3 two whole entries can be read before the
                // data ends, and those must not stay either.
                sint32 n = c.count;
                f->rdwr_long(n);
                for (sint32 i = 0; i < c.entries_written; i++) {
                    koord k(1, 1);
                    k.rdwr(f);
                    sint32 amount = 7;
                    for (int j = 0; j < 3; j++) f->rdwr_long(amount);
                }
            },
            [&](loadsave_t* f) { back.rdwr(f); }));
        EXPECT_TRUE(back.get_entries().empty());
        EXPECT_EQ(back.get_total_demand(), 0);
        EXPECT_NE(log.text().find("factory entries cannot be read"), std::string::npos) << log.text();
    }
}

TEST_F(city_targets_test, the_city_offers_itself_to_factories_within_the_worker_limits) {
    world.get_settings().set_factory_worker_radius(10);
    world.get_settings().set_factory_worker_maximum_towns(1);
    fabrik_t* near = factory_at(koord(10, 10));
    fabrik_t* edge = factory_at(koord(15, 14));
    fabrik_t* full = factory_at(koord(8, 12));
    // More than 10 tiles from all three factories, so it takes the one town slot of full just
    // through the explicit add_target_city().
    stadt_t* other = city_of(koord(30, 20), 10, "Other");
    full->add_target_city(other);
    stadt_t* city = city_of(koord(6, 10), 10, "Offer");
    log_capture_t log;
    // edge is 9 + 4 = 13 tiles away, beyond the radius of 10. full is 2 + 2 = 4 away, as near as
    // the accepted factory, so the town limit alone turns the city down there.
    city->verbinde_fabriken();
    EXPECT_TRUE(near->get_target_cities().is_contained(city)) << "distance 4";
    EXPECT_FALSE(edge->get_target_cities().is_contained(city)) << "distance 13";
    EXPECT_FALSE(full->get_target_cities().is_contained(city)) << "already serves its one town";
    EXPECT_NE(log.text().find("search factories near Offer (center at 6,10)"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("for pax/mail."), std::string::npos);
}

} // namespace
