// A golden frame of a demo dialog holding one of each widget (text, number and combo fields and a
// tab panel among them) and a 200-row list, drawn with skin images made here, dumped as PNG
// (JOR_KEEP_GOLDEN_DEMO=file.png keeps a copy) and pinned by a hash of its pixels.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../display/display_fixture.h"
#include "../gui_test_kit.h"
#include "descriptor/image.h"
#include "display/colors.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_image_list.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_numberinput.h"
#include "gui/components/gui_scrollbar.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"

namespace {

// The skin tables the demo fills, saved and given back around each test.
struct skin_backup_t {
    // Each array has the shape of the theme table it stands for, because copy() takes the byte
    // count from sizeof of the member on this side. If a theme table changes its dimensions,
    // change the member with it.
    image_id button[3][3][3], round[3][3][3], colour[2][3][3];
    stretch_map_t hback, hknob, vback, vknob, div, list, back;
    image_id left[3], right[3], up[3], down[3], check[3], posb[3];
    // The object's lifetime is the protected span: building it saves the tables, destroying it
    // writes them back.
    skin_backup_t() { copy(true); }
    ~skin_backup_t() { copy(false); }
    // One list of tables serves both directions, so a table that is saved is also restored. A
    // table the demo fills but that is not listed here would keep the test's image ids for the
    // tests after it.
    void copy(bool save) {
        auto move = [save](void* mine, void* theirs, size_t n) {
            if (save) {
                memcpy(mine, theirs, n);
            } else {
                memcpy(theirs, mine, n);
            }
        };
        move(button, gui_theme_t::button_tiles, sizeof(button));
        move(round, gui_theme_t::round_button_tiles, sizeof(round));
        move(colour, gui_theme_t::button_color_tiles, sizeof(colour));
        move(hback, gui_theme_t::h_scroll_back_tiles, sizeof(hback));
        move(hknob, gui_theme_t::h_scroll_knob_tiles, sizeof(hknob));
        move(vback, gui_theme_t::v_scroll_back_tiles, sizeof(vback));
        move(vknob, gui_theme_t::v_scroll_knob_tiles, sizeof(vknob));
        move(div, gui_theme_t::divider, sizeof(div));
        move(list, gui_theme_t::listbox, sizeof(list));
        move(back, gui_theme_t::windowback, sizeof(back));
        move(left, gui_theme_t::arrow_button_left_img, sizeof(left));
        move(right, gui_theme_t::arrow_button_right_img, sizeof(right));
        move(up, gui_theme_t::arrow_button_up_img, sizeof(up));
        move(down, gui_theme_t::arrow_button_down_img, sizeof(down));
        move(check, gui_theme_t::check_button_img, sizeof(check));
        move(posb, gui_theme_t::pos_button_img, sizeof(posb));
    }
};

// Takes each pixel as two bytes, low byte first, so the result depends on pixel values and their
// order but not on the byte order of the host. The multiplication wraps modulo 2^64, which is well
// defined for an unsigned type.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

class gui_demo_dialog_test : public ::testing::Test {
protected:
    static constexpr int W = 360, H = 400;
    std::string font;
    // A pointer rather than a member, because the backup has to be taken in the middle of SetUp()
    // and given back in TearDown().
    skin_backup_t* skins = nullptr;
    // As a member it is destroyed after TearDown() has run, so the skin tables stop naming its
    // images before it goes.
    image_maker_t maker;

    // The order matters: the backup comes after the defaults are set and before make_skins(), or
    // it would save the test's own images as the state to return to.
    void SetUp() override {
        font = gui_kit::start_screen(W, H, "demo_dialog");
        gui_theme_t::init_gui_defaults();
        skins = new skin_backup_t();
        make_skins();
    }
    // Deleting the backup is what restores the tables; this happens while the screen is still up.
    void TearDown() override {
        delete skins;
        gui_kit::stop_screen(font);
    }

