// Goods distribution and delivery: the order candidates are examined and ranked in, the size of
// a shipment at a full or overcrowded stop, transit and demand bookkeeping at the consumer, and
// what an input accepts in either scheme.
#include <gtest/gtest.h>

#include <string>

#include "fab_kit.h"
#include "jorplan.h"
#include "utils/log_capture.h"

namespace {

class fab_distribute_test : public fab_test {
protected:
    // The stops go first: the goods waiting there tell their factories on the way out.
    void TearDown() override {
        haltestelle_t::destroy_all();
        fab_test::TearDown();
    }
    // One bus stop A (32 units of room) covering a mine at (0, 1) and two power plants at (1, 1)
    // and (2, 1), which the mine supplies; the mine holds a full store of 10-unit shipments.
    void walk_world() {
        layout({".A..", "....", "...."});
        m = based(mine, 0, 1, 100);
        c1 = based(power_plant, 1, 1, 100);
        c2 = based(power_plant, 2, 1, 100);
        m->add_lieferziel(c1->get_pos().get_2d());
        m->add_lieferziel(c2->get_pos().get_2d());
        fill(m);
    }
    fabrik_t* based(const factory_desc_t* d, sint16 x, sint16 y, sint32 prodbase) {
        fabrik_t* f = found(d, x, y, prodbase);
        f->set_base_production(prodbase);
        return f;
    }
    static void fill(fabrik_t* f) {
        ware_production_t& out = f->access_output()[0];
        out.menge = out.max;
    }
    // Goods waiting at stop h for the square at target.
    void waiting(halthandle_t h, uint32 amount, koord target) {
        ware_t w = packet(coal, amount, target);
        w.set_to_factory(true);
        w.set_ziel(h);
        h->add_ware_to_halt(w);
    }
    static sint64 delivered(const fabrik_t* f) {
        return f->get_output()[0].get_stat(0, GOODS_STAT_DELIVERED);
    }
    static sint64 arrived(const fabrik_t* f) { return f->get_input()[0].get_stat(0, GOODS_STAT_ARRIVED); }
    static sint64 transit(const fabrik_t* f) { return f->get_input()[0].get_in_transit(); }

    fabrik_t *m = nullptr, *c1 = nullptr, *c2 = nullptr;
};

TEST_F(fab_distribute_test, the_offset_rotates_stops_and_consumers_and_the_last_of_equals_stands_first) {
    scheme(0);
    layout({"A.B.C", ".....", "....."});
    fabrik_t* p = based(mine, 2, 2, 100);
    fabrik_t* a = based(power_plant, 0, 2, 100);
    fabrik_t* b = based(power_plant, 4, 2, 100);
    p->add_lieferziel(a->get_pos().get_2d());
    p->add_lieferziel(b->get_pos().get_2d());
    const planquadrat_t* pl = world.access(p->get_pos().get_2d());
    for (char c : {'A', 'B', 'C'}) p->link_halt(stop(c));
    ASSERT_EQ(pl->get_haltlist_count(), 3u);
    const halthandle_t* h = pl->get_haltlist();
    const koord k0 = p->get_lieferziele()[0], k1 = p->get_lieferziele()[1];
    fill(p);
    // 4 + 1 = 5: stops from 5 mod 3 = 2, consumers from 5 mod 2 = 1.
    p->access_output()[0].index_offset = 4;
    p->verteile_waren(0);
    EXPECT_EQ(p->get_output()[0].index_offset, 5u);
    const vector_tpl<fabrik_t::distribute_ware_t>& list = fabrik_t::get_distribution_candidates();
    // Examined (2,1) (2,0) (0,1) (0,0) (1,1) (1,0); all rank equal, so the last stands first.
    const std::pair<int, koord> expected[] = {{1, k0}, {1, k1}, {0, k0}, {0, k1}, {2, k0}, {2, k1}};
    ASSERT_EQ(list.get_count(), 6u);
    for (uint32 i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].halt, h[expected[i].first]);
        EXPECT_EQ(list[i].ware.get_zielpos(), expected[i].second);
    }
    // Goods already waiting for a consumer at a stop put that candidate behind its equals.
    ware_t w = packet(coal, 3, k0);
    w.set_to_factory(true);
    h[1]->add_ware_to_halt(w);
    p->access_output()[0].index_offset = 4;
    p->verteile_waren(0);
    EXPECT_EQ(list[0].halt, h[1]);
    EXPECT_EQ(list[0].ware.get_zielpos(), k1);
    EXPECT_EQ(list[1].halt, h[0]);
    EXPECT_EQ(list[1].ware.get_zielpos(), k0);
    EXPECT_EQ(list[5].halt, h[1]);
    EXPECT_EQ(list[5].ware.get_zielpos(), k0);
}

