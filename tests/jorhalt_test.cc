/*
 * Tests stops on small drawn maps, from adding and removing tiles to routing, storing, loading and
 * delivering goods. Letters in a layout become stops, line() has a schedule call at them, and
 * settle() runs the stepping until connections and components are up to date, which route searches
 * depend on. Many tests share the map of two_lines(), where a trip from A to E has to change at C.
 * Goods enter a stop through starte_mit_route or liefere_an and leave it through fetch_goods or
 * reroute_goods, while a recording factory notes deliveries and transit bookings. A new layout
 * replaces the map, so handles have to be fetched after it.
 */
#include <gtest/gtest.h>

#include "jorline.h"
#include "stops_kit.h"
#include "utils/log_capture.h"

namespace {
class halt_test : public stops_test {
protected:
    // The connections of s for a category as (stop letter, weight) pairs.
    std::vector<std::pair<char, int>> conns(char s, uint8 catg = 0) {
        // A connected stop that has no letter comes out as '?', which makes a stray connection
        // visible in a failed comparison. The pairs keep the order of the stop's own list, so the
        // expected values fix that order too.
        std::vector<std::pair<char, int>> v;
        for (const haltestelle_t::connection_t& c : stop(s)->get_connections(catg)) {
            char name = '?';
            for (const auto& kv : stops)
                if (kv.second == c.halt) name = kv.first;
            v.push_back({name, (int)c.weight});
        }
        return v;
    }
    bool covers(koord k, halthandle_t h) const { return world.access(k)->is_connected(h); }

    // Five stops on one road, two lines meeting at C: A-B-C and C-D-E, both for passengers
    // and mail.
    void two_lines() {
        // This puts A at x 0, B at 4, C at 8, D at 12 and E at 16. They are far enough apart that
        // the square below a stop is covered by that stop alone, and tests use those squares as
        // destinations; x 10 is covered by none.
        layout({"A---B---C---D---E", "................."});
        line("ABC", {0, 1});
        line("CDE", {0, 1});
        // Connections and components are worked out here; a search before this step would run on
        // lists that are not built yet.
        settle();
    }
    koord at(char s) { return stop(s)->get_basis_pos(); }
};
} // namespace

TEST_F(halt_test, goods_and_category_indices_of_the_six_goods_set) {
    struct case_t {
        const goods_desc_t* const* g;
        uint8 index, catg_index;
    } cases[] = {{&pas, 0, 0}, {&mail, 1, 1}, {&none, 2, 2}, {&coal, 3, 3}, {&grain, 4, 4}, {&wood, 5, 4}};
    for (const case_t& c : cases) {
        SCOPED_TRACE((*c.g)->get_name());
        EXPECT_EQ((*c.g)->get_index(), c.index);
        EXPECT_EQ((*c.g)->get_catg_index(), c.catg_index);
    }
    // Six goods make five categories because grain and wood share category 4. From there on the
    // goods index and the category index differ, so one cannot stand in for the other.
    EXPECT_EQ(goods_manager_t::get_max_catg_index(), 5);
    // The placeholder is never resolved from a packet.
    EXPECT_EQ(ware_t::index_to_desc[goods_manager_t::INDEX_NONE], nullptr);
}

// A new map made over a live one takes the old map's stops with it, names included: the name
// table must not keep the old grounds' texts, which go with their squares.
TEST_F(halt_test, a_new_map_leaves_no_stop_and_no_name_of_the_old_one) {
    layout({"......", ".A..B.", "......"});
    stop('A')->set_name("Market");
    stop('B')->set_name("Harbour Row");
    // Replaces the map while two named stops still stand on it, with no removal before. The
    // handles in the letter map then refer to stops that are gone, hence the clear.
    world.init_tiles(6, 3);
    stops.clear();
    EXPECT_FALSE(haltestelle_t::get_halt_by_name("Market").is_bound());
    layout({"......", ".A....", "......"});
    stop('A')->set_name("Market");
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Market"), stop('A'));
    EXPECT_FALSE(haltestelle_t::get_halt_by_name("Harbour Row").is_bound());
}

