/*
 * Writes one checklist through a memory buffer, reads it back whole and cut short, then checks its
 * log text.
 */
#include "network/checklist.h"

#include <gtest/gtest.h>

#include "network/memory_rw.h"
#include "utils/cbuffer.h"

namespace {

TEST(checklist, TravelsInTenBytesAndPrintsForLogs) {
    uint8 buf[16] = {};
    memory_rw_t w(buf, sizeof(buf), true);
    checklist_t c(0x01020304, 5, 6, 0x0708);
    c.rdwr(&w);
    EXPECT_EQ(w.get_current_index(), 10u);
    memory_rw_t r(buf, 10, false);
    checklist_t back;
    back.rdwr(&r);
    EXPECT_EQ(back, c);
    EXPECT_FALSE(r.is_overflow());
    // A short packet fills only the bytes it has, never reading past its end.
    memory_rw_t shorter(buf, 7, false);
    checklist_t cut(1, 1, 1, 1);
    cut.rdwr(&shorter);
    EXPECT_TRUE(shorter.is_overflow());
    EXPECT_EQ(cut.random_seed, 0x01020304u);
    // Seven bytes cover the seed (4), the halt entry (2) and the low byte of the line entry, so 6
    // replaces the 1 there while the convoy entry keeps its own.
    EXPECT_EQ(cut.line_entry, 6);
    EXPECT_EQ(cut.convoy_entry, 1);
    cbuffer_t text;
    c.print(text, "server");
    EXPECT_STREQ(text.get_str(), "server=[rand=16909060 halt=5 line=6 cnvy=1800] ");
}

} // namespace
