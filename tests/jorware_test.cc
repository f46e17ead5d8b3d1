/*
 * Checks goods packets at their limits: amount arithmetic, comparison of destinations, the
 * savegame record, map rotation and the revenue formula. Most tests draw a small map first, whose
 * letters become stops that packets can name as destination or transfer. The save tests share one
 * helper that takes the writing as a callback but reads through ware_t::rdwr, so whole packets and
 * hand-written fields meet the same reader. Records that name stops by tile need the load-time
 * index opened before reading and closed afterwards.
 */
#include <gtest/gtest.h>

#include "stops_kit.h"
#include "test_objects.h"
#include "utils/log_capture.h"

namespace {
class ware_test : public stops_test {
protected:
    // Writes w (or raw fields through write) with the given savegame version and reads a packet back.
    ware_t round_trip(const char* version, const std::function<void(loadsave_t*)>& write) {
        // A failed round trip is reported but does not end the test; the caller then gets this
        // packet as far as it was filled.
        ware_t back;
        EXPECT_TRUE(save_round_trip("ware", loadsave_t::binary, version, write,
                                    [&](loadsave_t* f) { back.rdwr(f); }));
        return back;
    }
};
} // namespace

TEST_F(ware_test, amounts_stop_at_the_23_bit_limit_and_report_what_did_not_fit) {
    // left is the amount the packet holds afterwards, result the part that could not be added or
    // removed. With room for 7, adding 10 returns 3; taking 10 from 4 leaves 0 and returns 6. The
    // second case adds to exactly 0xFFFFFFFF, the largest sum a uint32 can hold.
    struct case_t {
        uint32 start;
        bool add;
        uint32 number;
        uint32 left, result;
    } cases[] = {
        {ware_t::GOODS_AMOUNT_LIMIT - 7, true, 10, ware_t::GOODS_AMOUNT_LIMIT, 3},
        {ware_t::GOODS_AMOUNT_LIMIT, true, 0xFFFFFFFFu - ware_t::GOODS_AMOUNT_LIMIT,
         ware_t::GOODS_AMOUNT_LIMIT, 0xFFFFFFFFu - ware_t::GOODS_AMOUNT_LIMIT},
        {5, true, 10, 15, 0},
        {4, false, 10, 0, 6},
        {10, false, 10, 0, 0},
        {10, false, 3, 7, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.add ? " + " : " - ") << c.number);
        ware_t w(coal);
        w.set_amount(c.start);
        EXPECT_EQ(c.add ? w.add_goods(c.number) : w.remove_goods(c.number), c.result);
        EXPECT_EQ(w.get_amount(), c.left);
        EXPECT_EQ(w.is_goods_amount_maxed(), c.left == ware_t::GOODS_AMOUNT_LIMIT);
        // Filling or emptying the packet must leave its goods type alone.
        EXPECT_EQ(w.get_index(), coal->get_index());
    }
}

TEST_F(ware_test, same_destination_ignores_amount_and_transfer_but_not_a_factory_tile) {
    layout({"A-B"});
    ware_t a = packet(coal, 5, koord(0, 0));
    a.set_ziel(stop('A'));
    ware_t b = a;
    b.set_amount(9);
    b.set_zwischenziel(stop('B'));
    EXPECT_TRUE(a.same_destination(b));
    EXPECT_FALSE(a == b);
    // The house packet differs from a only in its target tile, which does not count while neither
    // packet is bound for a factory.
    ware_t house = a;
    house.set_zielpos(koord(2, 0));
    EXPECT_TRUE(a.same_destination(house));
    // The flag is set on both packets, so the target tile is the only difference left to tell them
    // apart.
    a.set_to_factory(true);
    house.set_to_factory(true);
    EXPECT_FALSE(a.same_destination(house));
    ware_t other_goods = b;
    other_goods.set_index(grain->get_index());
    EXPECT_FALSE(other_goods.same_destination(b));
}

TEST_F(ware_test, the_record_round_trips_in_every_version_form) {
    layout({"A-B"});
    factory_at(koord(2, 0));
    // stop_ids tells whether the record keeps the stops as ids. 0.110.6 and 0.110.5 stand on
    // either side of that change, so a wrong version comparison shows up in one of them.
    struct version_t {
        const char* text;
        bool stop_ids;
    } versions[] = {{"0.120.8.22", true}, {"0.110.6", true}, {"0.110.5", false}, {"0.99.7", false}};
    for (const version_t& v : versions) {
        const char* version = v.text;
        SCOPED_TRACE(version);
        ware_t w = packet(grain, 4321, koord(2, 0));
        w.set_ziel(stop('B'));
        w.set_zwischenziel(stop('A'));
        w.set_to_factory(true);
        // Opened for every version, though only the forms without stop ids look stops up by tile.
        haltestelle_t::start_load_koord_index();
        ware_t back = round_trip(version, [&](loadsave_t* f) { w.rdwr(f); });
        haltestelle_t::end_load_koord_index();
        EXPECT_EQ(back.get_index(), grain->get_index());
        EXPECT_EQ(back.get_amount(), 4321u);
        EXPECT_EQ(back.get_zielpos(), koord(2, 0));
        // Before 110005 the factory flag comes from the factory standing at the target.
        EXPECT_TRUE(back.is_to_factory());
        if (v.stop_ids) {
            EXPECT_EQ(back.get_ziel(), stop('B'));
            EXPECT_EQ(back.get_zwischenziel(), stop('A'));
        }
    }
    // Old files name stops by their tiles, found through the load-time index.
    ware_t w = packet(pas, 3, koord(1, 0));
    // The transfer stop is left unset and must come back unbound. No factory stands at the target
    // (1, 0), so the flag must read as false.
    w.set_ziel(stop('B'));
    haltestelle_t::start_load_koord_index();
    ware_t back = round_trip("0.99.7", [&](loadsave_t* f) { w.rdwr(f); });
    EXPECT_FALSE(back.is_to_factory());
    EXPECT_TRUE(back.get_ziel().is_bound());
    EXPECT_FALSE(back.get_zwischenziel().is_bound());
    haltestelle_t::end_load_koord_index();
}

