// The embedding interface driven the way the game's host and binding layer drive it: classes with
// type tags and release hooks, instances made from C++, calls with arguments, suspension in a
// native function with a delivered result, userdata, references, locals and the error reports.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/squirrel.h"

namespace {

std::string g_err, g_out;
int g_released = 0;
int g_tag_a, g_tag_b; // addresses serve as type tags

void collect_err(HSQUIRRELVM, const SQChar* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    g_err += buf;
}
void collect_out(HSQUIRRELVM, const SQChar* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    g_out += buf;
}

SQInteger count_release(SQUserPointer p, SQInteger) {
    g_released++;
    delete static_cast<int*>(p);
    return 1;
}

// constructor(n): the instance carries a heap int holding n
SQInteger ctor(HSQUIRRELVM v) {
    SQInteger n = 0;
    sq_getinteger(v, 2, &n);
    sq_setinstanceup(v, 1, new int((int)n));
    sq_setreleasehook(v, 1, count_release);
    return 0;
}
SQInteger get_value(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, &g_tag_a))) return SQ_ERROR;
    sq_pushinteger(v, *static_cast<int*>(p));
    return 1;
}
SQInteger value_of_arg(HSQUIRRELVM v) {
    void* p = get_instanceup(v, 2, &g_tag_a, "A");
    if (!p) return SQ_ERROR;
    sq_pushinteger(v, *static_cast<int*>(p));
    return 1;
}
SQInteger wait_result(HSQUIRRELVM v) {
    sq_pushstring(v, "placeholder", -1);
    return sq_suspendvm(v);
}
// sum of the arguments and the free variables
SQInteger sum_all(HSQUIRRELVM v) {
    SQInteger s = 0, x;
    for (SQInteger i = 2; i <= sq_gettop(v); i++)
        if (SQ_SUCCEEDED(sq_getinteger(v, i, &x))) s = s * 10 + x;
    sq_pushinteger(v, s);
    return 1;
}
std::string g_locals;
SQInteger list_locals(HSQUIRRELVM v) {
    g_locals.clear();
    for (SQUnsignedInteger i = 0;; i++) {
        const SQChar* n = sq_getlocal(v, 1, i);
        if (!n) break;
        g_locals += std::string(n) + " ";
        sq_pop(v, 1);
    }
    return 0;
}
SQInteger make_userdata(HSQUIRRELVM v) {
    *static_cast<int*>(sq_newuserdata(v, sizeof(int))) = 5;
    return 1;
}
SQInteger make_userpointer(HSQUIRRELVM v) {
    sq_pushuserpointer(v, &g_tag_a);
    return 1;
}

// _nexti over 0, 1, 2 that hands a foreach the value ten times the index
SQInteger handing_nexti(HSQUIRRELVM v) {
    SQInteger i = -1;
    if (sq_gettype(v, 2) == OT_INTEGER) sq_getinteger(v, 2, &i);
    if (++i >= 3) {
        sq_pushnull(v);
        return 1;
    }
    if (sq_foreachwantsvalue(v)) {
        sq_pushinteger(v, i * 10);
        if (SQ_FAILED(sq_setforeachvalue(v, -1))) return sq_throwerror(v, "not handed");
    }
    sq_pushinteger(v, i);
    return 1;
}
// _get: a hundred times the index, so a value not handed shows
SQInteger hundredfold_get(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    sq_pushinteger(v, i * 100);
    return 1;
}
// hand(x): whether x could be handed to a foreach
SQInteger try_hand(HSQUIRRELVM v) {
    sq_pushbool(v, SQ_SUCCEEDED(sq_setforeachvalue(v, 2)) ? SQTrue : SQFalse);
    return 1;
}

class SquirrelApi : public ::testing::Test {
protected:
    void SetUp() override {
        g_err.clear();
        g_out.clear();
        g_released = 0;
        v = sq_open(1024);
        sq_setprintfunc(v, collect_out, collect_err);
        sqstd_seterrorhandlers(v);
        sq_pushroottable(v);
        sqstd_register_stringlib(v);
        sq_pop(v, 1);
        define_class("A", &g_tag_a);
        define_class("B", &g_tag_b);
        sq_pushroottable(v);
        reg("value_of", value_of_arg, 2, ".x");
        reg("wait_result", wait_result, 1, nullptr);
        reg("list_locals", list_locals, 0, nullptr);
        reg("make_userdata", make_userdata, 1, nullptr);
        reg("make_userpointer", make_userpointer, 1, nullptr);
        sq_pop(v, 1);
    }
    void TearDown() override {
        if (v) sq_close(v);
    }
    void reg(const char* name, SQFUNCTION f, SQInteger n, const char* mask) {
        sq_pushstring(v, name, -1);
        sq_newclosure(v, f, 0);
        sq_setparamscheck(v, n, mask);
        sq_setnativeclosurename(v, -1, name);
        sq_newslot(v, -3, SQFalse);
    }
    void define_class(const char* name, void* tag) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        sq_newclass(v, SQFalse);
        sq_settypetag(v, -1, tag);
        reg("constructor", ctor, 2, ".i");
        reg("get", get_value, 1, "x");
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }
    void run(const char* src) {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, (SQInteger)strlen(src), "api.nut", SQTrue)))
            << g_err;
        sq_pushroottable(v);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQFalse, SQTrue, 100000))) << g_err;
        sq_pop(v, 1);
    }
    // Calls root function f with integer arguments; returns the result as text or "error: <last>".
    std::string call(const char* f, std::initializer_list<SQInteger> args) {
        SQInteger top = sq_gettop(v);
        sq_pushroottable(v);
        sq_pushstring(v, f, -1);
        std::string r;
        if (SQ_SUCCEEDED(sq_get(v, -2))) {
            sq_pushroottable(v);
            for (SQInteger a : args) sq_pushinteger(v, a);
            if (SQ_SUCCEEDED(sq_call_restricted(v, 1 + (SQInteger)args.size(), SQTrue, SQTrue, 100000))) {
                sq_tostring(v, -1);
                const SQChar* s;
                sq_getstring(v, -1, &s);
                r = s;
            } else {
                r = "error: " + last_error();
            }
        }
        sq_settop(v, top);
        return r;
    }
    std::string last_error() {
        sq_getlasterror(v);
        const SQChar* s = "(not a string)";
        if (sq_gettype(v, -1) == OT_STRING) sq_getstring(v, -1, &s);
        std::string r = s;
        sq_pop(v, 1);
        return r;
    }
    HSQUIRRELVM v = nullptr;
};

} // namespace

