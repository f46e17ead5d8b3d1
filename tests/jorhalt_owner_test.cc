// Stops changing hands: maintenance and transfer sums of an owner change, ways of third
// companies going public, merging two stops and joining a company's neighbouring stops.
#include <gtest/gtest.h>

#include <cstring>

#include "dataobj/environment.h"
#include "descriptor/reader/way_obj_reader.h"
#include "descriptor/way_obj_desc.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "obj/wayobj.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "stops_kit.h"

namespace {

// Money is what these tests measure, so the fixture fixes its sources. A level-2 building at a
// rate of 10 per level costs 20 a month, and a transfer counts 60 months, which makes 20 * 60 =
// 1200 for each stop tile at month shift 18. Tests call players() for a fresh map with three
// companies, build stops with stop_of() and compare balances and upkeep before and after.
class halt_owner_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        building_def_t d;
        d.name = "Level2Stop";
        d.type = building_desc_t::generic_stop;
        d.extra = road_wt;
        d.enables = 7;
        d.level = 2;
        level2 = add_building(d);
        world.get_settings().set_maint_building(10);
        world.get_settings().set_cst_make_public_months(60);
        world.set_ticks_per_world_month_shift(18);
    }
    void TearDown() override {
        // Reset here and not in the tests, so that a test left early by an ASSERT cannot pass
        // network mode or its month length on to the next one.
        env_t::networkmode = false;
        world.set_ticks_per_world_month_shift(20);
        stops_test::TearDown();
        // Freed after the base class has torn down, as objects on the map may point at this
        // descriptor until then.
        if (wire) infra_test::free_tree(wire);
        wire = nullptr;
    }
    // Players 0, 1 (public) and 2 on a fresh map.
    void players(std::initializer_list<const char*> rows) {
        layout(rows);
        // Layout comes first, then the players. The company and public pointers are fetched anew
        // on each call, so those of an earlier map must not be used after it.
        for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
        company = world.get_player(0);
        pub = world.get_public_player();
        third = world.get_player(2);
    }
    // A stop of who over the given surface tiles, each with a level-2 building of who whose
    // maintenance who pays.
    halthandle_t stop_of(player_t* who, std::initializer_list<koord> at) {
        halthandle_t h;
        for (koord k : at) {
            grund_t* gr = ground(k.x, k.y);
            // The building must stand before add_grund, which refuses a ground without one.
            place_building(gr, level2, who);
            // Booked by hand, so that who already carries the 20 a month which a change of owner
            // later takes off again.
            player_t::add_maintenance(who, 20, road_wt);
            // The first square creates the stop and thereby sets its position; later squares only
            // add tiles to it.
            if (!h.is_bound()) h = haltestelle_t::create(k, who);
            h->add_grund(gr);
        }
        return h;
    }
    static sint64 cash(const player_t* p) { return p->get_finance()->get_account_balance(); }
    static sint64 upkeep(const player_t* p) { return p->get_maintenance(any_wt); }

    const building_desc_t* level2 = nullptr;
    way_obj_desc_t* wire = nullptr;
    player_t *company = nullptr, *pub = nullptr, *third = nullptr;
};

TEST_F(halt_owner_test, owner_changes_move_maintenance_and_book_the_transfer_sum) {
    struct row_t {
        const char* what;
        uint32 shift;
        // The sums follow from two tiles: upkeep 2 * 20 = 40 and transfer 40 * 60 = 2400. One
        // shift more doubles the month and the sum to 4800, one less halves it to 1200. The giving
        // side pays when a stop goes public, the taking side when it goes private, and a public
        // undertaking moves the upkeep without any payment.
        int op; // 0 change_owner, 1 make_private_and_join, 2 the same as a public undertaking
        sint64 upkeep_moved, old_booked, new_booked;
    } rows[] = {
        {"made public", 18, 0, 40, -2400, 2400},
        {"made public, months twice as long", 19, 0, 40, -4800, 4800},
        {"made public, months half as long", 17, 0, 40, -1200, 1200},
        {"taken private from the public player", 18, 1, 40, 2400, -2400},
        {"taken over as a public undertaking", 18, 2, 40, 0, 0},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        players({"..."});
        world.set_ticks_per_world_month_shift(r.shift);
        player_t* from = r.op == 0 ? company : pub;
        player_t* to = r.op == 0 ? pub : company;
        halthandle_t h = stop_of(from, {koord(0, 0), koord(1, 0)});
        // Read after stop_of has booked the starting upkeep, so the differences show the change of
        // owner alone.
        const sint64 from_cash = cash(from), to_cash = cash(to);
        const sint64 from_upkeep = upkeep(from), to_upkeep = upkeep(to);
        if (r.op == 0)
            h->change_owner(to);
        else
            h->make_private_and_join(to, r.op == 2);
        EXPECT_EQ(h->get_owner(), to);
        EXPECT_EQ(upkeep(from) - from_upkeep, -r.upkeep_moved);
        EXPECT_EQ(upkeep(to) - to_upkeep, r.upkeep_moved);
        EXPECT_EQ(cash(from) - from_cash, r.old_booked);
        EXPECT_EQ(cash(to) - to_cash, r.new_booked);
        for (const auto& t : h->get_tiles()) EXPECT_EQ(t.grund->suche_obj(obj_t::gebaeude)->get_owner(), to);
        // The same owner again changes nothing.
        const sint64 again = cash(to);
        // Both calls must notice that the owner is unchanged; a second transfer would show up in
        // the balance.
        h->change_owner(to);
        h->make_private_and_join(to, false);
        EXPECT_EQ(cash(to), again);
    }
}

