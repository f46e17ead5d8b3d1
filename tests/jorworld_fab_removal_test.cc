// Removing a factory from the world: afterwards no other factory, stop or city refers to it, and
// the factory builder's occupancy map no longer holds it.
#include <gtest/gtest.h>

#include "bauer/hausbauer.h"
#include "fab_kit.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {

class world_fab_removal_test : public fab_test {
protected:
    void TearDown() override {
        for (stadt_t* c : cities) delete c;
        cities.clear();
        fab_test::TearDown();
    }
    gebaeude_t* building_at(koord k) {
        return static_cast<gebaeude_t*>(world.lookup_kartenboden(k)->suche_obj(obj_t::gebaeude));
    }
    // Takes the factory out of the owner list of the kit: the world frees it.
    void disown(fabrik_t* f) { std::erase(owned, f); }

    std::vector<stadt_t*> cities;
};

enum class removal_t {
    // The building remover: unbinds the tiles, lets the stops drop the factory, then rem_fab.
    building,
    // The tiles are unbound first, the stops still list the factory.
    tiles_unbound,
    // Straight rem_fab while the tiles still name the factory.
    tiles_bound,
};

TEST_F(world_fab_removal_test, a_removed_middle_factory_leaves_no_reference_behind) {
    for (removal_t how : {removal_t::building, removal_t::tiles_unbound, removal_t::tiles_bound}) {
        SCOPED_TRACE((int)how);
        layout({"........................", "............A...........", "........................",
                "........................", "........................"});
        factory_builder_t::new_world();
        fab_kind_t k;
        k.name = "Bakery";
        k.inputs = {coal};
        k.outputs = {grain};
        k.pax_demand = 100;
        k.mail_demand = 40;
        const factory_desc_t* bakery = factory_builder_t::get_desc("Bakery");
        if (!bakery) bakery = add_kind(k);

        fabrik_t* source = found(mine, 1, 1);
        fabrik_t* mid = found(bakery, 11, 2);
        fabrik_t* sink = found(store, 22, 1);
        source->add_lieferziel(koord(11, 2));
        mid->add_lieferziel(koord(22, 1));
        ASSERT_TRUE(mid->get_suppliers().is_contained(koord(1, 1)));
        ASSERT_TRUE(sink->get_suppliers().is_contained(koord(11, 2)));

        const halthandle_t halt = stop('A');
        halt->verbinde_fabriken();
        ASSERT_TRUE(halt->get_fab_list().is_contained(mid));

        stadt_t* town = new stadt_t(koord(12, 3), "Town");
        cities.push_back(town);
        town->change_size(1000, true);
        mid->add_target_city(town);
        ASSERT_EQ(town->get_target_factories_for_pax().get_entries().get_count(), 1u);
        ASSERT_EQ(town->get_target_factories_for_mail().get_entries().get_count(), 1u);

        factory_builder_t::new_world();
        ASSERT_TRUE(factory_builder_t::is_factory_at(11, 2));

        disown(mid);
        const uint32 before = world.get_factory_count();
        switch (how) {
        case removal_t::building:
            EXPECT_EQ(hausbauer_t::remove(nullptr, building_at(koord(11, 2))), nullptr);
            break;
        case removal_t::tiles_unbound:
            building_at(koord(11, 2))->set_fab(nullptr);
            EXPECT_TRUE(world.rem_fab(mid));
            break;
        case removal_t::tiles_bound:
            EXPECT_TRUE(world.rem_fab(mid));
            // The building outlives its factory, unbound.
            EXPECT_EQ(building_at(koord(11, 2))->get_fabrik(), nullptr);
            EXPECT_EQ(fabrik_t::get_fab(koord(11, 2)), nullptr);
            break;
        }
        // Only pointer comparisons from here on: any read of the deleted factory is a fault.
        EXPECT_EQ(world.get_factory_count(), before - 1);
        EXPECT_FALSE(world.get_fab_list().is_contained(mid));
        EXPECT_FALSE(world.rem_fab(mid)) << "no longer listed";
        EXPECT_FALSE(source->get_lieferziele().is_contained(koord(11, 2)));
        EXPECT_FALSE(sink->get_suppliers().is_contained(koord(11, 2)));
        EXPECT_FALSE(halt->get_fab_list().is_contained(mid));
        EXPECT_TRUE(town->get_target_factories_for_pax().get_entries().empty());
        EXPECT_TRUE(town->get_target_factories_for_mail().get_entries().empty());
        EXPECT_FALSE(factory_builder_t::is_factory_at(11, 2)) << "the occupancy map was rebuilt";
        EXPECT_TRUE(factory_builder_t::is_factory_at(1, 1));

        // The stop re-links from the map without finding it again.
        halt->verbinde_fabriken();
        EXPECT_FALSE(halt->get_fab_list().is_contained(mid));
        for (stadt_t* c : cities) delete c;
        cities.clear();
    }
}

// A company that records what it is told about the world.
class listening_player_t : public player_t {
public:
    explicit listening_player_t(uint8 nr) : player_t(nr) {}
    void notify_town_removed(const stadt_t* town) override { towns.push_back(town); }
    void notify_attraction_removed(const gebaeude_t* a) override { attractions.push_back(a); }
    std::vector<const stadt_t*> towns;
    std::vector<const gebaeude_t*> attractions;
};

TEST_F(world_fab_removal_test, a_deleted_town_or_attraction_is_forgotten_by_factories_and_told_to_companies) {
    layout({"................", "................", "................"});
    listening_player_t* listener = new listening_player_t(3);
    world.set_player(3, listener);
    fabrik_t* shop = found(store, 10, 1);
    stadt_t* town = new stadt_t(koord(2, 1), "Town");
    town->change_size(1000, true);
    shop->add_target_city(town);
    ASSERT_TRUE(shop->get_target_cities().is_contained(town));
    delete town;
    // Pointer comparisons only: the town is gone.
    EXPECT_TRUE(shop->get_target_cities().empty());
    ASSERT_EQ(listener->towns.size(), 1u);
    EXPECT_EQ(listener->towns[0], town);

    building_def_t d;
    d.name = "Castle";
    d.type = building_desc_t::attraction_land;
    gebaeude_t* castle = hausbauer_t::build(nullptr, ground(5, 2)->get_pos(), 0, add_building(d));
    ASSERT_NE(castle, nullptr);
    ASSERT_EQ(world.get_attraction_count(), 1u);
    EXPECT_EQ(hausbauer_t::remove(nullptr, castle), nullptr);
    ASSERT_EQ(listener->attractions.size(), 1u);
    EXPECT_EQ(listener->attractions[0], castle);
}

} // namespace