TEST_F(SquirrelApi, TaggedClassesCheckTheirInstancesAndReleaseTheirPointers) {
    run("class D extends A {}\n"
        "function own(n) { return A(n).get() }\n"
        "function derived(n) { return value_of(D(n)) }\n"
        "function foreign(n) { return value_of(B(n)) }\n"
        "function foreign_method(n) { local b = B(n); return A.get.call(b) }\n");
    EXPECT_EQ(call("own", {41}), "41");
    EXPECT_EQ(call("derived", {7}), "7");
    EXPECT_EQ(call("foreign", {1}), "error: Expected instance of class A.");
    EXPECT_EQ(call("foreign_method", {1}), "error: invalid type tag");
    sq_collectgarbage(v);
    EXPECT_GE(g_released, 3); // a stale stack slot may hold the last one until close
    int released = g_released;

    // an instance made from C++: class, placeholder, arguments
    SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, "A", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    sq_pushnull(v);
    sq_pushinteger(v, 9);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 2, SQTrue, SQFalse, 1000)));
    ASSERT_EQ(sq_gettype(v, -1), OT_INSTANCE);
    SQUserPointer up = nullptr, tag = nullptr;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, &g_tag_a)));
    EXPECT_EQ(*static_cast<int*>(up), 9);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_gettypetag(v, -1, &tag)));
    EXPECT_EQ(tag, &g_tag_a);
    EXPECT_EQ(get_instanceup(v, -1, &g_tag_b, nullptr), nullptr);
    EXPECT_EQ(last_error(), "Expected instance of class <unknown>.");
    sq_pushinteger(v, 3);
    EXPECT_EQ(get_instanceup(v, -1, &g_tag_a, "A"), nullptr);
    sq_settop(v, top);
    sq_close(v);
    v = nullptr;
    EXPECT_EQ(g_released, 5); // all of them by close, each once
    (void)released;
}

// What a call leaves behind goes when the loop moves on: a script call's and a native call's
// dropped results, an instance made by calling its class, a called closure and its free variable.
TEST_F(SquirrelApi, CallsDropWhatTheyHoldAtOnce) {
    run("function make(n) { return A(n) }\n"
        "for (local i = 0; i < 10; i++) {\n"
        "  make(i);\n"
        "  [A(i)].top();\n"
        "  local c = A(i);\n"
        "  local f = function() { return c };\n"
        "  f();\n"
        "}\n");
    EXPECT_GE(g_released, 28); // stale stack slots may hold the last ones until close
    sq_close(v);
    v = nullptr;
    EXPECT_EQ(g_released, 30);
}

TEST_F(SquirrelApi, UserDataBlocksAndHooks) {
    static int ud_hooks = 0;
    ud_hooks = 0;
    sq_pushroottable(v);
    sq_pushstring(v, "C", -1);
    sq_newclass(v, SQFalse);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_setclassudsize(v, -1, 24)));
    sq_createinstance(v, -1);
    SQUserPointer up = nullptr;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, nullptr)));
    ASSERT_NE(up, nullptr);
    memset(up, 0xAB, 24); // the block is ours to write
    EXPECT_EQ(sq_getsize(v, -1), 24);
    sq_pop(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_setclassudsize(v, -1, 8)));
    EXPECT_EQ(last_error(), "the class is locked");
    sq_pop(v, 3);

    SQUserPointer block = sq_newuserdata(v, 16);
    sq_settypetag(v, -1, &g_tag_b);
    sq_setreleasehook(v, -1, [](SQUserPointer, SQInteger size) -> SQInteger {
        ud_hooks += (int)size;
        return 1;
    });
    SQUserPointer p = nullptr, tag = nullptr;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getuserdata(v, -1, &p, &tag)));
    EXPECT_EQ(p, block);
    EXPECT_EQ(tag, &g_tag_b);
    EXPECT_EQ(sq_getsize(v, -1), 16);
    sq_pop(v, 1);
    EXPECT_EQ(ud_hooks, 16);
    sq_pushinteger(v, 5);
    EXPECT_TRUE(SQ_FAILED(sq_getuserdata(v, -1, &p, nullptr)));
    EXPECT_EQ(last_error(), "wrong argument type, expected 'userdata' got '5'");
    EXPECT_TRUE(SQ_FAILED(sq_settypetag(v, -1, &g_tag_a)));
    EXPECT_EQ(last_error(), "invalid object type");
    sq_pop(v, 1);
}