TEST_F(halt_test, a_stop_grows_and_shrinks_tile_by_tile_and_keeps_its_name) {
    layout({"......", ".AAA..", "......"});
    halthandle_t a = stop('A');
    ASSERT_TRUE(a.is_bound());
    EXPECT_EQ(a->get_tile_count(), 3u);
    EXPECT_EQ(a->get_basis_pos(), koord(1, 1));
    EXPECT_EQ(a->get_station_type(), haltestelle_t::busstop);
    EXPECT_EQ(a->get_capacity(0), 96u);
    EXPECT_TRUE(a->is_enabled(pas));
    EXPECT_TRUE(a->is_enabled(coal));
    // The tile already belongs to the stop and is refused; taken twice, it would count twice in
    // the tile count and the capacity.
    EXPECT_FALSE(a->add_grund(ground(2, 1)));
    // Coverage of radius 1 around the three tiles.
    EXPECT_TRUE(covers(koord(0, 0), a));
    EXPECT_TRUE(covers(koord(4, 2), a));
    EXPECT_FALSE(covers(koord(5, 1), a));
    a->set_name("Harbour Street");
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Harbour Street"), a);

    // Removing the base tile moves the name to the new first tile.
    EXPECT_TRUE(haltestelle_t::remove(nullptr, ground(1, 1)->get_pos()));
    ASSERT_TRUE(a.is_bound());
    EXPECT_EQ(a->get_tile_count(), 2u);
    EXPECT_STREQ(a->get_name(), "Harbour Street");
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Harbour Street"), a);
    // With x 1 gone the leftmost tile is x 2, so the coverage of radius 1 now begins at x 1.
    EXPECT_FALSE(covers(koord(0, 0), a));
    EXPECT_TRUE(covers(koord(1, 0), a));
    EXPECT_FALSE(ground(1, 1)->get_halt().is_bound());

    log_capture_t log;
    EXPECT_FALSE(a->rem_grund(ground(0, 0)));
    EXPECT_NE(log.text().find("removed illegal ground from halt"), std::string::npos);
    EXPECT_FALSE(haltestelle_t::remove(nullptr, koord3d(0, 0, 0)));
    EXPECT_NE(log.text().find("no halt at 0,0,0"), std::string::npos);

    // The last tile takes the stop with it: name, coverage and list entry go.
    EXPECT_TRUE(haltestelle_t::remove(nullptr, ground(2, 1)->get_pos()));
    EXPECT_TRUE(haltestelle_t::remove(nullptr, ground(3, 1)->get_pos()));
    // The local handle turns unbound by itself when the stop ends, so code that keeps a handle has
    // to test is_bound() after a removal.
    EXPECT_FALSE(a.is_bound());
    EXPECT_FALSE(haltestelle_t::get_halt_by_name("Harbour Street").is_bound());
    EXPECT_TRUE(haltestelle_t::alle_haltestellen.empty());
    EXPECT_EQ(world.access(koord(3, 2))->get_haltlist_count(), 0);
}

TEST_F(halt_test, only_its_owner_or_the_public_service_removes_a_stop_tile) {
    layout({"---"});
    for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
    owner = world.get_player(0);
    for (sint16 x = 0; x < 3; x++) add_stop_tile('A', ground(x, 0), bus_stop);
    owner = nullptr;
    halthandle_t a = stop('A');
    // The rows share one stop and build on each other. The two refusals must leave tile 0 in place
    // for the public service to remove, then the owner takes tile 1. Tile 2 remains and keeps the
    // stop alive for the count at the end.
    struct case_t {
        const char* who;
        player_t* remover;
        sint16 x;
        bool removed;
    } cases[] = {
        {"another company", world.get_player(2), 0, false},
        {"no company", nullptr, 0, false},
        {"the public service", world.get_public_player(), 0, true},
        {"the owner", world.get_player(0), 1, true},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(haltestelle_t::remove(c.remover, ground(c.x, 0)->get_pos()), c.removed) << c.who;
        EXPECT_EQ(ground(c.x, 0)->get_halt() == a, !c.removed) << c.who;
    }
    EXPECT_EQ(a->get_tile_count(), 1u);
}