    // A w x h image in one colour, with a darker one-pixel rim when framed.
    image_id solid(int w, int h, PIXVAL c, bool framed = false) {
        std::vector<PIXVAL> px((size_t)(w * h), c);
        if (framed) {
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    // The rim lies inside the given size: a framed 10 x 10 image keeps an 8 x 8
                    // core in colour c.
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) px[(size_t)(y * w + x)] = 0x2104;
                }
            }
        }
        return maker.make(w, h, px)->get_id();
    }
    // Only the centre tile gets colour c; the eight around it share one dark 3 x 3 image. A
    // stretched widget therefore shows a dark border, and a misplaced tile changes the frame.
    void nine(stretch_map_t& m, PIXVAL c) {
        const image_id edge = solid(3, 3, 0x2104), mid = solid(3, 3, c);
        for (int x = 0; x < 3; x++) {
            for (int y = 0; y < 3; y++) m[x][y] = (x == 1 && y == 1) ? mid : edge;
        }
    }
    // Buttons get a different colour for each of the three states, so a wrong state changes
    // pixels. The arrows are coloured by direction instead and look alike in all states, so
    // swapped arrows show up.
    void make_skins() {
        const PIXVAL state_colour[3] = {0xBDF7, 0x7BEF, 0x9CD3};
        for (int s = 0; s < 3; s++) {
            nine(gui_theme_t::button_tiles[s], state_colour[s]);
            nine(gui_theme_t::round_button_tiles[s], state_colour[s]);
            gui_theme_t::check_button_img[s] = solid(10, 10, state_colour[s], true);
            gui_theme_t::pos_button_img[s] = solid(12, 12, state_colour[s], true);
            gui_theme_t::arrow_button_left_img[s] = solid(10, 10, 0x041F, true);
            gui_theme_t::arrow_button_right_img[s] = solid(10, 10, 0x07E0, true);
            gui_theme_t::arrow_button_up_img[s] = solid(10, 10, 0xFFE0, true);
            gui_theme_t::arrow_button_down_img[s] = solid(10, 10, 0xF81F, true);
        }
        // This table has two entries, not three, hence a loop of its own.
        for (int s = 0; s < 2; s++) nine(gui_theme_t::button_color_tiles[s], 0xFFFF);
        nine(gui_theme_t::h_scroll_back_tiles, 0x4208);
        nine(gui_theme_t::v_scroll_back_tiles, 0x4208);
        nine(gui_theme_t::h_scroll_knob_tiles, 0xC618);
        nine(gui_theme_t::v_scroll_knob_tiles, 0xC618);
        nine(gui_theme_t::divider, 0x8410);
        nine(gui_theme_t::listbox, 0x0010);
        nine(gui_theme_t::windowback, 0x3186);
    }
};