// A dropped table releases its values from its last node to its first (small integer keys sit
// at their own index), whatever order they came in.
TEST_F(SquirrelApi, TableValuesGoLastNodeFirst) {
    static std::string order;
    order.clear();
    sq_newtable(v);
    for (SQInteger k : {5, 0, 3, 1, 4, 2, 6}) {
        sq_pushinteger(v, k);
        *static_cast<SQInteger*>(sq_newuserdata(v, sizeof(SQInteger))) = k;
        sq_setreleasehook(v, -1, [](SQUserPointer p, SQInteger) -> SQInteger {
            order += std::to_string(*static_cast<SQInteger*>(p)) + " ";
            return 1;
        });
        ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    }
    EXPECT_EQ(order, "");
    sq_pop(v, 1);
    EXPECT_EQ(order, "6 5 4 3 2 1 0 ");
}

TEST_F(SquirrelApi, NativeSuspensionWaitsForItsResult) {
    run("::got <- null\nfunction f(a) { ::got = wait_result(); return got + a }\n");
    SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, "f", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    sq_pushroottable(v);
    sq_pushinteger(v, 2);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 2, SQTrue, SQFalse, 10000)));
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    EXPECT_STREQ(s, "placeholder");
    sq_pop(v, 1);
    EXPECT_FALSE(sq_canresumevm(v));
    // a call on the suspended VM is refused and takes its values with it
    SQInteger before = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushroottable(v);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_call(v, 2, SQFalse, SQFalse)));
    EXPECT_EQ(last_error(), "script took to long");
    EXPECT_EQ(sq_gettop(v), before + 1);
    sq_pop(v, 1);

    sq_pushinteger(v, 40);
    sq_setwakeupretvalue(v);
    EXPECT_TRUE(sq_canresumevm(v));
    ASSERT_TRUE(SQ_SUCCEEDED(sq_resumevm(v, SQTrue, 10000)));
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(r, 42);
    sq_settop(v, top);
}

TEST_F(SquirrelApi, NativeClosuresTakeFreeVariablesAndCheckParameters) {
    sq_pushroottable(v);
    sq_pushstring(v, "sum", -1);
    sq_pushinteger(v, 7); // pushed first: on top of the native's stack
    sq_pushinteger(v, 8);
    sq_newclosure(v, sum_all, 2);
    EXPECT_TRUE(SQ_FAILED(sq_setparamscheck(v, 2, "tq")));
    EXPECT_EQ(last_error(), "invalid typemask");
    EXPECT_TRUE(SQ_SUCCEEDED(sq_setparamscheck(v, SQ_MATCHTYPEMASKSTRING, ". i|f")));
    sq_setnativeclosurename(v, -1, "sum");
    SQUnsignedInteger np = 0, nf = 0;
    sq_getclosureinfo(v, -1, &np, &nf);
    EXPECT_EQ(np, 2u);
    EXPECT_EQ(nf, 2u);
    EXPECT_STREQ(sq_getfreevariable(v, -1, 0), "@NATIVE");
    sq_pop(v, 1);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    EXPECT_EQ(call("sum", {1}), "187"); // argument, free variable 0, free variable 1
    EXPECT_EQ(call("sum", {1, 2}),
              "error: wrong number of parameters: 3 provided (instead 2) in call to sum");
    run("function str() { return sum(\"x\") }");
    EXPECT_EQ(call("str", {}), "error: parameter 1 has an invalid type 'string' ; expected: 'integer|float'");
}

TEST_F(SquirrelApi, NativeNextiHandsItsValueOnlyToTheForeachCallingIt) {
    sq_pushroottable(v);
    sq_pushstring(v, "handing", -1);
    sq_newclass(v, SQFalse);
    reg("_nexti", handing_nexti, 2, "x o|i");
    reg("_get", hundredfold_get, 2, "xi");
    sq_newslot(v, -3, SQFalse);
    reg("hand", try_hand, 2, nullptr);
    sq_pop(v, 1);
    run("function walk() { local s = \"\"; foreach (i, x in handing()) s += i + \":\" + x + \" \"; return s "
        "}\n"
        "function nested() { local s = \"\"; foreach (x in handing()) foreach (y in handing()) s += (x + y) "
        "+ \" \";"
        " return s }\n"
        "function direct() { return handing()[2] }\n"
        "class by_script { function _nexti(i) { ::handed <- ::hand(7); return i == null ? 0 : null }"
        " function _get(i) { return \"got\" } }\n"
        "function scripted() { local s = \"\"; foreach (x in by_script()) s += x; return s + \" \" + "
        "::handed }\n");
    EXPECT_EQ(call("walk", {}), "0:0 1:10 2:20 ");
    EXPECT_EQ(call("nested", {}), "0 10 20 10 20 30 20 30 40 ");
    // read by index, or walked by a script _nexti, nothing is handed: _get gives the value
    EXPECT_EQ(call("direct", {}), "200");
    EXPECT_EQ(call("scripted", {}), "got false");
}

