// Runs the shared conformance cases of the script language through the runner's VM set-up
// and compares standard output byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <pthread.h>
#include <sstream>
#include <string>
#include <vector>

#include "squirrel/sqharness.h"
#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/squirrel.h"

namespace {

struct Case {
    std::string id, source, expected;
};

// The reference's plain argument-count text is replaced by the detailed one in this VM.
const std::map<std::string, std::string> detailed_message_cases = {
    {"FUN-03", "wrong number of parameters: 2 provided (instead 3) in call to case.nut:g\n"
               "wrong number of parameters: 4 provided (instead 3) in call to case.nut:g\n"},
    {"FUN-05", "wrong number of parameters: 1 provided (instead 2) in call to case.nut:v\n"},
    {"CLS-05",
     "wrong number of parameters: 1 provided (instead 2) in call to case.nut:constructor\ninstance\n"},
    {"ERR-07", "wrong number of parameters: 2 provided (instead 1) in call to len\n"},
};

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Next fenced block at or after pos; returns its body and moves pos past it.
bool next_block(const std::string& md, size_t& pos, std::string& body) {
    size_t open = md.find("\n```\n", pos);
    if (open == std::string::npos) return false;
    size_t start = open + 5;
    size_t close = md.find("\n```", start - 1);
    if (close == std::string::npos) return false;
    body = close + 1 > start ? md.substr(start, close + 1 - start) : std::string();
    pos = close + 4;
    return true;
}

std::vector<Case> parse_cases(const std::string& md) {
    std::vector<Case> cases;
    size_t pos = 0;
    while ((pos = md.find("\n**", pos)) != std::string::npos) {
        size_t idstart = pos + 3;
        size_t idend = md.find("**", idstart);
        if (idend == std::string::npos) break;
        Case c;
        c.id = md.substr(idstart, idend - idstart);
        size_t lineend = md.find('\n', idend);
        std::string title = md.substr(idend, lineend - idend);
        pos = lineend;
        if (!next_block(md, pos, c.source)) break;
        size_t out = md.find("Output:", pos);
        if (out == std::string::npos) break;
        pos = out;
        if (!next_block(md, pos, c.expected)) break;
        if (title.find("(no final newline)") != std::string::npos && !c.expected.empty())
            c.expected.pop_back();
        cases.push_back(c);
    }
    return cases;
}

std::string run_case(const std::string& src, std::string* error = nullptr, SQInteger memory_limit = 0) {
    std::string out;
    SQHarnessResult r = sq_harness_run(
        src, "case.nut", [&](const char* s, size_t n) { out.append(s, n); }, [](const char*, size_t) {},
        memory_limit);
    if (error) *error = r.error;
    return out;
}

} // namespace

TEST(SquirrelConformance, SharedCases) {
    const char* dir = getenv("JOR_SHARED_DIR");
    const std::string path = std::string(dir ? dir : JOR_SHARED_DIR) + "/script-vm/conformance.md";
    std::string md = read_file(path);
    if (md.empty()) GTEST_SKIP() << "conformance cases not found at " << path;
    std::vector<Case> cases = parse_cases(md);
    ASSERT_GT(cases.size(), 250u);
    int run = 0;
    for (const Case& c : cases) {
        if (c.id == "PRJ-08") continue; // a host-level budget case, see SquirrelBudget
        std::string expected = c.expected;
        auto it = detailed_message_cases.find(c.id);
        if (it != detailed_message_cases.end()) expected = it->second;
        EXPECT_EQ(run_case(c.source), expected) << c.id << "\n" << c.source;
        run++;
    }
    EXPECT_GT(run, 200);
}