TEST_F(halt_test, kinds_and_capacities_follow_the_buildings) {
    layout({"-----", "=====", "~~~~~"});
    struct case_t {
        const char* what;
        sint16 x, y;
        const building_desc_t* const* desc;
        bool separate;
        uint16 kinds;
        // Passengers, mail and freight, in this order. A freight stop offers its 16 for all three
        // as long as capacities are shared; when they are separate, passengers and mail get 0.
        uint32 cap[3];
    } cases[] = {
        {"bus stop", 0, 0, &bus_stop, false, haltestelle_t::busstop, {32, 32, 32}},
        {"freight stop", 1, 0, &freight_stop, false, haltestelle_t::loadingbay, {16, 16, 16}},
        {"freight stop, separate", 2, 0, &freight_stop, true, haltestelle_t::loadingbay, {0, 0, 16}},
        {"train station", 0, 1, &train_stop, false, haltestelle_t::railstation, {16, 16, 16}},
        {"harbour", 0, 2, &harbour, false, haltestelle_t::dock, {16, 16, 16}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for each row because the third one switches it on and the rows after it expect
        // shared capacities again.
        world.get_settings().set_separate_halt_capacities(c.separate);
        grund_t* gr = ground(c.x, c.y);
        place_building(gr, *c.desc);
        halthandle_t h = haltestelle_t::create(koord(c.x, c.y), nullptr);
        h->add_grund(gr);
        EXPECT_EQ(h->get_station_type(), c.kinds);
        for (int i = 0; i < 3; i++) EXPECT_EQ(h->get_capacity(i), c.cap[i]) << i;
        EXPECT_EQ(gr->get_halt(), h);
        haltestelle_t::destroy(h);
        EXPECT_FALSE(gr->get_halt().is_bound());
    }
}

TEST_F(halt_test, on_water_get_halt_prefers_the_companys_own_dock) {
    layout({"~~~~~~~", "~~~~~~~"});
    for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
    player_t* me = world.get_player(0);
    player_t* pub = world.get_public_player();
    ASSERT_TRUE(me && pub);
    // The building is placed before the tile joins the stop, since the kind and capacity of a stop
    // come from the buildings on its tiles. The player passed in owns both the building and the
    // stop.
    auto dock = [&](sint16 x, player_t* who) {
        grund_t* gr = ground(x, 0);
        place_building(gr, harbour, who);
        halthandle_t h = haltestelle_t::create(koord(x, 0), who);
        h->add_grund(gr);
        return h;
    };
    halthandle_t public_dock = dock(2, pub);
    halthandle_t own_dock = dock(4, me);
    ASSERT_EQ(ground(2, 0)->get_halt(), public_dock);
    ASSERT_TRUE(world.access(koord(3, 1))->is_connected(own_dock));
    // This square touches both docks, at x 2 and at x 4, so which one is found depends on who
    // asks: the lookup has to choose between two stops that cover it.
    const koord3d sea = ground(3, 1)->get_pos();
    EXPECT_EQ(haltestelle_t::get_halt(sea, me), own_dock);
    EXPECT_EQ(haltestelle_t::get_halt(sea, world.get_player(2)), public_dock);
    // On land only the companies that may use a stop find it: its owner, and anyone for a
    // public stop.
    layout({"-----"});
    for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
    auto land_stop = [&](sint16 x, player_t* who) {
        grund_t* gr = ground(x, 0);
        place_building(gr, bus_stop, who);
        halthandle_t h = haltestelle_t::create(koord(x, 0), who);
        h->add_grund(gr);
        return gr->get_pos();
    };
    const koord3d theirs = land_stop(1, world.get_player(2)),
                  pub_stop = land_stop(3, world.get_public_player());
    EXPECT_FALSE(haltestelle_t::get_halt(theirs, world.get_player(0)).is_bound());
    EXPECT_TRUE(haltestelle_t::get_halt(theirs, world.get_player(2)).is_bound());
    // A null player skips the ownership test, so it finds the stop that player 0 is denied.
    EXPECT_TRUE(haltestelle_t::get_halt(theirs, nullptr).is_bound());
    EXPECT_TRUE(haltestelle_t::get_halt(pub_stop, world.get_player(0)).is_bound());
    EXPECT_FALSE(haltestelle_t::get_halt(koord3d(0, 0, 5), nullptr).is_bound());
}

TEST_F(halt_test, connections_weigh_the_stops_passed_on_each_schedule) {
    layout({"A---B---C---D", "............."});
    line("ABCD", {0});
    for (char s : {'A', 'B', 'C', 'D'}) stop(s)->rebuild_connections();
    // The first stop after the start weighs 9 and each further one adds 1: from A that gives B 9,
    // C 10 and D 11. The schedule is a ring, so from B the count runs C 9, D 10 and comes round to
    // A with 11.
    EXPECT_EQ(conns('A'), (std::vector<std::pair<char, int>>{{'B', 9}, {'C', 10}, {'D', 11}}));
    EXPECT_EQ(conns('B'), (std::vector<std::pair<char, int>>{{'A', 11}, {'C', 9}, {'D', 10}}));
    EXPECT_FALSE(stop('A')->is_transfer(0));
    EXPECT_TRUE(conns('A', 1).empty());

    // A stop visited twice starts counting again at its second visit.
    layout({"A---B---C", "........."});
    line("ABAC", {0});
    // The result is the number of schedule entries gone through, here 4 for A, B, A, C. Counted on
    // from the first A, C would weigh 11; the second A starts the count again, so both neighbours
    // get 9.
    EXPECT_EQ(stop('A')->rebuild_connections(), 4);
    EXPECT_EQ(conns('A'), (std::vector<std::pair<char, int>>{{'B', 9}, {'C', 9}}));
    // Both neighbours come from one schedule: not a transfer stop.
    EXPECT_FALSE(stop('A')->is_transfer(0));
}

TEST_F(halt_test, transfer_stops_and_components) {
    two_lines();
    EXPECT_TRUE(stop('C')->is_transfer(0));
    EXPECT_FALSE(stop('A')->is_transfer(0));
    EXPECT_FALSE(stop('E')->is_transfer(0));
    // There are three answers: 1 for stops in the same component, 0 for stops without connections
    // in the category, and 255 while the components are not numbered yet.
    for (char s : {'A', 'B', 'D', 'E'}) EXPECT_EQ(stop('A')->is_connected(stop(s), 0), 1) << s;
    // No freight line: no connections, so never connected.
    EXPECT_EQ(stop('A')->is_connected(stop('B'), 3), 0);
    // Connections into C carry its transfer flag.
    for (const haltestelle_t::connection_t& c : stop('A')->get_connections(0))
        EXPECT_EQ(c.is_transfer, c.halt == stop('C'));
    // A stop that serves no category of a line gains nothing from it and counts none of its entries.
    layout({"A---B", "....."});
    line("AB", {3});
    EXPECT_EQ(stop('A')->rebuild_connections(), 2);
    layout({"A---B", "....."});
    world.get_settings().set_separate_halt_capacities(false);
    // Components stay undecided until the pass numbers them.
    line("AB", {0});
    // Rebuilding the two stops by hand instead of calling settle() leaves the components
    // unnumbered, which is the state that has to answer 255.
    stop('A')->rebuild_connections();
    stop('B')->rebuild_connections();
    EXPECT_EQ(stop('A')->is_connected(stop('B'), 0), 255);
    haltestelle_t::rebuild_connected_components();
    EXPECT_EQ(stop('A')->is_connected(stop('B'), 0), 1);
    EXPECT_EQ(stop('A')->get_catg_connected_component(0), stop('A').get_id());
}

TEST_F(halt_test, search_route_gives_every_result) {
    two_lines();
    world.get_settings().set_max_hops(2000);
    struct case_t {
        const char* what;
        std::vector<char> starts;
        koord target;
        const goods_desc_t* const* g;
        bool no_overcrowding;
        // The stop marked as crowded for this row, or 0 for none. It matters when no_overcrowding
        // is set and goods would have to change there: a crowded C ends the search for E, while a
        // crowded E is still accepted as the destination.
        char overcrowded;
        // Limits how far the search may expand. With 1 the start itself uses up the allowance, so
        // E is not found although a route over C exists.
        uint16 max_hops;
        haltestelle_t::routing_result_flags result;
        // Expected stops by letter, 0 meaning an unbound handle: the final stop, the next change
        // and the final stop of the return packet. A trip from A to E gives E, C and A. When
        // walking is enough, there is no next change.
        char ziel, zwischenziel, return_ziel;
    } cases[] = {
        {"direct", {'A'}, koord(4, 1), &pas, false, 0, 2000, haltestelle_t::ROUTE_OK, 'B', 'B', 'A'},
        {"via a transfer", {'A'}, koord(16, 1), &pas, false, 0, 2000, haltestelle_t::ROUTE_OK, 'E', 'C', 'A'},
        {"walk", {'B', 'A'}, koord(0, 1), &pas, false, 0, 2000, haltestelle_t::ROUTE_WALK, 'A', 0, 'A'},
        {"nothing covers the target",
         {'A'},
         koord(10, 1),
         &pas,
         false,
         0,
         2000,
         haltestelle_t::NO_ROUTE,
         0,
         0,
         0},
        {"no line for freight", {'A'}, koord(16, 1), &coal, false, 0, 2000, haltestelle_t::NO_ROUTE, 0, 0, 0},
        // Only the crowded transfer is left to expand: the search gives up, packets unchanged.
        {"over a crowded transfer",
         {'A'},
         koord(16, 1),
         &pas,
         true,
         'C',
         2000,
         haltestelle_t::ROUTE_OVERCROWDED,
         'D',
         0,
         0},
        {"crowding allowed",
         {'A'},
         koord(16, 1),
         &pas,
         false,
         'C',
         2000,
         haltestelle_t::ROUTE_OK,
         'E',
         'C',
         'A'},
        {"crowded destination",
         {'A'},
         koord(16, 1),
         &pas,
         true,
         'E',
         2000,
         haltestelle_t::ROUTE_OK,
         'E',
         'C',
         'A'},
        {"hops used up by the starts",
         {'A'},
         koord(16, 1),
         &pas,
         false,
         0,
         1,
         haltestelle_t::NO_ROUTE,
         0,
         0,
         0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        world.get_settings().set_max_hops(c.max_hops);
        // The flag is set by hand, without storing goods, and taken back at the end of the row
        // because the rows share one map.
        if (c.overcrowded) stop(c.overcrowded)->set_overcrowded((*c.g)->get_index(), true);
        std::vector<halthandle_t> starts;
        for (char s : c.starts) starts.push_back(stop(s));
        // The return packet heads for the square below A, so after a success its destination is
        // the start from which the search found the route.
        ware_t w = packet(*c.g, 10, c.target), back = packet(*c.g, 10, koord(0, 1));
        // A destination set beforehand tells the two failures apart: NO_ROUTE resets it to an
        // unbound handle, while ROUTE_OVERCROWDED leaves D in the packet.
        w.set_ziel(stop('D'));
        const auto r =
            haltestelle_t::search_route(starts.data(), (uint16)starts.size(), c.no_overcrowding, w, &back);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(w.get_ziel(), c.ziel ? stop(c.ziel) : halthandle_t());
        EXPECT_EQ(w.get_zwischenziel(), c.zwischenziel ? stop(c.zwischenziel) : halthandle_t());
        EXPECT_EQ(back.get_ziel(), c.return_ziel ? stop(c.return_ziel) : halthandle_t());
        if (c.overcrowded) stop(c.overcrowded)->set_overcrowded((*c.g)->get_index(), false);
    }
}

TEST_F(halt_test, the_resumable_search_reroutes_from_one_stop_and_tells_no_route) {
    two_lines();
    ware_t far = packet(pas, 1, koord(16, 1)), near = packet(pas, 1, koord(12, 1));
    stop('A')->search_route_resumable(far);
    EXPECT_EQ(far.get_ziel(), stop('E'));
    EXPECT_EQ(far.get_zwischenziel(), stop('C'));
    // The next packet of the same category reuses the exploration.
    stop('A')->search_route_resumable(near);
    EXPECT_EQ(near.get_ziel(), stop('D'));
    EXPECT_EQ(near.get_zwischenziel(), stop('C'));
    ware_t here = packet(pas, 1, koord(0, 1));
    // The stop itself covers the target, so it becomes the destination and no next stop is set.
    // Callers have to expect this unbound handle and not take it for a failure.
    stop('A')->search_route_resumable(here);
    EXPECT_EQ(here.get_ziel(), stop('A'));
    EXPECT_FALSE(here.get_zwischenziel().is_bound());
    ware_t nowhere = packet(coal, 1, koord(16, 1));
    stop('A')->search_route_resumable(nowhere);
    EXPECT_FALSE(nowhere.get_ziel().is_bound());
}

TEST_F(halt_test, storage_merges_by_destination_and_keeps_the_excess_of_a_full_packet) {
    two_lines();
    halthandle_t a = stop('A');
    ware_t w = packet(pas, 5, koord(16, 1));
    ASSERT_EQ(haltestelle_t::search_route(&a, 1, false, w), haltestelle_t::ROUTE_OK);
    // Both packets go to the same square by the same route, so they end up as one packet of 10,
    // and the answer is the amount handed in.
    EXPECT_EQ(a->starte_mit_route(w), 5u);
    EXPECT_EQ(a->starte_mit_route(w), 5u);
    EXPECT_EQ(a->get_ware_summe(pas), 10u);
    EXPECT_EQ(a->get_warray(0)->get_count(), 1u);
    EXPECT_EQ(a->get_ware_fuer_zwischenziel(pas, stop('C')), 10u);
    EXPECT_EQ(a->get_ware_fuer_zielpos(pas, koord(16, 1)), 10u);
    // A merge past the 23-bit amount keeps what did not fit as a second packet.
    w.set_amount(ware_t::GOODS_AMOUNT_LIMIT - 4);
    a->starte_mit_route(w);
    EXPECT_EQ(a->get_ware_summe(pas), ware_t::GOODS_AMOUNT_LIMIT + 6);
    EXPECT_EQ(a->get_warray(0)->get_count(), 2u);

    // Taking back more than is stored empties the packet.
    ware_t back = packet(pas, 0, koord(16, 1));
    // The request is larger than a 23-bit amount can be. It is met from one packet, not from the
    // sum of both, so the second packet with its 6 units stays.
    EXPECT_TRUE(a->recall_ware(back, 0xFFFFFF));
    EXPECT_EQ(back.get_amount(), ware_t::GOODS_AMOUNT_LIMIT);
    EXPECT_EQ(a->get_finance_history(0, haltestelle_t::HALT_STAT_ARRIVED),
              (sint64)ware_t::GOODS_AMOUNT_LIMIT);
    // The emptied slot comes first; the lookup answers the packet that still holds goods.
    EXPECT_EQ(a->get_ware_fuer_zielpos(pas, koord(16, 1)), 6u);
    EXPECT_EQ(a->get_ware_summe(pas), 6u);
    // An empty packet is not stored: the emptied slot is the one the next packet takes.
    ware_t nothing = w;
    nothing.set_amount(0);
    a->add_ware_to_halt(nothing);
    EXPECT_EQ(a->get_warray(0)->get_count(), 2u);
    ware_t other = packet(pas, 3, koord(12, 1));
    a->add_ware_to_halt(other);
    EXPECT_EQ(a->get_warray(0)->get_count(), 2u);
    // The 3 new units sit in slot 0 and the vector has not grown: two packets, 3 and 6, make the 9
    // checked next.
    EXPECT_EQ((*a->get_warray(0))[0].get_zielpos(), koord(12, 1));
    EXPECT_EQ(a->get_ware_summe(pas), 9u);
    // Moving the store hands every packet over.
    a->transfer_goods(stop('B'));
    EXPECT_EQ(stop('B')->get_ware_summe(pas), 9u);
    EXPECT_EQ(a->get_warray(0), nullptr);
}

TEST_F(halt_test, delivery_reaches_the_factory_and_routes_onwards) {
    two_lines();
    // The map is drawn a second time because both lines have to carry freight of category 3 here,
    // which those of two_lines() do not.
    layout({"A---B---C---D---E", "................."});
    line("ABC", {0, 1, 3});
    line("CDE", {0, 1, 3});
    settle();
    recording_factory_t* fab = factory_at(koord(16, 1));
    // Arriving at the stop that covers the factory: delivered.
    ware_t coal_for_e = packet(coal, 7, koord(16, 1));
    coal_for_e.set_to_factory(true);
    coal_for_e.set_ziel(stop('E'));
    coal_for_e.set_zwischenziel(stop('E'));
    EXPECT_EQ(stop('E')->liefere_an(coal_for_e), 7u);
    ASSERT_EQ(fab->deliveries.size(), 1u);
    EXPECT_EQ(fab->deliveries[0].amount, 7u);
    EXPECT_EQ(stop('E')->get_ware_summe(coal), 0u);
    // Arriving at a transfer: stored for the next ride.
    ware_t at_c = coal_for_e;
    // The destination is still E, but the goods get off at C. The stop looks up the next leg
    // itself, so the stored packet now names E as its next stop.
    at_c.set_zwischenziel(stop('C'));
    stop('C')->liefere_an(at_c);
    EXPECT_EQ(stop('C')->get_ware_fuer_zwischenziel(coal, stop('E')), 7u);
    // Without a route the goods are lost with a warning.
    log_capture_t log;
    // This packet names no destination stop. The call still answers 3, the full amount, although
    // the goods are gone, so the answer does not tell whether anything was kept.
    ware_t lost = packet(coal, 3, koord(16, 1));
    EXPECT_EQ(stop('C')->liefere_an(lost), 3u);
    EXPECT_NE(log.text().find("have no longer a route"), std::string::npos);
}

// A factory with room for only part of a delivery leaves the rest waiting at the stop, counted
// as under way again, whichever way the goods reach it: unloaded there, started there, or met
// there again by rerouting.
TEST_F(halt_test, what_a_full_factory_does_not_take_waits_at_the_stop) {
    two_lines();
    recording_factory_t* fab = factory_at(koord(16, 1));
    fab->room = 4;
    halthandle_t e = stop('E');
    ware_t w = packet(coal, 7, koord(16, 1));
    w.set_to_factory(true);
    w.set_ziel(e);
    w.set_zwischenziel(e);
    // The first number is the amount offered, which the factory records in full. It has room for
    // 4, so the amount less 4 must be booked back as under way. The second number is the total at
    // the stop, including what earlier steps left there.
    auto expect_kept = [&](uint32 delivered, uint32 waiting, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(fab->deliveries.empty());
        EXPECT_EQ(fab->deliveries.back().amount, delivered);
        EXPECT_EQ(e->get_ware_summe(coal), waiting);
        EXPECT_EQ(e->get_ware_fuer_zielpos(coal, koord(16, 1)), waiting);
        ASSERT_FALSE(fab->transit.empty());
        EXPECT_EQ(fab->transit.back().amount, delivered - 4);
        EXPECT_TRUE(fab->transit.back().add);
    };
    EXPECT_EQ(e->liefere_an(w), 7u);
    expect_kept(7, 3, "unloaded");
    // Another 7 are offered and 4 are taken; the 3 left over join the 3 already waiting and make
    // 6.
    EXPECT_EQ(e->starte_mit_route(w), 7u);
    expect_kept(7, 6, "started at the stop that covers the factory");
    sint16 units = 128;
    // The 6 waiting units are offered as one packet: 4 are taken, 2 stay and those 2 count as
    // under way again.
    e->reroute_goods(units);
    expect_kept(6, 2, "rerouted");
    EXPECT_EQ(fab->deliveries.size(), 3u);
}

TEST_F(halt_test, fetch_goods_loads_for_the_nearest_destination_first) {
    two_lines();
    halthandle_t a = stop('A');
    for (const auto& t : std::vector<std::pair<koord, uint32>>{{koord(4, 1), 4}, {koord(16, 1), 6}}) {
        ware_t w = packet(pas, t.second, t.first);
        haltestelle_t::search_route(&a, 1, false, w);
        a->starte_mit_route(w);
    }
    slist_tpl<ware_t> load;
    // The order of this list decides who boards first. The 4 units for B go in before the others,
    // which leaves room for 4 of the 6 that change at C, so 2 stay behind.
    vector_tpl<halthandle_t> next;
    next.append(stop('B'));
    next.append(stop('C'));
    random_draws_t draws;
    a->fetch_goods(load, pas, 8, next);
    // One draw of the starting packet per destination (two packets each time).
    EXPECT_EQ(draws.count(), 2);
    ASSERT_EQ(load.get_count(), 2u);
    // Inserted at the front: the packet for C (taken second) comes first.
    EXPECT_EQ(load.front().get_zwischenziel(), stop('C'));
    EXPECT_EQ(load.front().get_amount(), 4u);
    EXPECT_EQ(load.back().get_zwischenziel(), stop('B'));
    EXPECT_EQ(a->get_ware_summe(pas), 2u);
    // No destinations, or no goods of the category: nothing changes.
    slist_tpl<ware_t> none_loaded;
    a->fetch_goods(none_loaded, pas, 8, vector_tpl<halthandle_t>());
    a->fetch_goods(none_loaded, coal, 8, next);
    EXPECT_TRUE(none_loaded.empty());
}

TEST_F(halt_test, step_all_runs_its_phases_in_order_within_the_budget) {
    // No stops: nothing to do and no phase change.
    haltestelle_t::step_all();
    EXPECT_EQ(haltestelle_t::get_rerouting_status(), 0);

    layout({"A---B", "....."});
    convoihandle_t l = line("AB", {0});
    // 300 entries: rebuilding one stop costs 300 / 256 + 2 = 3 units.
    schedule_t* s = l->get_schedule();
    while (s->get_count() < 150) {
        s->append(world.lookup(stop('A')->get_basis_pos3d()));
        s->append(world.lookup(stop('B')->get_basis_pos3d()));
    }
    EXPECT_EQ(stop('A')->rebuild_connections(), 150);
    convoihandle_t l2 = line("AB", {0});
    while (l2->get_schedule()->get_count() < 150) {
        l2->get_schedule()->append(world.lookup(stop('A')->get_basis_pos3d()));
        l2->get_schedule()->append(world.lookup(stop('B')->get_basis_pos3d()));
    }
    EXPECT_EQ(stop('A')->rebuild_connections(), 300);
    sint16 units = 128;
    // The cost is subtracted from the caller's variable, so 128 becomes 125 and the next stop
    // works with what is left.
    EXPECT_TRUE(stop('A')->step(1, units));
    EXPECT_EQ(units, 125);

    world.set_schedule_counter();
    haltestelle_t::step_all();
    // Both stops rebuilt in one step; the components follow at the end of the list.
    EXPECT_EQ(haltestelle_t::get_rerouting_status(), 2);
    EXPECT_EQ(stop('A')->is_connected(stop('B'), 0), 1);
    haltestelle_t::step_all();
    EXPECT_EQ(haltestelle_t::get_rerouting_status(), 0);
    // A schedule change restarts the pass at phase 1.
    world.set_schedule_counter();
    haltestelle_t::step_all();
    EXPECT_EQ(haltestelle_t::get_rerouting_status(), 2);
    world.set_schedule_counter();
    // The schedules changed while the rerouting phase was still to be done. Going on with it would
    // have ended at 0; ending at 2 shows that the connections were rebuilt first.
    haltestelle_t::step_all();
    EXPECT_EQ(haltestelle_t::get_rerouting_status(), 2);
    settle();
    EXPECT_EQ(haltestelle_t::get_rerouting_status(), 0);
}

TEST_F(halt_test, rerouting_delivers_covered_goods_and_drops_those_without_a_route) {
    two_lines();
    recording_factory_t* fab = factory_at(koord(16, 1));
    halthandle_t c = stop('C');
    // Goods waiting at C for C's own square arrive during rerouting; goods for a square no stop
    // covers lose their route and their factory is told.
    ware_t here = packet(pas, 3, koord(8, 1));
    here.set_ziel(c);
    here.set_zwischenziel(c);
    c->add_ware_to_halt(here);
    // Neither line carries coal on this map, so the packet has no way on from C even though its
    // destination stop exists.
    ware_t doomed = packet(coal, 4, koord(16, 1));
    doomed.set_to_factory(true);
    doomed.set_ziel(stop('E'));
    doomed.set_zwischenziel(stop('E'));
    c->add_ware_to_halt(doomed);
    sint16 units = 128;
    EXPECT_TRUE(c->reroute_goods(units));
    EXPECT_EQ(c->get_ware_summe(pas), 0u);
    EXPECT_EQ(c->get_ware_summe(coal), 0u);
    // The coal packet was dropped only by routing: its emptied vector stays until the next pass,
    // which finds it empty without coal connections and frees it.
    ASSERT_NE(c->get_warray(coal->get_catg_index()), nullptr);
    EXPECT_TRUE(c->get_warray(coal->get_catg_index())->empty());
    units = 128;
    EXPECT_TRUE(c->reroute_goods(units));
    EXPECT_EQ(c->get_warray(coal->get_catg_index()), nullptr);
    EXPECT_NE(c->get_warray(0), nullptr);
    ASSERT_EQ(fab->transit.size(), 1u);
    // A booking with add false takes the 4 units out of transit; without it the factory would go
    // on expecting goods that no longer exist. The passengers are not marked for a factory and
    // leave no entry.
    EXPECT_FALSE(fab->transit[0].add);
    EXPECT_EQ(fab->transit[0].amount, 4u);
}

TEST_F(halt_test, a_deleted_stop_unlinks_factories_and_forgets_goods_in_transit) {
    layout({"..A..", "....."});
    recording_factory_t* fab = factory_at(koord(3, 1));
    halthandle_t a = stop('A');
    a->verbinde_fabriken();
    ASSERT_EQ(a->get_fab_list().get_count(), 1u);
    EXPECT_TRUE(world.access(koord(3, 1))->is_connected(a));
    ware_t w = packet(coal, 9, koord(3, 1));
    w.set_to_factory(true);
    a->add_ware_to_halt(w);
    // The 9 units waiting for the factory go with the stop, so their transit has to be booked off
    // before the packets are freed.
    haltestelle_t::destroy(a);
    EXPECT_EQ(world.access(koord(3, 1))->get_haltlist_count(), 0u);
    ASSERT_EQ(fab->transit.size(), 1u);
    EXPECT_EQ(fab->transit[0].amount, 9u);
}

TEST_F(halt_test, the_base_tile_moves_to_the_buildings_centre_unless_that_ground_has_a_text) {
    for (bool text_in_the_way : {false, true}) {
        SCOPED_TRACE(text_in_the_way);
        layout({".AAAAA."});
        halthandle_t a = stop('A');
        a->set_name("Long Quay");
        // The stop's name is kept as the text of its base ground. The sign already occupies the
        // text of x 3, so the base moves to the first remaining tile, x 2, and both texts survive.
        if (text_in_the_way) ground(3, 0)->set_text("sign");
        // Tiles 2 to 5 remain: their centre is x 3.
        ASSERT_TRUE(haltestelle_t::remove(nullptr, ground(1, 0)->get_pos()));
        EXPECT_EQ(a->get_basis_pos(), koord(text_in_the_way ? 2 : 3, 0));
        EXPECT_STREQ(a->get_name(), "Long Quay");
        EXPECT_EQ(a->get_next_pos(koord(5, 0)), koord(5, 0));
        // Equally near tiles: the first in the list wins.
        EXPECT_EQ(a->get_next_pos(koord(text_in_the_way ? 0 : 3, 0)), koord(text_in_the_way ? 2 : 3, 0));
        if (text_in_the_way) ground(3, 0)->set_text(nullptr);
    }
}

TEST_F(halt_test, removing_a_way_takes_the_stop_tile_on_it_with_it) {
    layout({"-A-B-"});
    for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
    EXPECT_TRUE(ground(1, 0)->remove_everything_from_way(nullptr, road_wt, 0));
    EXPECT_FALSE(stop('A').is_bound());
    EXPECT_FALSE(ground(1, 0)->hat_weg(road_wt));
    EXPECT_EQ(ground(1, 0)->suche_obj(obj_t::gebaeude), nullptr);
    // Another company's stop keeps its tile and its way.
    EXPECT_FALSE(ground(3, 0)->remove_everything_from_way(world.get_player(2), road_wt, 0));
    EXPECT_TRUE(stop('B').is_bound());
    EXPECT_TRUE(ground(3, 0)->hat_weg(road_wt));
}

TEST_F(halt_test, a_new_packet_naming_its_start_as_first_transfer_is_routed_again_or_dropped) {
    two_lines();
    log_capture_t log;
    ware_t w = packet(pas, 6, koord(16, 1));
    w.set_ziel(stop('E'));
    w.set_zwischenziel(stop('A'));
    // The start as next stop would have the goods wait for a ride to where they already are. The
    // route is searched again and now names C, and the answer is the full 6 as for a good packet.
    EXPECT_EQ(stop('A')->starte_mit_route(w), 6u);
    EXPECT_NE(log.text().find("route cannot contain us as first transfer stop"), std::string::npos);
    EXPECT_EQ(stop('A')->get_ware_fuer_zwischenziel(pas, stop('C')), 6u);
    ware_t coal_w = packet(coal, 2, koord(16, 1));
    coal_w.set_ziel(stop('E'));
    coal_w.set_zwischenziel(stop('A'));
    stop('A')->starte_mit_route(coal_w);
    EXPECT_NE(log.text().find("no route found!"), std::string::npos);
    EXPECT_EQ(stop('A')->get_ware_summe(coal), 0u);
}

TEST_F(halt_test, loading_drops_a_packet_without_route_and_tells_its_factory) {
    two_lines();
    recording_factory_t* fab = factory_at(koord(16, 1));
    ware_t w = packet(coal, 5, koord(16, 1));
    w.set_to_factory(true);
    // The destination is set but the next stop is not, which is the state that loading has to
    // notice. add_ware_to_halt stores the packet as it is, without routing it.
    w.set_ziel(stop('E'));
    stop('A')->add_ware_to_halt(w);
    slist_tpl<ware_t> load;
    vector_tpl<halthandle_t> next;
    // The list needs a stop in it: with an empty one loading changes nothing, and the packet would
    // stay where it is.
    next.append(stop('B'));
    stop('A')->fetch_goods(load, coal, 10, next);
    EXPECT_TRUE(load.empty());
    EXPECT_EQ(stop('A')->get_ware_summe(coal), 0u);
    ASSERT_EQ(fab->transit.size(), 1u);
    EXPECT_EQ(fab->transit[0].amount, 5u);
    EXPECT_FALSE(fab->transit[0].add);
}

TEST_F(halt_test, a_new_tile_registers_the_convoys_calling_there_and_losing_it_marks_them_stale) {
    layout({"-------"});
    // A convoy without a line, put together by hand. It has to be in the world before the stops
    // are built, because the test is about new tiles finding the convoys that already call there.
    convoi_t* cnv = new convoi_t(owner, "lineless");
    schedule_t* s = new truck_schedule_t();
    s->append(ground(1, 0));
    s->append(ground(5, 0));
    cnv->set_schedule(s);
    cnv->add_goods_catg_index(0);
    convoihandle_t h(cnv);
    world.add_convoi(h);
    convoys.push_back(h);
    auto build_stop = [&](sint16 x) {
        grund_t* gr = ground(x, 0);
        place_building(gr, bus_stop, owner);
        halthandle_t halt = haltestelle_t::create(koord(x, 0), owner);
        halt->add_grund(gr);
        return halt;
    };
    halthandle_t a = build_stop(1), b = build_stop(5), c = build_stop(3);
    EXPECT_TRUE(a->get_registered_convoys().is_contained(h));
    EXPECT_TRUE(b->get_registered_convoys().is_contained(h));
    EXPECT_TRUE(c->get_registered_convoys().empty());
    settle();
    EXPECT_EQ(a->get_connections(0).get_count(), 1u);
    // Losing its only tile on the schedule drops the convoy from a grown stop.
    grund_t* extra = ground(2, 0);
    place_building(extra, bus_stop, owner);
    // The second tile keeps the stop alive when x 1 goes. It is not on the schedule, so the convoy
    // no longer calls at any tile of this stop.
    a->add_grund(extra);
    ASSERT_TRUE(haltestelle_t::remove(nullptr, ground(1, 0)->get_pos()));
    ASSERT_TRUE(a.is_bound());
    EXPECT_FALSE(a->get_registered_convoys().is_contained(h));
    settle();
    EXPECT_TRUE(a->get_connections(0).empty());
}

TEST_F(halt_test, lines_with_convoys_register_with_the_stops_they_call_at) {
    layout({"---------"});
    for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
    player_t* me = world.get_player(0);
    // Makes a line through the given x positions, with one passenger convoy if asked for. The
    // categories are recalculated after the convoy has joined, since a line takes them from its
    // convoys.
    auto make_line = [&](player_t* who, std::initializer_list<sint16> xs, bool with_convoy) {
        truck_schedule_t s;
        for (sint16 x : xs) s.append(ground(x, 0));
        const linehandle_t l = who->jorlinemgmt.create_line(jorline_t::truckline, who, &s);
        if (with_convoy) {
            convoihandle_t c(new convoi_t(who, "on line"));
            c->add_goods_catg_index(0);
            world.add_convoi(c);
            convoys.push_back(c);
            l->add_convoy(c);
            l->recalc_catg_index();
        }
        return l;
    };
    const linehandle_t mine = make_line(me, {1, 4, 7}, true);
    const linehandle_t idle = make_line(me, {1, 4}, false);
    const linehandle_t other = make_line(world.get_player(2), {1, 7}, true);
    auto build_stop = [&](sint16 x, player_t* who) {
        grund_t* gr = ground(x, 0);
        place_building(gr, bus_stop, who);
        halthandle_t halt = haltestelle_t::create(koord(x, 0), who);
        halt->add_grund(gr);
        return halt;
    };
    halthandle_t a = build_stop(1, me), b = build_stop(4, me);
    halthandle_t c = build_stop(7, world.get_public_player());
    // All three lines call at x 1. The company's own line with a convoy registers, its line
    // without a convoy does not, and neither does the line of another company, as this stop is not
    // public.
    EXPECT_TRUE(a->get_registered_lines().is_contained(mine));
    EXPECT_FALSE(a->get_registered_lines().is_contained(idle));
    EXPECT_FALSE(a->get_registered_lines().is_contained(other));
    // A public stop takes the lines of every company calling there.
    EXPECT_TRUE(c->get_registered_lines().is_contained(mine));
    EXPECT_TRUE(c->get_registered_lines().is_contained(other));
    settle();
    EXPECT_EQ(a->get_connections(0).get_count(), 2u);
    EXPECT_EQ(b->get_connections(0).get_count(), 2u);
    // The line loses its call when the stop's tile goes; the check of stale lines follows.
    ASSERT_TRUE(haltestelle_t::remove(me, ground(4, 0)->get_pos()));
    EXPECT_FALSE(b.is_bound());
    settle();
    // The schedule entry at x 4 no longer leads to a stop, so the public stop at x 7 is the one
    // connection left.
    EXPECT_EQ(a->get_connections(0).get_count(), 1u);
}
