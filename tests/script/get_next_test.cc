// The index steps of list iteration: from null to 0, on by one (or by the list's own step)
// while below the count, then null; a negative index ends the iteration.
#include <gtest/gtest.h>

#include <string>

#include "script/api/get_next.h"

namespace {

SQInteger by_two(SQInteger i) {
    return i + 2;
}

// What the step gives after prev ("null" or the integer, as text).
std::string step(HSQUIRRELVM vm, const char* prev, SQInteger count, bool stepped) {
    const SQInteger top = sq_gettop(vm);
    if (std::string(prev) == "null")
        sq_pushnull(vm);
    else
        sq_pushinteger(vm, std::stoll(prev));
    EXPECT_EQ(stepped ? generic_get_next_f(vm, count, &by_two) : generic_get_next(vm, count), 1);
    std::string r = "null";
    if (sq_gettype(vm, -1) == OT_INTEGER) {
        SQInteger n = 0;
        sq_getinteger(vm, -1, &n);
        r = std::to_string(n);
    }
    EXPECT_EQ(sq_gettop(vm), top + 2);
    sq_settop(vm, top);
    return r;
}

TEST(get_next_test, steps_through_the_indices_and_ends_with_null) {
    HSQUIRRELVM vm = sq_open(64);
    const struct {
        bool stepped;
        const char* prev;
        SQInteger count;
        const char* next;
    } table[] = {
        {false, "null", 3, "0"}, {false, "0", 3, "1"},       {false, "1", 3, "2"},
        {false, "2", 3, "null"}, {false, "null", 0, "null"}, {false, "-1", 3, "null"},
        {true, "null", 5, "0"},  {true, "0", 5, "2"},        {true, "2", 5, "4"},
        {true, "4", 5, "null"},  {true, "null", 0, "null"},  {true, "-3", 5, "null"},
    };
    for (const auto& c : table)
        EXPECT_EQ(step(vm, c.prev, c.count, c.stepped), c.next)
            << (c.stepped ? "stepped " : "") << c.prev << " of " << c.count;
    sq_close(vm);
}

} // namespace