TEST_F(fab_distribute_test, the_free_room_of_the_stop_sizes_the_shipment) {
    scheme(0);
    struct {
        uint32 waiting_elsewhere;
        sint64 shipped;
    } cases[] = {
        {0, 10},  // plenty of room
        {29, 10}, // 3 free: 3 + 9 >= 10
        {32, 9},  // full: 0 + 9
        {33, 0},  // overcrowded, and nothing waits for a consumer of the mine: no shipment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting_elsewhere);
        walk_world();
        ASSERT_EQ(stop('A')->get_capacity(2), 32u);
        if (c.waiting_elsewhere) waiting(stop('A'), c.waiting_elsewhere, koord(3, 2));
        const sint32 before = m->get_output()[0].menge;
        m->verteile_waren(0);
        EXPECT_EQ(delivered(m), c.shipped);
        // Walked: the nearer consumer got it at once, and nothing stays in transit.
        EXPECT_EQ(arrived(c1), c.shipped);
        EXPECT_EQ(transit(c1), 0);
        EXPECT_EQ(m->get_output()[0].menge, before - (sint32)(c.shipped << 10));
        EXPECT_EQ(m->is_active_lieferziel(c1->get_pos().get_2d()), c.shipped > 0);
    }
}

TEST_F(fab_distribute_test, an_overcrowded_stop_ships_only_what_it_gives_back_of_another_consumers_goods) {
    scheme(0);
    walk_world();
    const koord k2 = c2->get_pos().get_2d();
    // 33 wait for the second consumer: 1 over the room, so the first consumer (nothing waiting
    // for it) goes first; the stop gives back min(33 / 2, 1 - (-1)) = 2 of the second's goods.
    waiting(stop('A'), 33, k2);
    const sint32 before = m->get_output()[0].menge;
    m->verteile_waren(0);
    EXPECT_EQ(delivered(m), 8 + 2);
    EXPECT_EQ(arrived(c1), 10);
    EXPECT_EQ(stop('A')->get_ware_fuer_zielpos(coal, k2), 31u);
    // Only the 8 of its own leave the mine's store.
    EXPECT_EQ(m->get_output()[0].menge, before - (8 << 10));

    // With goods waiting for every consumer nothing leaves.
    walk_world();
    waiting(stop('A'), 20, c1->get_pos().get_2d());
    waiting(stop('A'), 20, k2);
    m->verteile_waren(0);
    EXPECT_EQ(delivered(m), 0);
}

TEST_F(fab_distribute_test, the_second_scheme_ships_only_to_ordering_inputs_and_books_their_demand) {
    scheme(2);
    walk_world();
    for (fabrik_t* c : {c1, c2}) {
        ware_production_t& in = c->access_input()[0];
        in.menge = 0;
        in.demand_buffer = in.max;
        in.placing_orders = false;
        c->rebuild_inactive_cache();
    }
    fill(m);
    m->verteile_waren(0);
    EXPECT_EQ(delivered(m), 0) << "no input places orders";
    ware_production_t& in2 = c2->access_input()[0];
    in2.placing_orders = true;
    ASSERT_EQ(c2->get_inactive_demands(), 1);
    m->verteile_waren(0);
    EXPECT_EQ(delivered(m), 10);
    EXPECT_EQ(arrived(c2), 10);
    EXPECT_EQ(in2.demand_buffer, in2.max - (10 << 10));
    EXPECT_EQ(c2->get_inactive_demands(), 0) << "the buffer fell below its capacity";
    EXPECT_EQ(transit(c2), 0);
    EXPECT_EQ(c2->get_inactive_inputs(), 0) << "the empty input got goods";
}