// Behaviours no shared case shows.
TEST(SquirrelConformance, OwnCases) {
    struct Own {
        const char* src;
        const char* expected;
    } cases[] = {
        // string keys in reference order after a rehash and removals
        {"local t = {}\nforeach (k in [\"a\",\"bb\",\"ccc\",\"dd\",\"e\",\"ff\",\"g\"]) t[k] <- 1\n"
         "delete t.bb\nlocal s = \"\"\nforeach (k, v in t) s += k + \",\"\nprint(s + \"\\n\")",
         "a,ccc,g,dd,e,ff,\n"},
        // continue out of a loop body whose local was captured closes it per iteration
        {"local fs = []\nfor (local i = 0; i < 3; i++) { local j = i; fs.append(@() j); if (i == 1) "
         "continue; }\n"
         "print(fs[0]() + \"\" + fs[1]() + fs[2]() + \"\\n\")",
         "012\n"},
        // non-tail recursion, default parameters through calls, varargs forwarding
        {"function d(n) { return n == 0 ? 0 : 1 + d(n - 1) }\nprint(d(5000) + \"\\n\")", "5000\n"},
        {"function f(a, ...) { return vargv.len() + a }\nprint(f.acall([this, 1, 2, 3]) + \"\\n\")", "3\n"},
        // methods by name on values that are no table or instance, the value in a temporary whose
        // slot the method takes, and a name none of them has
        {"print([3, 1, 2].len() + \" \" + \"abcd\".len() + \" \" + (12).tostring().len() + \" \" + "
         "(2.5).tointeger() + \" \" + true.tostring() + \" \" + [1].top() + \"\\n\")",
         "3 4 2 2 true 1\n"},
        {"print(({g = 5, f = function() { return this.g }}).f() + \"\\n\")", "5\n"},
        {"try { [1].nosuch() } catch (e) print(e + \"\\n\")\n"
         "try { (1).nosuch() } catch (e) print(e + \"\\n\")",
         "the index 'nosuch' does not exist\nthe index 'nosuch' does not exist\n"},
        // an error thrown from a sort comparator passes through the native call
        {"try { [3, 1, 2].sort(function(a, b) { throw \"cmp\" }) } catch (e) print(e + \"\\n\")", "cmp\n"},
        // compile errors with their exact texts
        {"try { compilestring(\"a = 1 +\") } catch (e) print(e + \"\\n\")", "expression expected\n"},
        {"try { compilestring(\"local x; x <- 1\") } catch (e) print(e + \"\\n\")",
         "can't 'create' a local slot\n"},
        {"try { compilestring(\"1 = 2\") } catch (e) print(e + \"\\n\")", "can't assign expression\n"},
        {"try { compilestring(\"base = 2\") } catch (e) print(e + \"\\n\")", "'base' cannot be modified\n"},
        {"try { compilestring(\"++1\") } catch (e) print(e + \"\\n\")", "can't '++' or '--' an expression\n"},
        {"try { compilestring(\"local a; delete a\") } catch (e) print(e + \"\\n\")",
         "cannot delete an (outer) local\n"},
        {"try { compilestring(\"break\") } catch (e) print(e + \"\\n\")",
         "'break' has to be in a loop block\n"},
        {"try { compilestring(\"local c; class c {}\") } catch (e) print(e + \"\\n\")",
         "cannot create a class in a local with the syntax(class <local>)\n"},
        {"try { compilestring(\"function f(a = 1, b) {}\") } catch (e) print(e + \"\\n\")", "expected '='\n"},
        {"try { compilestring(\"x = 1 .. 2\") } catch (e) print(e + \"\\n\")", "invalid token '..'\n"},
        {"try { compilestring(\"/* open\") } catch (e) print(e + \"\\n\")", "missing \"*/\" in comment\n"},
        {"try { compilestring(\"x = \\\"abc\") } catch (e) print(e + \"\\n\")", "unfinished string\n"},
        {"try { compilestring(\"x = 0x11112222333344445\") } catch (e) print(e + \"\\n\")",
         "too many digits for an Hex number\n"},
        {"try { compilestring(\"x = 1e+\") } catch (e) print(e + \"\\n\")", "exponent expected\n"},
        // instance _newslot and _delslot, static members through instances, decrement of a string
        {"class C { function _newslot(k, v) { print(\"ns \" + k + \"\\n\") } }\nC().x <- 1", "ns x\n"},
        {"local s = \"b\"; s--; print(s + \"\\n\")", "b-1\n"},
        // a thread left suspended and holding itself is freed with its VM
        {"::th <- newthread(function() { local me = ::th; suspend(1) })\nth.call()\nprint(th.getstatus() + "
         "\"\\n\")",
         "suspended\n"},
        // a return of a call before the first yield does not replace the generator's frame
        {"function f() { return 7 }\nfunction g(x) { if (x) return f(); yield 1 }\nlocal a = g(true)\n"
         "print(resume a + \" \" + a.getstatus() + \"\\n\")",
         "7 dead\n"},
        // regular expressions: repetitions never give back, captures under repetitions
        {"print(regexp(\"a*a\").match(\"a\") + \" \")\nlocal m = regexp(\"a*ab\").search(\"aaab\")\n"
         "print(m.begin + \"-\" + m.end + \" \" + regexp(\"a*b\").match(\"aaab\") + \" \")\n"
         "foreach (g in regexp(\"((a)(b))+\").capture(\"ababab\")) print(g.begin + \"-\" + g.end + \",\")\n"
         "print(\" \" + regexp(\")\").match(\")\") + regexp(\"*a\").match(\"*a\") + "
         "regexp(\"a||b\").match(\"|b\") + "
         "regexp(\"a{2}?\").match(\"aa?\") + (regexp(\"\\\\bfoo\").search(\"a foo\") == null) + \"\\n\")\n"
         "foreach (p in [\"\", \"a**\", \"a{\", \"a{1x\", \"[b-a]\", \"\\\\maa\", \"(?x)\", \"a)\"])\n"
         "  try { regexp(p) } catch (e) print(e + \";\")",
         "false 1-4 true 0-6,0-2,4-5,5-6, truetruetruetruetrue\nletter expected;unexpected character;number "
         "expected;, or } expected;invalid range;open/close char can't be the same;expected paren;unexpected "
         "character;"},
        // collecting while a generator that nothing else holds is running
        {"function g() { collectgarbage(); yield 1; collectgarbage(); yield 2 }\nforeach (v in g()) "
         "print(v)\n"
         "print(\"\\n\")",
         "12\n"},
        {"print((-9223372036854775807 - 1) / -1 + \" \" + (-9223372036854775807 - 1) % -1 + \"\\n\")",
         "-9223372036854775808 0\n"},
        // keys packed from tile fields: all found after rehashes and removals; small keys in order
        {"local t = {}, n = 0\nfor (local x = 0; x < 40; x++) for (local y = 0; y < 40; y++) t[(x << 24) | "
         "(y << 8) "
         "| 3] <- n++\n"
         "for (local x = 0; x < 40; x += 2) for (local y = 0; y < 40; y++) delete t[(x << 24) | (y << 8) | "
         "3]\n"
         "local found = 0, seen = 0\nfor (local x = 0; x < 40; x++) for (local y = 0; y < 40; y++)\n"
         "  if (((x << 24) | (y << 8) | 3) in t) found++\nforeach (k, v in t) seen++\n"
         "local u = {}, s = \"\"\nforeach (k in [5, 0, 3, 1, 4, 2]) u[k] <- k\nforeach (k, v in u) s += k\n"
         "print(found + \" \" + seen + \" \" + t[(39 << 24) | (39 << 8) | 3] + \" \" + s + \"\\n\")",
         "800 800 1599 012345\n"},
        // abs: integers and floats on the low 32 bits, and the type mask's error for other values
        {"foreach (x in [-5, 7, -2.5, -2147483648, 4294967291]) print(abs(x) + \" \")\n"
         "try { abs(\"x\") } catch (e) print(e + \"\\n\")",
         "5 7 2 -2147483648 5 parameter 1 has an invalid type 'string' ; expected: 'integer|float'\n"},
        // an instance of either class locks the base: the first locked alone, then its subclass
        {"class B {}\nclass D extends B {}\nB()\nD()\n"
         "foreach (c in [D, B]) try { c.f <- 1 } catch (e) print(e + \"\\n\")\n"
         "class E extends D {}\nclass F extends E {}\nF()\ntry { E.g <- 1 } catch (e) print(e + \"\\n\")",
         "trying to modify a class that has already been instantiated\n"
         "trying to modify a class that has already been instantiated\n"
         "trying to modify a class that has already been instantiated\n"},
    };
    for (const Own& c : cases) EXPECT_EQ(run_case(c.src), c.expected) << c.src;
}

