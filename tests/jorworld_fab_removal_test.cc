// Removing a factory from the world: afterwards no other factory, stop or city refers to it, and
// the factory builder's occupancy map no longer holds it.
#include <gtest/gtest.h>

#include "bauer/hausbauer.h"
#include "fab_kit.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "obj/gebaeude.h"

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
            // The building goes after its factory (set_fab(nullptr) reads nothing of it).
            building_at(koord(11, 2))->set_fab(nullptr);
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

} // namespace
