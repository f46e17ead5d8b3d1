// Test kit of the first bus line played from the screen: on the generated map of two towns
// only mouse events that the platform's event queue delivers reach the game, and the event
// dispatcher handles them between world steps as the main loop does. Tile positions come from
// the viewport, icon and button positions from the toolbars' grids and the window manager: the
// bus is bought, given its stops and started in the depot window and the schedule editor. The
// bus earns, the window's close writes the autosave with the open windows, and the next start
// loads it and plays on. A subclass chooses how the
// events reach the queue (pushed into SDL, or sent through a real X server).
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/way_desc.h"
#include "display/jorgraph.h"
#include "display/text_observer.h"
#include "display/viewport.h"
#include "display/zoom.h"
#include "gui/depot_frame.h"
#include "gui/depot_frame_probe.h"
#include "gui/gui_theme.h"
#include "gui/schedule_gui.h"
#include "gui/schedule_list.h"
#include "gui/jorwin.h"
#include "gui/money_frame.h"
#include "gui/tool_selector.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "obj/gebaeude.h"
#include "jordepot.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorinteraction.h"
#include "jormenu.h"
#include "jorsys_s2.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"
#include "world_save_helper.h"

namespace playable_slice {

// A free flat tile beside the route, at the route's height and on the screen, for a road end.
inline koord3d spur_site(const karte_t& world, const vector_tpl<koord3d>& route, koord3d& from,
                         const std::function<bool(koord3d)>& visible) {
    for (uint32 i = 2; i + 2 < route.get_count(); i++) {
        const grund_t* on = world.lookup(route[i]);
        if (!on || on->get_grund_hang() != slope_t::flat || on->get_weg_hang() != slope_t::flat) continue;
        if (on->is_halt() || on->get_weg_ribi_unmasked(road_wt) == ribi_t::none) continue;
        for (ribi_t::ribi dir : ribi_t::nsew) {
            const grund_t* gr = world.lookup_kartenboden(route[i].get_2d() + koord(dir));
            if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                gr->get_pos().z != route[i].z || gr->hat_wege() || gr->get_top() != 0 ||
                !visible(gr->get_pos()))
                continue;
            // Nothing else may touch the site, so the new road ends there.
            bool lonely = true;
            for (ribi_t::ribi d2 : ribi_t::nsew) {
                const grund_t* n = world.lookup_kartenboden(gr->get_pos().get_2d() + koord(d2));
                if (n && n->get_pos() != route[i] && n->hat_wege()) lonely = false;
            }
            if (!lonely) continue;
            from = route[i];
            return gr->get_pos();
        }
    }
    return koord3d::invalid;
}

} // namespace playable_slice

class playable_slice_t : public world_save_test_base_t {
protected:
    static constexpr int W = 1024, H = 768;

    explicit playable_slice_t(const char* prefix) : world_save_test_base_t(prefix) {}

    // ---- the platform: how mouse events reach its event queue
    // Starts the platform (its video driver chosen).
    virtual void start_platform() = 0;
    virtual void motion(scr_coord at, bool left_held) = 0;
    virtual void button(scr_coord at, bool down) = 0;
    // The window system asks the window to close.
    virtual void close_window() = 0;

    // The whole game of the first bus line; its checks fail the running test.
    void play();
    // A bus line of the default new world: two stops on roads of one town and one in the next
    // town, three months in fast forward; its checks fail the running test.
    void play_town_line();

    uint8 saved_river_types = env_t::river_types;
    sint32 saved_road_length = env_t::intercity_road_length;
    bool saved_reload = env_t::reload_and_save_on_quit;
    bool saved_restore_ui = env_t::restore_UI;
    bool saved_single_info = env_t::single_info;
    std::string saved_font = env_t::fontname;
    std::string saved_pak = env_t::objfilename;
    const char* saved_user_dir = env_t::user_dir;
    char saved_program_dir[sizeof(env_t::program_dir)] = {};
    char cwd[4096] = {};
    std::string user;
    std::unique_ptr<interaction_t> dispatcher;
    player_t* player = nullptr;

    void SetUp() override {
        world_save_test_base_t::SetUp();
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        env_t::river_types = 0;
        env_t::intercity_road_length = 0;
        env_t::reload_and_save_on_quit = true;
        // As the game starts: the query tool opens one window, the topmost object's.
        env_t::single_info = true;
        user = folder + "user/";
        std::filesystem::create_directories(user);
        env_t::user_dir = user.c_str();
        memcpy(saved_program_dir, env_t::program_dir, sizeof(saved_program_dir));
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", cwd);
        env_t::objfilename = "demo/";
        start_platform();
        if (HasFatalFailure()) return;
        env_t::fontname = JOR_BUILD_DIR "/font/prop.fnt";
        jorgraph_init(W, H, 0);
        ASSERT_TRUE(is_display_init());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        event_reset();
        tool_t::init_menu();
        tool_t::read_menu(demo_pakset::folder());
        win_set_world(&world);
    }
    void TearDown() override {
        dispatcher.reset();
        world.set_eventmanager(nullptr);
        destroy_all_win(true);
        process_kill_list();
        win_set_world(nullptr);
        tool_t::exit_menu();
        set_zoom_factor(ZOOM_NEUTRAL);
        jorgraph_exit();
        event_reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        chdir(cwd);
        env_t::fontname = saved_font;
        env_t::objfilename = saved_pak;
        env_t::user_dir = saved_user_dir;
        memcpy(env_t::program_dir, saved_program_dir, sizeof(saved_program_dir));
        env_t::restore_UI = saved_restore_ui;
        env_t::single_info = saved_single_info;
        env_t::reload_and_save_on_quit = saved_reload;
        env_t::river_types = saved_river_types;
        env_t::intercity_road_length = saved_road_length;
        world_save_test_base_t::TearDown();
    }