TEST_F(SquirrelApi, TablesArraysAndSlots) {
    sq_newtable(v);
    for (int i = 0; i < 3; i++) {
        sq_pushinteger(v, i);
        sq_pushinteger(v, i * 10);
        sq_newslot(v, -3, SQFalse);
    }
    SQInteger sum = 0, n = 0;
    sq_pushnull(v);
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        SQInteger val;
        sq_getinteger(v, -1, &val);
        sum += val;
        n++;
        sq_pop(v, 2);
    }
    sq_pop(v, 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(sum, 30);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_deleteslot(v, -2, SQTrue)));
    SQInteger removed = 0;
    sq_getinteger(v, -1, &removed);
    EXPECT_EQ(removed, 10);
    sq_pop(v, 1);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_deleteslot(v, -2, SQFalse)));
    EXPECT_EQ(last_error(), "the index '1' does not exist");
    EXPECT_EQ(sq_getsize(v, -1), 2);
    sq_pushnull(v);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_newslot(v, -3, SQFalse)));
    EXPECT_EQ(last_error(), "null is not a valid key");
    sq_pop(v, 2);
    sq_pushinteger(v, 1);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_set(v, -3)));
    EXPECT_EQ(last_error(), "the index '1' does not exist");
    EXPECT_TRUE(SQ_SUCCEEDED(sq_rawset(v, -3)));
    EXPECT_TRUE(SQ_SUCCEEDED(sq_clear(v, -1)));
    EXPECT_EQ(sq_getsize(v, -1), 0);
    sq_pop(v, 1);

    sq_newarray(v, 0);
    for (int i = 0; i < 4; i++) {
        sq_pushinteger(v, i);
        sq_arrayappend(v, -2);
    }
    sq_arrayreverse(v, -1);   // 3 2 1 0
    sq_arrayremove(v, -1, 1); // 3 1 0
    sq_pushinteger(v, 9);
    sq_arrayinsert(v, -2, 3);                              // 3 1 0 9
    EXPECT_TRUE(SQ_SUCCEEDED(sq_arraypop(v, -1, SQTrue))); // 3 1 0, pushed 9
    SQInteger last = 0;
    sq_getinteger(v, -1, &last);
    EXPECT_EQ(last, 9);
    sq_pop(v, 1);
    sq_pushinteger(v, 0);
    sq_rawget(v, -2);
    sq_getinteger(v, -1, &last);
    EXPECT_EQ(last, 3);
    sq_pop(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_arrayremove(v, -1, 3)));
    EXPECT_EQ(last_error(), "index out of range");
    EXPECT_TRUE(SQ_FAILED(sq_arrayresize(v, -1, -1)));
    EXPECT_EQ(last_error(), "negative size");
    sq_pushinteger(v, 0);
    EXPECT_TRUE(SQ_FAILED(sq_arrayinsert(v, -2, 5))); // the value is popped anyway
    EXPECT_EQ(last_error(), "index out of range");
    EXPECT_EQ(sq_getsize(v, -1), 3);
    sq_arrayresize(v, -1, 0);
    EXPECT_TRUE(SQ_FAILED(sq_arraypop(v, -1, SQFalse)));
    EXPECT_EQ(last_error(), "empty array");
    sq_pop(v, 1);
    sq_pushroottable(v);
    EXPECT_TRUE(SQ_FAILED(sq_arrayappend(v, -1)));
    EXPECT_EQ(last_error(), "not enough params in the stack");
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_FAILED(sq_arrayappend(v, -2)));
    EXPECT_EQ(last_error(), "wrong argument type, expected 'array' got 'table'");
    sq_pop(v, 2);
}

TEST_F(SquirrelApi, RegistryConstantsAndReferences) {
    sq_pushconsttable(v);
    sq_pushstring(v, "LIMIT", -1);
    sq_pushinteger(v, 12);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    run("function limit() { return LIMIT }\n");
    EXPECT_EQ(call("limit", {}), "12");

    sq_pushregistrytable(v);
    sq_pushstring(v, "thread", -1);
    HSQUIRRELVM t = sq_newthread(v, 100);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    sq_collectgarbage(v);
    sq_pushroottable(t);
    sq_pushstring(t, "limit", -1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_get(t, -2))); // shares the root table
    sq_settop(t, 0);

    HSQOBJECT held;
    sq_resetobject(&held);
    sq_newarray(v, 0);
    sq_getstackobj(v, -1, &held);
    sq_addref(v, &held);
    sq_addref(v, &held);
    sq_pop(v, 1);
    sq_collectgarbage(v);
    EXPECT_EQ(sq_getrefcount(v, &held), 2u);
    EXPECT_FALSE(sq_release(v, &held));
    sq_pushobject(v, held);
    EXPECT_EQ(sq_gettype(v, -1), OT_ARRAY);
    EXPECT_EQ(sq_getvmrefcount(v, &held), 2u); // the stack and the host
    sq_pop(v, 1);
    EXPECT_TRUE(sq_release(v, &held));
}

TEST_F(SquirrelApi, LocalsComeInnermostFirstAndLastDeclaredFirst) {
    run("function f(p, q) { local a = 1, b = 2; { local c = 3, d = 4; list_locals() } }\n"
        "function g() { local x = 1; return function(y) { list_locals(); return x } }\n");
    call("f", {1, 2});
    EXPECT_EQ(g_locals, "d c b a q p this ");
    run("g()(5)");
    EXPECT_EQ(g_locals, "x y this ");
}

