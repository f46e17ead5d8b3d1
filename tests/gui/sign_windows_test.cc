// The sign and signal windows: which window each sign opens, and each click's command text
// for the owner and for others, recorded or run through the tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "gui/onewaysign_info.h"
#include "gui/privatesign_info.h"
#include "gui/signal_info.h"
#include "gui/trafficlight_info.h"
#include "jortool_change_roadsign.h"
#include "jortool_change_traffic_light.h"
#include "obj/signal.h"
#include "player/jorplay.h"
#include "info_world.h"
#include "tool_recorder.h"

namespace {

using sign_windows_test = info_world_test;

// The lookup in window_of() checks the class as well as the sign: a window of another class comes
// back as null, as the last two checks show for the plain window. A non-null result therefore
// proves that the sign opened that kind of window.
TEST_F(sign_windows_test, signs_open_their_own_windows) {
    roadsign_t* oneway = oneway_at_junction(company(0));
    roadsign_t* light = light_at(6, 6, company(0));
    build(road, 6, 1, ribi_t::northsouth);
    roadsign_t* priv =
        place(new roadsign_t(company(1), at(6, 1), ribi_t::north,
                             add_sign({.name = "private", .flags = roadsign_desc_t::PRIVATE_ROAD})));
    build(rail, 1, 6, ribi_t::northsouth);
    signal_t* sig =
        place(new signal_t(company(0), at(1, 6), ribi_t::north,
                           add_sign({.name = "choose",
                                     .flags = roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::CHOOSE_SIGN,
                                     .wt = track_wt})));
    // The cast gives the braced list a single element type; with a signal_t* among the roadsign_t*
    // the loop would not compile.
    for (roadsign_t* s : {oneway, light, priv, (roadsign_t*)sig}) s->show_info();
    onewaysign_info_t* ow = window_of<onewaysign_info_t>(oneway);
    ASSERT_NE(ow, nullptr);
    // As large as text, view and boxes need, the boxes below the text.
    EXPECT_EQ(ow->get_windowsize(), ow->get_min_windowsize());
    EXPECT_GE(ow->get_direction(0).get_pos().y, ow->get_textarea().get_min_size().h);
    EXPECT_GT(ow->get_direction(1).get_pos().y, ow->get_direction(0).get_pos().y);
    // Bit 4 of the lane affinity tells the two one-way signs apart: it is clear here at the
    // junction, while the sign without a junction below holds exactly 4.
    EXPECT_EQ(oneway->get_lane_affinity() & 4, 0);
    EXPECT_NE(window_of<trafficlight_info_t>(light), nullptr);
    EXPECT_NE(window_of<privatesign_info_t>(priv), nullptr);
    EXPECT_NE(window_of<signal_info_t>(sig), nullptr);
    EXPECT_STREQ(window_of<signal_info_t>(sig)->get_help_filename(), "signal_info.txt");

    // A one-way sign without a junction gets the plain window.
    build(road, 4, 6, ribi_t::northsouth);
    roadsign_t* lone =
        place(new roadsign_t(company(0), at(4, 6), ribi_t::north,
                             add_sign({.name = "oneway2", .flags = roadsign_desc_t::ONE_WAY})));
    lone->show_info();
    EXPECT_EQ(lone->get_lane_affinity(), 4);
    EXPECT_NE(window_of<obj_infowin_t>(lone), nullptr);
    EXPECT_EQ(window_of<onewaysign_info_t>(lone), nullptr);
}

TEST_F(sign_windows_test, one_way_and_signal_boxes_send_for_the_owner) {
    roadsign_t* oneway = oneway_at_junction(company(0));
    // Bit 1 belongs to box 0 and bit 2 to box 1, so the value 1 must show the first box pressed
    // and the second released.
    oneway->set_lane_affinity(1);
    build(rail, 1, 6, ribi_t::northsouth);
    signal_t* sig =
        place(new signal_t(company(0), at(1, 6), ribi_t::north,
                           add_sign({.name = "choose",
                                     .flags = roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::CHOOSE_SIGN,
                                     .wt = track_wt})));
    sig->set_guide_signal(true);
    oneway->show_info();
    sig->show_info();
    onewaysign_info_t* ow = window_of<onewaysign_info_t>(oneway);
    signal_info_t* si = window_of<signal_info_t>(sig);
    ASSERT_NE(ow, nullptr);
    ASSERT_NE(si, nullptr);
    EXPECT_TRUE(ow->get_direction(0).pressed);
    EXPECT_FALSE(ow->get_direction(1).pressed);
    EXPECT_TRUE(si->get_button().pressed);
    EXPECT_TRUE(ow->get_direction(0).enabled());

    tool_recorder_t rec;
    // With pass_on set the calls are recorded and also reach the tools, so the checks below can
    // look at the changed signs and the refreshed windows.
    rec.pass_on = true;
    // get_direction() hands out a const button but action_triggered() takes a mutable component,
    // hence the cast. The click adds bit 2 to the affinity 1, which makes the 3 in the command
    // text.
    ow->action_triggered(const_cast<button_t*>(&ow->get_direction(1)), 0l);
    si->action_triggered(const_cast<button_t*>(&si->get_button()), 0l);
    // The last field names the setting: r carries the new lane affinity, s the new guide flag. The
    // signal started as a guide signal, so its click sends 0.
    EXPECT_EQ(rec.params(), (std::vector<std::string>{pos_text(oneway) + ",3,r", pos_text(sig) + ",0,s"}));
    EXPECT_EQ(rec.calls[0].id, tool_change_roadsign_t::ID);
    EXPECT_EQ(oneway->get_lane_affinity(), 3);
    EXPECT_TRUE(ow->get_direction(0).pressed && ow->get_direction(1).pressed) << "after the tool ran";
    EXPECT_FALSE(sig->is_guide_signal());
    EXPECT_FALSE(si->get_button().pressed);

    // Another company sees the boxes disabled, and the tool refuses it.
    destroy_all_win(true);
    act(2);
    oneway->show_info();
    // The old windows were destroyed above, so ow has to be looked up again before it is used; si
    // is dead from there on.
    ow = window_of<onewaysign_info_t>(oneway);
    EXPECT_FALSE(ow->get_direction(0).enabled());
    EXPECT_FALSE(ow->get_direction(1).enabled());
    rec.clear();
    // Calling the handler directly goes past the disabled state of the box, so the refusal does
    // not rest on the button alone. Clearing bit 1 would have left 2.
    ow->action_triggered(const_cast<button_t*>(&ow->get_direction(0)), 0l);
    EXPECT_EQ(oneway->get_lane_affinity(), 3) << "the tool takes only the owner's changes";
}

TEST_F(sign_windows_test, private_sign_boxes_send_one_byte_for_the_owner) {
    build(road, 6, 1, ribi_t::northsouth);
    roadsign_t* priv =
        place(new roadsign_t(company(1), at(6, 1), ribi_t::north,
                             add_sign({.name = "private", .flags = roadsign_desc_t::PRIVATE_ROAD})));
    // Company 9 has to exist before the window opens, or its box would be an empty slot like that
    // of company 5.
    world->init_new_player(9, player_t::HUMAN);
    priv->set_ticks_ns(1 << 1);
    // The sixteen companies are split over two bytes: ticks_ns holds 0 to 7 and ticks_ow holds 8
    // to 15. Bit 1 therefore means company 1 in the line above and company 9 here.
    priv->set_ticks_ow(1 << 1);
    priv->show_info();
    privatesign_info_t* win = window_of<privatesign_info_t>(priv);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->get_player_button(1).pressed);
    EXPECT_TRUE(win->get_player_button(9).pressed);
    EXPECT_FALSE(win->get_player_button(5).enabled()) << "an empty slot";
    EXPECT_EQ(win->get_player_button(5).get_text(), nullptr);
    tool_recorder_t rec;