    // The generated 128 x 128 world of the first bus line: two towns, no rivers, trees or
    // factories, no road between the towns; the icon bar for the active company.
    void make() {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(21);
        s.set_city_count(2);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        s.set_player_active(3, false);
        s.set_player_active(6, false);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        player = world.get_active_player();
        start_playing();
    }
    // What the start does once a world stands: the dispatcher and the icon bar.
    void start_playing() {
        world.get_viewport()->metrics_updated();
        dispatcher = std::make_unique<interaction_t>();
        world.set_eventmanager(dispatcher.get());
        tool_t::toolbar_tool[0]->init(world.get_player(0));
    }

    // One pass of the main loop's input handling.
    void handle() { dispatcher->check_events(); }
    void click(scr_coord at) {
        motion(at, false);
        button(at, true);
        button(at, false);
        handle();
    }
    // Press at from, move there in steps with the button held, release at to.
    void drag(scr_coord from, scr_coord to) {
        motion(from, false);
        button(from, true);
        handle();
        motion(scr_coord(from.x + 1, from.y), true);
        handle();
        for (int i = 1; i <= 16; i++) {
            motion(scr_coord((scr_coord_val)(from.x + (to.x - from.x) * i / 16),
                             (scr_coord_val)(from.y + (to.y - from.y) * i / 16)),
                   true);
            handle();
        }
        button(to, false);
        handle();
    }

    // ---- where things are on the screen
    // The middle of a tile's ground as the viewport draws it.
    scr_coord tile(koord3d k) const {
        const viewport_t* v = world.get_viewport();
        const sint16 S = v->get_cached_img_size();
        const scr_coord sc = v->get_screen_coord(k);
        return scr_coord((scr_coord_val)(sc.x + S / 2), (scr_coord_val)(sc.y + S * 3 / 4));
    }
    static bool on_map(scr_coord p) {
        return p.x > 8 && p.x < W - 8 && p.y > env_t::iconsize.h + 8 && p.y < H - 64;
    }
    // The middle of the cell of tool in the selector's grid, at the selector's window position
    // (the icon bar has no title bar); an invalid position when the selector shows no such tool.
    static scr_coord icon_of(const tool_selector_t* s, const tool_t* tool, scr_coord window, bool title) {
        for (uint32 i = s->get_disp_start(); i < s->get_tool_count() && i < s->get_disp_end(); i++) {
            if (s->get_tool(i) != tool) continue;
            const uint32 cell = i - s->get_disp_start();
            const scr_coord_val col = (scr_coord_val)(cell % s->get_icon_columns());
            const scr_coord_val row = (scr_coord_val)(cell / s->get_icon_columns());
            return scr_coord((scr_coord_val)(window.x + col * env_t::iconsize.w + env_t::iconsize.w / 2),
                             (scr_coord_val)(window.y + (title ? gui_theme_t::gui_titlebar_height : 0) +
                                             row * env_t::iconsize.h + env_t::iconsize.h / 2));
        }
        return scr_coord(-1, -1);
    }
    // Picks a tool of the open road toolbar by clicking its icon.
    void pick(const tool_t* tool) {
        const tool_selector_t* bar = tool_t::toolbar_tool[1]->get_tool_selector();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(win_is_open(bar));
        const scr_coord at = icon_of(bar, tool, win_get_pos(bar), true);
        ASSERT_GE(at.x, 0) << "the road toolbar shows no such tool";
        click(at);
        ASSERT_EQ(world.get_tool(player->get_player_nr()), tool);
    }
    // Moves the mouse over k and checks that the map cursor follows; the point.
    scr_coord hover(koord3d k) {
        const scr_coord at = tile(k);
        EXPECT_TRUE(on_map(at)) << k.get_str() << " off the screen at " << at.x << "," << at.y;
        motion(at, false);
        handle();
        EXPECT_EQ(world.get_zeiger()->get_pos().get_2d(), k.get_2d()) << "the cursor missed " << k.get_str();
        return at;
    }