TEST_F(ware_test, broken_records_read_as_safe_packets_with_a_log) {
    // index and amount_read are what the reader must make of the record. An unknown name gives a
    // packet of amount 0 whose goods index depends on the category: 4 for category 5, 0 for
    // category 0.
    struct case_t {
        const char* what;
        sint32 amount;
        const char* name;
        uint8 catg;
        uint8 index;
        uint32 amount_read;
        const char* logged;
    } cases[] = {
        {"amount above the cap", 9000000, "Coal", 0, 3, ware_t::GOODS_AMOUNT_LIMIT, "cut to"},
        {"negative amount", -5, "Coal", 0, 3, 0, "negative amount"},
        {"unknown goods of a category", 12, "Steel", 5, 4, 0, "unknown ware of catg 5!"},
        {"unknown goods of category 0", 12, "Steel", 0, 0, 0, "unknown ware of catg 0!"},
    };
    layout({"..."});
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy the
        // check.
        log_capture_t log;
        ware_t back = round_trip("0.120.8.22", [&](loadsave_t* f) {
            // The fields go out by hand in the order the reader expects them: amount, flag,
            // category, name, two stop ids, target. Values are copied from the const case because
            // the rdwr calls also serve for reading and need variables they can change.
            sint32 amount = c.amount;
            f->rdwr_long(amount);
            uint8 flag = 0, catg = c.catg;
            f->rdwr_byte(flag);
            f->rdwr_byte(catg);
            const char* name = c.name;
            f->rdwr_str(name);
            uint16 id = 0;
            f->rdwr_short(id);
            f->rdwr_short(id);
            koord k(1, 0);
            k.rdwr(f);
        });
        EXPECT_EQ(back.get_index(), c.index);
        EXPECT_EQ(back.get_amount(), c.amount_read);
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
}

TEST_F(ware_test, rotation_turns_the_target_and_follows_a_factory_origin) {
    layout({"....", "....", "....", "...."});
    ware_t lost = packet(coal, 1, koord::invalid);
    // The invalid position marks a missing target and must not be turned into an ordinary tile.
    lost.rotate90(2);
    EXPECT_EQ(lost.get_zielpos(), koord::invalid);
    // The argument is the highest coordinate of the four-tile side: (x, y) becomes (3 - y, x), so
    // (3, 1) turns into (2, 3).
    ware_t w = packet(coal, 1, koord(3, 1));
    w.rotate90(3);
    EXPECT_EQ(w.get_zielpos(), koord(2, 3));
    // A factory-bound packet heads for the origin of the factory covering its target.
    factory_at(koord(0, 2), koord(2, 2));
    // The target is one tile off the factory's origin in both directions, so both coordinates have
    // to be corrected.
    ware_t f = packet(coal, 1, koord(1, 3));
    f.set_to_factory(true);
    f.update_factory_target();
    EXPECT_EQ(f.get_zielpos(), koord(0, 2));
}

TEST_F(ware_test, revenue_factor_follows_the_average_speed_and_never_drops_below_the_base) {
    // Coal: value 100, speed bonus 10 per percent; the base factor is 125.
    world.get_settings().set_bonus_basefactor(125);
    world.set_average_speed(road_wt - 1, 100);
    world.set_average_speed(3, 400); // aircraft
    // The factor is 1000 plus 10 for each percent above the average, less 10 for each percent
    // below. At 150 against 100 that is 1000 + 50 * 10 = 1500; at 0 it would be 0, so the base of
    // 125 applies.
    struct case_t {
        waytype_t wt;
        sint32 kmh;
        sint64 factor;
    } cases[] = {
        {road_wt, 100, 1000}, {road_wt, 150, 1500}, {road_wt, 50, 500},
        {road_wt, 0, 125},    {air_wt, 400, 1000},  {air_wt, 600, 1500},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wt << " at " << c.kmh);
        EXPECT_EQ(ware_t::calc_revenue(coal, c.wt, c.kmh), c.factor * coal->get_value());
    }
    // A speed far above a low average: the factor needs more than 32 bits.
    world.set_average_speed(road_wt - 1, 1);
    // The speed is 3000000000 percent of the average, already beyond a signed 32-bit value, so the
    // widening has to come before the multiplication by 100.
    EXPECT_EQ(ware_t::calc_revenue(coal, road_wt, 30000000),
              ((sint64)30000000 * 100 - 100) * 10 * coal->get_value() + 1000 * coal->get_value());
    // No average speed known (0 or below) means no bonus rather than a division by zero.
    for (sint32 avg : {0, -3}) {
        world.set_average_speed(road_wt - 1, avg);
        EXPECT_EQ(ware_t::calc_revenue(coal, road_wt, 80), 1000 * coal->get_value());
    }
}