// Scripts written elsewhere that once crashed the VM or got answers the language does not give.
// foreach visits number and bool keys in the reference's node order, which follows from the keys
// as their own hash: negative, above 2^32, bools beside the integers 0 and 1, after removals and
// after the rehashes of a table whose keys share one chain.
TEST(SquirrelConformance, TableOrderOfNumberAndBoolKeys) {
    const std::string order =
        "function order(t) { local s = \"\"; foreach (k, v in t) s += (s == \"\" ? \"\" : \" \") "
        "+ k; return s }\n";
    const std::string mixed = "local t = {}\nforeach (k in [true, 3, -1, 4294967296, false, 1, "
                              "-9223372036854775807 - 1, 2]) t[k] <- 0\n";
    struct Case {
        std::string src, expected;
    } cases[] = {
        {"local t = {}\nforeach (k in [-5, 1099511627776, -1, -2, 1099511627779, 7, -8]) t[k] <- "
         "0\nprint(order(t))",
         "1099511627776 -8 -5 7 1099511627779 -2 -1"},
        {mixed + "print(order(t))", "4294967296 true 2 3 -9223372036854775808 false 1 -1"},
        {"print(order({[true] = 0, [3] = 0, [-1] = 0, [4294967296] = 0, [false] = 0, [1] = 0, "
         "[-9223372036854775807 - 1] = 0, [2] = 0}))",
         "4294967296 true 2 3 -9223372036854775808 false 1 -1"},
        {mixed + "delete t[3]\ndelete t[true]\nt[5] <- 0\nt[true] <- 0\nprint(order(t))",
         "4294967296 true 2 5 -9223372036854775808 false 1 -1"},
        {"local t = {}, k = []\nfor (local x = 0; x < 10; x++) for (local y = 0; y < 10; y++) k.append((x << "
         "24) | "
         "(y << 8) | 4)\n"
         "foreach (v in k) t[v] <- 0\n"
         "for (local i = 0; i < 100; i += 3) delete t[k[i]]\nfor (local i = 1; i < 100; i += 3) delete "
         "t[k[i]]\n"
         "local found = 0\nforeach (i, v in k) if (v in t) found++\n"
         "local s = \"\", n = 0\nforeach (key, v in t) if (n++ < 12) s += \" \" + key\n"
         "print(t.len() + \" \" + found + s)",
         "33 33 100663812 150996996 150996228 150995460 134220036 134219268 134218500 134217732 117442308 "
         "117441540 117440772 100665348"},
        // 3,000 random inserts, overwrites and removals over 1,600 packed keys: keys, values and
        // their order as the reference's table holds them.
        {"local t = {}, s = 1\nfor (local i = 0; i < 3000; i++) {\n  s = (s * 1103515245 + 12345) % "
         "2147483648\n"
         "  local k = ((s % 40) << 24) | (((s >> 8) % 40) << 8) | 4\n"
         "  if ((s >> 16) % 3 == 0) { if (k in t) delete t[k] } else t[k] <- i\n}\n"
         "local h = 0\nforeach (k, v in t) h = (h * 31 + k + v) % 1000000007\nprint(t.len() + \" \" + h)",
         "929 579857251"},
    };
    for (const Case& c : cases) EXPECT_EQ(run_case(order + c.src), c.expected) << c.src;
}