    struct {
        uint8 active;
        int box;
        // After the position comes the byte, 1 for ticks_ns and 0 for ticks_ow, then its whole new
        // value. Box 9 clears bit 1 of ticks_ow, 2 to 0; box 0 adds bit 0 to ticks_ns, 2 to 3.
        std::vector<std::string> sent;
        bool pressed_after;
    } cases[] = {
        {2, 9, {}, true},
        {1, 9, {pos_text(priv) + ",0,0"}, false},
        {1, 0, {pos_text(priv) + ",1,3"}, true},
    };
    // The rows share one window, so their order matters: the click by company 2 must leave box 9
    // pressed for the owner's click in the next row to release it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        act(c.active);
        rec.clear();
        win->action_triggered(const_cast<button_t*>(&win->get_player_button(c.box)), 0l);
        EXPECT_EQ(rec.params(), c.sent);
        // The recorder does not pass the call on here, so a changed box shows that the window
        // flips it itself without waiting for the tool.
        EXPECT_EQ(win->get_player_button(c.box).pressed, c.pressed_after) << "at once";
        for (const auto& call : rec.calls) EXPECT_EQ(call.id, tool_change_traffic_light_t::ID);
    }
    EXPECT_EQ(priv->get_ticks_ns(), 2) << "recorded only: the sign is unchanged";
}

