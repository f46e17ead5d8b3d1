// The minimap window: mode-button rules, panels and their carry-over, zoom label, network
// filters, pointer handling on the map, fitting, and its record with bad chooser indices.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "bauer/goods_manager.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/gui_theme.h"
#include "gui/gui_test_kit.h"
#include "gui/jorwin.h"
#include "gui/map_frame.h"
#include "gui/map_legend_entry.h"
#include "gui/reliefkarte.h"
#include "jorevent.h"

namespace {

using rk = reliefkarte_t;

// Much of the window's state lives outside it: the panel switches and the size are static, the
// mode sits in the environment, and zoom, rotation and filters belong to the one shared minimap.
// The fixture saves what it can copy and steers the zoom back by hand.
class map_frame_test : public convoy_world {
protected:
    std::string font;
    const uint32 saved_mode = env_t::default_mapmode;
    const scr_size saved_size = map_frame_t::window_size;
    // The order of these four values is the order in which TearDown reads them back by index.
    const bool saved_flags[4] = {map_frame_t::legend_visible, map_frame_t::scale_visible,
                                 map_frame_t::directory_visible, map_frame_t::filter_factory_list};
    const rk::MAP_MODES saved_map_mode = rk::mode;

    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(320, 240, "map frame");
        // An empty map of 60 by 40 tiles.
        draw(std::vector<std::string>(40, std::string(60, '.')));
        env_t::default_mapmode = rk::MAP_TOWN;
    }
    void TearDown() override {
        env_t::default_mapmode = saved_mode;
        map_frame_t::window_size = saved_size;
        map_frame_t::legend_visible = saved_flags[0];
        map_frame_t::scale_visible = saved_flags[1];
        map_frame_t::directory_visible = saved_flags[2];
        map_frame_t::filter_factory_list = saved_flags[3];
        rk* karte = rk::get_karte();
        // First to the smallest zoom, then larger step by step until the divisor is 1. Coming from
        // below, the first step with that divisor is 1:1, whatever zoom the test ended with.
        while (karte->change_zoom_factor(false)) {}
        while (karte->change_zoom_factor(true)) {
            sint16 out, in;
            karte->get_zoom_factors(out, in);
            if (out == 1) break;
        }
        karte->set_isometric(false);
        rk::set_mode(saved_map_mode);
        rk::last_mode = saved_map_mode;
        convoy_world::TearDown();
        // The minimap outlives the test's world, so it is set up afresh once that world has been
        // taken down.
        karte->init();
        gui_kit::stop_screen(font);
    }
    // Turns a mode into the position of its button; freight, for example, is 8. The table has to
    // follow the window's own button order. A mode without a place in it, such as the network
    // overlay with its separate button, gives -1, which is no valid index.
    static int button_of(rk::MAP_MODES m) {
        const rk::MAP_MODES order[] = {
            rk::MAP_TOWN,      rk::MAP_CITYLIMIT,  rk::MAP_LEVEL,   rk::MAP_PAX_DEST, rk::MAP_TOURIST,
            rk::MAP_FACTORIES, rk::MAP_PASSENGER,  rk::MAP_MAIL,    rk::MAP_FREIGHT,  rk::MAP_STATUS,
            rk::MAP_WAITING,   rk::MAP_WAITCHANGE, rk::MAP_SERVICE, rk::MAP_TRANSFER, rk::MAP_ORIGIN,
            rk::MAP_TRAFFIC,   rk::MAX_SPEEDLIMIT, rk::MAP_TRACKS,  rk::MAP_DEPOT,    rk::MAP_POWERLINES,
            rk::MAP_FOREST,    rk::MAP_OWNER};
        for (int i = 0; i < 22; i++)
            if (order[i] == m) return i;
        return -1;
    }
    static void click(map_frame_t& f, button_t& b) { f.action_triggered(&b, value_t()); }
    // Sets the current and the pressed position to the same point, which suits a click. A drag has
    // to move one of them afterwards.
    static event_t mouse(uint32 cls, uint32 code, int x, int y) {
        event_t ev(cls);
        ev.ev_code = code;
        ev.mx = x, ev.my = y;
        ev.cx = x, ev.cy = y;
        return ev;
    }
    // A point of the window over the minimap.
    static scr_coord on_map(map_frame_t& f) {
        // The pane's position does not include the title bar, so its height is added to y. Five
        // more pixels both ways lead inside the map.
        const scr_coord p = f.get_scrolly()->get_pos();
        return scr_coord((scr_coord_val)(p.x + 5),
                         (scr_coord_val)(p.y + gui_theme_t::gui_titlebar_height + 5));
    }
};

