#include "jormem.h"

#include <cstring>
#include <gtest/gtest.h>

extern "C" void __cxa_pure_virtual();

namespace {

TEST(jormem_test, allocations_are_usable_and_resizable) {
    char* p = static_cast<char*>(xmalloc(16));
    memcpy(p, "0123456789abcde", 16);
    p = static_cast<char*>(xrealloc(p, 4096));
    EXPECT_STREQ(p, "0123456789abcde");
    guarded_free(p);
}

TEST(jormem_death_test, failed_allocation_is_fatal) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops oversized allocations itself";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const size_t huge = (size_t)1 << 62;
    EXPECT_DEATH(xmalloc(huge), "FATAL ERROR: xmalloc\\(\\) - Could not alloc [0-9]+ bytes\\.");
    EXPECT_DEATH(xrealloc(nullptr, huge), "FATAL ERROR: realloc\\(\\) - Could not alloc [0-9]+ bytes\\.");
#endif
}

TEST(jormem_death_test, pure_virtual_call_is_fatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The runtime calls this for a pure virtual call; provoking one for real is undefined
    // and the optimiser may bind the call elsewhere, so the handler is called directly.
    EXPECT_DEATH(__cxa_pure_virtual(), "FATAL ERROR: unknown - pure virtual function call");
}

} // namespace