TEST_F(SquirrelApi, ThreadStackInfosAndUnreachableObjects) {
    run("function co() { local here = 1; suspend(0) }\n"
        "local t = newthread(co); t.call()\n"
        "local s = t.getstackinfos(0)\n"
        "print(s.func + \" \" + s.locals.here + \" \" + (t.getstackinfos(9) == null) + \"\\n\")\n");
    EXPECT_EQ(g_out, "co 1 true\n");
    sq_collectgarbage(v);
    sq_newarray(v, 0); // an array holding itself
    sq_push(v, -1);
    sq_arrayappend(v, -2);
    sq_pop(v, 1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_resurrectunreachable(v)));
    ASSERT_EQ(sq_gettype(v, -1), OT_ARRAY);
    EXPECT_EQ(sq_getsize(v, -1), 1);
    sq_pushinteger(v, 0);
    sq_get(v, -2);
    EXPECT_EQ(sq_gettype(v, -1), OT_ARRAY); // alive again
    sq_pop(v, 2);
}

TEST_F(SquirrelApi, FilesLoadWithAndWithoutMark) {
    auto dir = std::filesystem::temp_directory_path() / ("jor_sqapi_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct FileCase {
        std::string bytes;
        bool ok;
        const char* error;
    } cases[] = {{"return 6 * 7", true, ""},
                 {"\xEF\xBB\xBFreturn 6 * 7", true, ""},
                 {"\xEF\xBBxreturn 1", false, "Unrecognozed ecoding"},
                 {"\xFF\xFEr\0", false, "Unrecognozed ecoding"},
                 {"return )", false, "expression expected"}};
    for (const FileCase& c : cases) {
        std::string path = (dir / "f.nut").string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        sq_pushroottable(v);
        sq_set_ops_remaining(v, 1000);
        SQRESULT r = sqstd_dofile(v, path.c_str(), SQTrue, SQFalse);
        EXPECT_EQ(SQ_SUCCEEDED(r), c.ok) << c.bytes;
        if (c.ok) {
            SQInteger x = 0;
            sq_getinteger(v, -1, &x);
            EXPECT_EQ(x, 42);
            sq_pop(v, 1);
        } else {
            EXPECT_EQ(last_error(), c.error);
        }
        sq_pop(v, 1);
    }
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(SQ_FAILED(sqstd_loadfile(v, "/nonexistent/x.nut", SQFalse)));
    EXPECT_EQ(last_error(), "cannot open the file");
    EXPECT_EQ(sq_gettop(v), 0);
}

// The marked-up report of a runtime error lists every local by its type.
TEST_F(SquirrelApi, ErrorReportShowsLocalsOfEveryType) {
    run("class K </ classname = \"Kx\" /> {}\nclass L {}\n"
        "function gen() { yield 1 }\n"
        "function f() {\n"
        "  local n = null, i = 7, fl = 0.5, b = true, s = \"txt\", t = {}, a = [], c = gen, nc = print,\n"
        "    g = gen(), up = make_userpointer(), ud = make_userdata(), th = newthread(gen), k = K,\n"
        "    w = t.weakref(), named = K(), plain = L()\n"
        "  throw 12 }\n");
    g_err.clear();
    EXPECT_EQ(call("f", {}), "error: (not a string)");
    EXPECT_EQ(g_err, "<error>\n<st>Error: [unknown]</st>\n\nCALLSTACK\n"
                     "<em>* FUNCTION [f()] <br>* api.nut* line [8]</em>\n- - LOCALS\n"
                     "- - - [plain] INSTANCE\n- - - [named] INSTANCE(Kx)\n- - - [w] WEAKREF\n"
                     "- - - [k] CLASS\n- - - [th] THREAD\n- - - [ud] USERDATA\n- - - [up] USERPOINTER\n"
                     "- - - [g] GENERATOR\n- - - [nc] NATIVECLOSURE\n- - - [c] CLOSURE\n- - - [a] ARRAY\n"
                     "- - - [t] TABLE\n- - - [s] \"txt\"\n- - - [b] true\n- - - [fl] 0.5\n- - - [i] 7\n"
                     "- - - [n] NULL\n- - - [this] TABLE\n</error>");
    g_err.clear();
    const char* bad = "local x = 1\nx +* 2";
    EXPECT_TRUE(SQ_FAILED(sq_compilebuffer(v, bad, (SQInteger)strlen(bad), "bad.nut", SQTrue)));
    EXPECT_EQ(g_err, "<error>bad.nut line = (2) column = (5) : error expression expected\n</error>");
}

namespace {
std::string g_events;
void native_hook(HSQUIRRELVM, SQInteger type, const SQChar*, SQInteger line, const SQChar* funcname) {
    g_events += std::string(1, (char)type) + std::to_string(line) + (funcname ? funcname : "?") + " ";
}
} // namespace

TEST_F(SquirrelApi, DebugHooksSeeCallsReturnsAndLinesOfDebugCode) {
    sq_enabledebuginfo(v, SQTrue);
    run("function f(x) {\n  local y = x\n  return y\n}\n");
    g_events.clear();
    sq_setnativedebughook(v, native_hook);
    call("f", {1});
    EXPECT_EQ(g_events, "c1f l1f l2f l3f r3f "); // the body block is the first statement
    // a script hook gets the event as an integer character code; code without debug info has no lines
    sq_enabledebuginfo(v, SQFalse);
    run("::log <- \"\"\n"
        "function g() { return 1 }\n"
        "setdebughook(function(type, src, line, name) { ::log += type.tochar() + (name ? name : \"?\") + \" "
        "\" })\n"
        "g()\nsetdebughook(null)\n");
    sq_pushroottable(v);
    sq_pushstring(v, "log", -1);
    sq_get(v, -2);
    const SQChar* log = "";
    sq_getstring(v, -1, &log);
    EXPECT_STREQ(log, "cg rg "); // natives and the hook itself raise no events
    sq_pop(v, 2);
}