// Three groups of bits follow different rules: base modes replace one another, stop flags replace
// one another, and overlays such as towns and depots are switched singly. Service with towns and
// depots, then a click on status, drops service and keeps the other two. A click on a pressed
// button clears its own bit.
TEST(map_frame_modes, ClickRules) {
    const struct {
        const char* name;
        uint32 before, button, after;
    } cases[] = {
        {"a base mode replaces another, overlays stay", rk::MAP_PASSENGER | rk::MAP_TOWN, rk::MAP_FREIGHT,
         rk::MAP_FREIGHT | rk::MAP_TOWN},
        {"a pressed base mode goes off", rk::MAP_FREIGHT | rk::MAP_TOWN, rk::MAP_FREIGHT, rk::MAP_TOWN},
        {"one stop flag at a time", rk::MAP_SERVICE | rk::MAP_TOWN | rk::MAP_DEPOT, rk::MAP_STATUS,
         rk::MAP_STATUS | rk::MAP_TOWN | rk::MAP_DEPOT},
        {"an overlay joins a base mode", rk::MAP_TRACKS, rk::MAP_TOWN, rk::MAP_TRACKS | rk::MAP_TOWN},
        {"a stop flag keeps the base mode", rk::MAP_TRACKS | rk::MAP_WAITING, rk::MAP_ORIGIN,
         rk::MAP_TRACKS | rk::MAP_ORIGIN},
        {"a pressed overlay goes off", rk::MAP_TOWN | rk::MAP_LINES, rk::MAP_TOWN, rk::MAP_LINES},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_frame_t::mode_after_click(c.before, c.button), c.after) << c.name;
}

TEST_F(map_frame_test, ButtonsFollowTheModeInTheirColours) {
    map_frame_t f;
    // Starting from the towns that SetUp selects, passengers join them and freight then takes the
    // place of passengers.
    click(f, f.get_filter_button(button_of(rk::MAP_PASSENGER)));
    click(f, f.get_filter_button(button_of(rk::MAP_FREIGHT)));
    EXPECT_EQ(env_t::default_mapmode, (uint32)(rk::MAP_FREIGHT | rk::MAP_TOWN));
    EXPECT_EQ(rk::mode, (rk::MAP_MODES)(rk::MAP_FREIGHT | rk::MAP_TOWN));
    const struct {
        rk::MAP_MODES m;
        bool pressed;
        uint8 colour;
    } cases[] = {
        {rk::MAP_FREIGHT, true, 168}, {rk::MAP_PASSENGER, false, 175}, {rk::MAP_TOWN, true, 136},
        {rk::MAP_STATUS, false, 79},  {rk::MAP_OWNER, false, 215},
    };
    // The colour is expected on released buttons too, so it marks the mode and not the state.
    for (const auto& c : cases) {
        button_t& b = f.get_filter_button(button_of(c.m));
        EXPECT_EQ(b.pressed, c.pressed) << c.m;
        EXPECT_EQ(b.background_color, color_idx_to_rgb(c.colour)) << c.m;
    }
    click(f, f.get_overlay_networks());
    EXPECT_TRUE(env_t::default_mapmode & rk::MAP_LINES);
    // The second window reads the mode from the environment, where the click above has stored it.
    map_frame_t next;
    EXPECT_TRUE(next.get_overlay_networks().pressed) << "the mode is kept for the next window";
}

