// A factory window brought back from the window block is the factory's own window again: found
// under the factory's address, so the factory's refreshes and its removal reach it.
#include <gtest/gtest.h>

#include "../fab_kit.h"
#include "dataobj/loadsave.h"
#include "gui/fabrik_info.h"
#include "gui/jorwin.h"

namespace {

class factory_window_restore_test : public fab_test {
protected:
    void TearDown() override {
        destroy_all_win(true);
        fab_test::TearDown();
    }
};

TEST_F(factory_window_restore_test, the_restored_window_answers_to_its_factory) {
    fabrik_t* f = found(mine, 4, 4, 10);
    f->open_info_window();
    win_set_pos(win_get_magic((ptrdiff_t)f), 60, 70);
    loadsave_t out;
    ASSERT_TRUE(out.wr_open_memory(loadsave_t::xml, "temp", "0.120.8.22"));
    rdwr_all_win(&out);
    ASSERT_EQ(out.close(), nullptr);
    destroy_all_win(true);
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(out.take_memory()));
    rdwr_all_win(&in);

    auto* win = dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)f));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->get_fabrik(), f);
    EXPECT_EQ(win_get_pos(win), scr_coord(60, 70));
    f->open_info_window();
    EXPECT_EQ(win_get_open_count(), 1) << "no second window for the factory";
    const uint32 updates = win->get_update_count();
    f->set_name("Pit No. 3");
    EXPECT_EQ(win->get_update_count(), updates + 1);
    EXPECT_STREQ(win->get_name(), "Pit No. 3");
    remove(f);
    EXPECT_EQ(win_get_magic((ptrdiff_t)f), nullptr) << "the window closes with its factory";
}

} // namespace