TEST_F(halt_owner_test, ways_of_others_go_public_with_news_in_network_games) {
    players({"..."});
    halthandle_t h = stop_of(third, {koord(0, 0)});
    grund_t* gr = ground(0, 0);
    weg_t* road = new test_way_t(road_wt);
    // The road belongs to the third company, as the stop does, but the two part ways below: the
    // building goes to the new owner and the road to the public player.
    gr->neuen_weg_bauen(road, ribi_t::all, third);
    const sint64 third_cash = cash(third);
    // Switched on after the map is built, so the messages counted from here come from the change
    // of owner.
    env_t::networkmode = true;
    const uint32 before = world.get_message()->get_count();
    h->change_owner(company);
    EXPECT_EQ(gr->suche_obj(obj_t::gebaeude)->get_owner(), company);
    EXPECT_EQ(road->get_owner(), pub) << "not the new owner's";
    // This must be an ASSERT, as the lines below read message 0, which need not be the news in
    // question if none was posted.
    ASSERT_EQ(world.get_message()->get_count() - before, 1u);
    char want[64];
    snprintf(want, sizeof(want), "(%s) now public way.", gr->get_pos().get_str());
    EXPECT_STREQ(world.get_message()->get_message(0).msg, want);
    EXPECT_EQ(world.get_message()->get_message(0).type, message_t::ai);
    EXPECT_EQ(world.get_message()->get_message(0).color, message_t::PLAYER_FLAG + 0u);
    // The building's transfer sum (a way without a descriptor costs nothing).
    EXPECT_EQ(cash(third) - third_cash, -1200);

    // Making it public posts the stop's news (the list drops company news near a recent one).
    world.get_message()->clear();
    h->change_owner(pub);
    // The road has been public since the first change, so this one brings the stop's news and no
    // second one about the way.
    ASSERT_EQ(world.get_message()->get_count(), 1u);
    char stop_news[256];
    snprintf(stop_news, sizeof(stop_news), "%s at (0,0) now public stop.", h->get_name());
    EXPECT_STREQ(world.get_message()->get_message(0).msg, stop_news);
}

TEST_F(halt_owner_test, way_objects_pass_to_the_new_owner_who_gets_a_month_back) {
    players({"..."});
    pak_bytes_t b;
    // The 7 is the wire's monthly upkeep. It is the amount booked for the company below and found
    // again in the third company's 20 + 7.
    b.version(1).s32(300).s32(7).s32(200).u16(0).u16(65535).u8((uint8)road_wt).u8(overheadlines_wt);
    wire = infra_test::read_bytes<way_obj_desc_t>(way_obj_reader_t::the_instance, b.take());
    halthandle_t h = stop_of(company, {koord(0, 0)});
    grund_t* gr = ground(0, 0);
    gr->neuen_weg_bauen(new test_way_t(road_wt), ribi_t::all, company);
    wayobj_t* wo = new wayobj_t(gr->get_pos(), company, ribi_t::all, wire);
    gr->obj_add(wo);
    // The way object is built without a booking of its own, so its upkeep is entered by hand, as
    // stop_of does for the building.
    player_t::add_maintenance(company, 7, road_wt);
    const sint64 company_cash = cash(company), third_upkeep = upkeep(third);
    h->change_owner(third);
    EXPECT_EQ(wo->get_owner(), third);
    EXPECT_EQ(upkeep(third) - third_upkeep, 20 + 7);
    // −1200 for the building, +7 for the way object.
    EXPECT_EQ(cash(company) - company_cash, -1200 + 7);
    // Taken off the ground and deleted here, before TearDown frees the descriptor it was built
    // from.
    gr->obj_remove(wo);
    delete wo;
}