TEST_F(map_frame_test, FirstWindowAtMinimumWithPanelsHiddenLaterOnesAsLeft) {
    // A size of 0 by 0 stands for a window that has not been opened yet, which makes the
    // constructor choose the minimum.
    map_frame_t::window_size = scr_size(0, 0);
    map_frame_t::legend_visible = map_frame_t::scale_visible = map_frame_t::directory_visible = false;
    map_frame_t::filter_factory_list = true;
    scr_size first;
    {
        map_frame_t f;
        first = f.get_windowsize();
        EXPECT_FALSE(f.get_filters().is_visible());
        EXPECT_FALSE(f.get_scale().is_visible());
        EXPECT_FALSE(f.get_directory().is_visible());
        click(f, f.get_show_directory());
        EXPECT_TRUE(f.get_filter_factory_list().pressed);
        int entries = 0;
        // The comparison adds 1 for each component that is a legend entry; the checkbox is of
        // another type and adds nothing.
        for (gui_component_t* c : f.get_directory().get_components())
            entries += dynamic_cast<legend_entry_t*>(c) != nullptr;
        EXPECT_EQ(entries, 0) << "no factories: only the checkbox";
        click(f, f.get_show_legend());
        f.set_windowsize(scr_size(first.w + 400, first.h + 300));
        // The size is read back instead of reusing the one asked for, so the second window is
        // compared with what the first really took.
        first = f.get_windowsize();
    }
    // The first window is already destroyed here, so panels and size can come from the static
    // members alone.
    map_frame_t again;
    EXPECT_TRUE(again.get_filters().is_visible());
    EXPECT_TRUE(again.get_directory().is_visible());
    EXPECT_EQ(again.get_windowsize(), first);
}

// Button 1 enlarges and button 0 shrinks. The steps are 1:1, 2:1, back to 1:1 and then 1:2, with
// the enlargement before the colon and the divisor behind it.
TEST_F(map_frame_test, ZoomStepsShowTheirFactors) {
    map_frame_t f;
    EXPECT_STREQ(f.get_zoom_text(), "1:1");
    click(f, f.get_zoom_button(1));
    EXPECT_STREQ(f.get_zoom_text(), "2:1");
    click(f, f.get_zoom_button(0));
    click(f, f.get_zoom_button(0));
    EXPECT_STREQ(f.get_zoom_text(), "1:2");
}

TEST_F(map_frame_test, FiltersReachTheMinimap) {
    map_frame_t f;
    rk* karte = rk::get_karte();
    // Choosing an entry in code does not reach the minimap here until the action on the next line
    // is passed to the window.
    f.get_transport_chooser().set_selection(2);
    f.action_triggered(&f.get_transport_chooser(), value_t());
    EXPECT_EQ(karte->transport_type_showed_on_map, 2);
    f.get_freight_chooser().set_selection(2);
    f.action_triggered(&f.get_freight_chooser(), value_t());
    EXPECT_EQ(karte->freight_type_group_index_showed_on_map, goods_manager_t::mail);
    click(f, f.get_load_factor());
    EXPECT_TRUE(karte->show_network_load_factor);
    EXPECT_EQ(f.get_player_chooser().count_elements(), 1) << "a company without convoys is not offered";
    // Building another window clears the filters of the shared minimap, even while the first one
    // is still open.
    map_frame_t fresh;
    EXPECT_EQ(karte->transport_type_showed_on_map, 0) << "each window starts unfiltered";
    EXPECT_FALSE(karte->show_network_load_factor);
}

TEST_F(map_frame_test, PointerAndWheelOverTheMap) {
    map_frame_t f;
    f.set_windowsize(scr_size(300, 220));
    const scr_coord m = on_map(f);
    // The steps form one sequence, since the hidden cursor carries over from one to the next. A
    // right press hides it. A plain move shows it again, for the case where the release was
    // missed, but is left for others to handle. After a second press the release shows it and is
    // consumed.
    const struct {
        uint32 cls, code;
        bool consumed, hidden_after;
    } cases[] = {
        {EV_PRESS, BUTTON_RIGHT, true, true},
        {EV_MOVE, 0, false, false},
        {EV_PRESS, BUTTON_RIGHT, true, true},
        {EV_RELEASE, BUTTON_RIGHT, true, false},
    };
    for (const auto& c : cases) {
        const event_t ev = mouse(c.cls, c.code, m.x, m.y);
        EXPECT_EQ(f.infowin_event(&ev), c.consumed) << c.cls;
        EXPECT_EQ(map_frame_t::is_cursor_hidden, c.hidden_after) << c.cls;
    }
    const event_t wheel = mouse(EV_PRESS, BUTTON_WHEEL_UP, m.x, m.y);
    EXPECT_TRUE(f.infowin_event(&wheel));
    EXPECT_STREQ(f.get_zoom_text(), "2:1");
}