TEST_F(SquirrelApi, CompareGeneratorsCalleeAndReleaseHooksOfTheVm) {
    struct Cmp {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"1", "2", -1}, {"\"b\"", "\"a\"", 1}, {"2.0", "2", 0}, {"C(5)", "C(3)", 1}, {"{}", "1", 1}};
    run("class C { n = 0; constructor(x) { n = x } function _cmp(o) { return n - o.n } }\n");
    for (const Cmp& c : cases) {
        std::string src = std::string("return [") + c.a + ", " + c.b + "]";
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src.c_str(), (SQInteger)src.size(), "c.nut", SQFalse)));
        sq_pushroottable(v);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQTrue, SQTrue, 1000)));
        sq_pushinteger(v, 1);
        sq_get(v, -2); // b
        sq_pushinteger(v, 0);
        sq_get(v, -3); // a on top
        SQInteger r = sq_cmp(v);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
        sq_settop(v, 0);
    }

    run("function gen() { yield 1; yield 2 }\n::g <- gen()\n");
    sq_pushroottable(v);
    sq_pushstring(v, "g", -1);
    sq_get(v, -2);
    SQInteger x = 0;
    for (SQInteger want : {1, 2}) {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_resume(v, SQTrue, SQFalse)));
        sq_getinteger(v, -1, &x);
        EXPECT_EQ(x, want);
        sq_pop(v, 1);
    }
    sq_settop(v, 0);
    EXPECT_TRUE(SQ_FAILED(sq_getcallee(v)));
    EXPECT_EQ(last_error(), "no closure in the calls stack");

    static int vm_hooks = 0;
    vm_hooks = 0;
    static int shared_value = 3;
    sq_setsharedforeignptr(v, &shared_value);
    sq_setsharedreleasehook(v, [](SQUserPointer p, SQInteger) -> SQInteger {
        vm_hooks += *static_cast<int*>(p);
        return 1;
    });
    sq_setforeignptr(v, nullptr);
    sq_setvmreleasehook(v, [](SQUserPointer p, SQInteger) -> SQInteger {
        vm_hooks += p == nullptr ? 10 : 100;
        return 1;
    });
    sq_close(v);
    v = nullptr;
    EXPECT_EQ(vm_hooks, 13);
}

TEST_F(SquirrelApi, ClosureEnvironmentsMembersAndWeakReferences) {
    run("local k = 5\n::getk <- function() { return k + this.bonus }\n"
        "class M { x = 1; function twice() { return x * 2 } }\n");
    sq_pushroottable(v);
    sq_pushstring(v, "getk", -1);
    sq_get(v, -2);
    EXPECT_STREQ(sq_getfreevariable(v, -1, 0), "k");
    sq_pop(v, 1);
    sq_pushinteger(v, 6);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_setfreevariable(v, -2, 0)));
    sq_newtable(v);
    sq_pushstring(v, "bonus", -1);
    sq_pushinteger(v, 30);
    sq_newslot(v, -3, SQFalse);
    sq_push(v, -1); // the binding is weak: the stack keeps the environment alive
    ASSERT_TRUE(SQ_SUCCEEDED(sq_bindenv(v, -3))); // root, getk, env, bound getk
    sq_pushnull(v);                               // this is replaced by the environment
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQTrue, SQTrue, 1000)));
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(r, 36);
    sq_settop(v, 0);

    sq_pushroottable(v);
    sq_pushstring(v, "M", -1);
    sq_get(v, -2);
    sq_pushstring(v, "x", -1);
    HSQMEMBERHANDLE hx, ht;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getmemberhandle(v, -2, &hx)));
    sq_pushstring(v, "twice", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getmemberhandle(v, -2, &ht)));
    sq_pushstring(v, "x", -1);
    sq_pushstring(v, "attr", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_setattributes(v, -3))); // pushes the old attributes (null)
    EXPECT_EQ(sq_gettype(v, -1), OT_NULL);
    sq_pop(v, 1);
    sq_pushstring(v, "nope", -1);
    EXPECT_TRUE(SQ_FAILED(sq_getattributes(v, -2)));
    EXPECT_EQ(last_error(), "wrong index");
    sq_pop(v, 1); // the key stays on failure
    sq_createinstance(v, -1);
    sq_pushinteger(v, 21);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_setbyhandle(v, -2, &hx)));
    sq_getbyhandle(v, -1, &ht);
    sq_push(v, -2);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call_restricted(v, 1, SQTrue, SQTrue, 1000)));
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(r, 42);
    sq_pop(v, 2);
    sq_getclass(v, -1);
    sq_push(v, -2);
    EXPECT_EQ(sq_instanceof(v), SQTrue);
    sq_pop(v, 2);

    sq_weakref(v, -1); // the instance is still held by the stack below
    ASSERT_EQ(sq_gettype(v, -1), OT_WEAKREF);
    sq_remove(v, -2);
    sq_getweakrefval(v, -1);
    EXPECT_EQ(sq_gettype(v, -1), OT_NULL); // the target died with its last reference
    sq_settop(v, 0);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getdefaultdelegate(v, OT_STRING)));
    sq_pushstring(v, "toalnum", -1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_rawget(v, -2)));
    EXPECT_EQ(sq_gettype(v, -1), OT_NATIVECLOSURE);
    sq_settop(v, 0);
    EXPECT_TRUE(SQ_FAILED(sq_getdefaultdelegate(v, OT_USERPOINTER)));
    EXPECT_EQ(last_error(), "the type doesn't have a default delegate");
}

