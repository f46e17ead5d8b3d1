// The factory registry: old productivity, replacement, producer search and the self-supply check.
#include <gtest/gtest.h>

#include "../descriptor/desc_fixture.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "network/pakset_info.h"
#include "pakwriter/pak_bytes.h"
#include "utils/log_capture.h"

namespace {

// Tests the registry of factory kinds without a world. The helpers write descriptors as bytes,
// read them back through the readers and register them, so corrections made on loading take effect
// as with a real pak set. Goods are shared between factories and therefore belong to the fixture,
// while factories and buildings are left to their registries. Tests link kinds into chains by
// passing the same goods pointer as the output of one and the input of another.
class fabrikbauer_test : public ::testing::Test {
protected:
    void TearDown() override {
        factory_builder_t::clear_descs();
        hausbauer_t::clear_descs();
        pakset_info_t::clear();
        // The goods go last, after the factories that refer to them.
        for (obj_desc_t* d : parts) delete_tree(d);
    }

    // Each call makes a new object, even for a name already used; keep the pointer to link two
    // factories.
    goods_desc_t* goods(const char* name) {
        goods_desc_t* g = new goods_desc_t();
        g->node_type = obj_good;
        set_name(g, name);
        parts.push_back(g);
        return g;
    }

    // A factory of a sx x sy building making `out` from `in` (either may be null), registered
    // through the readers. version 0 stores productivity per tile.
    const factory_desc_t* add(const char* name, goods_desc_t* in, goods_desc_t* out, uint16 weight = 1,
                              sint16 sx = 1, sint16 sy = 1, int version = 4) {
        // Each missing good drops its child node, so the node has 2 + s + p children.
        const uint16 s = in ? 1 : 0, p = out ? 1 : 0;
        pak_bytes_t b;
        if (version == 0) {
            // The old layout has no version mark and ends after the two counts.
            b.u16(0).u16(0).u16(10).u16(1).u16(weight).u8(0).u8(0).u16(s).u16(p);
        } else {
            b.version(4).u16(0).u16(10).u16(1).u16(weight).u8(0).u8(0).u16(s).u16(p).u16(0);
            for (int i = 0; i < 10; i++) b.u16(0);
            b.u32(0).s8(-1);
        }
        obj_desc_t* f = node_bytes_t(obj_factory, b.take(), uint16(2 + s + p)).read<obj_desc_t>();
        make_children(f, uint16(2 + s + p));

        // The building node needs a child for each tile besides its first two.
        const uint16 tiles = uint16(sx * sy);
        pak_bytes_t bb;
        bb.version(8).u8(3).u8(building_desc_t::factory).u16(1).u32(0).s16(sx).s16(sy).u8(1).u16(0xFFFE);
        bb.u8(0).u8(0).u8(10).u16(0).u16(0).u16(300).u16(10).s32(1).s32(1).u8(0);
        obj_desc_t* building = node_bytes_t(obj_building, bb.take(), uint16(2 + tiles)).read<obj_desc_t>();
        set_name(building, name, uint16(2 + tiles));
        // The building is registered before the factory that refers to it.
        obj_reader_t::find_reader(obj_building)->register_obj(building);
        f->children[0] = building;
        // Child 0 is the building and child 1 stays unset; suppliers start at 2 and products
        // follow them.
        int next = 2;
        if (in) {
            obj_desc_t* sup =
                node_bytes_t(obj_fsupplier, pak_bytes_t().u16(10).u16(1).u16(1).take(), 1).read<obj_desc_t>();
            make_children(sup, 1);
            sup->children[0] = in;
            f->children[next++] = sup;
        }
        if (out) {
            obj_desc_t* prod = node_bytes_t(obj_fproduct, pak_bytes_t().u16(10).take(), 1).read<obj_desc_t>();
            make_children(prod, 1);
            prod->children[0] = out;
            f->children[next++] = prod;
        }
        // Registered only once all children are in place, since registration already works on the
        // finished kind.
        obj_reader_t::find_reader(obj_factory)->register_obj(f);
        return static_cast<const factory_desc_t*>(f);
    }

    std::vector<obj_desc_t*> parts;
};

} // namespace

TEST_F(fabrikbauer_test, old_productivity_counts_per_tile) {
    // Must exist before add(), because the correction is logged while the factory is registered.
    log_capture_t log;
    const factory_desc_t* f = add("Old Mine", nullptr, goods("Coal"), 1, 2, 3, 0);
    // Ten per tile on 2 x 3 tiles: 10 * 6 = 60.
    EXPECT_EQ(f->get_productivity(), 60);
    EXPECT_NE(log.text().find("Correction for old factory: Increase production from 10 by 6"),
              std::string::npos);
}