TEST_F(gui_demo_dialog_test, golden_frame_of_every_widget_and_a_200_row_list) {
    // The dialog is handed the addresses of widgets on this function's stack, so all of them have
    // to stay in scope until draw() is done.
    gui_frame_t dialog("Demo");
    dialog.set_table_layout(1, 0);

    // Buttons of every kind in one row.
    gui_aligned_container_t* row = dialog.add_table(0, 1);
    button_t push, round, check, left, right, rep_left, rep_right, pos;
    push.init(button_t::box, "OK");
    push.background_color = color_idx_to_rgb(100);
    round.init(button_t::roundbox, "Round");
    check.init(button_t::square_state, "Check");
    // Set directly, so the pressed look needs no mouse event.
    check.pressed = true;
    left.init(button_t::arrowleft, nullptr);
    right.init(button_t::arrowright, nullptr);
    rep_left.init(button_t::repeatarrowleft, nullptr);
    rep_right.init(button_t::repeatarrowright, nullptr);
    // Disabled beside its enabled twin on the left, so the frame holds both cases.
    rep_right.disable();
    pos.init(button_t::posbutton, nullptr);
    for (gui_component_t* c : std::initializer_list<gui_component_t*>{&push, &round, &check, &left, &right,
                                                                      &rep_left, &rep_right, &pos}) {
        row->add_component(c);
    }
    dialog.end_table();

    // Labels: plain, centred, a money column and a label with its own buffer.
    row = dialog.add_table(2, 0);
    gui_label_t plain("A label"),
        centred("Centred", gui_theme_t::gui_color_text_highlight, gui_label_t::centered);
    gui_label_t money(nullptr, gui_theme_t::gui_color_text_plus, gui_label_t::money_right);
    money.set_text_pointer("1,234.56$");
    gui_label_buf_t buffered;
    buffered.buf().printf("%d rows", 200);
    // Takes the printed text over as the shown one, so the label is measured with "200 rows" and
    // not as empty.
    buffered.update();
    row->add_component(&plain);
    row->add_component(&centred);
    row->add_component(&money);
    row->add_component(&buffered);
    dialog.end_table();

    gui_divider_t divider;
    dialog.add_component(&divider);

    // Image, image list and colour box side by side.
    row = dialog.add_table(0, 1);
    gui_image_t picture(solid(14, 14, 0xFD20, true));
    picture.enable_offset_removal(true);
    // The list works on pointers to these cells, so the array must neither move nor end before the
    // frame is drawn.
    gui_image_list_t::image_data_t cells[3];
    vector_tpl<gui_image_list_t::image_data_t*> cell_list;
    for (int i = 0; i < 3; i++) {
        // The shift moves five set bits along: 0x001F, 0x03E0, 0x7C00. The three colours share no
        // bit, so cells in the wrong order change the hash.
        cells[i].image = solid(8, 8, (PIXVAL)(0x001F << (i * 5)), true);
        // Counts 0, 1 and 2. None is negative, since the image list draws nothing for a cell with
        // a negative count.
        cells[i].count = (sint16)i;
        cells[i].lcolor = i == 1 ? color_idx_to_rgb(20) : 255;
        cell_list.append(&cells[i]);
    }
    gui_image_list_t images(&cell_list);
    images.set_size(scr_size(3 * 16 + 8, 10));
    // The height of 10 above is only a start value; this call works the size out again from the
    // entries.
    images.recalc_size();
    gui_colorbox_t colour(0x07E0);
    row->add_component(&picture);
    row->add_component(&images);
    row->add_component(&colour);
    dialog.end_table();

    // A horizontal scrollbar on its own and a scroll pane around a larger colour box.
    scrollbar_t bar(scrollbar_t::horizontal);
    bar.set_knob(30, 100);
    // A knob of 30 at offset 40 in a range of 100 leaves 40 free before it and 30 after it, so the
    // track shows on both sides.
    bar.set_knob_offset(40);
    dialog.add_component(&bar);
    gui_colorbox_t wide(0xF800);
    wide.set_size(scr_size(600, gui_theme_t::gui_indicator_size.h));
    // Only the width counts here: a colour box answers its indicator height whatever maximum
    // height it is given. At 600 it is three times as wide as the pane, so there is something to
    // scroll.
    wide.set_max_size(scr_size(600, 0));
    gui_scrollpane_t pane(&wide, true, false);
    pane.set_size_corner(false);
    pane.set_size(scr_size(200, 30));
    dialog.add_component(&pane);

    // A text field, a number field, a closed combo box and a tab panel of two text tabs.
    row = dialog.add_table(2, 0);
    // The escapes are the two UTF-8 bytes of one letter, so the field has to draw a character
    // longer than a byte. The array is also the field's text buffer and must outlive it in use.
    char name[32] = "J\xC3\xB6rvalund";
    gui_textinput_t field;
    field.set_text(name, sizeof(name));
    gui_numberinput_t number;
    number.init(250, 0, 1000, gui_numberinput_t::PROGRESS, false);
    gui_combobox_t combo;
    const char* choices[3] = {"Road", "Rail", "Water"};
    for (const char* c : choices) {
        combo.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(c, gui_theme_t::gui_color_text);
    }
    combo.set_selection(1);
    gui_tab_panel_t tabs;
    // Two clearly different page colours let the frame tell which tab is on top.
    gui_colorbox_t first_page(0x001F), second_page(0xFFE0);
    tabs.add_tab(&first_page, "First");
    tabs.add_tab(&second_page, "Second");
    row->add_component(&field);
    row->add_component(&number);
    row->add_component(&combo);
    row->add_component(&tabs);
    dialog.end_table();

    // The list of 200 rows, the 7th selected.
    gui_scrolled_list_t list(gui_scrolled_list_t::listskin, gui_scrolled_list_t::scrollitem_t::compare);
    std::vector<std::string> names;
    // 37 and 200 have no common factor, so every number from 1000 to 1199 comes up once, but out
    // of order: 1000, 1037, 1074, 1111, 1148, 1185, 1022. All have four digits, so text order is
    // number order.
    for (int i = 0; i < 200; i++) names.push_back("Row " + std::to_string(1000 + (i * 37) % 200));
    // A second loop, because a growing vector may move its short strings and invalidate pointers
    // from c_str() taken earlier.
    for (const std::string& n : names) {
        list.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(n.c_str(),
                                                                         gui_theme_t::gui_color_text);
    }
    list.sort(0);
    list.set_max_width(300);
    list.reset_container_size();
    // Done after sort(), because the index counts rows in their current order; before sorting,
    // index 6 would be "Row 1022".
    list.set_selection(6);
    // 200 rows cannot fit in 100 pixels, so the list has to clip and show just part of them.
    list.set_size(scr_size(300, 100));
    dialog.add_component(&list);

    dialog.set_windowsize(scr_size(W - 20, H - 20));
    // Zeroes the pixels the dialog does not cover, here a margin of 10 on each side, so that
    // earlier drawing cannot reach the hash.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    dialog.draw(scr_coord(10, 10), dialog.get_windowsize());

    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // The process id keeps test processes running at the same time from writing the same file.
    const std::string png = ::testing::TempDir() + "jor_gui_demo_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(gui_kit::write_png(png, W, H, px));
    int w = 0, h = 0;
    std::vector<PIXVAL> back;
    ASSERT_TRUE(gui_kit::read_png(png, w, h, back));
    remove(png.c_str());
    // Comes before the hash check, so a copy is kept even when the hash differs. With the variable
    // unset getenv() gives null and nothing is written.
    if (const char* keep = getenv("JOR_KEEP_GOLDEN_DEMO")) gui_kit::write_png(keep, W, H, px);
    EXPECT_TRUE(back == px) << "the PNG dump must give the frame back";

    // By hand: the list shows its selection bar and the checkbox its pressed look.
    EXPECT_EQ(list.get_selection(), 6);
    EXPECT_TRUE(list.get_element(6)->selected);
    // Pinned after looking at the dump.
    EXPECT_EQ(fnv1a(px), 1285245473428857860ull);
}

} // namespace