// Freeing works through a queue, not the C stack, yet the hooks keep the nested order: each
// object's hook before its contents', contents in their order.
TEST_F(SquirrelApi, ReleaseHooksRunInNestedOrder) {
    static std::string order;
    order.clear();
    sq_pushroottable(v);
    sq_pushstring(v, "mark", -1);
    sq_newclosure(
        v,
        [](HSQUIRRELVM vm) -> SQInteger {
            SQInteger n = 0;
            sq_getinteger(vm, 2, &n);
            *static_cast<SQInteger*>(sq_newuserdata(vm, sizeof(SQInteger))) = n;
            sq_setreleasehook(vm, -1, [](SQUserPointer p, SQInteger) -> SQInteger {
                order += std::to_string(*static_cast<SQInteger*>(p));
                return 1;
            });
            return 1;
        },
        0);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    run("local r = [mark(1), [mark(2), [mark(3)], mark(4)], mark(5)]\nr = null\n");
    EXPECT_EQ(order, "12345");
}

// Chains far longer than the C stack could free recursively, dropped by the script and left
// for the VM's close.
TEST_F(SquirrelApi, LongChainsAreFreed) {
    const char* scripts[] = {
        "local t = null\nfor (local i = 0; i < 1000000; i++) t = {next = t}\nt = null",
        "local a = null\nfor (local i = 0; i < 300000; i++) a = [a]\na = null",
        "local f = null\nfor (local i = 0; i < 300000; i++) { local p = f; f = @() p }\nf = null",
        "::kept <- null\nfor (local i = 0; i < 300000; i++) kept = {next = kept}",
    };
    SQInteger before = sq_getmemoryused(v);
    sq_set_ops_remaining(v, INT64_MAX / 2);
    for (const char* src : scripts) {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, (SQInteger)strlen(src), "chain.nut", SQTrue)));
        sq_pushroottable(v);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue))) << last_error();
        sq_pop(v, 1);
    }
    // the kept chain (and the compiled scripts' strings) remain; the dropped ones are gone
    EXPECT_LT(sq_getmemoryused(v) - before, 300000 * 400);
    // TearDown closes the VM with the kept chain in it
}

// Instance blocks are reused by size: instances of classes of 1 to 12 fields and of one past the
// pooled sizes are dropped and made again in each other's order, every field written and read
// (a block handed to a class of another size overflows under the sanitizer).
TEST_F(SquirrelApi, InstanceBlocksAreReusedBySize) {
    std::string src = "local kinds = []\n";
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 40}) {
        src += "class K" + std::to_string(n) + " { ";
        for (int i = 1; i < n; i++) src += "f" + std::to_string(i) + " = " + std::to_string(i) + "; ";
        src += "last = 0 }\nkinds.append(K" + std::to_string(n) + ")\n";
    }
    src += "local sum = 0\n"
           "for (local r = 0; r < 13; r++) {\n"
           "  local xs = []\n"
           "  for (local i = 0; i < 130; i++) { local x = kinds[(i * 7 + r) % 13](); x.last = i; "
           "xs.append(x) }\n"
           "  foreach (i, x in xs) sum += x.last - i + (\"f1\" in x ? x.f1 - 1 : 0)\n"
           "  xs = null\n"
           "}\n"
           "print(sum + \"\\n\")\n";
    run(src.c_str());
    EXPECT_EQ(g_out, "0\n");
}