TEST_F(fabrikbauer_test, power_plants_are_recognised_by_name) {
    // The bare words are not enough: something has to stand before them, and, as the museum shows,
    // nothing may follow.
    EXPECT_FALSE(add("Power Plant", nullptr, nullptr)->is_electricity_producer());
    EXPECT_TRUE(add("Coal Power Plant", nullptr, nullptr)->is_electricity_producer());
    EXPECT_TRUE(add("Kohlekraftwerk", nullptr, nullptr)->is_electricity_producer());
    EXPECT_FALSE(add("Power Plant Museum", nullptr, nullptr)->is_electricity_producer());
}

TEST_F(fabrikbauer_test, producers_by_name_with_weights) {
    goods_desc_t* grain = goods("Grain");
    // Added out of alphabetical order on purpose for the checks below, which expect the result
    // sorted by name.
    add("Quarry", nullptr, grain, 3);
    add("Mill", nullptr, grain, 1);
    add("Farm", nullptr, grain, 2);
    // Weight 0 keeps a kind out of the result, so three of the four are found.
    add("Idle", nullptr, grain, 0);
    weighted_vector_tpl<const factory_desc_t*> producer;
    factory_builder_t::find_producer(producer, grain, 0);
    ASSERT_EQ(producer.get_count(), 3u);
    EXPECT_STREQ(producer[0]->get_name(), "Farm");
    EXPECT_STREQ(producer[1]->get_name(), "Mill");
    EXPECT_STREQ(producer[2]->get_name(), "Quarry");
    // 2 + 1 + 3, the weights of the kinds listed.
    EXPECT_EQ(producer.get_sum_weight(), 6u);
    EXPECT_EQ(factory_builder_t::count_producers(grain, 0), 3);
    log_capture_t log;
    // The vector still holds three entries from the first search, so finding it empty shows that
    // the call clears it.
    factory_builder_t::find_producer(producer, goods("Salt"), 0);
    EXPECT_TRUE(producer.empty());
    EXPECT_NE(log.text().find("no producer for good 'Salt' was found."), std::string::npos);
}

TEST_F(fabrikbauer_test, a_later_factory_replaces_the_earlier_and_checksums_are_stored) {
    // The returned pointer is dropped, as the next add() replaces this kind.
    add("Mill", nullptr, goods("Flour"));
    const factory_desc_t* second = add("Mill", nullptr, goods("Flour"));
    EXPECT_EQ(factory_builder_t::get_desc("Mill"), second);
    EXPECT_TRUE(factory_builder_t::successfully_loaded());
}

TEST_F(fabrikbauer_test, a_factory_that_supplies_itself_stops_loading) {
    goods_desc_t* sand = goods("Sand");
    // Registering such a kind succeeds; the check comes when loading is finished.
    add("Sand Pit", sand, sand);
    // The death test runs the call in a child process, so this process goes on and TearDown still
    // cleans up.
    EXPECT_DEATH(factory_builder_t::successfully_loaded(),
                 "Factory Sand Pit output Sand cannot be its own input!");
}

TEST_F(fabrikbauer_test, rotation_needs_every_building_of_the_supply_tree_to_turn) {
    goods_desc_t* ore = goods("Ore");
    goods_desc_t* steel = goods("Steel");
    const factory_desc_t* square = add("Square Mine", nullptr, ore, 1, 2, 2);
    // A square building can turn even with one layout.
    EXPECT_TRUE(factory_builder_t::can_factory_tree_rotate(square));
    const factory_desc_t* works = add("Works", ore, steel);
    EXPECT_TRUE(factory_builder_t::can_factory_tree_rotate(works));
    // Works itself is unchanged. One more producer of its ore, which cannot turn, is enough to
    // change the answer, so all possible suppliers count and not just one.
    add("Long Mine", nullptr, ore, 1, 1, 2);
    EXPECT_FALSE(factory_builder_t::can_factory_tree_rotate(works)) << "a 1x2 supplier with one layout";
    // A chain that supplies itself through a second factory ends, and fails, logged once.
    goods_desc_t* a = goods("A");
    goods_desc_t* b = goods("B");
    // First needs A and makes B, Second needs B and makes A; following the suppliers leads back to
    // First.
    const factory_desc_t* first = add("First", a, b);
    add("Second", b, a);
    log_capture_t log;
    EXPECT_FALSE(factory_builder_t::can_factory_tree_rotate(first));
    const std::string cycle = "factory First supplies itself through its chain";
    // The first and the last match are the same, so the message does not occur twice. Both would
    // also be equal if it were absent, which is why the next check is needed.
    EXPECT_EQ(log.text().find(cycle), log.text().rfind(cycle));
    EXPECT_NE(log.text().find(cycle), std::string::npos);
    // A kind reached twice on separate paths is no cycle.
    goods_desc_t* c = goods("C");
    goods_desc_t* d = goods("D");
    // Top takes C from Left or Right, and both take D from Source. Source is reached twice, but
    // never from below itself, so a check that merely remembered every kind seen would wrongly
    // report a cycle.
    const factory_desc_t* top = add("Top", c, nullptr);
    add("Left", d, c);
    add("Right", d, c);
    add("Source", nullptr, d);
    EXPECT_TRUE(factory_builder_t::can_factory_tree_rotate(top));
}
