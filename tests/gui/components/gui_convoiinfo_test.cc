// The convoy row of convoy lists: its labels from the convoy, the depot note, the name's status
// colour, the loading bar, the vehicle picture's overlapping width, clicks, and leaving its list
// when the convoy is gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "descriptor/image.h"
#include "display/colors.h"
#include "display/image_store.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/components/gui_convoi_images.h"
#include "gui/components/gui_convoiinfo.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorline.h"
#include "utils/cbuffer.h"
#include "../../convoy_kit.h"
#include "../../display/display_fixture.h"

namespace {

// Adds a fake display to convoy_world. The display is set up once for the suite and shared by its
// tests, while the theme defaults and the map are made anew for each test.
class convoy_row_test : public convoy_world {
protected:
    static std::string font;
    static void SetUpTestSuite() { font = start_fake_display(320, 240, "convoy_row"); }
    static void TearDownTestSuite() {
        jorgraph_exit();
        remove(font.c_str());
    }
    void SetUp() override {
        convoy_world::SetUp();
        gui_theme_t::init_gui_defaults();
        draw({"D###"});
    }
    static event_t release(uint32 button) {
        event_t ev(EV_RELEASE);
        ev.ev_code = button;
        return ev;
    }
};

std::string convoy_row_test::font;

// A vehicle whose current image is the given one.
struct pictured_vehicle_t : free_vehicle_t {
    pictured_vehicle_t(koord3d pos, const vehicle_desc_t* d, player_t* p, image_id img)
        : free_vehicle_t(pos, d, p) {
        image = img;
    }
};

TEST_F(convoy_row_test, a_convoy_in_its_depot_shows_the_note_and_one_outside_hides_the_line_row) {
    convoihandle_t cnv = convoy(at(0, 0), {}, 1, {at(0, 0), at(3, 0)});
    cnv->set_name("Bus");
    gui_convoiinfo_t row(cnv);
    EXPECT_EQ(row.get_cnv(), cnv);
    EXPECT_STREQ(row.get_text(), cnv->get_name());
    ASSERT_EQ(cnv->get_state(), convoi_t::INITIAL);
    // The line's label doubles as the depot note: a convoy still in the INITIAL state has it
    // visible even without a line.
    EXPECT_TRUE(row.get_label_line().is_visible());
    EXPECT_STREQ(row.get_label_line().get_text_pointer(), "(in depot)");
    // Zero profit as money, in the normal text colour.
    EXPECT_NE(std::string(row.get_label_profit().get_text_pointer()).find('0'), std::string::npos);
    EXPECT_EQ(row.get_label_profit().get_color(), gui_theme_t::gui_color_text);

    // The new state reaches the labels through draw. Without a line the label is emptied as well
    // as hidden.
    cnv->set_state(convoi_t::DRIVING);
    row.draw(scr_coord(0, 0));
    EXPECT_FALSE(row.get_label_line().is_visible());
    EXPECT_STREQ(row.get_label_line().get_text_pointer(), "");
    // The row reads the convoy at every drawing.
    cnv->set_name("Tram");
    row.draw(scr_coord(0, 0));
    EXPECT_STREQ(row.get_label_name().get_text_pointer(), cnv->get_name());
}

TEST_F(convoy_row_test, a_convoy_outside_its_depot_shows_its_line) {
    convoihandle_t cnv = convoy(at(0, 0), {}, 1, {at(0, 0), at(3, 0)});
    jorline_t* line = new jorline_t(owner, jorline_t::truckline);
    line->set_name("Harbour run");
    cnv->set_line(line->get_handle());
    gui_convoiinfo_t row(cnv);
    struct {
        convoi_t::states state;
        const char* text;
    } cases[] = {{convoi_t::INITIAL, "(in depot)"}, {convoi_t::DRIVING, "Line Harbour run"}};
    // In the INITIAL state the depot note wins over the assigned line; the line's name shows once
    // the convoy is driving.
    for (const auto& r : cases) {
        cnv->set_state(r.state);
        row.draw(scr_coord(0, 0));
        EXPECT_TRUE(row.get_label_line().is_visible()) << r.text;
        EXPECT_STREQ(row.get_label_line().get_text_pointer(), r.text);
    }
    // The convoy gives up the line before the line is deleted, and the next drawing hides the
    // label again.
    cnv->unset_line();
    row.draw(scr_coord(0, 0));
    EXPECT_FALSE(row.get_label_line().is_visible());
    delete line;
}

TEST_F(convoy_row_test, the_name_takes_the_status_colour_and_a_loss_keeps_the_profit_in_text_colour) {
    convoihandle_t cnv = convoy(at(0, 0), {}, 1, {at(0, 0), at(3, 0)});
    gui_convoiinfo_t row(cnv);
    EXPECT_EQ(row.get_label_name().get_color(), gui_theme_t::gui_color_text_highlight);

    // Running costs without revenue: a loss this year, booked as profit and in the year's sum.
    cnv->set_state(convoi_t::DRIVING);
    cnv->add_running_cost(nullptr);
    ASSERT_LT(cnv->get_jahresgewinn(), 0);
    row.draw(scr_coord(0, 0));
    EXPECT_EQ(row.get_label_name().get_color(), gui_theme_t::gui_color_text_minus);
    EXPECT_EQ(row.get_label_name().get_color(), cnv->get_status_color());
    cbuffer_t money;
    // The convoy keeps its profit in hundredths, so it is divided by 100 before formatting: -150
    // would go in as -1.5.
    money.append_money((double)cnv->get_jahresgewinn() / 100.0);
    EXPECT_STREQ(row.get_label_profit().get_text_pointer(), money.get_str());
    EXPECT_NE(std::string(money.get_str()).find('-'), std::string::npos);
    // The loss shows by the minus sign; unlike the name, the amount does not change its colour.
    EXPECT_EQ(row.get_label_profit().get_color(), gui_theme_t::gui_color_text);
}

TEST_F(convoy_row_test, the_bar_shows_the_loading_level_read_at_each_drawing) {
    vehicle_spec_t spec;
    spec.capacity = 40;
    convoihandle_t cnv = convoy(at(0, 0), spec, 1, {at(0, 0), at(3, 0)});
    // The freight is written straight into the vehicle, so calc_loading has to work out the level
    // again: 10 of 40 gives 25 percent.
    cnv->get_vehikel(0)->total_freight = 10;
    cnv->calc_loading();
    ASSERT_EQ(cnv->get_loading_level(), 25);
    gui_convoiinfo_t row(cnv);
    // The bar gets its extent from the row's layout, so the row is sized before the bar is
    // measured. The asserts below rule out an empty bar, for which the pixel counts would agree at
    // zero without showing anything.
    row.set_size(row.get_min_size());
    const scr_size bar = row.get_filled_bar().get_size();
    ASSERT_GT(bar.w, 0);
    ASSERT_GT(bar.h, 0);
    const PIXVAL level = color_idx_to_rgb(140);
    // Clears the screen, draws the row and counts the pixels in the bar's colour. Without the
    // clearing, pixels of the first drawing could still be counted after the second.
    auto level_pixels = [&] {
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        row.draw(scr_coord(0, 0));
        size_t n = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                n += fake_platform_t::buffer[(size_t)y * fake_platform_t::row_length + x] == level;
        return n;
    };
    // The filled width is rounded down before it is multiplied by the height: a bar 50 wide would
    // fill 12 columns.
    EXPECT_EQ(level_pixels(), (size_t)(bar.w * 25 / 100) * (size_t)bar.h);
    cnv->get_vehikel(0)->total_freight = 0;
    cnv->calc_loading();
    EXPECT_EQ(level_pixels(), 0u);
}

TEST_F(convoy_row_test, three_vehicles_64_pixels_wide_give_a_picture_of_126_pixels) {
    image_maker_t maker;
    image_t* img = maker.make(64, 20, std::vector<PIXVAL>(64 * 20, 0x1234));
    // Smaller than img and set as each vehicle's current image, so a picture measured from the
    // current images would miss the expected 126 x 20.
    image_t* turned = maker.make(32, 10, std::vector<PIXVAL>(32 * 10, 0x4321));
    ASSERT_NE(img->imageid, IMG_EMPTY);
    convoi_t* c = new convoi_t(owner);
    // The picture shows each vehicle's south-facing image, whichever way it heads now.
    vehicle_desc_t* d = const_cast<vehicle_desc_t*>(desc({}));
    d->children[4] = make_image_list({img->imageid});
    for (int i = 0; i < 3; i++) {
        vehicle_t* v = new pictured_vehicle_t(at(0, 0), d, owner, turned->imageid);
        v->set_flag(obj_t::not_on_map);
        c->add_vehikel(v);
    }
    made.push_back(c->get_handle());
    gui_convoi_images_t pic(c->get_handle());
    // Each vehicle counts with 42 pixels, two thirds of 64 rounded down, giving 3 * 42 = 126. The
    // last image is drawn whole, so the pixels reach 42 + 42 + 64 = 148, beyond the reported
    // width.
    EXPECT_EQ(pic.get_min_size(), scr_size(126, 20));
    EXPECT_EQ(pic.get_max_size(), scr_size(126, 20));
    // Drawn: the three overlapping images cover 42 + 42 + 64 pixels of one row.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    pic.set_pos(scr_coord(10, 10));
    pic.set_size(pic.get_min_size());
    pic.draw(scr_coord(0, 0));
    int covered = 0;
    // The picture covers the rows 10 to 29, so row 20 cuts through it; a column under two images
    // counts once.
    for (int x = 0; x < 320; x++)
        covered += fake_platform_t::buffer[(size_t)20 * fake_platform_t::row_length + x] != 0;
    EXPECT_EQ(covered, 42 + 42 + 64);
    // No vehicles: no picture.
    convoihandle_t empty = convoy(at(1, 0), {}, 0, {at(1, 0), at(3, 0)});
    EXPECT_EQ(gui_convoi_images_t(empty).get_min_size(), scr_size(0, 0));
}

TEST_F(convoy_row_test,
       a_right_click_goes_to_the_convoy_and_a_sold_convoy_refuses_events_and_leaves_its_list) {
    convoihandle_t cnv = convoy(at(3, 0), {}, 1, {at(0, 0), at(3, 0)});
    cnv->set_state(convoi_t::DRIVING);
    // The view starts at 0,0 and the convoy stands at 3,0, so a jump to it has to change the
    // position.
    world->get_viewport()->change_world_position(koord(0, 0));
    gui_scrolled_list_t list(gui_scrolled_list_t::listskin);
    list.new_component<gui_convoiinfo_t>(cnv);
    gui_convoiinfo_t probe(cnv);
    event_t right = release(BUTTON_RIGHT), press(EV_PRESS);
    press.ev_code = BUTTON_RIGHT;
    EXPECT_FALSE(probe.infowin_event(&press));
    EXPECT_TRUE(probe.infowin_event(&right));
    EXPECT_NE(world->get_viewport()->get_world_position(), koord(0, 0));
    EXPECT_EQ(list.get_count(), 1);

    // After destroy the row's handle no longer leads to a convoy, so is_valid turns false and even
    // the right-button release that worked before is refused. cleanup_elements then drops the
    // list's own row, which refers to the same convoy.
    cnv->destroy();
    EXPECT_FALSE(probe.is_valid());
    EXPECT_FALSE(probe.infowin_event(&right));
    list.cleanup_elements();
    EXPECT_EQ(list.get_count(), 0);
}

} // namespace