TEST_F(halt_owner_test, merge_halt_sums_statistics_and_takes_tiles_and_goods) {
    players({"...."});
    halthandle_t a = stop_of(company, {koord(0, 0)});
    halthandle_t b = stop_of(third, {koord(2, 0), koord(3, 0)});
    for (int m = 0; m < haltestelle_t::MAX_MONTHS; m++) {
        for (int row = 0; row < haltestelle_t::MAX_HALT_COST; row++) {
            if (m == 0) {
                // Bookings go to the current month: 1 in every row of a, 100 plus the row number
                // in b, so the two stops can be told apart.
                a->book(1, row);
                b->book(100 + row, row);
            }
        }
    }
    // Older months through the month roll: b's month 11 gets 5 arrivals before eleven rolls.
    b->book(5, haltestelle_t::HALT_STAT_ARRIVED);
    // The history keeps twelve months, so eleven rolls carry the current month to index 11, the
    // last place; one more would drop it.
    for (int i = 0; i < 11; i++) b->new_month();
    ware_t w = packet(coal, 30, koord(3, 0));
    w.set_ziel(b);
    w.set_zwischenziel(b);
    b->add_ware_to_halt(w);
    // Both values are read before merging, because b no longer exists afterwards.
    const sint64 b_old = b->get_finance_history(11, haltestelle_t::HALT_STAT_ARRIVED);
    ASSERT_GT(b_old, 0);
    const sint64 a_old = a->get_finance_history(11, haltestelle_t::HALT_STAT_ARRIVED);
    a->merge_halt(b);
    EXPECT_FALSE(b.is_bound());
    // One tile of a and two of b. The grounds, their buildings and the 30 coal all pass to a, and
    // the third company's building changes its owner on the way.
    EXPECT_EQ(a->get_tile_count(), 3u);
    EXPECT_EQ(a->get_finance_history(11, haltestelle_t::HALT_STAT_ARRIVED), a_old + b_old);
    EXPECT_EQ(ground(3, 0)->get_halt(), a);
    EXPECT_EQ(ground(3, 0)->suche_obj(obj_t::gebaeude)->get_owner(), company);
    EXPECT_EQ(a->get_ware_summe(coal), 30u);
    // Merging a stop with itself or an unbound handle changes nothing.
    a->merge_halt(a);
    a->merge_halt(halthandle_t());
    EXPECT_EQ(a->get_tile_count(), 3u);
}

TEST_F(halt_owner_test, joining_absorbs_each_neighbouring_own_stop_once_and_takes_the_first_name) {
    // P: the public stop taken over; B spans squares beside two of P's tiles; C lies diagonally
    // beside P's last tile; D is the company's too, but two squares away.
    players({".....", ".....", "....."});
    halthandle_t p = stop_of(pub, {koord(2, 0), koord(3, 0), koord(3, 1)});
    halthandle_t b = stop_of(company, {koord(0, 0), koord(1, 0)});
    halthandle_t c = stop_of(company, {koord(4, 1)});
    // Still two squares from the nearest tile after B has been taken in, so it stays a stop of its
    // own even though the joined stop has grown towards it.
    halthandle_t d = stop_of(company, {koord(0, 2)});
    b->set_name("Bee");
    c->set_name("Sea");
    b->book(7, haltestelle_t::HALT_STAT_HAPPY);
    p->make_private_and_join(company, false);
    EXPECT_FALSE(b.is_bound());
    EXPECT_FALSE(c.is_bound());
    EXPECT_TRUE(d.is_bound());
    // Three tiles of P, two of B and one of C; a neighbour absorbed twice would give more.
    EXPECT_EQ(p->get_tile_count(), 6u);
    EXPECT_STREQ(p->get_name(), "Bee");
    // The name must move in the table as well as on the sign, or a search would lead to the
    // deleted B.
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Bee"), p);
    EXPECT_EQ(p->get_basis_pos(), koord(2, 0)) << "the base tile stays";
    EXPECT_EQ(p->get_finance_history(0, haltestelle_t::HALT_STAT_HAPPY), 7);
    for (koord k : {koord(0, 0), koord(1, 0), koord(4, 1)}) EXPECT_EQ(ground(k.x, k.y)->get_halt(), p);
}

} // namespace