// Past the limit a script gets an error it can catch; the VM and its memory stay usable.
TEST_F(SquirrelApi, MemoryLimitRaisesCatchableErrors) {
    sq_setmemorylimit(v, 8 << 20);
    EXPECT_EQ(sq_getmemorylimit(v), 8 << 20);
    sq_set_ops_remaining(v, INT64_MAX / 2);
    run("::log <- []\n"
        "try { local s = \"ab\"; while (true) s += s } catch (e) log.append(e.slice(0, 17))\n"
        "try { local a = [1]; while (true) a.extend(a) } catch (e) log.append(e.slice(0, 17))\n"
        "try { local t = {}; for (local i = 0; ; i++) t[i] <- i } catch (e) log.append(e.slice(0, 17))\n"
        "try { array(1 << 24) } catch (e) log.append(e)\n"
        "function fill() { local k = null; while (true) k = [k, k, k, k] }\n"
        "try { fill() } catch (e) log.append(e.slice(0, 17))\n"
        "log.append(array(1000, 1).len())\n");
    run("::joined <- \"\"\nforeach (e in log) joined += e + \";\"\n");
    sq_pushroottable(v);
    sq_pushstring(v, "joined", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    EXPECT_STREQ(s, "not enough memory;not enough memory;not enough memory;not enough memory (268435456 "
                    "bytes);not enough memory;1000;");
    sq_pop(v, 2);
    EXPECT_LT(sq_getmemoryused(v), 8 << 20);
    // the host itself is never refused: outside scripts the limit does not apply
    sq_newarray(v, 1 << 20);
    EXPECT_EQ(sq_getsize(v, -1), 1 << 20);
    sq_pop(v, 1);
}

// Fields are stored in the instance's own block: copies stay apart, a subclass carries its base's
// fields after them, and an instance caught in a cycle frees its fields with it.
TEST_F(SquirrelApi, InstanceFieldsStayWithTheirInstance) {
    run("class P { x = 1; s = \"a\"; t = null; constructor(n) { x = n; t = {} } }\n"
        "class Q extends P { u = 9; w = [1, 2] }\n"
        "local a = P(5), b = clone a; b.x = 7; b.s += \"b\"; b.t = null\n"
        "local q = Q(3), r = clone q; r.w = [4]; r.u++\n"
        "print(a.x + a.s + (a.t != null) + \" \" + b.x + b.s + (b.t != null) + \" \"\n"
        "      + q.x + q.u + q.w.len() + \" \" + r.x + r.u + r.w.len() + \"\\n\")\n"
        "collectgarbage()\n"
        "for (local i = 0; i < 50; i++) { local c = Q(i); c.t = c; c.w = [c] }\n"
        "print((collectgarbage() >= 50) + \"\\n\")\n");
    EXPECT_EQ(g_out, "5atrue 7abfalse 392 3101\ntrue\n");
    // an instance made by the host with no constructor call holds its defaults, then the handed values
    sq_pushroottable(v);
    sq_pushstring(v, "P", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    HSQOBJECT cls;
    sq_getstackobj(v, -1, &cls);
    HSQMEMBERHANDLE x;
    sq_pushstring(v, "x", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getmemberhandle(v, -2, &x)));
    const SQInteger value = 42;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_pushintinstance(v, &cls, &x, &value, 1)));
    SQInteger read = 0;
    ASSERT_TRUE(sq_peekintfields(v, -1, &cls, &x, &read, 1));
    EXPECT_EQ(read, 42);
    sq_pushstring(v, "s", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    const SQChar* s = nullptr;
    sq_getstring(v, -1, &s);
    EXPECT_STREQ(s, "a");
    sq_pop(v, 4);
}

// A name looked up by its literal takes the node where it was last found, in whatever table or
// class that was, as a first guess: here every object holds the names at other nodes, some hold
// other names there, tables grow, lose and regain them, so a guess taken unchecked reads wrong.
TEST_F(SquirrelApi, NamesAreFoundWhereverTheirLastTableHeldThem) {
    run("class P { a = 1; b = 2; function f() { return a + b } }\n"
        "class Q { z = 0; y = 0; b = 20; a = 10; function f() { return a * b } }\n"
        "local small = { b = 200, a = 100, f = @() 7 }, big = {}\n"
        "for (local i = 0; i < 300; i++) big[\"k\" + i] <- i\n"
        "big.a <- 1000; big.b <- 2000; big.f <- @() 9\n"
        "local objs = [small, big, P(), Q(), { q = 1 }]\n"
        "local ka = \"a\", kb = \"b\", kf = \"f\", wrong = 0, sum = 0\n"
        "for (local round = 0; round < 3; round++) {\n"
        "  foreach (o in objs) {\n"
        "    if (!(ka in o)) { try { local z = o.a; wrong++ } catch (e) {} continue }\n"
        "    if (o.a != o[ka] || o.b != o[kb] || o.f() != o[kf]()) wrong++\n"
        "    sum += o.a + o.b + o.f()\n"
        "  }\n"
        "  delete big.a; big.a <- 1000 + round\n"
        "  for (local i = 0; i < 40; i++) small[\"n\" + round + \"_\" + i] <- i\n"
        "}\n"
        "print(wrong + \" \" + sum + \"\\n\")\n");
    EXPECT_EQ(g_out, "0 10657\n");
}

// Errors raised on every kind of path out of the interpreter's handlers (its own raise, a failed
// lookup, arithmetic, a call of a non-function, a native's argument check, a throw) are reported
// at the line of the instruction that raised them, after jumps and calls moved on in the frame.
TEST_F(SquirrelApi, ErrorsAreReportedAtTheLineThatRaisedThem) {
    sq_notifyallexceptions(v, SQTrue);
    run("lines <- []\n"
        "seterrorhandler(function(e) { ::lines.append(getstackinfos(2).line) })\n"
        "function faults() {\n"
        "  local t = {}, n = 0, s = \"s\", one = 1\n"
        "  for (local i = 0; i < 3; i++) n += i\n"
        "  try { n = null + n } catch (e) {}\n"
        "  for (local i = 0; i < 3; i++) n += t.len()\n"
        "  try { n = t.missing } catch (e) {}\n"
        "  try { n = ~s } catch (e) {}\n"
        "  try { n = one() } catch (e) {}\n"
        "  try { n = value_of(1) } catch (e) {}\n"
        "  try { throw \"x\" } catch (e) {}\n"
        "  local r = \"\"\n"
        "  foreach (l in ::lines) r += l + \" \"\n"
        "  return r\n"
        "}\n");
    EXPECT_EQ(call("faults", {}), "6 8 9 10 11 12 ");
}