TEST_F(map_frame_test, RightDragScrollsTwiceTheMovement) {
    map_frame_t f;
    f.set_windowsize(scr_size(120, 160));
    // At the largest zoom the map is bigger than the small window, so there is something to
    // scroll.
    while (rk::get_karte()->change_zoom_factor(true)) {}
    // The zoom was changed behind the window's back, so the pane is laid out again with its old
    // size before a position is set.
    f.get_scrolly()->set_size(f.get_scrolly()->get_size());
    f.get_scrolly()->set_scroll_position(20, 20);
    const scr_coord m = on_map(f);
    // The pointer ends 3 right and 2 below the pressed point. Doubled, that is 6 and 4, so the
    // scroll position goes from 20, 20 to 26, 24, or to 14, 16 when the scroll setting is not
    // positive.
    event_t drag = mouse(EV_DRAG, BUTTON_RIGHT, m.x + 3, m.y + 2);
    drag.cx = m.x, drag.cy = m.y;
    EXPECT_TRUE(f.infowin_event(&drag));
    const int k = env_t::scroll_multi > 0 ? 1 : -1;
    EXPECT_EQ(f.get_scrolly()->get_scroll_x(), 20 + 6 * k);
    EXPECT_EQ(f.get_scrolly()->get_scroll_y(), 20 + 4 * k);
}

TEST_F(map_frame_test, RightDoubleClickFitsTheMap) {
    map_frame_t f;
    f.set_windowsize(scr_size(300, 220));
    const event_t ev = mouse(EV_DOUBLE_PRESS, BUTTON_RIGHT, 10, 40);
    EXPECT_TRUE(f.infowin_event(&ev));
    const scr_size s = f.get_scrolly()->get_size();
    const scr_size m = rk::get_karte()->get_max_size();
    // Both sides have to fit, with the room for the scrollbars taken off.
    EXPECT_TRUE(m.w < s.w - gui_theme_t::gui_scrollbar_size.w &&
                m.h < s.h - gui_theme_t::gui_scrollbar_size.h)
        << m.w << "x" << m.h;
    sint16 out, in;
    rk::get_karte()->get_zoom_factors(out, in);
    rk::get_karte()->change_zoom_factor(true);
    const scr_size bigger = rk::get_karte()->get_max_size();
    // One side too large is enough to show that the chosen zoom was the largest that fits.
    EXPECT_TRUE(bigger.w >= s.w - gui_theme_t::gui_scrollbar_size.w ||
                bigger.h >= s.h - gui_theme_t::gui_scrollbar_size.h)
        << "one step larger no longer fits";
}

// Writes the window's state to memory in the same format and version that the hand-made record
// below uses. The stream is closed before its bytes are taken, so that the record is complete.
std::string record_of(map_frame_t& f) {
    loadsave_t out;
    EXPECT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
    f.rdwr(&out);
    out.close();
    return out.take_memory();
}

TEST_F(map_frame_test, RecordRoundTrip) {
    std::string bytes;
    {
        map_frame_t f;
        click(f, f.get_show_scale());
        click(f, f.get_filter_button(button_of(rk::MAP_TRACKS)));
        click(f, f.get_load_factor());
        click(f, f.get_zoom_button(1));
        click(f, f.get_rotate45());
        // No action follows, so the record has to take the selection from the chooser and not from
        // the minimap.
        f.get_transport_chooser().set_selection(3);
        bytes = record_of(f);
    }
    // These three are set against the recorded values, so that they cannot match below without
    // being read.
    map_frame_t::scale_visible = false;
    env_t::default_mapmode = 0;
    rk::get_karte()->set_isometric(false);
    map_frame_t g;
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(bytes));
    g.rdwr(&in);
    in.close();
    EXPECT_TRUE(g.get_scale().is_visible());
    EXPECT_EQ(env_t::default_mapmode, (uint32)(rk::MAP_TOWN | rk::MAP_TRACKS));
    EXPECT_TRUE(g.get_filter_button(button_of(rk::MAP_TRACKS)).pressed);
    EXPECT_TRUE(g.get_load_factor().pressed);
    EXPECT_TRUE(rk::get_karte()->show_network_load_factor);
    EXPECT_TRUE(g.get_rotate45().pressed);
    EXPECT_STREQ(g.get_zoom_text(), "2:1");
    EXPECT_EQ(g.get_transport_chooser().get_selection(), 3);
    // Reading must also pass the selection on to the minimap; the chooser showing entry 3 would
    // not be enough.
    EXPECT_EQ(rk::get_karte()->transport_type_showed_on_map, 3);
}