TEST_F(sign_windows_test, traffic_light_fields_and_direction_grid) {
    roadsign_t* light = light_at(6, 6, company(0));
    light->set_ticks_ns(20);
    light->set_ticks_ow(20);
    light->set_ticks_offset(0);
    light->set_open_direction(0);
    light->show_info();
    trafficlight_info_t* win = window_of<trafficlight_info_t>(light);
    ASSERT_NE(win, nullptr);
    // Opening the window raises the shown offset from 0 to 1 but must not write that back to the
    // sign, as the next check confirms.
    EXPECT_EQ(win->get_offset().get_value(), 1) << "the field starts at 1";
    EXPECT_EQ(light->get_ticks_offset(), 0);

    tool_recorder_t rec;
    const std::string p = pos_text(light);
    struct {
        // The common base class lets number fields and direction boxes share one table. The fields
        // take their new number from v; the boxes get 0.
        gui_action_creator_t* comp;
        long v;
        // The middle number picks the setting: 1 and 0 the two phase lengths, 2 the offset, 3 the
        // direction mask. Box n stands for bit n, so box 5 sends 32. Box 0 then sends 1 and not
        // 33, because the recorded click on box 5 never reached the sign.
        std::string sent;
    } clicks[] = {
        {&win->get_ns(), 250, p + ",1,250"},     {&win->get_ow(), 30, p + ",0,30"},
        {&win->get_offset(), 7, p + ",2,7"},     {&win->get_direction(5), 0, p + ",3,32"},
        {&win->get_direction(0), 0, p + ",3,1"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.sent);
        rec.clear();
        win->action_triggered(c.comp, c.v);
        EXPECT_EQ(rec.params(), std::vector<std::string>{c.sent});
    }

    // Run through the tool: 250 north-south cuts east-west to 6.
    rec.clear();
    rec.pass_on = true;
    win->action_triggered(&win->get_ns(), 250l);
    EXPECT_EQ(light->get_ticks_ow(), 6);
    EXPECT_EQ(win->get_ow().get_value(), 6) << "the tool refreshed the window";
    win->action_triggered(&win->get_direction(5), 0l);
    EXPECT_EQ(light->get_open_direction(), 32) << "column 2, row ost: east in the east-west phase";
    EXPECT_TRUE(win->get_direction(5).pressed);

    // Turning the map turns both halves and the boxes at once.
    light->rotate90();
    // The upper four bits hold the east-west phase, so east there is 2 << 4 = 32 and becomes
    // south, 4 << 4 = 64. The pressed mark must move from box 5 to box 6 without another click.
    EXPECT_EQ(light->get_open_direction(), 64) << "east turns to south";
    EXPECT_TRUE(win->get_direction(6).pressed);
    EXPECT_FALSE(win->get_direction(5).pressed);
}

} // namespace
