// The player's first bus line played on the built program: the game starts from its own command
// line with a user folder of its own under the X server (xvfb-run), a new world comes from the
// new-world dialog's defaults, and xdotool clicks stops, a depot, a bus and its schedule through
// the tools and windows. Three months in fast forward follow the log's month lines. The test
// reads the game's saves to know where things are and what the windows must show, and finds the
// figures in window captures by their exact pixels in the game's own font.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../game_process_kit.h"
#include "../playable_slice_kit.h"
#include "boden/wege/weg.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/text.h"

// The leak checker's switches, when it is linked in.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

using game_process::image_t;
using game_process::output_of;

constexpr int W = 1024, H = 768;

// The program's log, read from a byte on: the test waits on the lines the game writes as it
// goes. Every wait gives up after a bound far above what a loaded machine takes.
class program_log_t {
public:
    std::string path;

    std::string text() const { return game_process::read_file(path); }
    size_t mark() const { return text().size(); }
    // The first line holding key after byte from, waiting up to tenths tenths of a second;
    // empty when none came.
    std::string wait_line(const std::string& key, size_t from, int tenths = 1200) const {
        for (int i = 0; i < tenths; i++) {
            const std::string all = text();
            if (from <= all.size()) {
                const size_t at = all.find(key, from);
                if (at != std::string::npos) {
                    const size_t start = all.rfind('\n', at);
                    const size_t end = all.find('\n', at);
                    return all.substr(start == std::string::npos ? 0 : start + 1,
                                      end == std::string::npos ? std::string::npos : end - start - 1);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }
    size_t count(const std::string& key, size_t from) const {
        const std::string all = text();
        size_t n = 0;
        for (size_t at = all.find(key, from); at != std::string::npos; at = all.find(key, at + 1)) n++;
        return n;
    }
    // Waits until the log holds n lines with key or m lines with other after from, up to
    // tenths tenths of a second; whether they came.
    bool wait_any(const std::string& key, size_t n, const std::string& other, size_t m, size_t from,
                  int tenths) const {
        for (int i = 0; i < tenths; i++) {
            if (count(key, from) >= n || count(other, from) >= m) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits until the log holds n lines with key after from; whether they came.
    bool wait_count(const std::string& key, size_t from, size_t n, int tenths) const {
        for (int i = 0; i < tenths; i++) {
            if (count(key, from) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

// The numbers after "key" in line as the game logs places: "at x,y size wxh"; empty when the
// line does not hold them.
std::vector<int> place_in(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    int x, y, w, h;
    if (at == std::string::npos ||
        sscanf(line.c_str() + at + key.size(), " at %d,%d size %dx%d", &x, &y, &w, &h) != 4)
        return {};
    return {x, y, w, h};
}
// The place of a window in the game's line about its opening.
std::vector<int> rect_of(const std::string& line) {
    const size_t at = line.find(" at ");
    return at == std::string::npos ? std::vector<int>() : place_in(line.substr(at), "");
}
// The close gadget in the game's line about a window's opening; (-1, -1) when it has none.
scr_coord close_in(const std::string& line) {
    const size_t at = line.find("close at ");
    int x, y;
    if (at == std::string::npos || sscanf(line.c_str() + at, "close at %d,%d", &x, &y) != 2)
        return scr_coord(-1, -1);
    return scr_coord((scr_coord_val)x, (scr_coord_val)y);
}
// The middle of a logged place.
scr_coord middle(const std::vector<int>& p) {
    return scr_coord((scr_coord_val)(p[0] + p[2] / 2), (scr_coord_val)(p[1] + p[3] / 2));
}

// A text drawn in the game's font: the pixels its letters set, in the box of its ink.
struct ink_t {
    int w = 0, h = 0;
    std::vector<bool> set;
};

// Draws text into the test's own frame buffer (same font file as the program) and keeps which
// pixels the letters set.
ink_t ink_of(const std::string& text) {
    const PIXVAL paper = color_idx_to_rgb(COL_WHITE), pen = color_idx_to_rgb(COL_BLACK);
    const int width = display_calc_proportional_string_len_width(text.c_str(), text.size());
    const int height = large_font_total_height + 4;
    display_fillbox_wh_clip_rgb(0, 0, (scr_coord_val)(width + 8), (scr_coord_val)height, paper, false);
    display_text_proportional_len_clip_rgb(2, 2, text.c_str(), ALIGN_LEFT | DT_CLIP, pen, false, -1);
    const PIXVAL* fb = display_get_textur();
    const int row = display_get_row_length();
    int x0 = width + 8, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width + 8; x++) {
            if (fb[y * row + x] != pen) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    ink_t ink;
    if (x1 < 0) return ink;
    ink.w = x1 - x0 + 1;
    ink.h = y1 - y0 + 1;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) ink.set.push_back(fb[y * row + x] == pen);
    return ink;
}

// Where the image shows the ink inside the rectangle: every inked pixel of one colour, no other
// pixel of the ink's box in that colour. (-1, -1) when nowhere.
scr_coord find_ink(const image_t& shot, const ink_t& ink, int x0, int y0, int x1, int y1) {
    if (ink.w == 0) return scr_coord(-1, -1);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, shot.w), y1 = std::min(y1, shot.h);
    size_t first = 0;
    while (!ink.set[first]) first++;
    for (int oy = y0; oy + ink.h <= y1; oy++) {
        for (int ox = x0; ox + ink.w <= x1; ox++) {
            const uint16_t c = shot.at(ox + (int)(first % (size_t)ink.w), oy + (int)(first / (size_t)ink.w));
            bool match = true;
            for (int y = 0; y < ink.h && match; y++)
                for (int x = 0; x < ink.w && match; x++)
                    match = (shot.at(ox + x, oy + y) == c) == ink.set[(size_t)(y * ink.w + x)];
            if (match) return scr_coord((scr_coord_val)ox, (scr_coord_val)oy);
        }
    }
    return scr_coord(-1, -1);
}

class bus_line_program_window_test : public world_save_test_base_t {
protected:
    bus_line_program_window_test() : world_save_test_base_t("bus_line_program_") {}

    // The game's seed. Its world's line (Netherby Cross, 66 buildings, and Dimmock) is an
    // ordinary first line: of the seeds 1 to 6 one line lost money and the best earned more.
    static constexpr uint32 seed = 6;
    program_log_t log;
    std::string home, win;
    pid_t game = -1;

    std::string saved_font = env_t::fontname;
    std::string saved_pak = env_t::objfilename;
    const char* saved_user_dir = env_t::user_dir;
    const char* saved_iso = env_t::language_iso;
    char saved_program_dir[sizeof(env_t::program_dir)] = {};
    std::string saved_video;
    bool had_video = false;
    std::filesystem::path saved_cwd = std::filesystem::current_path();

    void SetUp() override {
        world_save_test_base_t::SetUp();
        home = folder + "home/";
        std::filesystem::create_directories(home + "jorvalund");
        log.path = home + "jorvalund/jorv.log";
        memcpy(saved_program_dir, env_t::program_dir, sizeof(saved_program_dir));
        // The test draws for itself into a frame buffer without a window.
        if (const char* v = getenv("SDL_VIDEODRIVER")) {
            had_video = true;
            saved_video = v;
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const int flags[2] = {0, 0};
        // The D-Bus client library that SDL starts keeps allocations past its shutdown.
        if (__lsan_disable) __lsan_disable();
        const int video = dr_os_init(flags);
        if (__lsan_enable) __lsan_enable();
        ASSERT_EQ(video, 1);
        env_t::fontname = JOR_BUILD_DIR "/font/prop.fnt";
        jorgraph_init(W, H, 0);
        ASSERT_TRUE(is_display_init());
        // The program's English texts, its own and its pak set's.
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_BUILD_DIR);
        translator::free_all();
        ASSERT_TRUE(translator::load("pak/"));
        translator::set_language("en");
        env_t::objfilename = "pak/";
    }
    void TearDown() override {
        if (game > 0) game_process::stop(game);
        if (HasFailure()) {
            const std::string all = log.text();
            printf("The game's log ends:\n%s\n",
                   all.substr(all.size() > 6000 ? all.size() - 6000 : 0).c_str());
        }

        destroy_all_win(true);
        process_kill_list();
        set_zoom_factor(ZOOM_NEUTRAL);
        jorgraph_exit();
        translator::free_all();
        env_t::language_iso = saved_iso;
        env_t::fontname = saved_font;
        env_t::objfilename = saved_pak;
        env_t::user_dir = saved_user_dir;
        memcpy(env_t::program_dir, saved_program_dir, sizeof(saved_program_dir));
        if (had_video)
            setenv("SDL_VIDEODRIVER", saved_video.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        std::filesystem::current_path(saved_cwd);
        world_save_test_base_t::TearDown();
    }

    // ---- the game's window
    void xdo(const std::string& action) { output_of("xdotool " + action + " 2>&1"); }
    void move(scr_coord at) {
        xdo("mousemove --window " + win + " " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    void click(scr_coord at) {
        move(at);
        xdo("click 1");
    }
    // A two-click tool's clicks: the first sets its start, the second works from there to to.
    // (A drag would start on the square of the first movement the game reads with the button
    // down, and the game reads only the newest of the movements waiting for it.)
    void click_from_to(scr_coord from, scr_coord to) {
        click(from);
        click(to);
    }
    // Presses a key (xdotool's name) and waits until the game logs it (any key when code is
    // negative).
    bool key(const std::string& name, int code) {
        const size_t from = log.mark();
        xdo("key --window " + win + " " + name);
        const std::string logged =
            code < 0 ? "Keyboard event with code " : "Keyboard event with code " + std::to_string(code) + " ";
        return !log.wait_line(logged, from).empty();
    }
    image_t capture() const {
        const std::string file = folder + "shot.xwd";
        output_of("xwd -silent -id " + win + " -out " + file);
        return game_process::read_xwd(game_process::bytes_of(file));
    }
    // The place of the window that the game logs as opened under magic after from.
    std::vector<int> window_at(ptrdiff_t magic, size_t from) {
        char key[64];
        snprintf(key, sizeof(key), "window 0x%lX", (unsigned long)magic);
        return place_in(log.wait_line(std::string(key) + " at", from), key);
    }
    // The middle of the icon of the tool that the game logs with text (its id as 0x.. or its
    // quoted parameter) in toolbar bar after from; (-1, -1) when there is none.
    scr_coord icon(int bar, const std::string& text, size_t from) {
        const std::string key = "toolbar " + std::to_string(bar) + " tool ";
        const std::string all = log.text();
        for (size_t at = all.find(key, from); at != std::string::npos; at = all.find(key, at + 1)) {
            const std::string line = all.substr(at, all.find('\n', at) - at);
            if (line.find(text) == std::string::npos) continue;
            const std::vector<int> p = place_in(line.substr(line.rfind(" at ")), "");
            if (!p.empty()) return middle(p);
        }
        return scr_coord(-1, -1);
    }
    // Saves the running (paused) game under name through the save dialog; the path, empty when
    // no save came.
    std::string save_game(const std::string& name) {
        const size_t from = log.mark();
        if (!key("ctrl+s", 19)) return "";
        if (window_at(magic_save_t, from).empty()) return "";
        const size_t typed = log.mark();
        xdo("type --window " + win + " --delay 30 " + name);
        xdo("key --window " + win + " Return");
        if (log.wait_line("saved messages", typed).empty()) return "";
        // The message saying so is put away before it would time out: it covers the map.
        if (log.wait_line("window 0xFFFFFFFFFFFFFFFF at", typed).empty()) return "";
        key("Escape", 27);
        return home + "jorvalund/save/" + name + ".sve";
    }
    // Loads a save of the game into the test's world, its view placed as the game's.
    bool load(const std::string& path) {
        if (!world.load(path.c_str())) return false;
        destroy_all_win(true);
        if (jumped_to != koord3d::invalid) place_view(zoom_steps, jumped_to);
        return true;
    }

    // ---- the view: the game's jump and zoom, reproduced on the loaded world's viewport
    int zoom_steps = 0;
    // The view's middle as the game's jump placed it, at the height of that time: a road built
    // since may have changed the ground there, not the view.
    koord3d jumped_to = koord3d::invalid;
    scr_coord tile(koord3d k) const {
        const viewport_t* v = world.get_viewport();
        const sint16 S = v->get_cached_img_size();
        const scr_coord sc = v->get_screen_coord(k);
        // An eighth above the middle of its diamond.
        return scr_coord((scr_coord_val)(sc.x + S / 2), (scr_coord_val)(sc.y + S * 5 / 8));
    }
    void place_view(int zoom, koord3d at) {
        set_zoom_factor(ZOOM_NEUTRAL + zoom);
        world.get_viewport()->metrics_updated();
        world.get_viewport()->change_world_position(at);
    }
    static bool on_map(scr_coord p) { return p.x > 8 && p.x < W - 8 && p.y > 40 && p.y < H - 64; }
    // Whether a click at tile(k) lands on k: the game picks the ground under the pointer as the
    // view draws it, where a higher square in front may cover a low one, and for some tools a
    // quarter square lower. Both points, and the pixels around them, must lie on k.
    bool clickable(koord3d k) const {
        const sint16 S = world.get_viewport()->get_cached_img_size();
        const scr_coord p = tile(k);
        if (!on_map(p)) return false;
        for (int dy : {0, S / 4}) {
            for (const koord d : {koord(0, 0), koord(-2, 0), koord(2, 0), koord(0, -2), koord(0, 2)}) {
                sint32 i = 0, j = 0;
                const grund_t* gr = world.get_viewport()->get_ground_on_screen_coordinate(
                    scr_coord((scr_coord_val)(p.x + d.x), (scr_coord_val)(p.y + dy + d.y)), i, j);
                if (!gr || gr->get_pos() != k) return false;
            }
        }
        return true;
    }

    // ---- the saved world's figures
    std::vector<convoihandle_t> own_convoys(const player_t* p) const {
        std::vector<convoihandle_t> found;
        for (const convoihandle_t c : world.convoys())
            if (c->get_owner() == p) found.push_back(c);
        return found;
    }
    static sint64 convoy_sum(const convoi_t& c, int what) {
        sint64 n = 0;
        for (int m = 0; m < convoi_t::MAX_MONTHS; m++) n += c.get_finance_history(m, what);
        return n;
    }
    static sint64 halt_sum(const haltestelle_t& h, int what) {
        sint64 n = 0;
        for (int m = 0; m < 7; m++) n += h.get_finance_history(m, what);
        return n;
    }
    static sint64 year_figure(player_t* p, int what) {
        p->get_finance()->calc_finance_history();
        return p->get_finance()->get_history_veh_year(TT_ALL, 0, what);
    }
    // The lines of text that the test's own windows draw, in their order.
    std::vector<std::string> drawn_lines() {
        static std::vector<std::string>* into = nullptr;
        std::vector<std::string> lines;
        into = &lines;
        display_text_observer = [](const char* t, sint32 len) {
            into->emplace_back(t, len < 0 ? strlen(t) : strnlen(t, (size_t)len));
        };
        win_display_flush(0.0);
        display_text_observer = nullptr;
        into = nullptr;
        return lines;
    }

    // ---- the game's window as drawn
    // Captures until pred holds for a capture, giving up after about two minutes; the last.
    template <class P>
    image_t capture_until(P pred) const {
        image_t shot;
        for (int i = 0; i < 600; i++) {
            shot = capture();
            if (shot.w == W && shot.h == H && pred(shot)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return shot;
    }
    // Whether the game's window comes to show the ink inside the rectangle.
    bool shows(const ink_t& ink, int x0, int y0, int x1, int y1) const {
        bool found = false;
        capture_until(
            [&](const image_t& shot) { return found = find_ink(shot, ink, x0, y0, x1, y1).x >= 0; });
        return found;
    }
};

TEST_F(bus_line_program_window_test, the_built_game_plays_a_bus_line_that_carries_and_earns_in_three_months) {
    // ---- the start as a player makes it: the banner, the new-world dialog, its defaults
    {
        game_process::run_t run;
        run.home = home;
        // Paused from the start: the world waits for the player as built, whatever the machine's
        // speed.
        // The seed fixes the towns that the new-world dialog's defaults make.
        run.args = {"-seed", std::to_string(seed), "-screensize", "1024x768", "-pause", "-log", "-debug",
                    "4"};
        run.out = folder + "game.out";
        run.err = folder + "game.err";
        game = game_process::launch(run);
        ASSERT_GT(game, 0);
    }
    {
        const std::string found = output_of("timeout 120 xdotool search --sync --onlyvisible --pid " +
                                            std::to_string(game) + " | head -n 1");
        win = found.substr(0, found.find('\n'));
    }
    ASSERT_FALSE(win.empty()) << "the game's window did not appear";
    const std::vector<int> new_map = place_in(log.wait_line("\"Neue Karte\" at", 0), "\"Neue Karte\"");
    ASSERT_EQ(new_map.size(), 4u) << "no banner";
    size_t from = log.mark();
    click(middle(new_map));
    const std::vector<int> dialog = window_at(magic_welt_gui_t, from);
    ASSERT_EQ(dialog.size(), 4u) << "the new-world dialog did not come up";
    // "Start game" is the left button of the lowest row: clicked up from the dialog's bottom
    // edge until the world is made.
    from = log.mark();
    bool started = false;
    for (int dy = 3; dy < 80 && !started; dy += 3) {
        click(scr_coord((scr_coord_val)(dialog[0] + dialog[2] / 4),
                        (scr_coord_val)(dialog[1] + dialog[3] - dy)));
        started = !log.wait_line("init_tiles", from, 30).empty();
    }
    ASSERT_TRUE(started) << "no click made a world";
    ASSERT_FALSE(log.wait_line("Running world, pause=1", from, 6000).empty()) << "the world was not made";
    const std::string start_save = save_game("start");
    ASSERT_FALSE(start_save.empty()) << "Ctrl+S saved nothing";
    ASSERT_TRUE(load(start_save));

    // ---- the line planned on the saved world: a town as big as will do with the town nearest
    // to it, their stop sites low on the screen below the windows that open above the clicks;
    // the view zoomed out as little as will do and jumped to a square north of their middle
    player_t* player = world.get_player(0);
    ASSERT_NE(player, nullptr);
    ASSERT_GE(world.get_cities().get_count(), 2u);
    const auto below_windows = [&](koord3d k) { return clickable(k) && tile(k).y > H * 2 / 3; };
    std::vector<stadt_t*> towns(world.get_cities().begin(), world.get_cities().end());
    std::stable_sort(towns.begin(), towns.end(), [](const stadt_t* x, const stadt_t* y) {
        return x->get_buildings().get_count() > y->get_buildings().get_count();
    });
    const auto road_of = [&](const stadt_t* t) {
        return world.lookup_kartenboden(t->get_townhall_road())->get_pos();
    };
    stadt_t *a = nullptr, *b = nullptr;
    std::vector<koord3d> sites;
    for (int z = 0; z <= 4 && !a; z++) {
        for (size_t i = 0; i < towns.size() && !a; i++) {
            stadt_t* t = towns[i];
            stadt_t* near = nullptr;
            for (stadt_t* u : towns) {
                if (u != t && (!near || koord_distance(u->get_pos(), t->get_pos()) <
                                            koord_distance(near->get_pos(), t->get_pos())))
                    near = u;
            }
            const koord mid = (t->get_center() + near->get_center()) / 2;
            for (sint16 d = 0; d < 96 && !a; d++) {
                const koord k = mid - koord(d, d);
                if (!world.is_within_limits(k)) break;
                // Where the game's jump dialog puts the view's middle.
                const koord3d at(k, world.min_hgt(k));
                place_view(z, at);
                if (!below_windows(road_of(t)) || !below_windows(road_of(near))) continue;
                // Two stops on the first town's roads and one on the second town's.
                sites.clear();
                for (const stadt_t* at : {t, t, near}) {
                    const koord3d site = playable_slice::town_stop_site(world, at, sites, below_windows);
                    if (site == koord3d::invalid) break;
                    sites.push_back(site);
                }
                if (sites.size() < 3) continue;
                // The road tool must find a way between the towns (it builds no bridges).
                way_builder_t builder(player);
                builder.init_builder(way_builder_t::strasse, way_builder_t::get_desc("road"));
                builder.set_keep_existing_faster_ways(true);
                builder.calc_route(road_of(t), road_of(near));
                if (builder.get_count() < 2) break;
                zoom_steps = z;
                jumped_to = at;
                a = t;
                b = near;
            }
        }
    }
    ASSERT_NE(a, nullptr) << "no two towns fit a view";
    const sint64 cash_at_start = player->get_finance()->get_account_balance();
    const koord3d ra = road_of(a), rb = road_of(b);
    // The two towns again in a world read back from a save, by their town hall roads.
    const auto find_towns_again = [&] {
        player = world.get_player(0);
        a = b = nullptr;
        for (stadt_t* t : world.get_cities()) {
            if (t->get_townhall_road() == ra.get_2d()) a = t;
            if (t->get_townhall_road() == rb.get_2d()) b = t;
        }
    };
    printf("The line runs in %s (%u buildings) and %s (%u buildings); the view is %d zoom steps out at %s.\n",
           a->get_name(), a->get_buildings().get_count(), b->get_name(), b->get_buildings().get_count(),
           zoom_steps, jumped_to.get_str());
    for (int z = 0; z < zoom_steps; z++) {
        ASSERT_TRUE(key("minus", '-'));
    }
    {
        from = log.mark();
        ASSERT_TRUE(key("F12", -1)) << "F12 was not read";
        ASSERT_EQ(window_at(magic_jump, from).size(), 4u) << "F12 opened no jump dialog";
        // The dialog's field holds the view's square: emptied, then the new square typed in.
        for (int i = 0; i < 12; i++) xdo("key --window " + win + " BackSpace");
        xdo("type --window " + win + " --delay 30 " + std::to_string(jumped_to.x) + "," +
            std::to_string(jumped_to.y));
        xdo("key --window " + win + " Return");
        ASSERT_TRUE(key("Escape", 27));
    }

    // ---- the road toolbar from the icon bar
    from = log.mark();
    const scr_coord road_bar = icon(0, "\"ROADTOOLS\"", 0);
    ASSERT_GE(road_bar.x, 0) << "the icon bar logged no road toolbar";
    click(road_bar);
    ASSERT_FALSE(log.wait_line("toolbar 1 tool", from).empty()) << "the road toolbar did not open";
    const scr_coord road_icon = icon(1, "\"road\"", from);
    const scr_coord stop_icon = icon(1, "\"BusStop\"", from);
    const scr_coord depot_icon = icon(1, "\"CarDepot\"", from);
    ASSERT_TRUE(road_icon.x >= 0 && stop_icon.x >= 0 && depot_icon.x >= 0);

    // A road from one town's road to the other's: the way builder joins them, mostly on roads
    // already there.
    from = log.mark();
    click(road_icon);
    click_from_to(tile(ra), tile(rb));
    ASSERT_FALSE(log.wait_line("way_builder_t::build()", from).empty()) << "the clicks built no road";

    // The towns and stop sites again on the world with the road, which may have levelled or
    // crossed squares.
    {
        const std::string roaded = save_game("road");
        ASSERT_FALSE(roaded.empty());
        ASSERT_TRUE(load(roaded));
    }
    find_towns_again();
    ASSERT_TRUE(a && b);
    sites.clear();
    for (const stadt_t* at : {a, a, b}) {
        const koord3d site = playable_slice::town_stop_site(world, at, sites, below_windows);
        ASSERT_NE(site, koord3d::invalid) << "no stop site in " << at->get_name() << " beside the new road";
        sites.push_back(site);
    }

    // The stops, each clicked once.
    click(stop_icon);
    for (const koord3d& k : sites) {
        from = log.mark();
        click(tile(k));
        ASSERT_FALSE(log.wait_line("building BusStop on square " + std::to_string(k.x) + "," +
                                       std::to_string(k.y) + " ",
                                   from)
                         .empty())
            << "no stop built at " << k.get_str();
    }

    // ---- a depot on a road end beside a road of one of the towns, found on the world as built
    const std::string built = save_game("built");
    ASSERT_FALSE(built.empty());
    ASSERT_TRUE(load(built));
    find_towns_again();
    ASSERT_TRUE(a && b);
    // The depot window opens above the click on the depot: the depot lies no lower on the
    // screen than the stops, so that the window leaves them free for the schedule editor's clicks.
    int highest_stop = H;
    for (const koord3d& k : sites) highest_stop = std::min<int>(highest_stop, tile(k).y);
    const auto depot_fits = [&](koord3d k) {
        return clickable(k) && tile(k).y > H / 4 && tile(k).y <= highest_stop;
    };
    koord3d spur = koord3d::invalid, site = koord3d::invalid;
    for (const stadt_t* t : {a, b}) {
        for (sint16 y = t->get_linksoben().y; y <= t->get_rechtsunten().y && site == koord3d::invalid; y++) {
            for (sint16 x = t->get_linksoben().x; x <= t->get_rechtsunten().x && site == koord3d::invalid;
                 x++) {
                const grund_t* on = world.lookup_kartenboden(koord(x, y));
                if (!on || !on->hat_weg(road_wt) || on->get_grund_hang() != slope_t::flat ||
                    on->get_weg_hang() != slope_t::flat || on->is_halt() || !depot_fits(on->get_pos()))
                    continue;
                for (ribi_t::ribi dir : ribi_t::nsew) {
                    const grund_t* gr = world.lookup_kartenboden(koord(x, y) + koord(dir));
                    // Free land that touches no other road, so the new road ends there.
                    if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                        gr->get_pos().z != on->get_pos().z || gr->hat_wege() ||
                        gr->kann_alle_obj_entfernen(player) || !depot_fits(gr->get_pos()))
                        continue;
                    bool lonely = true;
                    for (ribi_t::ribi d2 : ribi_t::nsew) {
                        const grund_t* n = world.lookup_kartenboden(gr->get_pos().get_2d() + koord(d2));
                        if (n && n != on && (n->hat_wege() || n->is_halt())) lonely = false;
                    }
                    if (!lonely) continue;
                    spur = on->get_pos();
                    site = gr->get_pos();
                    break;
                }
            }
        }
    }
    ASSERT_NE(site, koord3d::invalid) << "no depot site in " << a->get_name() << " or " << b->get_name();
    const settings_t& rules = world.get_settings();
    const building_desc_t* const stop_kind = hausbauer_t::get_desc("BusStop");
    const building_desc_t* const depot_kind = hausbauer_t::get_desc("CarDepot");
    ASSERT_TRUE(stop_kind && depot_kind);
    // What the road cost: the cash spent on the road and the stops, less the stops' price.
    const sint64 road_price = cash_at_start - player->get_finance()->get_account_balance() -
                              (sint64)sites.size() * stop_kind->get_price(rules);
    // The months are measured from here: the cash and this year's figures.
    const sint64 cash = player->get_finance()->get_account_balance();
    const sint64 revenue0 = year_figure(player, ATV_REVENUE), profit0 = year_figure(player, ATV_PROFIT);
    const sint32 year = world.get_last_year();
    from = log.mark();
    click(road_icon);
    click_from_to(tile(spur), tile(site));
    ASSERT_FALSE(log.wait_line("way_builder_t::build()", from).empty()) << "the clicks built no road end";
    click(depot_icon);
    click(tile(site));
    // The depot tool hands over the query tool, whose click opens the depot's window.
    from = log.mark();
    click(tile(site));
    const std::string depot_line = log.wait_line("window 0x", from);
    const std::vector<int> bus_entry = place_in(log.wait_line("vehicle \"Bus\" at", from), "vehicle \"Bus\"");
    ASSERT_EQ(bus_entry.size(), 4u) << "no depot window shows a bus";
    const std::vector<int> schedule_button = place_in(log.wait_line("\"Fahrplan\" at", from), "\"Fahrplan\"");
    const std::vector<int> start_button = place_in(log.wait_line("\"Start\" at", from), "\"Start\"");
    ASSERT_TRUE(schedule_button.size() == 4 && start_button.size() == 4);

    // ---- the bus bought, its schedule set in the editor with the map, started
    click(middle(bus_entry));
    from = log.mark();
    click(middle(schedule_button));
    const std::string editor_line = log.wait_line("window 0x", from);
    ASSERT_FALSE(editor_line.empty()) << "\"Fahrplan\" opened no schedule editor";
    const scr_coord editor_close = close_in(editor_line);
    ASSERT_GE(editor_close.x, 0) << editor_line;
    // The stops lie below the depot window and the editor, which open along the top.
    for (const std::vector<int>& r : {rect_of(depot_line), rect_of(editor_line)}) {
        ASSERT_EQ(r.size(), 4u);
        for (const koord3d& k : sites) {
            const scr_coord p = tile(k);
            ASSERT_FALSE(p.x >= r[0] && p.x < r[0] + r[2] && p.y >= r[1] && p.y < r[1] + r[3])
                << "a window hides the stop at " << k.get_str();
        }
    }
    for (const koord3d& k : sites) click(tile(k));
    // The editor's close hands the schedule to the bus.
    click(editor_close);
    click(middle(start_button));

    // ---- three months in fast forward
    ASSERT_TRUE(key("p", 'p')) << "the pause key was not read";
    ASSERT_TRUE(key("f", 'f'));
    from = log.mark();
    ASSERT_TRUE(log.wait_count("has started", from, 3, 18000)) << "three months did not pass";
    // The pause ends fast forward.
    ASSERT_TRUE(key("p", 'p'));
    const std::string after = save_game("after");
    ASSERT_FALSE(after.empty());
    ASSERT_TRUE(load(after));
    player = world.get_player(0);
    ASSERT_EQ(own_convoys(player).size(), 1u) << "no bus was bought";
    const convoihandle_t bus = own_convoys(player)[0];
    EXPECT_EQ(bus->get_schedule()->get_count(), 3) << "the editor's map clicks did not reach the schedule";
    EXPECT_FALSE(bus->in_depot()) << "Start did not send the bus out";

    // The line carried passengers, earned, and paid for its stops and depot.
    const sint64 carried = convoy_sum(*bus, convoi_t::CONVOI_TRANSPORTED_GOODS);
    const sint64 fares = convoy_sum(*bus, convoi_t::CONVOI_REVENUE);
    const sint64 profit = convoy_sum(*bus, convoi_t::CONVOI_PROFIT);
    const sint64 upkeep =
        3 * world.scale_with_month_length((sint64)sites.size() * stop_kind->get_maintenance(rules) +
                                          depot_kind->get_maintenance(rules));
    // The player's road squares: the new road's and the spur's.
    sint64 road_squares = 0;
    for (sint16 y = 0; y < world.get_size().y; y++) {
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            const weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
            if (w && w->get_owner() == player) road_squares++;
        }
    }
    const sint64 road_upkeep =
        3 * world.scale_with_month_length(road_squares * way_builder_t::get_desc("road")->get_maintenance());
    printf("The bus carried %lld passengers for %.2f$ of fares, %.2f$ after its running cost %.2f$; three "
           "months "
           "of the stops' and depot's upkeep are %.2f$. The road cost %.2f$ to build; the player's %lld road "
           "squares cost %.2f$ of upkeep in three months.\n",
           (long long)carried, (double)fares / 100.0, (double)profit / 100.0,
           -(double)convoy_sum(*bus, convoi_t::CONVOI_OPERATIONS) / 100.0, (double)upkeep / 100.0,
           (double)road_price / 100.0, (long long)road_squares, (double)road_upkeep / 100.0);
    EXPECT_GT(carried, 0) << "the bus carried nobody";
    EXPECT_GT(fares, 0) << "the bus earned nothing";
    EXPECT_GT(profit, upkeep) << "the bus does not pay for its stops and depot";
    // The cash moved by exactly what the year booked: the fares, the costs, the depot and the bus.
    ASSERT_EQ(world.get_last_year(), year) << "the sums below are of one year";
    EXPECT_GT(year_figure(player, ATV_REVENUE) - revenue0, 0);
    EXPECT_EQ(player->get_finance()->get_account_balance() - cash, year_figure(player, ATV_PROFIT) - profit0);

    // ---- what the game's windows show, found in captures of its window
    // The status bar's balance.
    char balance[64];
    money_to_string(balance, (double)player->get_finance()->get_account_balance() / 100.0);
    EXPECT_TRUE(shows(ink_of(balance), 0, H - 40, W, H))
        << "the status bar does not show the balance " << balance;

    // The finance window (F6): this year's revenue in its Revenue row, right of the label, as
    // its whole part and its cents.
    from = log.mark();
    ASSERT_TRUE(key("F6", -1));
    const std::vector<int> finances = window_at(magic_finances_t + player->get_player_nr(), from);
    ASSERT_EQ(finances.size(), 4u) << "F6 opened no finance window";
    cbuffer_t booked;
    booked.append_money(
        (double)player->get_finance()->get_history_veh_year(TT_ALL, 0, ATV_REVENUE_TRANSPORT) / 100.0);
    const std::string booked_text = booked.get_str();
    const size_t point = booked_text.find_last_of(".,");
    ASSERT_NE(point, std::string::npos) << booked_text;
    const ink_t label = ink_of(translator::translate("Revenue")),
                whole = ink_of(booked_text.substr(0, point)), cents = ink_of(booked_text.substr(point));
    bool row_shows = false;
    const image_t sheet = capture_until([&](const image_t& shot) {
        const scr_coord at = find_ink(shot, label, finances[0], finances[1], finances[0] + finances[2],
                                      finances[1] + finances[3]);
        if (at.x < 0) return false;
        const int top = at.y - 4, bottom = at.y + label.h + 4, right = finances[0] + finances[2];
        const scr_coord w = find_ink(shot, whole, at.x + label.w, top, right, bottom);
        row_shows = w.x >= 0 && find_ink(shot, cents, w.x + whole.w, top,
                                         std::min(right, w.x + whole.w + cents.w + 4), bottom)
                                        .x >= 0;
        return row_shows;
    });
    EXPECT_TRUE(row_shows) << "the finance window's Revenue row does not show " << booked_text;
    key("Escape", 27);

    // Each stop's window, opened with the query tool, shows its waiting passengers: the stops
    // where somebody waits are looked at now, and again a little later until one has.
    const scr_coord query = icon(0, "tool 0x1000 ", 0);
    ASSERT_GE(query.x, 0) << "the icon bar logged no query tool";
    click(query);
    std::vector<halthandle_t> stops;
    std::vector<bool> shown(sites.size(), false);
    for (int month = 0;; month++) {
        stops.clear();
        for (const koord3d& k : sites) stops.push_back(haltestelle_t::get_halt(k, player));
        printf("Look %d after the three months:", month);
        for (size_t i = 0; i < stops.size(); i++) {
            const halthandle_t& h = stops[i];
            ASSERT_TRUE(h.is_bound());
            const uint32 waiting = h->get_ware_summe(goods_manager_t::passengers);
            printf(" %s: %u waiting (%lld came, %lld without route, %lld walked, %lld left);", h->get_name(),
                   waiting, (long long)halt_sum(*h, haltestelle_t::HALT_STAT_HAPPY),
                   (long long)halt_sum(*h, haltestelle_t::HALT_STAT_NO_ROUTE),
                   (long long)halt_sum(*h, haltestelle_t::HALT_STAT_WALKED),
                   (long long)halt_sum(*h, haltestelle_t::HALT_STAT_DEPARTED));
            if (shown[i] || waiting == 0) continue;
            SCOPED_TRACE(h->get_name());
            // The line the stop's window draws for them, from the same window drawn here.
            h->open_info_window();
            const std::string count = std::to_string(waiting);
            std::string expected;
            for (const std::string& l : drawn_lines())
                if (l.compare(0, count.size(), count) == 0 &&
                    l.find(translator::translate("waiting")) != std::string::npos)
                    expected = l;
            destroy_all_win(true);
            process_kill_list();
            ASSERT_FALSE(expected.empty())
                << "the stop's window draws no line of its " << waiting << " waiting";
            from = log.mark();
            click(tile(sites[i]));
            const std::vector<int> window = window_at(magic_halt_info + h.get_id(), from);
            ASSERT_EQ(window.size(), 4u) << "the query tool opened no window of the stop";
            const ink_t line = ink_of(expected);
            capture_until([&](const image_t& shot) {
                return shown[i] = find_ink(shot, line, window[0], window[1], window[0] + window[2],
                                           window[1] + window[3])
                                      .x >= 0;
            });
            EXPECT_TRUE(shown[i]) << "the stop's window does not show \"" << expected << "\"";
            key("Escape", 27);
        }
        printf("\n");
        if (std::find(shown.begin(), shown.end(), true) != shown.end() || month == 24) break;
        // A third of a month or so further on: the computer players log their steps about
        // fifteen times a month.
        ASSERT_TRUE(key("p", 'p'));
        ASSERT_TRUE(key("f", 'f'));
        from = log.mark();
        ASSERT_TRUE(log.wait_any("has started", 1, "ai_passenger_t::step()", 5, from, 6000))
            << "the game did not go on";
        ASSERT_TRUE(key("p", 'p'));
        const std::string later = save_game("later" + std::to_string(month));
        ASSERT_FALSE(later.empty());
        ASSERT_TRUE(load(later));
        player = world.get_player(0);
    }
    // The bus takes the few passengers a stop gathers soon after they come: now and then a
    // stop has some waiting.
    EXPECT_NE(std::find(shown.begin(), shown.end(), true), shown.end())
        << "no stop had passengers waiting in eight months";
}

} // namespace
