// Stop statistics: the twelve months of eight rows, the status colour and overcrowding rules,
// the crowded news at the month change and the texts of waiting goods.
#include <gtest/gtest.h>

#include "display/display_fixture.h"
#include "display/jorgraph.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "player/jorplay.h"
#include "stops_kit.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"

namespace {

class halt_stats_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        building_def_t d;
        d.name = "Stop40";
        d.type = building_desc_t::generic_stop;
        d.extra = road_wt;
        d.enables = 7;
        d.capacity = 40;
        stop40 = add_building(d);
    }
    // A fresh stop S of capacity 40 for passengers, mail and freight, owned by who.
    halthandle_t fresh(player_t* who = nullptr) {
        layout({"-"});
        // The owner is set just around the building call and reset at once, so that tiles added
        // later do not fall to this player by accident.
        owner = who;
        add_stop_tile('S', ground(0, 0), stop40);
        owner = nullptr;
        return stop('S');
    }
    // Stores n units without a route search: the packet names the stop itself as destination and
    // as next stop, so no line is needed. Zero units add nothing, which lets table rows leave a
    // good out.
    void wait(halthandle_t h, const goods_desc_t* g, uint32 n) {
        if (n == 0) return;
        ware_t w = packet(g, n, koord(0, 0));
        w.set_ziel(h);
        w.set_zwischenziel(h);
        h->add_ware_to_halt(w);
    }
    const building_desc_t* stop40 = nullptr;
};

TEST_F(halt_stats_test, status_colours_follow_waiting_goods_and_unhappy_passengers) {
    // Passengers and mail have a margin of 200 above the capacity, freight one of 32. With
    // capacity 40, 240 passengers give 155 and 241 give 131; 72 coal give 155 and 73 give 131. Two
    // freights of 41 stay at 155 although they add up to 82, as they are not summed for the
    // comparison.
    struct row_t {
        const char* what;
        uint32 pax, mail, coal, wood;
        // People turned away count even when nothing waits: 41 of them give 155. To reach 131 this
        // way, more than 200 turned away must meet passengers above the capacity, so 201 give 131
        // with 41 waiting but 155 with 40.
        int unhappy;
        uint8 colour;
    } rows[] = {
        {"250 passengers over capacity 40 by more than 200", 250, 0, 0, 0, 0, 131},
        {"100 passengers", 100, 0, 0, 0, 0, 155},
        {"exactly capacity + 200", 240, 0, 0, 0, 0, 155},
        {"one more", 241, 0, 0, 0, 0, 131},
        {"at capacity, nothing left yet", 40, 0, 0, 0, 0, 171},
        {"41 turned away, nothing waits", 0, 0, 0, 0, 41, 155},
        {"201 turned away with passengers above capacity", 41, 0, 0, 0, 201, 131},
        {"201 turned away, passengers at capacity", 40, 0, 0, 0, 201, 155},
        {"mail beyond its margin", 0, 241, 0, 0, 0, 131},
        {"freight within its margin of 32", 0, 0, 72, 0, 0, 155},
        {"freight beyond its margin", 0, 0, 73, 0, 0, 131},
        {"two freights each compared with the whole capacity", 0, 0, 41, 41, 0, 155},
    };
    for (const row_t& r : rows) {
        // The colour also depends on what an earlier recomputation saw, so a stop reused from the
        // row before could give another result.
        halthandle_t h = fresh();
        ASSERT_EQ(h->get_capacity(0), 40u);
        wait(h, pas, r.pax);
        wait(h, mail, r.mail);
        wait(h, coal, r.coal);
        wait(h, wood, r.wood);
        h->book(r.unhappy, haltestelle_t::HALT_STAT_UNHAPPY);
        h->recalc_status();
        EXPECT_EQ(h->get_status_color(), r.colour) << r.what;
        // This test has no margin: 41 units of a good are too many, 40 are not. It is kept by
        // goods index, so too much coal does not mark wood.
        EXPECT_EQ(h->is_overcrowded(pas->get_index()), r.pax > 40) << r.what;
        EXPECT_EQ(h->is_overcrowded(coal->get_index()), r.coal > 40) << r.what;
        EXPECT_EQ(h->is_overcrowded(wood->get_index()), r.wood > 40) << r.what;
        EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_STAT_WAITING),
                  (sint64)(r.pax + r.mail + r.coal + r.wood))
            << r.what;
    }
}

TEST_F(halt_stats_test, green_once_goods_waited_or_departed) {
    halthandle_t h = fresh();
    wait(h, pas, 10);
    h->recalc_status();
    EXPECT_EQ(h->get_status_color(), 171);
    // The previous recomputation saw waiting goods.
    h->recalc_status();
    EXPECT_EQ(h->get_status_color(), 140);

    halthandle_t g = fresh();
    // One booking of departures is enough for 140 at the first recomputation, with no goods at the
    // stop.
    g->book(5, haltestelle_t::HALT_STAT_DEPARTED);
    g->recalc_status();
    EXPECT_EQ(g->get_status_color(), 140);
}