    // ---- the world between events
    bool run(uint32 limit_ms, const std::function<bool()>& done) {
        const uint32 end = world.get_ticks() + limit_ms;
        for (uint32 frame = 1; world.get_ticks() < end; frame++) {
            dispatcher->check_events();
            world.sync_step(20, true, false);
            if (frame % 4 == 0) {
                world.step();
                if (done()) return true;
            }
        }
        return false;
    }
    static sint64 halt_sum(const haltestelle_t& h, int what) {
        sint64 n = 0;
        for (int m = 0; m < 3; m++) n += h.get_finance_history(m, what);
        return n;
    }
    static sint64 convoy_sum(const convoi_t& c, int what) {
        sint64 n = 0;
        for (int m = 0; m < convoi_t::MAX_MONTHS; m++) n += c.get_finance_history(m, what);
        return n;
    }
    sint64 year_figure(int what) const {
        player->get_finance()->calc_finance_history();
        return player->get_finance()->get_history_veh_year(TT_ALL, 0, what);
    }
    bool save(const std::string& file) {
        return world.save(file.c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
    }

    // Draws the screen as a frame of the game does (the status bar with the balance); the lines
    // of text drawn, in their order.
    std::vector<std::string> drawn_screen() {
        static std::vector<std::string>* into = nullptr;
        std::vector<std::string> lines;
        into = &lines;
        display_text_observer = [](const char* t, sint32 len) {
            into->emplace_back(t, len < 0 ? strlen(t) : strnlen(t, (size_t)len));
        };
        const finance_t* f = player->get_finance();
        win_display_flush(
            (double)(env_t::player_finance_display_account ? f->get_account_balance() : f->get_netwealth()) /
            100.0);
        display_text_observer = nullptr;
        into = nullptr;
        return lines;
    }

    // The middle of a window's close gadget in its title bar.
    static scr_coord close_gadget(const gui_frame_t* w) {
        const scr_coord at = win_get_pos(w);
        const scr_coord_val g = gui_theme_t::gui_gadget_size.w;
        const scr_coord_val x =
            env_t::window_buttons_right ? (scr_coord_val)(at.x + w->get_windowsize().w - g) : at.x;
        return scr_coord((scr_coord_val)(x + g / 2),
                         (scr_coord_val)(at.y + gui_theme_t::gui_titlebar_height / 2));
    }
    static bool covers(const gui_frame_t* w, scr_coord p) {
        const scr_coord at = win_get_pos(w);
        const scr_size s = w->get_windowsize();
        return p.x >= at.x && p.x < at.x + s.w && p.y >= at.y && p.y < at.y + s.h;
    }
    // Opens a toolbar of the icon bar by clicking its icon; its selector.
    const tool_selector_t* open_toolbar(uint32 n) {
        toolbar_t* bar = tool_t::toolbar_tool[n];
        if (!bar->get_tool_selector() || !win_is_open(bar->get_tool_selector())) {
            const scr_coord icon =
                icon_of(tool_t::toolbar_tool[0]->get_tool_selector(), bar, scr_coord(0, 0), false);
            EXPECT_GE(icon.x, 0) << "the icon bar shows no toolbar " << n;
            click(icon);
        }
        const tool_selector_t* s = bar->get_tool_selector();
        EXPECT_TRUE(s && win_is_open(s)) << "toolbar " << n << " did not open";
        return s && win_is_open(s) ? s : nullptr;
    }

    // The build-way tool of the toolbar bar that builds road; null when bar is null or shows
    // none.
    static tool_t* road_tool_in(const tool_selector_t* bar, const way_desc_t* road) {
        for (uint32 i = 0; bar && road && i < bar->get_tool_count(); i++) {
            tool_t* t = bar->get_tool(i);
            if (t->get_id() == ((uint16)tool_t::TOOL_BUILD_WAY | (uint16)tool_t::GENERAL_TOOL) &&
                t->get_default_param() && strcmp(t->get_default_param(), road->get_name()) == 0)
                return t;
        }
        return nullptr;
    }
    // Picks road_tool from the open road toolbar and drags it from a to b; the route the way
    // builder finds between them, each square of which must now carry road (empty when the
    // pick failed).
    vector_tpl<koord3d> drag_road(tool_t* road_tool, koord3d a, koord3d b) {
        vector_tpl<koord3d> route;
        pick(road_tool);
        if (::testing::Test::HasFatalFailure()) return route;
        hover(a);
        drag(tile(a), tile(b));
        way_builder_t builder(player);
        builder.init_builder(way_builder_t::strasse, way_builder_t::get_desc(road_tool->get_default_param()));
        builder.calc_route(a, b);
        for (const koord3d& k : builder.get_route()) {
            route.append(k);
            EXPECT_TRUE(world.lookup(k) && world.lookup(k)->hat_weg(road_wt))
                << k.get_str() << " has no road";
        }
        return route;
    }

    // The depot window buys the bus, its "Fahrplan" opens the schedule editor, whose map tool
    // takes the two stop tiles; the editor's close hands the schedule over, "Start" sends the
    // bus out. Every step is a click.
    convoihandle_t buy_route_and_start_the_bus(depot_t* depot, koord3d a, koord3d b) {
        return buy_route_and_start_the_bus(depot, std::vector<koord3d>{a, b});
    }
    convoihandle_t buy_route_and_start_the_bus(depot_t* depot, const std::vector<koord3d>& route) {
        depot_frame_t* win = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)depot));
        EXPECT_NE(win, nullptr);
        if (!win) return convoihandle_t();
        depot_frame_probe probe(win);
        const scr_coord bus_entry = probe.centre_of_entry("Bus");
        EXPECT_NE(bus_entry, scr_coord(-1, -1)) << "the bus is not in the shown tab";
        const int windows = win_get_open_count();
        click(bus_entry);
        EXPECT_EQ(win_get_open_count(), windows) << "the click went through the window to the map";
        EXPECT_EQ(depot->get_convoy_list().get_count(), 1u);
        if (depot->get_convoy_list().get_count() != 1) return convoihandle_t();
        const convoihandle_t bus = depot->get_convoy_list().front();
        EXPECT_EQ(win->get_icnv(), 0) << "the window shows the new bus";
        EXPECT_FALSE(depot->is_command_pending());

        click(probe.centre_of(probe.schedule()));
        schedule_gui_t* editor = dynamic_cast<schedule_gui_t*>(win_get_magic((ptrdiff_t)bus->get_schedule()));
        EXPECT_NE(editor, nullptr) << "\"Fahrplan\" opened no schedule editor";
        if (!editor) return convoihandle_t();
        EXPECT_EQ(world.get_tool(player->get_player_nr()), tool_t::general_tool[tool_t::TOOL_SCHEDULE_ADD]);
        // The view keeps the stops below the windows, which open along the top.
        for (koord3d k : route) {
            for (const gui_frame_t* w : {(const gui_frame_t*)win, (const gui_frame_t*)editor})
                EXPECT_FALSE(covers(w, tile(k))) << "a window hides the stop at " << k.get_str();
        }
        for (koord3d k : route) click(hover(k));
        EXPECT_EQ(editor->get_schedule()->get_count(), (uint8)route.size())
            << "the map clicks added no stops";
        EXPECT_EQ(bus->get_schedule()->get_count(), 0)
            << "the bus keeps its schedule until the editor closes";
        click(close_gadget(editor));
        process_kill_list();
        EXPECT_EQ(win_get_magic((ptrdiff_t)bus->get_schedule()), nullptr);
        EXPECT_EQ(bus->get_schedule()->get_count(), (uint8)route.size())
            << "the close handed the schedule over";

        click(probe.centre_of(probe.start()));
        EXPECT_TRUE(depot->get_convoy_list().empty()) << "Start sent the bus out";
        EXPECT_EQ(probe.counter(), "no convois");
        return bus;
    }
};

