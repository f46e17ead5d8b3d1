// Freeing under a release allowance: what a dropped structure frees beyond the allowance waits in
// a backlog and goes over later allowances, in the order of a whole free, exactly once, and the
// collector, closing and a full memory limit take the backlog at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "squirrel/squirrel.h"

namespace {

std::vector<SQInteger> released; // numbers of the userdata whose release hook ran, in order

SQInteger note_release(SQUserPointer p, SQInteger) {
    released.push_back(*static_cast<SQInteger*>(p));
    return 1;
}

class SquirrelReleaseBacklog : public ::testing::Test {
protected:
    void SetUp() override {
        released.clear();
        v = sq_open(1024);
    }
    void TearDown() override {
        sq_end_release_allowance();
        if (v) sq_close(v);
        EXPECT_EQ(sq_pending_releases(), 0);
    }
    // Pushes an array of n userdata numbered from first, each noting its release.
    void push_numbered(SQInteger n, SQInteger first = 0) {
        sq_newarray(v, 0);
        for (SQInteger i = 0; i < n; i++) {
            *static_cast<SQInteger*>(sq_newuserdata(v, sizeof(SQInteger))) = first + i;
            sq_setreleasehook(v, -1, note_release);
            sq_arrayappend(v, -2);
        }
    }
    void run(const char* src) {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, (SQInteger)strlen(src), "backlog.nut", SQTrue)));
        sq_pushroottable(v);
        const bool ok = SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQTrue, 1000000));
        sq_pop(v, 1);
        ASSERT_TRUE(ok) << last_error();
    }
    std::string last_error() {
        sq_getlasterror(v);
        const SQChar* s = "";
        if (sq_gettype(v, -1) == OT_STRING) sq_getstring(v, -1, &s);
        std::string r = s;
        sq_pop(v, 1);
        return r;
    }
    // Calls the root function name with no arguments; whether it succeeded.
    bool call(const char* name) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        if (SQ_FAILED(sq_get(v, -2))) {
            sq_pop(v, 1);
            return false;
        }
        sq_pushroottable(v);
        const bool ok = SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQTrue, 1000000));
        sq_pop(v, 2);
        return ok;
    }
    static std::vector<SQInteger> numbers(SQInteger n) {
        std::vector<SQInteger> r;
        for (SQInteger i = 0; i < n; i++) r.push_back(i);
        return r;
    }
    HSQUIRRELVM v = nullptr;
};

TEST_F(SquirrelReleaseBacklog,
       an_allowance_spreads_a_drop_over_later_allowances_in_the_order_of_a_whole_free) {
    // without an allowance the array's elements go at once, first to last
    push_numbered(1000);
    sq_pop(v, 1);
    EXPECT_EQ(released, numbers(1000));
    EXPECT_EQ(sq_pending_releases(), 0);

    released.clear();
    push_numbered(1000);
    SQInteger before = sq_begin_release_allowance(100);
    EXPECT_EQ(before, -1);
    sq_pop(v, 1);
    sq_end_release_allowance(before);
    EXPECT_LE(released.size(), 100u);
    EXPECT_GT(sq_pending_releases(), 0);

    // a free outside an allowance is whole and leaves the backlog alone
    const SQInteger waiting = sq_pending_releases();
    const size_t so_far = released.size();
    push_numbered(3, 5000);
    sq_pop(v, 1);
    EXPECT_EQ(std::vector<SQInteger>(released.begin() + (long)so_far, released.end()),
              (std::vector<SQInteger>{5000, 5001, 5002}));
    released.resize(so_far);
    EXPECT_EQ(sq_pending_releases(), waiting);

    int grants = 0;
    while (sq_pending_releases() > 0 && grants < 100) {
        sq_end_release_allowance(sq_begin_release_allowance(100));
        grants++;
    }
    EXPECT_EQ(sq_pending_releases(), 0);
    EXPECT_LE(grants, 12) << "each grant takes up to its allowance";
    EXPECT_EQ(released, numbers(1000)) << "each hook once, in the order of a whole free";
}

TEST_F(SquirrelReleaseBacklog, the_collector_and_closing_take_the_backlog_once) {
    for (bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "close" : "collector");
        released.clear();
        push_numbered(500);
        sq_newtable(v); // a table among them: its nodes go too
        sq_arrayappend(v, -2);
        const SQInteger before = sq_begin_release_allowance(10);
        sq_pop(v, 1);
        sq_end_release_allowance(before);
        ASSERT_GT(sq_pending_releases(), 0);
        if (by_close) {
            sq_close(v);
            v = nullptr;
        } else {
            sq_collectgarbage(v);
        }
        EXPECT_EQ(sq_pending_releases(), 0);
        EXPECT_EQ(released, numbers(500));
    }
}

TEST_F(SquirrelReleaseBacklog, a_full_memory_limit_takes_the_backlog_before_it_refuses) {
    run("held <- null\n"
        "function fill() { held = []; for (local i = 0; i < 200; i++) held.append(array(1000, i)) }\n"
        "function drop() { held = null }\n");
    const SQInteger base = sq_getmemoryused(v);
    ASSERT_TRUE(call("fill"));
    const SQInteger filled = sq_getmemoryused(v) - base;
    ASSERT_TRUE(call("drop"));
    // room for one filling and a half: the second fits only once the first has gone
    sq_setmemorylimit(v, base + filled * 3 / 2);
    ASSERT_TRUE(call("fill"));
    const SQInteger before = sq_begin_release_allowance(1);
    ASSERT_TRUE(call("drop"));
    ASSERT_GT(sq_pending_releases(), 0);
    EXPECT_TRUE(call("fill")) << "the dropped arrays still counted against the limit";
    sq_end_release_allowance(before);
    EXPECT_EQ(sq_pending_releases(), 0);
    EXPECT_LE(sq_getmemoryused(v), base + filled * 3 / 2);
}

TEST_F(SquirrelReleaseBacklog, the_backlog_stays_bounded_when_every_allowance_is_overrun) {
    const SQInteger before = sq_begin_release_allowance(0);
    for (int round = 0; round < 3; round++) {
        push_numbered(40000, round * 40000);
        sq_pop(v, 1);
        sq_end_release_allowance(sq_begin_release_allowance(0));
        EXPECT_LE(sq_pending_releases(), 1 << 16) << round;
    }
    sq_end_release_allowance(before);
    sq_collectgarbage(v);
    EXPECT_EQ(released.size(), 120000u);
}

} // namespace
