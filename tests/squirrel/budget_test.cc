// Instruction budget: exact suspension and resumption, the grace amount of nested calls,
// the top-up rule of restricted calls and calls on a suspended VM.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/squirrel.h"

namespace {

// gtest builds a new fixture for each test, so budget, last error and globals start fresh on a
// newly opened VM.
class SquirrelBudget : public ::testing::Test {
protected:
    void SetUp() override {
        v = sq_open(1024);
        sq_pushroottable(v);
        sq_pushstring(v, "nested", -1);
        sq_newclosure(v, &SquirrelBudget::nested, 0);
        // The slot call takes the key and closure off the stack and leaves the root table, hence
        // the single pop below.
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }
    void TearDown() override { sq_close(v); }

    // Calls its argument from native code, so the inner script may not suspend.
    static SQInteger nested(HSQUIRRELVM vm) {
        // Slot 1 holds the callee's `this` and slot 2 its first argument. The copied closure and
        // the root table form a call with one parameter, `this`.
        sq_push(vm, 2);
        sq_pushroottable(vm);
        // Returning SQ_ERROR passes the inner failure on to the calling script, so the host call
        // fails too and the message can be read there.
        if (SQ_FAILED(sq_call(vm, 1, SQFalse, SQFalse))) return SQ_ERROR;
        return 0;
    }
    // On success the compiled closure stays on the stack for the test to call. A failed assertion
    // here leaves only this helper, not the test.
    void compile(const char* src) {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, (SQInteger)strlen(src), "budget.nut", SQFalse)));
    }
    SQInteger global_int(const char* name) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        // A missing global is reported as -1. The failed lookup has already consumed the key, so
        // only the root table is left to pop.
        SQInteger r = -1;
        if (SQ_SUCCEEDED(sq_get(v, -2))) {
            sq_getinteger(v, -1, &r);
            sq_pop(v, 1);
        }
        sq_pop(v, 1);
        return r;
    }
    std::string last_error() {
        sq_getlasterror(v);
        const SQChar* s = "";
        if (sq_gettype(v, -1) == OT_STRING) sq_getstring(v, -1, &s);
        // The characters belong to the VM's string, so they are copied before the pop may release
        // it. An error that is not a string gives an empty result.
        std::string r = s;
        sq_pop(v, 1);
        return r;
    }
    // Reads a running counter through the stack; the tests use differences between two readings,
    // never the absolute value.
    SQInteger total() {
        sq_get_ops_total(v);
        SQInteger t;
        sq_getinteger(v, -1, &t);
        sq_pop(v, 1);
        return t;
    }

    HSQUIRRELVM v;
};

// Ends with acc = 3 * (0 + ... + 2999) = 13495500. An addition skipped or repeated on resumption
// would change that sum.
const char* counting_loop = "::n <- 0; ::acc <- 0\n"
                            "for (local i = 0; i < 3000; i++) { ::n = i; ::acc += i * 3 }\n";

} // namespace

TEST_F(SquirrelBudget, QueueBudgetSuspendsExactlyAndResumesAtTheSameInstruction) {
    // reference run without a budget limit: how many instructions the script needs
    compile(counting_loop);
    sq_pushroottable(v);
    sq_set_ops_remaining(v, 1000000);
    SQInteger before = total();
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue)));
    SQInteger needed = total() - before;
    SQInteger acc = global_int("acc");
    sq_pop(v, 1);

    sq_set_ops_remaining(v, 0);
    compile(counting_loop);
    sq_pushroottable(v);
    before = total();
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQFalse, 1000)));
    ASSERT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    EXPECT_EQ(sq_ops_remaining(v), -1);
    EXPECT_EQ(total() - before, 1001); // 1000 executed, the 1001st counted and refused
    EXPECT_TRUE(sq_canresumevm(v));
    int suspensions = 1;
    while (sq_getvmstate(v) == SQ_VMSTATE_SUSPENDED) {
        SQInteger t0 = total();
        ASSERT_TRUE(SQ_SUCCEEDED(sq_resumevm(v, SQFalse, 1000)));
        if (sq_getvmstate(v) == SQ_VMSTATE_SUSPENDED) {
            EXPECT_EQ(total() - t0, 1000); // topped up from -1 to 999, then one more refused
            suspensions++;
        }
    }
    EXPECT_EQ(global_int("acc"), acc);
    // Each refused instruction is counted twice, once when refused and again when it runs after
    // the resume, so every suspension adds exactly one.
    EXPECT_EQ(total() - before, needed + suspensions);
    sq_pop(v, 2);
}

TEST_F(SquirrelBudget, NestedCallRunsIntoTheGraceAmountThenFails) {
    // The endless loop runs below a native frame and cannot suspend. It uses up the 100, goes on
    // through the grace down to -500, and fails on the count that reaches -501.
    compile("nested(function() { while (true) {} })");
    sq_pushroottable(v);
    sq_set_ops_remaining(v, 0);
    EXPECT_TRUE(SQ_FAILED(sq_call_restricted(v, 1, SQFalse, SQFalse, 100)));
    EXPECT_EQ(last_error(), "script took too long: remain = -501 grac = 500");
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    sq_pop(v, 1);
}

TEST_F(SquirrelBudget, ThrowingBudgetRaisesInTheHostCall) {
    compile("while (true) {}");
    sq_pushroottable(v);
    sq_set_ops_remaining(v, 0);
    // SQTrue as the fourth argument makes an exhausted budget raise an error instead of
    // suspending. No grace is used here: it fails at -1, although the message still prints the
    // grace amount.
    EXPECT_TRUE(SQ_FAILED(sq_call_restricted(v, 1, SQFalse, SQTrue, 10000)));
    EXPECT_EQ(last_error(), "script took too long: remain = -1 grac = 500");
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    EXPECT_EQ(sq_ops_remaining(v), -1);
    sq_pop(v, 1);
}