TEST_F(halt_stats_test, rows_roll_monthly_and_row_eight_is_refused) {
    halthandle_t h = fresh();
    // Row r receives r + 1, so no row holds zero and no two hold the same value; a lost booking or
    // swapped rows would show.
    for (int r = 0; r < haltestelle_t::MAX_HALT_COST; r++) h->book(r + 1, r);
    {
        log_capture_t log;
        // Valid rows run from 0 to MAX_HALT_COST - 1. The two indices just outside are logged and
        // dropped, and the exact values checked below show that they did not spill into another
        // row.
        h->book(99, haltestelle_t::MAX_HALT_COST);
        h->book(99, -1);
        EXPECT_NE(log.text().find("haltestelle_t::book()"), std::string::npos);
    }
    // Eleven changes carry the current month to index 11, the oldest one kept; the twelfth pushes
    // it out.
    for (int m = 0; m < 11; m++) h->new_month();
    for (int r = 0; r < haltestelle_t::MAX_HALT_COST; r++) {
        EXPECT_EQ(h->get_finance_history(11, r), r + 1);
        EXPECT_EQ(h->get_finance_history(0, r), 0);
    }
    h->new_month();
    for (int r = 0; r < haltestelle_t::MAX_HALT_COST; r++) EXPECT_EQ(h->get_finance_history(11, r), 0);
    EXPECT_EQ(h->get_finance_history(12, 0), 0);
    EXPECT_EQ(h->get_finance_history(0, 8), 0);

    h->add_pax_happy(3);
    EXPECT_EQ(h->get_enables() & haltestelle_t::CROWDED, 0);
    h->add_pax_unhappy(0);
    EXPECT_EQ(h->get_enables() & haltestelle_t::CROWDED, 0) << "nobody turned away";
    h->add_pax_unhappy(4);
    EXPECT_NE(h->get_enables() & haltestelle_t::CROWDED, 0) << "turned passengers away";
    h->add_pax_no_route(5);
    h->add_pax_walked(6);
    EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_STAT_HAPPY), 3);
    EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_STAT_UNHAPPY), 4);
    EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_STAT_NO_ROUTE), 5);
    EXPECT_EQ(h->get_finance_history(0, haltestelle_t::HALT_STAT_WALKED), 6);
    h->new_month();
    EXPECT_EQ(h->get_enables() & haltestelle_t::CROWDED, 0) << "a new month";
}

TEST_F(halt_stats_test, only_the_active_players_crowded_stop_posts_news) {
    layout({"-"});
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(2, player_t::HUMAN);
    world.switch_active_player(0, true);
    for (uint8 who : {0, 2}) {
        owner = world.get_player(who);
        add_stop_tile((char)('S' + who), ground(0, 0), stop40);
        owner = nullptr;
        halthandle_t h = stop((char)('S' + who));
        wait(h, pas, 250);
        h->recalc_status();
        ASSERT_EQ(h->get_status_color(), 131);
        const uint32 before = world.get_message()->get_count();
        h->new_month();
        EXPECT_EQ(world.get_message()->get_count() - before, who == 0 ? 1u : 0u) << (int)who;
        EXPECT_EQ(h->get_enables() & haltestelle_t::CROWDED, 0);
        // The next round builds on the same square, so this stop has to go first, and the letter
        // map is emptied because its handle is dead.
        h->rem_grund(ground(0, 0));
        haltestelle_t::destroy(h);
        stops.clear();
    }
}

TEST_F(halt_stats_test, texts_of_waiting_goods) {
    halthandle_t h = fresh();
    cbuffer_t buf;
    h->get_short_freight_info(buf);
    EXPECT_STREQ(buf.get_str(), "no goods waiting\n");
    wait(h, pas, 12);
    wait(h, coal, 3);
    buf.clear();
    h->get_short_freight_info(buf);
    EXPECT_NE(std::string(buf.get_str()).find("12units Passagiere"), std::string::npos) << buf.get_str();
    EXPECT_NE(std::string(buf.get_str()).find(", 3units Coal waiting\n"), std::string::npos) << buf.get_str();

    cbuffer_t list;
    h->get_freight_info(list);
    EXPECT_NE(std::string(list.get_str()).find("Coal"), std::string::npos) << list.get_str();
    // Unchanged goods leave the buffer as it is.
    list.clear();
    // The marker text shows that the second call neither clears nor fills the buffer: a caller has
    // to hold on to its earlier text when nothing changed.
    list.append("kept");
    h->get_freight_info(list);
    EXPECT_STREQ(list.get_str(), "kept");
}

TEST_F(halt_stats_test, drawing_marks_changes_and_the_record_follows_after_drawing) {
    const std::string font = start_fake_display(200, 200, "halt_stats_bars");
    ASSERT_TRUE(is_display_init());
    halthandle_t h = fresh();
    wait(h, pas, 600);
    h->recalc_status();
    auto any_dirty = []() {
        for (int ty = 0; ty < 200 / DIRTY_TILE_SIZE; ty++)
            for (int tx = 0; tx < 200 / DIRTY_TILE_SIZE; tx++)
                if (display_is_tile_dirty(tx, ty)) return true;
        return false;
    };
    // Flushing clears the dirty marks, so what is found afterwards comes from the one drawing that
    // follows.
    display_flush_buffer();
    // A first drawing differs from the record (no bars, colour 76 at creation).
    h->display_status(100, 150);
    EXPECT_TRUE(any_dirty());
    display_flush_buffer();
    // Drawing only reads: the same drawing again marks the same again.
    h->display_status(100, 150);
    EXPECT_TRUE(any_dirty());
    display_flush_buffer();
    // Once recorded, an unchanged stop marks nothing.
    haltestelle_t::after_display();
    // Position and goods are the same as in the second drawing above, which did mark the screen;
    // the difference is that after_display() has run in between.
    h->display_status(100, 150);
    EXPECT_FALSE(any_dirty());
    display_flush_buffer();
    // Raster width and display are global state; they are set back here so that tests running
    // later in the same process do not inherit them.
    display_set_base_raster_width(16);
    current_tile_raster_width = 16;
    jorgraph_exit();
    remove(font.c_str());
}

} // namespace