TEST_F(fab_distribute_test, a_given_back_shipment_returns_its_demand_in_the_second_scheme) {
    scheme(2);
    walk_world();
    ware_production_t& in1 = c1->access_input()[0];
    ware_production_t& in2 = c2->access_input()[0];
    in1.placing_orders = in2.placing_orders = true;
    in1.demand_buffer = in1.max;
    // The second consumer's buffer sits 1 unit below full; 33 wait for it.
    in2.demand_buffer = in2.max - 1024;
    c2->rebuild_inactive_cache();
    ASSERT_EQ(c2->get_inactive_demands(), 0);
    waiting(stop('A'), 33, c2->get_pos().get_2d());
    m->verteile_waren(0);
    EXPECT_EQ(delivered(m), 10);
    EXPECT_EQ(in2.demand_buffer, in2.max + 1024) << "2 units given back";
    EXPECT_EQ(c2->get_inactive_demands(), 1);
}

TEST_F(fab_distribute_test, the_activity_bit_of_consumer_33_is_that_of_consumer_1) {
    scheme(0);
    layout({".A....", "......", "......"});
    m = based(mine, 0, 1, 100);
    c1 = based(power_plant, 2, 1, 100);
    // Consumer 0 is an empty tile next door, 2 to 33 lie beyond the real one.
    m->add_lieferziel(koord(0, 2));
    m->add_lieferziel(c1->get_pos().get_2d());
    for (sint16 i = 0; i < 32; i++) m->add_lieferziel(koord((sint16)(3 + i % 3), (sint16)(20 - i / 3)));
    ASSERT_EQ(m->get_lieferziele().get_count(), 34u);
    ASSERT_EQ(m->get_lieferziele()[1], c1->get_pos().get_2d());
    fill(m);
    m->verteile_waren(0);
    ASSERT_EQ(delivered(m), 10);
    EXPECT_TRUE(m->is_active_lieferziel(m->get_lieferziele()[33]));
    EXPECT_FALSE(m->is_active_lieferziel(m->get_lieferziele()[0]));
    EXPECT_FALSE(m->is_active_lieferziel(m->get_lieferziele()[2]));
}

TEST_F(fab_distribute_test, a_factory_without_its_map_square_logs_once_and_ships_nothing) {
    scheme(0);
    walk_world();
    fabrik_t* lost = new fabrik_t(koord3d(-5, -5, 0), nullptr, mine, 100);
    owned.push_back(lost);
    world.add_fab(lost);
    lost->add_lieferziel(c1->get_pos().get_2d());
    lost->set_base_production(100);
    fill(lost);
    log_capture_t log;
    lost->verteile_waren(0);
    lost->verteile_waren(0);
    const std::string text = log.text();
    const size_t first = text.find("has not distribution target");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("has not distribution target", first + 1), std::string::npos);
    EXPECT_EQ(delivered(lost), 0);
    EXPECT_EQ(arrived(c1), 0);
}

TEST_F(fab_distribute_test, a_classic_input_takes_up_to_15000_units_whatever_its_capacity) {
    scheme(1);
    fabrik_t* c = based(power_plant, 4, 4, 100);
    ware_production_t& in = c->access_input()[0];
    const sint32 cap = 15000 << 10;
    struct {
        sint32 stock;
        sint32 delivery, accepted, after;
    } cases[] = {
        {0, 10, 10, 10 << 10},
        // Far above the capacity of 100 units and still taken.
        {5000 << 10, 10, 10, 5010 << 10},
        // 5 units short of the cap: (5 x 10 + 5) / 10 = 5 refused, the store ends a sliver under.
        {cap - (5 << 10), 10, 5, cap - 1},
        {cap - 1, 4, 0, cap - 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.stock);
        in.menge = t.stock;
        in.set_stat(0, GOODS_STAT_ARRIVED);
        in.set_stat(20, GOODS_STAT_TRANSIT);
        EXPECT_EQ(c->liefere_an(coal, t.delivery), t.accepted);
        EXPECT_EQ(in.menge, t.after);
        EXPECT_EQ(in.get_stat(0, GOODS_STAT_ARRIVED), t.accepted);
        EXPECT_EQ(in.get_in_transit(), 20 - t.delivery);
    }
    EXPECT_EQ(c->liefere_an(wood, 5), -1) << "no such input";
    EXPECT_EQ(c->is_needed(wood), -1);
}