TEST(SquirrelConformance, ScriptsFromElsewhere) {
    struct Script {
        const char* src;
        const char* expected;
    } cases[] = {
        // null is never a key: reads and writes raise, nothing changes
        {"local t = {a = 1}\nforeach (f in [@() t[null], @() t[null] = 1, @() t[null] <- 1, @() delete "
         "t[null]])\n"
         "  try { f() } catch (e) print(e + \";\")\nprint(t.len() + \" \" + t.rawin(null) + \"\\n\")",
         "the index 'null' does not exist;the index 'null' does not exist;null cannot be used as "
         "index;the index 'null' does not exist;1 false\n"},
        {"class C { x = 1 }\nforeach (f in [@() C[null], @() C()[null], @() C()[null] = 2, @() "
         "C.rawget(null)])\n"
         "  try { f() } catch (e) print(e + \";\")\nprint(C.rawin(null) + \" \" + C().rawin(null) + \"\\n\")",
         "the index 'null' does not exist;the index 'null' does not exist;the index 'null' does not "
         "exist;the index doesn't exist;false false\n"},
        // only `return f(x)` is a tail call: the frame of `local r = f(x); return r` stays
        {"function f() { return getstackinfos(2).func }\nfunction g() { local r = f(); return r }\n"
         "function h() { return f() }\nprint(g() + \" \" + h() + \"\\n\")",
         "g main\n"},
        // a generator holds `this` weakly: the object goes while its generator lives
        {"class C { function gen() { yield 1 } }\n"
         "function mk() { local c = C(); return { w = c.weakref(), g = c.gen() } }\nlocal r = mk()\n"
         "function wipe() { local a = 0, b = 0, c = 0, d = 0, e = 0, f = 0; return a }\nwipe()\n"
         "print((r.w == null) + \" \" + resume r.g + \"\\n\")",
         "true 1\n"},
        // the weak reference of a weak reference is a new one whose target is the first
        {"local t = {}, w = t.weakref(), ww = w.weakref()\n"
         "print((ww == w) + \" \" + (ww.ref() == w) + \" \" + (ww.ref().ref() == t) + \"\\n\")",
         "false true true\n"},
        // string edge cases: no start in an empty text, zero bytes kept by length
        {"print((\"\".find(\"\") == null) + \" \" + \"abc\".find(\"\") + \" \" + (\"abc\".find(\"\", 3) == "
         "null) + \"\\n\")\n"
         "local f = format(\"a%cb%c\", 0, 65)\nprint(format(\"%c\", 0).len() + \" \" + f.len() + \" \" + "
         "f[1] + f[3] + \"\\n\")\n"
         "local s = \" a\\x00b \"\nprint(strip(s).len() + \" \" + lstrip(s).len() + \" \" + rstrip(s).len() "
         "+ \"\\n\")",
         "true 0 true\n1 4 065\n3 4 4\n"},
        // regular expressions: only a first '-' in a class is literal; empty last alternatives
        // and patterns ending inside a class or a count
        {"foreach (p in [\"[a-]\", \"x|\", \"[a\", \"a{1\", \"a{1,\"]) try { regexp(p) } catch (e) print(e + "
         "\";\")\n"
         "print(regexp(\"[-a]\").match(\"-\") + \" \" + regexp(\"x|y\").match(\"y\") + \"\\n\")",
         "invalid range;letter expected;letter expected;, or } expected;expected paren;true true\n"},
        // an allocation no machine gives is a script error; the script runs on
        {"try { array(1 << 40) } catch (e) print(e + \"\\n\")\nprint(array(3, 1).len() + \"\\n\")",
         "not enough memory (17592186044416 bytes)\n3\n"},
    };
    for (const Script& c : cases) EXPECT_EQ(run_case(c.src), c.expected) << c.src;
    // the runner skips a UTF-8 byte-order mark and refuses the marks it cannot read
    EXPECT_EQ(run_case("\xEF\xBB\xBFprint(\"marked\")"), "marked");
    std::string error;
    run_case("\xEF\xBBprint(1)", &error);
    EXPECT_EQ(error, "Unrecognozed ecoding");
}

