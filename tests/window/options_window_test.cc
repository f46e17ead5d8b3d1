// The options menu under a real X server (xvfb-run): its icon in the main icon bar opens it,
// and a click on "Helligk." opens the display settings beside it.
#include "gui/color_gui.h"
#include "gui/jorwin.h"
#include "gui/optionen.h"
#include "jormenu.h"
#include "xdotool_slice.h"

namespace {

class options_window_test : public xdotool_slice_t {
protected:
    options_window_test() : xdotool_slice_t("options_window_") {}
};

TEST_F(options_window_test, the_icon_opens_the_menu_and_helligk_opens_the_display_settings) {
    make();
    display_all_win();
    dr_prepare_flush();
    dr_flush();
    const tool_selector_t* bar = tool_t::toolbar_tool[0]->get_tool_selector();
    ASSERT_NE(bar, nullptr);
    // Entry 1 is read next, so the list needs at least two; ASSERT leaves the test before an index
    // out of range.
    ASSERT_GT(tool_t::dialog_tool.get_count(), 1u);
    const scr_coord icon = icon_of(bar, tool_t::dialog_tool[1], win_get_pos(bar), false);
    ASSERT_GE(icon.x, 0) << "the icon bar shows no options icon";
    click(icon);
    // The click travels through the X server, so the game gets several rounds to read it and open
    // the window.
    for (int i = 0; i < 5; i++) handle();
    auto* menu = dynamic_cast<optionen_gui_t*>(win_get_magic(magic_optionen_gui_t));
    ASSERT_NE(menu, nullptr) << "clicked at " << icon.x << "," << icon.y;
    display_all_win();
    dr_prepare_flush();
    dr_flush();

    const button_t& b = menu->get_button(optionen_gui_t::DISPLAY);
    const scr_coord w = win_get_pos(menu);
    // The button's position counts from below the title bar, so only y adds its height. Window at
    // 100,50, bar 16, button at 10,20 sized 80x14: the click lands on its centre, 150,93.
    const scr_coord at(w.x + b.get_pos().x + b.get_size().w / 2,
                       w.y + gui_theme_t::gui_titlebar_height + b.get_pos().y + b.get_size().h / 2);
    click(at);
    for (int i = 0; i < 5; i++) handle();
    EXPECT_TRUE(dynamic_cast<color_gui_t*>(win_get_magic(magic_color_gui_t)))
        << "clicked at " << at.x << "," << at.y;
    // Menu is known to be non-null here, so a closed menu, looked up as null, fails too.
    EXPECT_EQ(win_get_magic(magic_optionen_gui_t), menu) << "the menu stays open";
}

} // namespace