TEST_F(fab_distribute_test, a_second_scheme_input_refuses_beyond_its_capacity_and_books_it_on_demand) {
    scheme(2);
    fabrik_t* c = based(power_plant, 4, 4, 100);
    ware_production_t& in = c->access_input()[0];
    const sint32 max = in.max;
    in.menge = max - (3 << 10);
    in.demand_buffer = max;
    c->rebuild_inactive_cache();
    ASSERT_EQ(c->get_inactive_demands(), 1);
    // 10 arrive with room for 3: 7 refused, the buffer lowered by them.
    EXPECT_EQ(c->liefere_an(coal, 10), 3);
    EXPECT_EQ(in.menge, max);
    EXPECT_EQ(in.demand_buffer, max - (7 << 10));
    EXPECT_EQ(c->get_inactive_demands(), 0);
    EXPECT_EQ(in.get_stat(0, GOODS_STAT_ARRIVED), 3);
}

TEST_F(fab_distribute_test, an_empty_classic_input_is_never_counted_below_zero) {
    scheme(1);
    fabrik_t* c = based(power_plant, 4, 4, 100);
    ASSERT_EQ(c->get_inactive_inputs(), 0) << "the classic founding does not count empty inputs";
    c->access_input()[0].menge = 0;
    EXPECT_EQ(c->liefere_an(coal, 4), 4);
    EXPECT_EQ(c->get_inactive_inputs(), 0);
}

TEST_F(fab_distribute_test, passengers_and_mail_feed_the_arrival_rings) {
    fabrik_t* s = based(store, 4, 4, 10);
    EXPECT_EQ(s->liefere_an(pas, 12), 12);
    EXPECT_EQ(s->liefere_an(mail, 5), 5);
    EXPECT_EQ(s->get_stat(0, FACTORY_STAT_PAX_ARRIVED), 12);
    EXPECT_EQ(s->get_stat(0, FACTORY_STAT_MAIL_ARRIVED), 5);
    EXPECT_EQ(s->get_arrival_stats_pax().get_aggregate_arrival(), 12u);
    EXPECT_EQ(s->get_arrival_stats_mail().get_aggregate_arrival(), 5u);
    EXPECT_GT(s->get_prodfactor_pax(), 0);
}

TEST_F(fab_distribute_test, transit_is_booked_on_the_first_input_of_the_goods_only_for_ordinary_goods) {
    scheme(1);
    fabrik_t* c = based(power_plant, 4, 4, 100);
    ware_t w = packet(coal, 6, c->get_pos().get_2d());
    w.set_to_factory(true);
    fabrik_t::update_transit(&w, true);
    EXPECT_EQ(c->get_input()[0].get_in_transit(), 6);
    fabrik_t::apply_transit(&w);
    EXPECT_EQ(c->get_input()[0].get_in_transit(), 12);
    fabrik_t::update_transit(&w, false);
    EXPECT_EQ(c->get_input()[0].get_in_transit(), 6);
    // Passengers, mail and "None" are not counted, nor packets to a tile without a factory.
    for (const goods_desc_t* g : {pas, mail, none}) {
        ware_t special = packet(g, 6, c->get_pos().get_2d());
        fabrik_t::update_transit(&special, true);
        fabrik_t::apply_transit(&special);
    }
    ware_t nowhere = packet(coal, 6, koord(20, 20));
    fabrik_t::update_transit(&nowhere, true);
    EXPECT_EQ(c->get_input()[0].get_in_transit(), 6);
}

} // namespace
