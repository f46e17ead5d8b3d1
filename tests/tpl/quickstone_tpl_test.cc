/*
 * Checks handles that refer to objects through a numbered slot in a table shared by all handles of
 * one type. A handle made from a pointer takes the next free slot, searching upwards from a moving
 * position, and the table grows when no slot is free or a requested id lies beyond it. Slot 0
 * stands for the null handle. Because the table is static, the tests call init before use to get
 * known ids.
 */
#include "tpl/quickstone_tpl.h"

#include <gtest/gtest.h>
#include <vector>

#include "convoihandle_t.h"
#include "halthandle_t.h"
#include "linehandle_t.h"

namespace {

struct thing_t {
    int value = 0;
};
typedef quickstone_tpl<thing_t> thinghandle_t;

class quickstone_test : public ::testing::Test {
protected:
    // Without this reset, slots taken by an earlier test in the same process would shift the ids
    // expected below.
    void SetUp() override { thinghandle_t::init(1024); }
    thing_t things[8];
};

TEST_F(quickstone_test, fills_upwards_wraps_and_grows_only_when_full) {
    std::vector<thinghandle_t> handles;
    // With slot 0 reserved, a table of 1024 has 1023 usable slots. One object may occupy several
    // of them, as here.
    for (int i = 1; i < 1024; i++) {
        handles.push_back(thinghandle_t(&things[0]));
        EXPECT_EQ(handles.back().get_id(), i);
    }
    EXPECT_EQ(thinghandle_t::get_next_check(), 1024);

    // At the end of the table the search wraps to the freed slot 1.
    handles[0].detach();
    // The search position is 1024, the end of the table, so it starts over and finds slot 1 before
    // any growth is considered.
    thinghandle_t wrapped(&things[2]);
    EXPECT_EQ(wrapped.get_id(), 1);
    EXPECT_EQ(thinghandle_t::get_next_check(), 2);
    EXPECT_EQ(thinghandle_t::get_size(), 1024);

    // Every slot taken: the table doubles and the first new slot is used.
    thinghandle_t grown(&things[3]);
    EXPECT_EQ(thinghandle_t::get_size(), 2048);
    EXPECT_EQ(grown.get_id(), 1024);
    EXPECT_EQ(thinghandle_t::get_next_check(), 1025);
    EXPECT_EQ(handles[500].get_rep(), &things[0]); // old slots survive the growth
}

TEST_F(quickstone_test, loading_an_id_grows_the_table) {
    thinghandle_t h(&things[0], (uint16)5000);
    // Doubling runs 1024, 2048, 4096, 8192 until id 5000 fits.
    EXPECT_EQ(thinghandle_t::get_size(), 8192);
    EXPECT_EQ(h.get_id(), 5000);
    EXPECT_EQ(h.get_rep(), &things[0]);
    // The search position follows the last growth, not the loaded id: the first slot added was
    // 4096, plus one.
    EXPECT_EQ(thinghandle_t::get_next_check(), 4097);

    // Null pointer and id 0 belong together; mixing either with its opposite is fatal, as the
    // death test shows.
    thinghandle_t null_handle(nullptr, (uint16)0);
    EXPECT_FALSE(null_handle.is_bound());
}

TEST_F(quickstone_test, taken_id_falls_back_to_the_highest_free_slot) {
    thinghandle_t a(&things[0], true);
    EXPECT_EQ(a.get_id(), 1023);
    thinghandle_t b(&things[1], true);
    EXPECT_EQ(b.get_id(), 1022);
    // Taking slots from the top leaves the upward search where it was.
    EXPECT_EQ(thinghandle_t::get_next_check(), 1); // not moved
}

TEST_F(quickstone_test, deleted_objects_unbind_every_copy) {
    thinghandle_t h(&things[4]);
    thinghandle_t copy = h;
    things[4].value = 7;
    EXPECT_TRUE(copy.is_bound());
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ((*copy).value, 7);
    h.detach();
    // The copy holds only the id, so clearing the slot through h unbinds it as well. Both still
    // compare equal because their ids match.
    EXPECT_FALSE(copy.is_bound());
    EXPECT_EQ(copy.get_rep(), nullptr);
    EXPECT_TRUE(copy == h);

    thinghandle_t unbound_a, unbound_b;
    unbound_a.set_id(77);
    unbound_b.set_id(77);
    EXPECT_TRUE(unbound_a == unbound_b);
    unbound_b.set_id(78);
    EXPECT_TRUE(unbound_a != unbound_b);
    EXPECT_FALSE(thinghandle_t().is_bound());
    // An id beyond the table is unbound, not an out-of-bounds read.
    thinghandle_t far;
    far.set_id(60000);
    EXPECT_FALSE(far.is_bound());
    EXPECT_EQ(far.get_rep(), nullptr);
}

TEST_F(quickstone_test, growth_stops_at_65535_slots) {
    thinghandle_t h(&things[0], (uint16)40000);
    // Doubling 32768 would give 65536, so the size is capped at 65535.
    EXPECT_EQ(thinghandle_t::get_size(), 65535);
    EXPECT_FALSE(thinghandle_t::is_exhausted());
    for (uint32 i = 1; i < 65535; i++) {
        // The temporary handle ends at once but its slot stays taken; only detach frees it. Id
        // 40000 is skipped because h already owns it.
        if (i != 40000) thinghandle_t(&things[1], (uint16)i);
    }
    EXPECT_TRUE(thinghandle_t::is_exhausted());
}

TEST(quickstone, stops_convoys_and_lines_each_have_their_own_table) {
    halthandle_t::init(1024);
    convoihandle_t::init(16);
    linehandle_t::init(1024);
    // Only the address is stored, so the object types need not be complete here.
    alignas(8) char objects[3][8];
    const halthandle_t halt(reinterpret_cast<haltestelle_t*>(objects[0]));
    const linehandle_t line(reinterpret_cast<jorline_t*>(objects[2]), (uint16)2000);
    EXPECT_EQ(halt.get_id(), 1);
    EXPECT_EQ(halthandle_t::get_next_check(), 2);
    // Creating the stop handle moved only the position of its own table. Likewise, only the line
    // table grew, for id 2000.
    EXPECT_EQ(convoihandle_t::get_next_check(), 1);
    EXPECT_EQ(convoihandle_t::get_size(), 16);
    EXPECT_EQ(linehandle_t::get_size(), 2048);
    EXPECT_EQ(halthandle_t::get_size(), 1024);
    EXPECT_TRUE(line.is_bound());
}

TEST(quickstone_death, fatal_errors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    thing_t a, b;
    // The statement runs in a child process, so each case sets up its own table and leaves none of
    // its changes to the next.
    EXPECT_DEATH(
        {
            thinghandle_t::init(1024);
            thinghandle_t(nullptr, (uint16)3);
        },
        "wants to assign null pointer to non-null index");
    EXPECT_DEATH(
        {
            thinghandle_t::init(1024);
            thinghandle_t(&a, (uint16)0);
        },
        "wants to assign non-null pointer to null index");
    EXPECT_DEATH(
        {
            thinghandle_t::init(1024);
            thinghandle_t(&a, (uint16)9);
            thinghandle_t(&b, (uint16)9);
        },
        "slot \\(9\\) already taken");
    EXPECT_DEATH(
        {
            thinghandle_t::init(65535);
            for (uint32 i = 1; i < 65535; i++) thinghandle_t(&a, (uint16)i);
            thinghandle_t extra(&b);
        },
        "no free index found \\(size=65535\\)");
}

} // namespace