inline void playable_slice_t::play() {
    make();
    ASSERT_EQ(world.get_cities().get_count(), 2u);
    ASSERT_NE(player, nullptr);
    const koord3d ra = world.lookup_kartenboden(world.get_cities()[0]->get_townhall_road())->get_pos();
    const koord3d rb = world.lookup_kartenboden(world.get_cities()[1]->get_townhall_road())->get_pos();
    const way_desc_t* road = way_builder_t::weg_search(road_wt, 50, 0, type_flat);
    ASSERT_NE(road, nullptr);

    // Both towns on the screen below the windows, which open along the top: the view's middle
    // low on the screen, zoomed out until they fit.
    viewport_t* view = world.get_viewport();
    const auto below_windows = [&](koord3d k) { return on_map(tile(k)) && tile(k).y > H * 2 / 3; };
    for (int z = ZOOM_NEUTRAL; z < ZOOM_STEPS; z++) {
        set_zoom_factor(z);
        view->metrics_updated();
        view->change_world_position(koord3d((ra.get_2d() + rb.get_2d()) / 2, (sint8)((ra.z + rb.z) / 2)),
                                    koord(0, 0), scr_coord(W / 2, H * 3 / 4));
        if (below_windows(ra) && below_windows(rb) && view->get_cached_img_size() <= 32) break;
    }
    ASSERT_TRUE(below_windows(ra) && below_windows(rb)) << tile(ra).y << " " << tile(rb).y;
    const sint64 cash_at_start = player->get_finance()->get_account_balance();

    // The road toolbar from the icon bar, and the road dragged from one town's road to the
    // other's.
    tool_t* road_tool = road_tool_in(open_toolbar(1), road);
    ASSERT_NE(road_tool, nullptr);
    const vector_tpl<koord3d> route = drag_road(road_tool, ra, rb);
    ASSERT_GT(route.get_count(), 20u);

    // A stop in each town.
    tool_t* stop_tool = hausbauer_t::get_desc("BusStop")->get_builder();
    pick(stop_tool);
    halthandle_t stops[2];
    for (int i = 0; i < 2; i++) {
        const koord3d at = i == 0 ? ra : rb;
        click(hover(at));
        stops[i] = haltestelle_t::get_halt(at, player);
        ASSERT_TRUE(stops[i].is_bound()) << i;
        EXPECT_EQ(stops[i]->get_owner(), player);
    }
    ASSERT_NE(stops[0], stops[1]);

    // A road end beside the route, then the depot on it; the depot tool hands over the query
    // tool, which opens the depot's window.
    koord3d from = koord3d::invalid;
    const koord3d site =
        playable_slice::spur_site(world, route, from, [&](koord3d k) { return on_map(tile(k)); });
    ASSERT_NE(site, koord3d::invalid);
    drag_road(road_tool, from, site);
    ASSERT_TRUE(world.lookup(site)->hat_weg(road_wt));
    pick(hausbauer_t::get_desc("CarDepot")->get_builder());
    click(hover(site));
    depot_t* depot = world.lookup(site)->get_depot();
    ASSERT_NE(depot, nullptr);
    ASSERT_EQ(world.get_tool(player->get_player_nr()), tool_t::general_tool[tool_t::TOOL_QUERY]);
    click(hover(site));
    EXPECT_NE(win_get_magic((ptrdiff_t)depot), nullptr) << "the query tool opened no depot window";

    const convoihandle_t bus = buy_route_and_start_the_bus(depot, ra, rb);
    ASSERT_TRUE(bus.is_bound());
    ASSERT_EQ(bus->get_schedule()->get_count(), 2);
    ASSERT_TRUE(depot->get_convoy_list().empty());

    // Two months: passengers both ways, the statistics show them, the cash moves by exactly
    // what was booked.
    const sint64 cash = player->get_finance()->get_account_balance();
    EXPECT_LT(cash, cash_at_start);
    const sint64 revenue0 = year_figure(ATV_REVENUE), costs0 = year_figure(ATV_EXPENDITURE);
    const sint32 year = world.get_last_year();
    ASSERT_TRUE(run(2 * world.ticks_per_world_month(),
                    [&] {
                        return halt_sum(*stops[0], haltestelle_t::HALT_STAT_ARRIVED) > 0 &&
                               halt_sum(*stops[1], haltestelle_t::HALT_STAT_ARRIVED) > 0 &&
                               halt_sum(*stops[0], haltestelle_t::HALT_STAT_DEPARTED) > 0 &&
                               halt_sum(*stops[1], haltestelle_t::HALT_STAT_DEPARTED) > 0 &&
                               convoy_sum(*bus, convoi_t::CONVOI_REVENUE) > 0;
                    }))
        << "state " << bus->get_state();
    EXPECT_GT(convoy_sum(*bus, convoi_t::CONVOI_TRANSPORTED_GOODS), 0);
    ASSERT_EQ(world.get_last_year(), year) << "the sums below are of one year";
    const sint64 revenue = year_figure(ATV_REVENUE) - revenue0, costs = year_figure(ATV_EXPENDITURE) - costs0;
    EXPECT_GT(revenue, 0);
    EXPECT_LT(costs, 0);
    EXPECT_EQ(player->get_finance()->get_account_balance() - cash, revenue + costs);

    // The line management window from the list toolbar, and the bus's schedule editor.
    const tool_selector_t* lists = open_toolbar(7);
    ASSERT_NE(lists, nullptr);
    tool_t* lines_tool = tool_t::dialog_tool[3];
    const scr_coord lines_icon = icon_of(lists, lines_tool, win_get_pos(lists), true);
    ASSERT_GE(lines_icon.x, 0) << "the list toolbar shows no line management";
    click(lines_icon);
    const ptrdiff_t lines_magic = magic_line_management_t + player->get_player_nr();
    ASSERT_NE(dynamic_cast<schedule_list_gui_t*>(win_get_magic(lines_magic)), nullptr);
    bus->open_schedule_window(true);
    ASSERT_NE(dynamic_cast<schedule_gui_t*>(win_get_magic((ptrdiff_t)bus->get_schedule())), nullptr);

    // The window's close writes the autosave.
    const koord3d bus_at = bus->front()->get_pos();
    const auto state = bus->get_state();
    const sint32 load = bus->get_loading_level();
    cbuffer_t cargo;
    bus->front()->get_cargo_info(cargo);
    cbuffer_t schedule_text;
    bus->get_schedule()->sprintf_schedule(schedule_text);
    const uint8 next_stop = bus->get_schedule()->get_current_stop();
    close_window();
    for (int i = 0; i < 100 && !env_t::quit_jorvalund; i++) handle();
    EXPECT_TRUE(env_t::quit_jorvalund);
    const std::string autosave = user + interaction_t::quit_autosave_name(env_t::objfilename);
    ASSERT_TRUE(std::filesystem::exists(autosave));
    env_t::quit_jorvalund = false;

    // The next start loads it with its windows: the bus stands where it stood, as it was, and
    // drives on once its editor closes.
    env_t::restore_UI = true;
    ASSERT_TRUE(world.load(autosave.c_str()));
    env_t::restore_UI = saved_restore_ui;
    player = world.get_active_player();
    start_playing();
    ASSERT_EQ(world.convoys().get_count(), 1u);
    const convoihandle_t loaded = world.convoys()[0];
    EXPECT_NE(dynamic_cast<schedule_list_gui_t*>(win_get_magic(lines_magic)), nullptr)
        << "the line management window did not come back";
    schedule_gui_t* editor = dynamic_cast<schedule_gui_t*>(win_get_magic((ptrdiff_t)loaded->get_schedule()));
    ASSERT_NE(editor, nullptr) << "the schedule editor did not come back";
    EXPECT_EQ(editor->get_convoy(), loaded);
    EXPECT_EQ(editor->get_schedule()->get_count(), 2);
    EXPECT_EQ(loaded->front()->get_pos(), bus_at);
    EXPECT_EQ(loaded->get_state(), state);
    EXPECT_EQ(loaded->get_loading_level(), load);
    cbuffer_t loaded_cargo;
    loaded->front()->get_cargo_info(loaded_cargo);
    EXPECT_STREQ(loaded_cargo.get_str(), cargo.get_str());
    cbuffer_t loaded_text;
    loaded->get_schedule()->sprintf_schedule(loaded_text);
    EXPECT_STREQ(loaded_text.get_str(), schedule_text.get_str());
    EXPECT_EQ(loaded->get_schedule()->get_current_stop(), next_stop);
    // The line management window, restored over the editor, is closed first.
    if (gui_frame_t* lines = win_get_magic(lines_magic)) {
        if (covers(lines, close_gadget(editor))) click(close_gadget(lines));
    }
    click(close_gadget(editor));
    process_kill_list();
    EXPECT_EQ(win_get_magic((ptrdiff_t)loaded->get_schedule()), nullptr);
    EXPECT_EQ(loaded->get_schedule()->get_count(), 2);

    ASSERT_TRUE(save(folder + "a.sve"));
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    start_playing();
    ASSERT_TRUE(save(folder + "b.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));

    const convoihandle_t again = world.convoys()[0];
    const sint64 earned = convoy_sum(*again, convoi_t::CONVOI_REVENUE);
    EXPECT_TRUE(run(world.ticks_per_world_month(),
                    [&] { return convoy_sum(*again, convoi_t::CONVOI_REVENUE) > earned; }));
}

namespace playable_slice {

// The straight flat road square of town with the most of the town's buildings within reach of
// a stop there that carries no stop or depot, lies at least 5 squares from every square of
// taken and passes usable; invalid when there is none.
inline koord3d town_stop_site(const karte_t& world, const stadt_t* town, const std::vector<koord3d>& taken,
                              const std::function<bool(koord3d)>& usable) {
    const sint16 c = (sint16)world.get_settings().get_station_coverage();
    koord3d best = koord3d::invalid;
    int most = 0;
    for (sint16 y = town->get_linksoben().y; y <= town->get_rechtsunten().y; y++) {
        for (sint16 x = town->get_linksoben().x; x <= town->get_rechtsunten().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (!gr || gr->get_typ() != grund_t::boden || !gr->hat_weg(road_wt) || gr->has_two_ways() ||
                gr->is_halt() || gr->get_depot() || gr->get_weg_hang() != slope_t::flat)
                continue;
            const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
            if (!ribi_t::is_straight(r) || ribi_t::is_single(r) || !usable(gr->get_pos())) continue;
            bool apart = true;
            for (const koord3d& t : taken) apart &= koord_distance(t.get_2d(), koord(x, y)) >= 5;
            if (!apart) continue;
            int houses = 0;
            for (sint16 dy = (sint16)-c; dy <= c; dy++) {
                for (sint16 dx = (sint16)-c; dx <= c; dx++) {
                    const grund_t* g = world.lookup_kartenboden(koord(x, y) + koord(dx, dy));
                    const obj_t* o = g ? g->first_obj() : nullptr;
                    houses += o && o->get_typ() == obj_t::gebaeude &&
                              static_cast<const gebaeude_t*>(o)->get_stadt() == town;
                }
            }
            if (houses > most) {
                most = houses;
                best = gr->get_pos();
            }
        }
    }
    return best;
}

} // namespace playable_slice

inline void playable_slice_t::play_town_line() {
    // The new-world dialog's defaults: its map of 256 x 256 with 16 towns, factories and
    // sights, the computer players, and its map number as the seed; the towns grow by the demo
    // set's city rules, as at the program's start.
    struct rules_t {
        rules_t() { stadt_t::cityrules_init(demo_pakset::folder()); }
        ~rules_t() { stadt_t::cityrules_reset(); }
    } rules;
    {
        settings_t s;
        s.set_default_climates();
        // The program's own configuration, as the start reads it before the dialog opens.
        tabfile_t config;
        ASSERT_TRUE(config.open(JOR_BUILD_DIR "/config/jorvconf.tab"));
        sint16 width = 0, height = 0, fullscreen = 0;
        std::string pak;
        s.parse_jorvconf(config, width, height, fullscreen, pak);
        // Its river type stays out: the map keeps without rivers, as SetUp chose.
        env_t::river_types = 0;
        setjorrand((uint32)s.get_map_number(), 0xFFFFFFFFu);
        world.init(&s, nullptr);
        player = world.get_active_player();
        start_playing();
    }
    ASSERT_NE(player, nullptr);
    ASSERT_GE(world.get_cities().get_count(), 2u);
    // The biggest town and the town nearest to it.
    stadt_t* a = world.get_cities()[0];
    for (stadt_t* t : world.get_cities())
        if (t->get_buildings().get_count() > a->get_buildings().get_count()) a = t;
    stadt_t* b = nullptr;
    for (stadt_t* t : world.get_cities()) {
        if (t != a &&
            (!b || koord_distance(t->get_pos(), a->get_pos()) < koord_distance(b->get_pos(), a->get_pos())))
            b = t;
    }
    ASSERT_NE(b, nullptr);
    const koord3d ra = world.lookup_kartenboden(a->get_townhall_road())->get_pos();
    const koord3d rb = world.lookup_kartenboden(b->get_townhall_road())->get_pos();
    const way_desc_t* road =
        way_builder_t::weg_search(road_wt, 50, world.get_timeline_year_month(), type_flat);
    ASSERT_NE(road, nullptr);

    // Both towns on the screen below the windows.
    viewport_t* view = world.get_viewport();
    // The windows open along the top: the towns go below them, zoomed out until they fit.
    const auto below_windows = [&](koord3d k) { return on_map(tile(k)) && tile(k).y > H * 2 / 3; };
    const auto both_towns_fit = [&] {
        for (const stadt_t* t : {a, b}) {
            const koord lo = t->get_linksoben(), ur = t->get_rechtsunten();
            for (koord k : {lo, ur, koord(lo.x, ur.y), koord(ur.x, lo.y)}) {
                const grund_t* gr = world.lookup_kartenboden(k);
                if (!gr || !below_windows(gr->get_pos())) return false;
            }
        }
        return true;
    };
    for (int z = ZOOM_NEUTRAL; z < ZOOM_STEPS; z++) {
        set_zoom_factor(z);
        view->metrics_updated();
        const koord mid = (a->get_center() + b->get_center()) / 2;
        view->change_world_position(koord3d(mid, world.lookup_kartenboden(mid)->get_pos().z), koord(0, 0),
                                    scr_coord(W / 2, H * 4 / 5));
        if (both_towns_fit()) break;
    }
    const auto visible = [&](koord3d k) { return on_map(tile(k)) && tile(k).y > H / 2; };
    ASSERT_TRUE(visible(ra) && visible(rb)) << tile(ra).y << " " << tile(rb).y;

    // The road toolbar, and a road from one town's road to the other's.
    tool_t* road_tool = road_tool_in(open_toolbar(1), road);
    ASSERT_NE(road_tool, nullptr);
    const vector_tpl<koord3d> route = drag_road(road_tool, ra, rb);
    ASSERT_GT(route.get_count(), 1u);

    // Two stops on the first town's roads and one on the second town's, each clicked once.
    std::vector<koord3d> sites;
    for (const stadt_t* t : {a, a, b}) {
        const koord3d k = playable_slice::town_stop_site(world, t, sites, below_windows);
        ASSERT_NE(k, koord3d::invalid) << "no stop site in " << t->get_name();
        sites.push_back(k);
    }
    pick(hausbauer_t::get_desc("BusStop")->get_builder());
    std::vector<halthandle_t> stops;
    for (const koord3d& k : sites) {
        click(hover(k));
        const halthandle_t h = haltestelle_t::get_halt(k, player);
        ASSERT_TRUE(h.is_bound()) << "no stop at " << k.get_str();
        ASSERT_TRUE(h->is_enabled(goods_manager_t::passengers));
        stops.push_back(h);
    }

    // A depot on a road end beside the new road or a road of the first town, opened with the
    // query tool.
    vector_tpl<koord3d> roads;
    for (const koord3d& k : route) roads.append(k);
    for (sint16 y = a->get_linksoben().y; y <= a->get_rechtsunten().y; y++) {
        for (sint16 x = a->get_linksoben().x; x <= a->get_rechtsunten().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            if (gr && gr->hat_weg(road_wt)) roads.append(gr->get_pos());
        }
    }
    koord3d from = koord3d::invalid, site = koord3d::invalid;
    for (uint32 i = 0; i < roads.get_count() && site == koord3d::invalid; i++) {
        const grund_t* on = world.lookup(roads[i]);
        if (!on || on->get_grund_hang() != slope_t::flat || on->get_weg_hang() != slope_t::flat ||
            on->is_halt() || !visible(roads[i]))
            continue;
        for (ribi_t::ribi dir : ribi_t::nsew) {
            const grund_t* gr = world.lookup_kartenboden(roads[i].get_2d() + koord(dir));
            // Free land (trees may stand there: the road tool clears them) that touches no
            // other road, so the new road ends there.
            if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                gr->get_pos().z != roads[i].z || gr->hat_wege() || gr->kann_alle_obj_entfernen(player) ||
                !visible(gr->get_pos()))
                continue;
            bool lonely = true;
            for (ribi_t::ribi d2 : ribi_t::nsew) {
                const grund_t* n = world.lookup_kartenboden(gr->get_pos().get_2d() + koord(d2));
                if (n && n->get_pos() != roads[i] && (n->hat_wege() || n->is_halt())) lonely = false;
            }
            if (!lonely) continue;
            from = roads[i];
            site = gr->get_pos();
            break;
        }
    }
    ASSERT_NE(site, koord3d::invalid);
    drag_road(road_tool, from, site);
    ASSERT_TRUE(world.lookup(site)->hat_weg(road_wt));
    pick(hausbauer_t::get_desc("CarDepot")->get_builder());
    click(hover(site));
    depot_t* depot = world.lookup(site)->get_depot();
    ASSERT_NE(depot, nullptr);
    click(hover(site));
    ASSERT_NE(win_get_magic((ptrdiff_t)depot), nullptr) << "the query tool opened no depot window";
    const convoihandle_t bus = buy_route_and_start_the_bus(depot, sites);
    ASSERT_TRUE(bus.is_bound());

    // Three months in fast forward: a frame of 100 ms and a step each, as the game runs it.
    // Each stop's window opens the first time passengers wait there, and draws their count.
    const sint64 cash = player->get_finance()->get_account_balance();
    const sint64 revenue0 = year_figure(ATV_REVENUE), costs0 = year_figure(ATV_EXPENDITURE);
    const sint32 year = world.get_last_year();
    std::vector<bool> shown_waiting(stops.size(), false);
    const char* waiting = translator::translate("waiting");
    const uint32 end = world.get_ticks() + 3 * world.ticks_per_world_month();
    while (world.get_ticks() < end) {
        dispatcher->check_events();
        world.sync_step(100, true, false);
        world.step();
        for (size_t i = 0; i < stops.size(); i++) {
            const uint32 n = stops[i]->get_ware_summe(goods_manager_t::passengers);
            if (shown_waiting[i] || n == 0) continue;
            shown_waiting[i] = true;
            stops[i]->open_info_window();
            const std::vector<std::string> lines = drawn_screen();
            const std::string count = std::to_string(n);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) {
                                        return l.compare(0, count.size(), count) == 0 &&
                                               l.find(waiting) != std::string::npos;
                                    }))
                << stops[i]->get_name() << "'s window does not show its " << n << " waiting passengers";
        }
    }
    EXPECT_GT(convoy_sum(*bus, convoi_t::CONVOI_TRANSPORTED_GOODS), 0) << "state " << bus->get_state();
    EXPECT_GT(convoy_sum(*bus, convoi_t::CONVOI_REVENUE), 0);
    // The fares pay for the stops and the depot the line needs: three months of their upkeep.
    const settings_t& rules_now = world.get_settings();
    const sint64 upkeep =
        3 * world.scale_with_month_length((sint64)stops.size() *
                                              hausbauer_t::get_desc("BusStop")->get_maintenance(rules_now) +
                                          hausbauer_t::get_desc("CarDepot")->get_maintenance(rules_now));
    EXPECT_GT(convoy_sum(*bus, convoi_t::CONVOI_REVENUE), upkeep) << "the line does not pay for its stops";
    // And after the bus's own running cost too: the player's first line pays.
    EXPECT_GT(convoy_sum(*bus, convoi_t::CONVOI_PROFIT), upkeep)
        << "revenue " << convoy_sum(*bus, convoi_t::CONVOI_REVENUE) << ", running cost "
        << convoy_sum(*bus, convoi_t::CONVOI_OPERATIONS) << ", upkeep " << upkeep;
    // Every stop's window counts the passengers its houses sent (with or without a route), and
    // passengers waited for the bus at every stop.
    for (size_t i = 0; i < stops.size(); i++) {
        SCOPED_TRACE(stops[i]->get_name());
        const sint64 sent = halt_sum(*stops[i], haltestelle_t::HALT_STAT_HAPPY) +
                            halt_sum(*stops[i], haltestelle_t::HALT_STAT_NO_ROUTE) +
                            halt_sum(*stops[i], haltestelle_t::HALT_STAT_UNHAPPY) +
                            halt_sum(*stops[i], haltestelle_t::HALT_STAT_WALKED);
        EXPECT_GT(sent, 0) << "no passenger came to the stop";
        EXPECT_TRUE(shown_waiting[i]) << "nobody ever waited at the stop";
        EXPECT_NE(win_get_magic(magic_halt_info + stops[i].get_id()), nullptr);
    }
    // The finance window's Revenue row draws the revenue booked this year, and the status bar
    // draws the balance, which moved by exactly what the year booked.
    if (world.get_last_year() == year) {
        const sint64 revenue = year_figure(ATV_REVENUE) - revenue0,
                     costs = year_figure(ATV_EXPENDITURE) - costs0;
        EXPECT_GT(revenue, 0);
        EXPECT_EQ(player->get_finance()->get_account_balance() - cash, revenue + costs);
    }
    create_win(new money_frame_t(player), w_info, magic_finances_t + player->get_player_nr());
    const sint64 booked = player->get_finance()->get_history_veh_year(TT_ALL, 0, ATV_REVENUE_TRANSPORT);
    EXPECT_GT(booked, 0);
    cbuffer_t revenue_text;
    revenue_text.append_money((double)booked / 100.0);
    char balance_text[64];
    money_to_string(balance_text, (double)player->get_finance()->get_account_balance() / 100.0);
    const std::vector<std::string> lines = drawn_screen();
    const auto label = std::find(lines.begin(), lines.end(), std::string(translator::translate("Revenue")));
    ASSERT_NE(label, lines.end()) << "the finance window draws no Revenue row";
    // The row's figures are drawn next to its label, each as its whole part and its cents: one
    // of them reads this year's revenue.
    const auto is_figure = [](const std::string& l) {
        return !l.empty() && (isdigit((unsigned char)l[0]) || l[0] == '-' || l[0] == '.');
    };
    auto first = label, last = label + 1;
    while (first != lines.begin() && is_figure(*(first - 1))) --first;
    while (last != lines.end() && is_figure(*last)) ++last;
    bool drawn = false;
    for (auto a = first; a != last; ++a) {
        drawn |= *a == revenue_text.get_str();
        for (auto b = first; b != last; ++b) drawn |= a != b && *a + *b == revenue_text.get_str();
    }
    EXPECT_TRUE(drawn) << "the Revenue row does not draw " << revenue_text.get_str();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(balance_text)), lines.end())
        << "the status bar does not draw the balance " << balance_text;
}
