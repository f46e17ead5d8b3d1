// Member reads and method lookups where one instruction sees changing receivers: classes with the
// member elsewhere, classes that change or are made anew at a freed one's address, tables whose
// slot comes and goes. Anything remembered from an earlier receiver and not checked again gives
// a wrong value, a wrong call or a missing error here.
#include <gtest/gtest.h>

#include <string>

#include "squirrel/sqharness.h"

namespace {

// Runs one script and folds its result into a single string, so that one comparison covers both
// the printed text and the way the script ended. A script that prints "1 " and then fails with an
// uncaught error E yields "1 error: E".
std::string run(const std::string& src) {
    std::string out;
    // Output is appended by pointer and length, so several writes join in order and zero bytes
    // survive. The second callback drops the error text, because the error is taken from the
    // result instead.
    SQHarnessResult r = sq_harness_run(
        src, "case.nut", [&](const char* s, size_t n) { out.append(s, n); }, [](const char*, size_t) {}, 0);
    // Errors that a script catches and prints itself carry no "error: " prefix, so an uncaught one
    // can't pass for them.
    return r.error.empty() ? out : out + "error: " + r.error;
}

} // namespace

// Most scripts put the access in a small function such as get or call, so that every receiver
// meets the same instruction; writing o.x out once per object would test separate instructions.
// Receivers also come back after others, as A does after B, to check the return to an earlier
// class.
TEST(SquirrelMemberAccess, OneInstructionSeesChangingReceivers) {
    // The freed-classes script shows how values expose a wrong slot: i % 3 is zero for 10 of the
    // 30 rounds, giving 10 * 10, and the other 20 give 1 each, so 120 in all. Reading the first
    // member where x comes last would add 100 instead of 10.
    struct Case {
        const char* what;
        const char* src;
        // Compared with the whole output, including the text of lookup errors that the scripts
        // catch on purpose.
        const char* expected;
    } cases[] = {
        {"classes with the member at other places, a method, a table and a class without it",
         "class A { x = 1; y = 2 }\nclass B { y = 3; z = 4; x = 5 }\nclass C { function x() { return 6 } }\n"
         "class D extends B { w = 7 }\nclass N { y = 0 }\n"
         "function get(o) { return o.x }\n"
         "local s = \"\"\n"
         "foreach (o in [A(), B(), A(), C(), D(), {x = 8}, B(), A()]) {\n"
         "  local v = get(o)\n  s += (typeof v == \"function\" ? v() : v) + \" \"\n}\n"
         "try { get(N()) } catch (e) s += e\nprint(s + \"\\n\")",
         "1 5 1 6 5 8 5 1 the index 'x' does not exist\n"},
        {"method calls on classes with the method at other places, a field holding a function, a table",
         "class A { function f() { return \"a\" } function g() { return \"ag\" } }\n"
         "class B { function g() { return \"bg\" } function f() { return \"b\" } }\n"
         "class F { f = null; constructor() { f = function() { return \"field\" } } }\n"
         "class N {}\n"
         "function call(o) { return o.f() }\n"
         "local s = \"\"\n"
         "foreach (o in [A(), B(), F(), A(), {f = @() \"table\"}, B()]) s += call(o) + \" \"\n"
         "try { call(N()) } catch (e) s += e\nprint(s + \"\\n\")",
         "a b field a table b the index 'f' does not exist\n"},
        {"a locked class gains methods (its member table grows) and has one replaced",
         "class P { a = 1; function m() { return \"m1\" } }\nlocal p = P()\n"
         "function get(o) { return o.a }\nfunction call(o) { return o.m() }\n"
         "local s = get(p) + call(p)\n"
         "foreach (k in [\"n1\", \"n2\", \"n3\", \"n4\", \"n5\", \"n6\", \"n7\", \"n8\", \"n9\"])\n"
         "  P[k] <- function() { return 0 }\n"
         "P.m <- function() { return \"m2\" }\n"
         "s += \" \" + get(p) + call(p) + \" \" + get(P()) + call(P())\nprint(s + \"\\n\")",
         "1m1 1m2 1m2\n"},
        {"classes made and freed in turn, each one's memory free for the next",
         "function get(o) { return o.x }\n"
         "function once(i) {\n"
         "  local c = i % 3 ? class { x = 1; y = 100 } : class { y = 100; z = 100; x = 10 }\n"
         "  return get(c())\n}\n"
         "local s = 0\nfor (local i = 0; i < 30; i++) s += once(i)\nprint(s + \"\\n\")",
         "120\n"},
        {"a method of an object that only the call's own slots hold, the object's slot taken by the method",
         "class C { x = 5; function me() { return this } function f() { return x } }\n"
         "function make() { return C() }\n"
         "local c = C()\nc = c.me()\nprint(make().f() + \" \" + C().me().me().f() + \" \" + c.f() + \" \" + "
         "({t = C()}).t.me().f() + \"\\n\")",
         "5 5 5 5\n"},
        {"an instance's _get answers what its class lacks, at an instruction that found a field before",
         "class A { x = 1 }\nclass G { function _get(k) { return k + \"!\" } }\n"
         "function get(o) { return o.x }\nprint(get(A()) + \" \" + get(G()) + \" \" + get(A()) + \"\\n\")",
         "1 x! 1\n"},
        {"a table's slot deleted and added again, and the same name in other tables",
         "function get(t) { return t.a }\nlocal t = {a = 1, b = 2}, s = \"\" + get(t)\n"
         "delete t.a\ntry { get(t) } catch (e) s += \" \" + e\n"
         "t.c <- 3\nt.a <- 4\ns += \" \" + get(t) + \" \" + get({q = 0, a = 5})\n"
         "for (local i = 0; i < 20; i++) t[\"k\" + i] <- i\ns += \" \" + get(t)\nprint(s + \"\\n\")",
         "1 the index 'a' does not exist 4 5 4\n"},
    };
    // EXPECT_EQ lets the remaining scripts run after a mismatch, and the label names the one that
    // failed.
    for (const Case& c : cases) EXPECT_EQ(run(c.src), c.expected) << c.what;
}
