// The city list under a real X server (xvfb-run): xdotool clicks a city's row outside its
// position button, and the city's window opens.
#include "gui/citylist_frame.h"
#include "gui/citylist_stats.h"
#include "xdotool_slice.h"

namespace {

class citylist_window_test : public xdotool_slice_t {
protected:
    citylist_window_test() : xdotool_slice_t("citylist_window_") {}
};

TEST_F(citylist_window_test, a_click_on_a_city_row_opens_the_citys_window) {
    make();
    ASSERT_FALSE(world.get_cities().empty());
    auto* f = new citylist_frame_t();
    create_win(40, 80, f, w_info, magic_citylist_frame_t);
    display_all_win();
    dr_prepare_flush();
    dr_flush();
    auto* row = dynamic_cast<citylist_stats_t*>(f->get_list().get_element(0));
    ASSERT_NE(row, nullptr);
    // The row's label on the screen: window, title bar, tab page, list and row.
    const gui_component_t* page = f->get_main_tabs().get_tab(0);
    ASSERT_NE(page, nullptr);
    const scr_coord w = win_get_pos(f);
    const scr_coord at(w.x + f->get_main_tabs().get_pos().x + page->get_pos().x + f->get_list().get_pos().x +
                           row->get_pos().x + row->get_label().get_pos().x + 10,
                       w.y + gui_theme_t::gui_titlebar_height + f->get_main_tabs().get_pos().y +
                           page->get_pos().y + f->get_list().get_pos().y + row->get_pos().y +
                           row->get_size().h / 2);
    click(at);
    for (int i = 0; i < 10; i++) handle();
    // The new window is on top; any window of the city window's kind will do.
    gui_frame_t* top = win_get_top();
    const bool opened = top && top != f && top->get_rdwr_id() == magic_city_info_t;
    EXPECT_TRUE(opened) << "clicked at " << at.x << "," << at.y;
}

} // namespace
