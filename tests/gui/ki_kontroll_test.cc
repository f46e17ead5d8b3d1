// The players window hook: a company's rename refreshes it while it is open, and only then.
#include "gui/ki_kontroll.h"

#include <gtest/gtest.h>

#include "gui/jorwin.h"
#include "player/jorplay.h"

namespace {

TEST(players_window, a_rename_refreshes_the_open_window) {
    player_t company(3);
    company.set_name("Closed"); // no window: nothing to refresh
    auto* window = new ki_kontroll_t();
    create_win(window, w_info, magic_ki_kontroll_t);
    ASSERT_EQ(win_get_magic(magic_ki_kontroll_t), window);
    const uint32 built = window->get_update_count();
    company.set_name("Open");
    EXPECT_EQ(window->get_update_count(), built + 1);
    destroy_win(magic_ki_kontroll_t);
    process_kill_list();
    company.set_name("Closed again");
    EXPECT_EQ(win_get_magic(magic_ki_kontroll_t), nullptr);
}

} // namespace