// The endless loop of the project cases, entered from the host with a raising budget.
TEST(SquirrelConformance, EndlessLoopWithRaisingBudget) {
    HSQUIRRELVM v = sq_open(1024);
    const char* src = "while (true) {}";
    ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, 15, "case.nut", SQFalse)));
    sq_pushroottable(v);
    EXPECT_TRUE(SQ_FAILED(sq_call_restricted(v, 1, SQFalse, SQTrue, 10000)));
    sq_getlasterror(v);
    const SQChar* e = "";
    sq_getstring(v, -1, &e);
    EXPECT_STREQ(e, "script took too long: remain = -1 grac = 500");
    sq_close(v);
}

TEST(SquirrelConformance, DeepNestingIsACompileError) {
    std::string src = "x <- " + std::string(5000, '(') + "1" + std::string(5000, ')');
    std::string error;
    run_case(src, &error);
    EXPECT_EQ(error, "expression nested too deeply");
    std::string blocks = std::string(20000, '{') + std::string(20000, '}');
    run_case(blocks, &error);
    EXPECT_EQ(error, "expression nested too deeply");
}

// Scripts nest 1,000 levels of each construct, compiled and run from a thread with a stack of
// 1 MiB (the compiler's recursion does not use the caller's stack).
TEST(SquirrelConformance, DeepNestingRunsOnASmallStack) {
    auto nest = [](const std::string& open, const std::string& inner, const std::string& close) {
        std::string s;
        for (int i = 0; i < 1000; i++) s += open;
        s += inner;
        for (int i = 0; i < 1000; i++) s += close;
        return s;
    };
    struct Deep {
        std::string src;
        const char* expected;
    };
    std::vector<Deep> cases = {
        {"print(" + nest("(", "7", ")") + ")", "7"},
        {"local t = " + nest("{a = ", "1", "}") +
             "\nlocal d = 0\nwhile (typeof t == \"table\") { t = t.a; d++ }\nprint(d)",
         "1000"},
        {"local x = 5, t = " + nest("[", "x", "]") +
             "\nlocal d = 0\nwhile (typeof t == \"array\") { t = t[0]; d++ }\n"
             "print(d + \" \" + t)",
         "1000 5"},
        {"local f = " + nest("function() { return ", "7", " }") +
             "\nlocal d = 0\nwhile (typeof f == \"function\") { f = f(); d++ }\nprint(d)",
         "1000"},
        {nest("{ ", "print(\"in\")", " }"), "in"},
    };
    struct Job {
        std::vector<Deep>* cases;
        std::vector<std::string> out;
    } job{&cases, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t t;
    ASSERT_EQ(pthread_create(
                  &t, &attr,
                  [](void* p) -> void* {
                      Job* j = static_cast<Job*>(p);
                      for (const Deep& c : *j->cases) {
                          std::string error;
                          j->out.push_back(run_case(c.src, &error) + error);
                      }
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(job.out.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++)
        EXPECT_EQ(job.out[i], cases[i].expected) << cases[i].src.substr(0, 80);
}

// The error handlers' report: the error, then each level of the call stack with its locals.
TEST(SquirrelConformance, ErrorReportShowsCallStackAndLocals) {
    const std::string src = "class P </ classname = \"Pt\" /> {}\n"
                            "function f(a) { local p = P(), s = \"x\"; throw \"boom\" }\n"
                            "f(1.5)\n";
    std::string err;
    SQHarnessResult r = sq_harness_run(
        src, "rep.nut", [](const char*, size_t) {}, [&](const char* s, size_t n) { err.append(s, n); });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(err, "<error>\n<st>Error: [boom]</st>\n\nCALLSTACK\n"
                   "<em>* FUNCTION [f()] <br>* rep.nut* line [2]</em>\n- - LOCALS\n"
                   "- - - [s] \"x\"\n- - - [p] INSTANCE(Pt)\n- - - [a] 1.5\n- - - [this] TABLE\n"
                   "<em>* FUNCTION [main()] <br>* rep.nut* line [3]</em>\n- - LOCALS\n"
                   "- - - [vargv] ARRAY\n- - - [this] TABLE\n</error>");
    std::string cerr;
    sq_harness_run(
        "local x = ;", "bad.nut", [](const char*, size_t) {},
        [&](const char* s, size_t n) { cerr.append(s, n); });
    EXPECT_EQ(cerr, "<error>bad.nut line = (1) column = (12) : error expression expected\n</error>");
}
