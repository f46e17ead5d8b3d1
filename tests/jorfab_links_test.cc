// Factory links: consumer and supplier order, in-transit limits, the demand shared among target
// cities, and the stop list of the factory's map square.
#include <gtest/gtest.h>

#include "fab_kit.h"
#include "jorcity.h"
#include "jorplan.h"

namespace {

class fab_links_test : public fab_test {
protected:
    // A built factory whose capacities and demands follow prodbase.
    fabrik_t* based(const factory_desc_t* d, sint16 x, sint16 y, sint32 prodbase, bool fields = true) {
        fabrik_t* f = found(d, x, y, prodbase, true, fields);
        f->set_base_production(prodbase);
        return f;
    }
    void SetUp() override {
        fab_test::SetUp();
        saved_pct = world.get_settings().get_factory_maximum_intransit_percentage();
        saved_enforce = world.get_settings().is_factory_enforce_demand();
        saved_locality = koord::locality_factor;
    }
    void TearDown() override {
        // Removing a factory updates its target cities: they leave the factories first.
        for (stadt_t* c : cities) {
            for (fabrik_t* f : world.get_fab_list()) f->remove_target_city(c);
            delete c;
        }
        cities.clear();
        world.get_settings().set_factory_maximum_intransit_percentage(saved_pct);
        world.get_settings().set_factory_enforce_demand(saved_enforce);
        koord::locality_factor = saved_locality;
        fab_test::TearDown();
    }
    // A city of n inhabitants whose centre is at k (no buildings).
    stadt_t* city(koord k, sint32 n) {
        stadt_t* c = new stadt_t(k, "Town");
        c->change_size(n, true);
        cities.push_back(c);
        return c;
    }
    static sint32 pax_entry(const stadt_t* c, const fabrik_t* f) {
        const stadt_t::factory_entry_t* e = c->get_target_factories_for_pax().get_entry(f);
        return e ? e->demand : -1;
    }
    static sint32 mail_entry(const stadt_t* c, const fabrik_t* f) {
        const stadt_t::factory_entry_t* e = c->get_target_factories_for_mail().get_entry(f);
        return e ? e->demand : -1;
    }