TEST_F(map_frame_test, BadRecordsKeepEntryZeroAndZoomOneToOne) {
    loadsave_t out;
    ASSERT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
    bool f = false;
    uint32 mode = rk::MAP_TOWN;
    // A divisor of 40 is not accepted, so the zoom falls back to 1:1. The indices below are wrong
    // in both directions: 9 and 99 lie past the end and -3 lies before the start.
    sint16 zoom_out = 40, zoom_in = 1;
    sint32 w = 400, h = 300, sx = 0, sy = 0, player = 9, transport = 99, freight = -3;
    // The record has no field names, so the order and width of these calls must match what the
    // window reads. One false value serves for all the switches.
    out.rdwr_bool(f);
    out.rdwr_bool(f);
    out.rdwr_bool(f);
    out.rdwr_long(mode);
    out.rdwr_bool(f);
    out.rdwr_short(zoom_out);
    out.rdwr_short(zoom_in);
    out.rdwr_bool(f);
    out.rdwr_long(w);
    out.rdwr_long(h);
    out.rdwr_long(sx);
    out.rdwr_long(sy);
    out.rdwr_long(player);
    out.rdwr_long(transport);
    out.rdwr_long(freight);
    out.close();
    map_frame_t g;
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(out.take_memory()));
    g.rdwr(&in);
    in.close();
    EXPECT_EQ(g.get_player_chooser().get_selection(), 0);
    EXPECT_EQ(g.get_transport_chooser().get_selection(), 0);
    EXPECT_EQ(g.get_freight_chooser().get_selection(), 0);
    // Entry 0 means no filter, which the minimap holds as -1 for the player, 0 for the transport
    // type and null for the freight.
    EXPECT_EQ(rk::get_karte()->player_showed_on_map, -1);
    EXPECT_EQ(rk::get_karte()->transport_type_showed_on_map, 0);
    EXPECT_EQ(rk::get_karte()->freight_type_group_index_showed_on_map, nullptr);
    EXPECT_STREQ(g.get_zoom_text(), "1:1");
}

TEST_F(map_frame_test, ModeButtonsClickedThroughTheWindowManager) {
    // Set before the window is built, because the mode buttons sit in the legend panel and a real
    // click needs them visible.
    map_frame_t::legend_visible = true;
    map_frame_t* f = new map_frame_t();
    create_win(0, 0, f, w_info, magic_reliefmap);
    ASSERT_EQ(win_get_magic(magic_reliefmap), f);
    ASSERT_TRUE(f->get_filters().is_visible());
    // Each case goes on from the mode the last one left, starting with the towns from SetUp, so
    // the rows cannot be reordered.
    const struct {
        const char* name;
        button_t* b;
        uint32 after;
    } cases[] = {
        {"a base mode joins the towns", &f->get_filter_button(button_of(rk::MAP_PASSENGER)),
         rk::MAP_PASSENGER | rk::MAP_TOWN},
        {"another base mode replaces it", &f->get_filter_button(button_of(rk::MAP_FREIGHT)),
         rk::MAP_FREIGHT | rk::MAP_TOWN},
        {"a stop flag", &f->get_filter_button(button_of(rk::MAP_STATUS)),
         rk::MAP_FREIGHT | rk::MAP_TOWN | rk::MAP_STATUS},
        {"another stop flag replaces it", &f->get_filter_button(button_of(rk::MAP_WAITING)),
         rk::MAP_FREIGHT | rk::MAP_TOWN | rk::MAP_WAITING},
        {"the towns go off", &f->get_filter_button(button_of(rk::MAP_TOWN)),
         rk::MAP_FREIGHT | rk::MAP_WAITING},
        {"the network joins", &f->get_overlay_networks(), rk::MAP_FREIGHT | rk::MAP_WAITING | rk::MAP_LINES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui_kit::click(f, c.b);
        EXPECT_EQ(env_t::default_mapmode, c.after);
        // The environment's copy and the minimap's own mode must agree after each click.
        EXPECT_EQ((uint32)rk::mode, c.after);
    }
    // The window manager holds this window, so it is destroyed through it while the world and the
    // screen still exist.
    destroy_all_win(true);
}

} // namespace