TEST_F(SquirrelBudget, RestrictedCallTopsUpOnlyBelowFourBudgets) {
    compile("return 1");
    // 399 is below 4 * 100, so the call adds 100 and starts from 499.
    sq_set_ops_remaining(v, 4 * 100 - 1);
    sq_pushroottable(v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQTrue, 100)));
    SQInteger used = 4 * 100 - 1 + 100 - sq_ops_remaining(v);
    EXPECT_GT(used, 0);
    // Without the top-up, the formula would give at least 100, so this bound proves that it
    // happened.
    EXPECT_LT(used, 10);
    // 400 is not below the limit, so nothing is added and the same closure, still on the stack,
    // leaves 400 - used.
    sq_set_ops_remaining(v, 4 * 100);
    sq_pushroottable(v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQTrue, 100)));
    EXPECT_EQ(sq_ops_remaining(v), 4 * 100 - used);
    sq_pop(v, 1);
}

TEST_F(SquirrelBudget, CallOnASuspendedVmFailsAndPopsItsValues) {
    compile("while (true) {}");
    sq_pushroottable(v);
    sq_set_ops_remaining(v, 0);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQFalse, 20)));
    ASSERT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    // Measured after the suspension, so whatever the suspended call keeps on the stack is left out
    // of the comparison.
    SQInteger top = sq_gettop(v);
    compile("return 1");
    sq_pushroottable(v);
    sq_pushinteger(v, 5);
    EXPECT_TRUE(SQ_FAILED(sq_call(v, 2, SQFalse, SQTrue)));
    // This text differs from the budget error's, so the match shows the call was refused rather
    // than run out of instructions.
    EXPECT_EQ(last_error(), "script took to long");
    EXPECT_EQ(sq_gettop(v), top + 1); // only the function stays
}

TEST_F(SquirrelBudget, SuspendBlockerIsKeptPerRegisteredVm) {
    EXPECT_EQ(sq_get_suspend_blocker(v), nullptr);
    sq_block_suspend(v, "step"); // not registered: no effect
    EXPECT_EQ(sq_get_suspend_blocker(v), nullptr);
    register_vm(v);
    HSQUIRRELVM t = sq_newthread(v, 100);
    register_vm(t);
    sq_block_suspend(v, "step");
    EXPECT_STREQ(sq_get_suspend_blocker(v), "step");
    EXPECT_EQ(sq_get_suspend_blocker(t), nullptr);
    sq_block_suspend(v, nullptr);
    EXPECT_EQ(sq_get_suspend_blocker(v), nullptr);
    // The thread is kept alive by its slot on the stack of v, so it is unregistered before the
    // final pop drops it.
    unregister_vm(t);
    unregister_vm(v);
    sq_block_suspend(v, "step");
    EXPECT_EQ(sq_get_suspend_blocker(v), nullptr);
    sq_pop(v, 1);
}

// A costly regular expression runs inside one native call: its steps are charged to the budget,
// so it stops like a script loop would; a suspending budget suspends right after the call.
TEST_F(SquirrelBudget, RegexpSearchPaysFromTheBudget) {
    sq_pushroottable(v);
    // The library registers its functions in the table on top of the stack, so the root table must
    // be pushed first.
    sqstd_register_stringlib(v);
    sq_pop(v, 1);
    // `\m(x` needs a span balanced between ( and x. The subject is 2000 opening brackets without
    // an x, so the search tries many positions and lengths and cannot succeed.
    const char* src = "local s = \"\"\nfor (local i = 0; i < 2000; i++) s += \"(\"\n"
                      "::found <- regexp(@\".*\\m(x\").search(s)\n::after <- 1\n";
    compile(src);
    sq_pushroottable(v);
    sq_set_ops_remaining(v, 0);
    EXPECT_TRUE(SQ_FAILED(sq_call_restricted(v, 1, SQFalse, SQTrue, 50000)));
    std::string e = last_error();
    // Only the start is compared, because the remaining amount depends on how the matcher's steps
    // are charged.
    EXPECT_EQ(e.rfind("script took too long: remain = ", 0), 0u) << e;
    // The -1 means the global was never created: the script stopped in the search statement before
    // it.
    EXPECT_EQ(global_int("after"), -1);
    sq_pop(v, 1);

    // a short search that overruns a suspending budget: the grace amount lets it finish
    compile(
        "::n <- regexp(\"b\").search(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\").begin\n");
    sq_pushroottable(v);
    sq_set_ops_remaining(v, 0);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQFalse, 5)));
    while (sq_getvmstate(v) == SQ_VMSTATE_SUSPENDED) ASSERT_TRUE(SQ_SUCCEEDED(sq_resumevm(v, SQFalse, 5)));
    EXPECT_EQ(global_int("n"), 56);
    sq_pop(v, 1);

    // without a budget the matcher stops at its own step limit
    compile(src);
    sq_pushroottable(v);
    // Large enough that the matcher's own limit is reached long before the budget runs out.
    sq_set_ops_remaining(v, INT64_MAX / 2);
    EXPECT_TRUE(SQ_FAILED(sq_call(v, 1, SQFalse, SQFalse)));
    EXPECT_EQ(last_error(), "regular expression too costly: more than 16777216 steps");
    sq_pop(v, 1);
}