    std::vector<stadt_t*> cities;
    uint16 saved_pct = 0;
    bool saved_enforce = false;
    uint32 saved_locality = 10000;
};

TEST_F(fab_links_test, consumers_and_suppliers_keep_distance_order_with_ties_in_insertion_order) {
    fabrik_t* m = found(mine, 10, 10);
    // Distances 5, 3 and 5 from the mine, added in that order.
    fabrik_t* first5 = found(store, 15, 10);
    fabrik_t* at3 = found(store, 10, 13);
    fabrik_t* second5 = found(store, 8, 7);
    m->add_lieferziel(koord(15, 10));
    m->add_lieferziel(koord(10, 13));
    m->add_lieferziel(koord(8, 7));
    m->add_lieferziel(koord(15, 10));
    const vector_tpl<koord>& l = m->get_lieferziele();
    ASSERT_EQ(l.get_count(), 3u);
    EXPECT_EQ(l[0], koord(10, 13));
    EXPECT_EQ(l[1], koord(15, 10));
    EXPECT_EQ(l[2], koord(8, 7));
    // Each consumer lists the mine as its supplier, once.
    for (fabrik_t* c : {first5, at3, second5}) {
        ASSERT_EQ(c->get_suppliers().get_count(), 1u);
        EXPECT_EQ(c->get_suppliers()[0], koord(10, 10));
    }
    // A supplier list takes a position once and keeps the same order.
    fabrik_t* s = found(store, 20, 20);
    for (koord k : {koord(25, 20), koord(20, 23), koord(18, 17), koord(25, 20), koord(18, 17)})
        s->add_supplier(k);
    ASSERT_EQ(s->get_suppliers().get_count(), 3u);
    EXPECT_EQ(s->get_suppliers()[0], koord(20, 23));
    EXPECT_EQ(s->get_suppliers()[1], koord(25, 20));
    EXPECT_EQ(s->get_suppliers()[2], koord(18, 17));
    // Removal keeps the rest in order.
    m->rem_lieferziel(koord(15, 10));
    ASSERT_EQ(l.get_count(), 2u);
    EXPECT_EQ(l[0], koord(10, 13));
    EXPECT_EQ(l[1], koord(8, 7));
}

TEST_F(fab_links_test, classic_in_transit_limits_grow_with_each_supplier_and_reset_when_the_last_goes) {
    scheme(1);
    world.get_settings().set_factory_maximum_intransit_percentage(20);
    fabrik_t* a = found(mine, 2, 2);
    fabrik_t* b = found(mine, 4, 2);
    fabrik_t* plant = found(power_plant, 10, 10);
    a->access_output()[0].max = 1000 * 1024;
    b->access_output()[0].max = 500 * 1024;
    ware_production_t& in = plant->access_input()[0];
    in.max_transit = 0;
    a->add_lieferziel(plant->get_pos().get_2d());
    EXPECT_EQ(in.max_transit, 201);
    // A supplier listed already adds nothing.
    plant->add_supplier(a->get_pos().get_2d());
    EXPECT_EQ(in.max_transit, 201);
    b->add_lieferziel(plant->get_pos().get_2d());
    EXPECT_EQ(in.max_transit, 201 + 101);
    // Removing one recomputes from those left; removing the last leaves no limit.
    plant->rem_supplier(a->get_pos().get_2d());
    EXPECT_EQ(in.max_transit, 101);
    plant->rem_supplier(b->get_pos().get_2d());
    EXPECT_EQ(in.max_transit, 0);
    // A near-overflowing limit saturates.
    in.max_transit = 2147483600;
    plant->add_supplier(a->get_pos().get_2d());
    EXPECT_EQ(in.max_transit, 2147483647);

    // The second scheme and a percentage of 0 leave the limit alone.
    for (auto [jit, pct] : {std::pair<uint8, uint16>{2, 20}, {1, 0}}) {
        SCOPED_TRACE(testing::Message() << "jit " << (int)jit << " pct " << pct);
        scheme(jit);
        world.get_settings().set_factory_maximum_intransit_percentage(pct);
        fabrik_t* p = found(power_plant, 20, (sint16)(10 + jit));
        p->access_input()[0].demand_buffer = 7;
        a->add_lieferziel(p->get_pos().get_2d());
        EXPECT_EQ(p->get_input()[0].demand_buffer, 7);
    }
}

TEST_F(fab_links_test, suppliers_are_found_by_the_goods_they_make) {
    fabrik_t* m1 = found(mine, 2, 2);
    fabrik_t* m2 = found(mine, 6, 2);
    fabrik_t* farm_fab = found(farm, 20, 20, -1, true, false);
    fabrik_t* plant = found(power_plant, 10, 10);
    fabrik_t* other_plant = found(power_plant, 14, 14);
    EXPECT_FALSE(plant->add_supplier(farm_fab));
    EXPECT_FALSE(plant->add_supplier(plant));
    EXPECT_TRUE(plant->add_supplier(m1));
    EXPECT_TRUE(m1->get_lieferziele().is_contained(plant->get_pos().get_2d()));
    other_plant->add_all_suppliers();
    for (fabrik_t* m : {m1, m2})
        EXPECT_TRUE(m->get_lieferziele().is_contained(other_plant->get_pos().get_2d()));
    EXPECT_TRUE(farm_fab->get_lieferziele().empty());
    EXPECT_EQ(other_plant->get_suppliers().get_count(), 2u);
    // Running it again adds nothing twice.
    other_plant->add_all_suppliers();
    EXPECT_EQ(m1->get_lieferziele().get_count(), 2u);
}

TEST_F(fab_links_test, demand_is_shared_among_target_cities_by_inhabitants_and_distance) {
    fabrik_t* s = based(store, 10, 10, 10);
    const sint64 pax = (sint64)s->get_scaled_pax_demand() * 16;
    const sint64 mail = (sint64)s->get_scaled_mail_demand() * 16;
    ASSERT_GT(pax, 0);
    ASSERT_GT(mail, 0);

    // Not enforced: every city gets the whole demand.
    world.get_settings().set_factory_enforce_demand(false);
    stadt_t* near = city(koord(12, 10), 1000);
    stadt_t* far = city(koord(10, 14), 1000);
    s->add_target_city(near);
    s->add_target_city(far);
    s->add_target_city(near);
    EXPECT_EQ(s->get_target_cities().get_count(), 2u);
    EXPECT_EQ(pax_entry(near, s), pax);
    EXPECT_EQ(pax_entry(far, s), pax);
    EXPECT_EQ(mail_entry(far, s), mail);

    // Enforced: distances 2 and 4 both count as 4, so equal cities share evenly.
    world.get_settings().set_factory_enforce_demand(true);
    s->recalc_demands_at_target_cities();
    EXPECT_EQ(pax_entry(near, s), (pax + 1) / 2);
    EXPECT_EQ(pax_entry(far, s), (pax + 1) / 2);

    // A city without inhabitants gets weight 0; the other takes it all.
    stadt_t* empty = city(koord(30, 30), 0);
    s->remove_target_city(far);
    EXPECT_EQ(pax_entry(far, s), -1);
    EXPECT_EQ(mail_entry(far, s), -1);
    s->add_target_city(empty);
    EXPECT_EQ(pax_entry(empty, s), 0);
    EXPECT_EQ(pax_entry(near, s), pax);

    // One target city takes the full amount whatever its size.
    s->remove_target_city(near);
    EXPECT_EQ(pax_entry(empty, s), pax);
    EXPECT_EQ(mail_entry(empty, s), mail);

    // An unlisted city changes nothing.
    s->remove_target_city(far);
    EXPECT_EQ(s->get_target_cities().get_count(), 1u);

    // Clearing withdraws every entry without sharing again.
    s->clear_target_cities();
    EXPECT_TRUE(s->get_target_cities().empty());
    EXPECT_EQ(pax_entry(empty, s), -1);
}

TEST_F(fab_links_test, weights_follow_inhabitants_and_distance_in_64_bits) {
    world.get_settings().set_factory_enforce_demand(true);
    koord::locality_factor = 10000;
    fabrik_t* s = based(store, 10, 10, 10);
    const sint64 pax = (sint64)s->get_scaled_pax_demand() * 16;
    stadt_t* a = city(koord(10, 10), 3000);
    stadt_t* b = city(koord(30, 10), 1000);
    s->add_target_city(a);
    s->add_target_city(b);
    const sint64 wa = (sint64)3000 * 256 * 10000 / (10000 + 4) + 1;
    const sint64 wb = (sint64)1000 * 256 * 10000 / (10000 + 20) + 1;
    EXPECT_EQ(pax_entry(a, s), (pax * wa + (wa + wb) / 2) / (wa + wb));
    EXPECT_EQ(pax_entry(b, s), (pax * wb + (wa + wb) / 2) / (wa + wb));
}

TEST_F(fab_links_test, with_no_inhabitants_anywhere_the_cities_share_equally) {
    world.get_settings().set_factory_enforce_demand(true);
    fabrik_t* s = based(store, 10, 10, 10);
    const sint64 pax = (sint64)s->get_scaled_pax_demand() * 16;
    stadt_t* a = city(koord(2, 2), 0);
    stadt_t* b = city(koord(20, 2), 0);
    stadt_t* c = city(koord(2, 20), 0);
    for (stadt_t* t : {a, b, c}) s->add_target_city(t);
    for (stadt_t* t : {a, b, c}) EXPECT_EQ(pax_entry(t, s), (pax + 1) / 3);
}

TEST_F(fab_links_test, a_linked_stop_joins_the_stop_list_of_the_factorys_map_square) {
    layout({"A....", ".....", "....."});
    fabrik_t* m = found(mine, 3, 2);
    const planquadrat_t* pl = world.access(m->get_pos().get_2d());
    ASSERT_FALSE(pl->is_connected(stop('A')));
    m->link_halt(stop('A'));
    EXPECT_TRUE(pl->is_connected(stop('A')));
    m->unlink_halt(stop('A'));
    EXPECT_FALSE(pl->is_connected(stop('A')));
}

TEST_F(fab_links_test, produced_goods_are_listed_in_slot_order) {
    fabrik_t* m = found(mill, 4, 4);
    vector_tpl<const goods_desc_t*>* goods = m->get_produced_goods();
    ASSERT_EQ(goods->get_count(), 1u);
    EXPECT_EQ((*goods)[0], grain);
    delete goods;
}

TEST_F(fab_links_test, factories_are_found_by_their_building_tiles) {
    // The mill is 2 x 1; turned once it stands 1 wide and 2 deep.
    fabrik_t* turned = found(mill, 6, 4, -1, true, true, 1);
    fabrik_t* m = found(mine, 3, 5);
    vector_tpl<koord> tiles;
    turned->get_tile_list(tiles);
    ASSERT_EQ(tiles.get_count(), 2u);
    EXPECT_EQ(tiles[0], turned->get_pos().get_2d());
    EXPECT_EQ(tiles[1], turned->get_pos().get_2d() + koord(0, 1));
    // Row by row: the mill's first tile (6, 4) comes before the mine (3, 5).
    const vector_tpl<fabrik_t*>& in = fabrik_t::sind_da_welche(koord(0, 0), koord(10, 10));
    ASSERT_EQ(in.get_count(), 2u);
    EXPECT_EQ(in[0], turned);
    EXPECT_EQ(in[1], m);
    // Corners included; tiles off the map skipped.
    EXPECT_EQ(fabrik_t::sind_da_welche(koord(-3, -3), koord(3, 5)).get_count(), 1u);
    EXPECT_TRUE(fabrik_t::sind_da_welche(koord(-3, -3), koord(2, 4)).empty());
}

TEST_F(fab_links_test, a_removed_city_leaves_the_target_lists_of_its_factories) {
    fabrik_t* s = based(store, 10, 10, 10);
    stadt_t* kept = city(koord(12, 10), 100);
    stadt_t* gone = new stadt_t(koord(20, 20), "Gone");
    world.add_city(gone);
    s->add_target_city(kept);
    s->add_target_city(gone);
    ASSERT_TRUE(world.remove_city(gone));
    ASSERT_EQ(s->get_target_cities().get_count(), 1u);
    EXPECT_EQ(s->get_target_cities()[0], kept);
    // Its fields going later re-announce the demand to the cities left only.
    s->set_base_production(20);
    EXPECT_EQ(pax_entry(kept, s), (sint64)s->get_scaled_pax_demand() * 16);
}

} // namespace
