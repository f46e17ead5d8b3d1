// The script table's side index against a plain map: keys that crowd one chain build the index,
// and inserts (some moving a node out of its place), overwrites, removals and stray null keys
// keep every key findable, the count right and the null key absent.
#include <gtest/gtest.h>

#include <map>

#include "squirrel/sqtable.h"
#include "squirrel/sqvm.h"
#include "squirrel/squirrel.h"

namespace {

class SquirrelTableIndex : public ::testing::Test {
protected:
    void SetUp() override {
        v = sq_open(1024);
        holder = SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(v->ss, 0)));
        t = _table(holder);
    }
    void TearDown() override {
        holder.null();
        sq_close(v);
    }
    void put(SQInteger k, SQInteger val) {
        t->newslot(SQObjectPtr(k), SQObjectPtr(val));
        model[k] = val;
    }
    void drop(SQInteger k) {
        t->remove(SQObjectPtr(k));
        model.erase(k);
    }
    void put_null(SQInteger val) { t->newslot(SQObjectPtr(), SQObjectPtr(val)); }
    // The table holds exactly the model's keys and values, and nothing under null.
    void expect_model(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(t->used, (SQInteger)model.size());
        for (const auto& [k, val] : model) {
            SQObjectPtr got;
            ASSERT_TRUE(t->get(SQObjectPtr(k), got)) << k;
            EXPECT_EQ(got._unVal.nInteger, val) << k;
        }
        SQObjectPtr got;
        EXPECT_FALSE(t->get(SQObjectPtr(), got));
        size_t seen = 0;
        SQObjectPtr key, val;
        for (SQInteger i = 0; (i = t->next(i, key, val)) >= 0; i++) {
            EXPECT_EQ(key._type, OT_INTEGER);
            EXPECT_TRUE(model.count(key._unVal.nInteger)) << key._unVal.nInteger;
            seen++;
        }
        EXPECT_EQ(seen, model.size());
    }
    HSQUIRRELVM v = nullptr;
    SQObjectPtr holder;
    SQTable* t = nullptr;
    std::map<SQInteger, SQInteger> model;
};

TEST_F(SquirrelTableIndex, null_keys_stay_out_of_inserts_moves_and_removals) {
    // Multiples of 4096 share chain 0 of every table up to 4096 nodes; a chain this long in a
    // table of 64 or more nodes builds the index.
    for (SQInteger i = 0; i < 60; i++) put(i * 4096, i);
    ASSERT_GE(t->numnodes, 64);
    ASSERT_TRUE(t->is_indexed());
    expect_model("crowded");

    put_null(-1);
    expect_model("null into the crowded chain");
    // Small keys land on the top nodes the crowded chain took: each such insert moves a node of
    // chain 0 out of the way, also the one next to a stray null.
    for (SQInteger k = t->numnodes - 1; k > t->numnodes - 40; k--) {
        put(k, k * 10);
        if (k % 7 == 0) put_null(k);
    }
    ASSERT_TRUE(t->is_indexed());
    expect_model("moves");

    for (SQInteger i = 0; i < 60; i += 3) drop(i * 4096);
    put_null(-2);
    for (SQInteger i = 0; i < 60; i += 3) put(i * 4096 + 1, i);
    put(5 * 4096, 555);
    expect_model("removed, overwritten and filled again");

    // Growing and shrinking rehash the nodes and rebuild the index over them.
    for (SQInteger i = 60; i < 200; i++) put(i * 4096, i);
    put_null(-3);
    expect_model("grown");
    for (SQInteger i = 0; i < 200; i++) drop(i * 4096);
    put_null(-4);
    expect_model("shrunk");
}

TEST_F(SquirrelTableIndex, a_null_key_beside_a_lone_key_leaves_its_chain_whole) {
    put(0, 0);
    put_null(-1);
    put(4096, 1);
    put(8192, 2);
    expect_model("small");
}

} // namespace
