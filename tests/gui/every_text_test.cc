// Every text the interface shows, in English and in German: on a generated world of the demo set
// with towns, factories, sights, a stop, a depot and a bus, every toolbar and dialog the menus
// offer is opened (each tab of it shown), every object's window and every help page, every
// tool's tooltip read, and each drawn line checked for keys left untranslated, texts of the
// other language and characters the game's font lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "dataobj/translator_observer.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/way_desc.h"
#include "display/colors.h"
#include "display/text.h"
#include "display/text_observer.h"
#include "gui/banner.h"
#include "gui/components/gui_label.h"
#include "gui/climate_gui.h"
#include "gui/color_gui.h"
#include "gui/money_frame.h"
#include "gui/convoi_info.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_theme.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/load_relief_frame.h"
#include "gui/loadfont_frame.h"
#include "gui/message_option.h"
#include "gui/tool_selector.h"
#include "gui/welt.h"
#include "jorcity.h"
#include "obj/label.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jormenu.h"
#include "jortool.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "tool_dispatch_kit.h"
#include "unicode.h"
#include "utils/cbuffer.h"
#include "world_save_helper.h"
#include "../display/display_fixture.h"
#include "demo_screen.h"
#include "env_snapshot.h"
#include "gui_test_kit.h"
#include "theme_state.h"

namespace {

constexpr int W = 1024, H = 768;

// The settings window's number rows show their configuration keys as they are, untranslated.
constexpr uint32 SETTINGS_DIALOG = 27;
const std::string SETTINGS_WINDOW = "settings";
constexpr uint32 HELP_DIALOG = 0;
const std::string HELP_WINDOW = "help";

// Keys that read the same in English and in German, so neither language translates them.
const std::set<std::string> same_in_both = {
    "April",    "August",  "Bus",    "Details", "Deutsch",  "English",  "Export",    "Filter:",
    "Hangar",   "Info",    "Kiosk",  "max",     "min",      "Minimap",  "Museum",    "Name",
    "November", "Obelisk", "OK",     "Pause",   "Position", "Relevant", "Revision:", "September",
    "Signal",   "Start",   "Status", "Ticker",  "X",
};

// What the sweep saw: every line drawn (with the window it was drawn in) and every key looked up.
struct census_t {
    std::map<std::string, std::string> drawn;
    std::set<std::string> keys;
    // The keys looked up while each window was open.
    std::map<std::string, std::set<std::string>> keys_at;
    std::string where;
};
census_t* census = nullptr;

void observe_text(const char* txt, sint32 len) {
    std::string s = len < 0 ? std::string(txt) : std::string(txt, strnlen(txt, (size_t)len));
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        const std::string line = s.substr(start, end - start);
        if (!line.empty()) census->drawn.emplace(line, census->where);
        start = end + 1;
    }
}
void observe_key(const char* key) {
    census->keys.insert(key);
}

bool has_letter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return isalpha((unsigned char)c); });
}

// A word made of letters, digits and underscores with an underscore in it, as object names and
// keys are spelled ("dirt_road", "1LIGHT_CHOOSE"); a player never reads one.
std::string raw_identifier_in(const std::string& s) {
    std::string word;
    for (size_t i = 0; i <= s.size(); i++) {
        const char c = i < s.size() ? s[i] : ' ';
        if (isalnum((unsigned char)c) || c == '_') {
            word += c;
            continue;
        }
        if (word.find('_') != std::string::npos && has_letter(word)) return word;
        word.clear();
    }
    return "";
}

// The keys of a text file: its first line names the language, then key and text lines take
// turns, comment lines left out.
std::set<std::string> keys_of(const char* path) {
    std::set<std::string> keys;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    bool is_key = true;
    while (std::getline(in, line)) {
        if (line.rfind('#', 0) == 0) continue;
        if (is_key) {
            // A file writes a line break in a text as a backslash and an n.
            for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1))
                line.replace(at, 2, "\n");
            keys.insert(line);
        }
        is_key = !is_key;
    }
    return keys;
}

// Whether key is one word mixing letters and digits ("q2", "1LIGHT_CHOOSE"), as no text is.
bool is_code_word(const std::string& key) {
    bool letter = false, digit = false;
    for (char c : key) {
        if (isalpha((unsigned char)c))
            letter = true;
        else if (isdigit((unsigned char)c))
            digit = true;
        else if (c != '_')
            return false;
    }
    return letter && digit;
}

// Whether word stands in line with no letter, digit or underscore right before or after it (an
// end of word that is a sign, as in "Total inhabitants:", may touch anything).
bool has_whole_word(const std::string& line, const std::string& word) {
    auto is_word_char = [](char c) { return isalnum((unsigned char)c) || c == '_' || (c & 0x80); };
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool starts = at == 0 || !is_word_char(word.front()) || !is_word_char(line[at - 1]);
        const bool ends = end == line.size() || !is_word_char(word.back()) || !is_word_char(line[end]);
        if (starts && ends) return true;
    }
    return false;
}

// Whether line is key, or holds key as a whole word of at least four characters.
bool shows_word(const std::string& line, const std::string& key) {
    return line == key || (key.size() >= 4 && has_whole_word(line, key));
}

// Help pages are prose of a file per language, whose words are no keys.
bool is_prose(const std::string& where) {
    return where.rfind("help ", 0) == 0 || where == HELP_WINDOW;
}

// Whether key is spelled as the demo set names its objects: lower-case letters and digits only,
// at least four of them, beginning with a letter ("overheadline", "rail").
bool is_object_name(const std::string& key) {
    if (key.size() < 4 || !islower((unsigned char)key[0])) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return islower((unsigned char)c) || isdigit((unsigned char)c); });
}

// Whether text is the translation of another of the keys.
bool is_translation_of_other(const std::string& text, const std::set<std::string>& keys,
                             const translator::lang_info& lang) {
    for (const std::string& k : keys) {
        if (k != text && lang.translate(k.c_str()) == text) return true;
    }
    return false;
}

// The literal pieces of a printf format between its conversions ("Convoy %d of %d" gives "Convoy ",
// " of " and ""); a single piece for a text without conversions.
std::vector<std::string> format_pieces(const std::string& format) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%') {
            pieces.back() += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            pieces.back() += '%';
            i++;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && strchr("0123456789.-+ #$'lhz", format[j])) j++;
        if (j >= format.size() || !isalpha((unsigned char)format[j])) {
            pieces.back() += format[i];
            continue;
        }
        i = j;
        pieces.emplace_back();
    }
    return pieces;
}

// Whether line reads as the format with some values put in for its conversions.
bool matches_format(const std::string& line, const std::vector<std::string>& pieces) {
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    if (line.compare(0, first.size(), first) != 0) return false;
    size_t at = first.size();
    for (size_t i = 1; i + 1 < pieces.size(); i++) {
        if (pieces[i].empty()) continue;
        at = line.find(pieces[i], at);
        if (at == std::string::npos) return false;
        at += pieces[i].size();
    }
    return line.size() >= at + last.size() && line.compare(line.size() - last.size(), last.size(), last) == 0;
}

// A drawn line that shows a line of key: as a whole word, or as its format filled in; empty
// when none does. Key lines of fewer than four letters are too common to tell.
std::string line_showing(const std::string& key, const std::map<std::string, std::string>& drawn) {
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('\n', start);
        if (end == std::string::npos) end = key.size();
        const std::string part = key.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string> pieces = format_pieces(part);
        std::string letters;
        for (const std::string& p : pieces) letters += p;
        if (std::count_if(letters.begin(), letters.end(), [](char c) { return isalpha((unsigned char)c); }) <
            4)
            continue;
        for (const auto& [line, where] : drawn) {
            if (where.rfind("help", 0) == 0) continue; // prose, no keys
            if (pieces.size() == 1 ? shows_word(line, part) || (part != key && line == part)
                                   : matches_format(line, pieces))
                return line;
        }
    }
    return "";
}

class every_text_test : public world_save_test_base_t {
protected:
    every_text_test() : world_save_test_base_t("every_text_") {}

    theme_state_t saved_theme;
    env_snapshot_t saved_env;
    // The view's switches and the loop's frame time, which the display options show.
    bool saved_grid = grund_t::show_grid;
    uint8 saved_underground = grund_t::underground_mode;
    sint8 saved_underground_level = grund_t::underground_level;
    bool saved_masked_ribi = strasse_t::show_masked_ribi;
    uint32 saved_frame_time = get_frame_time();
    std::string saved_program_dir = env_t::program_dir;
    std::filesystem::path saved_cwd = std::filesystem::current_path();
    player_t* player = nullptr;
    convoihandle_t bus;
    halthandle_t stops[2];
    depot_t* depot = nullptr;

    void SetUp() override {
        world_save_test_base_t::SetUp();
        // The program-wide values of a fresh start, whatever earlier tests of the process left:
        // which info windows open, which choices the display options show, the window colours.
        env_t::init();
        env_t::default_settings = settings_t();
        grund_t::show_grid = false;
        grund_t::set_underground_mode(grund_t::ugm_none, 0);
        strasse_t::show_masked_ribi = false;
        set_frame_time(36);
        fake_platform_t::install();
        env_t::fontname = JOR_BUILD_DIR "/font/prop.fnt";
        jorgraph_init(W, H, 0);
        ASSERT_TRUE(is_display_init());
        env_t_rgb_to_system_colors();
        use_demo_theme();
        // The build folder is a program folder: text/ holds the game's texts, pak/text/ the set's.
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_BUILD_DIR);
        translator::free_all();
        {
            log_capture_t log;
            ASSERT_TRUE(translator::load("pak/"));
        }
        std::filesystem::current_path(saved_cwd);
        // Towns and stops take their names from the lists of the language chosen at the start.
        translator::set_language("en");
        env_t::single_info = false;
        tool_t::init_menu();
        tool_t::read_menu(demo_pakset::folder());
        generate_seeded({64, 64, 33, 3, 12, 2});
        win_set_world(&world);
        // The status bar's date reads the world from there.
        intr_set(&world, nullptr);
        player = world.get_active_player();
        build_bus_line();
    }
    void TearDown() override {
        display_text_observer = nullptr;
        translator_lookup_observer = nullptr;
        destroy_all_win(true);
        process_kill_list();
        world.set_tool(tool_t::general_tool[0], player);
        tool_t::exit_menu();
        win_set_world(nullptr);
        intr_set(nullptr, nullptr);
        translator::free_all();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        std::filesystem::current_path(saved_cwd);
        jorgraph_exit();
        saved_env.restore();
        grund_t::show_grid = saved_grid;
        grund_t::underground_mode = saved_underground;
        grund_t::underground_level = saved_underground_level;
        strasse_t::show_masked_ribi = saved_masked_ribi;
        set_frame_time(saved_frame_time);
        world_save_test_base_t::TearDown();
    }

    // The demo theme's sizes and colours and the skins the demo set loaded with it (the theme
    // file's own reading of the skins is left out, as the set has them already).
    void use_demo_theme() {
        std::ifstream in(JOR_BUILD_DIR "/themes/themes.tab");
        std::ofstream out(folder + "themes.tab");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("themeimages=", 0) != 0) out << line << "\n";
        out.close();
        ASSERT_TRUE(gui_theme_t::themes_init((folder + "themes.tab").c_str(), false));
        gui_theme_t::init_gui_from_images();
    }

    // A stop at the town hall road of the first two towns, a depot beside the first and a bus
    // between them, so that stop, depot, convoy and schedule windows have something to show.
    void build_bus_line() {
        ASSERT_GE(world.get_cities().get_count(), 2u);
        const building_desc_t* stop_desc = hausbauer_t::get_desc("BusStop");
        const building_desc_t* depot_desc = hausbauer_t::get_desc("CarDepot");
        ASSERT_NE(stop_desc, nullptr);
        ASSERT_NE(depot_desc, nullptr);
        koord3d at[2];
        for (int i = 0; i < 2; i++) {
            at[i] = world.lookup_kartenboden(world.get_cities()[i]->get_townhall_road())->get_pos();
            stops[i] = haltestelle_t::create(at[i].get_2d(), player);
            ASSERT_NE(hausbauer_t::build_station_extension_depot(player, at[i], 0, stop_desc, &stops[i]),
                      nullptr);
            // Named as the stop tool names a new road stop.
            char* name = stops[i]->create_name(at[i].get_2d(), "H");
            stops[i]->set_name(name);
            delete[] name;
        }
        const way_desc_t* road =
            way_builder_t::weg_search(road_wt, 50, world.get_timeline_year_month(), type_flat);
        for (int y = 0; y < world.get_size().y && !depot; y++)
            for (int x = 0; x < world.get_size().x && !depot; x++) {
                grund_t* gr = world.lookup_kartenboden(koord(x, y));
                grund_t* on = world.lookup_kartenboden(koord(x + 1, y));
                if (!free_site(gr) || !free_site(on) || on->get_pos().z != gr->get_pos().z) continue;
                gr->obj_loesche_alle(nullptr);
                on->obj_loesche_alle(nullptr);
                way_builder_t builder(player);
                builder.init_builder(way_builder_t::strasse, road);
                builder.calc_route(gr->get_pos(), on->get_pos());
                if (builder.get_count() != 2) continue;
                builder.build();
                if (hausbauer_t::build_station_extension_depot(player, gr->get_pos(), 0, depot_desc, nullptr))
                    depot = gr->get_depot();
            }
        ASSERT_NE(depot, nullptr);
        const std::string buy = "a," + std::string(depot->get_pos().get_str()) + ",0,Bus";
        tool_dispatch_t::result_t r =
            tool_dispatch_t::run(world, tool_change_depot_t::TOOL_CHANGE_DEPOT, buy, player);
        ASSERT_FALSE(r.refused()) << r.log;
        ASSERT_EQ(depot->get_convoy_list().get_count(), 1u);
        bus = depot->get_convoy_list().front();
        truck_schedule_t edited;
        ASSERT_TRUE(edited.append(world.lookup(at[0])));
        ASSERT_TRUE(edited.append(world.lookup(at[1])));
        cbuffer_t text;
        edited.sprintf_schedule(text);
        r = tool_dispatch_t::run(world, tool_change_convoi_t::ID,
                                 "g," + std::to_string(bus.get_id()) + "," + text.get_str(), player);
        ASSERT_FALSE(r.refused()) << r.log;
        // A marker and the company's headquarters on free land.
        int placed = 0;
        for (int y = 2; y < world.get_size().y && placed < 2; y++)
            for (int x = 2; x < world.get_size().x && placed < 2; x++) {
                grund_t* gr = world.lookup_kartenboden(koord(x, y));
                if (!free_site(gr) || world.access(koord(x, y))->get_haltlist_count() != 0) continue;
                gr->obj_loesche_alle(nullptr);
                if (placed == 0) {
                    gr->obj_add(new label_t(gr->get_pos(), player, "Meeting point"));
                } else if (const building_desc_t* hq = hausbauer_t::get_headquarters(0, 0)) {
                    if (hq->get_size() != koord(1, 1)) continue;
                    hausbauer_t::build(player, gr->get_pos(), 0, hq);
                    player->add_headquarter(hq->get_extra(), koord(x, y));
                }
                placed++;
            }
        build_other_transport();
        // A few steps, so that the lists and charts have a month of something.
        for (int i = 0; i < 40; i++) {
            world.sync_step(20, true, false);
            if (i % 4 == 0) world.step();
        }
    }

    // Runs the one-click tool id with param at pos for the player; whether it built.
    bool click(uint16 id, const std::string& param, koord3d pos) {
        return !tool_dispatch_t::run(world, id, param, player, pos).refused();
    }
    // The west end of a row of n squares of free flat land at one height, with a square of room
    // around it when room is set; invalid when the map has none.
    koord3d free_row(int n, bool room) {
        for (int y = 2; y + 2 < world.get_size().y; y++)
            for (int x = 2; x + n + 2 < world.get_size().x; x++) {
                grund_t* first = world.lookup_kartenboden(koord(x, y));
                bool fits = first != nullptr;
                const int r = room ? 1 : 0;
                for (int dy = -r; dy <= r && fits; dy++)
                    for (int dx = -r; dx < n + r && fits; dx++) {
                        grund_t* gr = world.lookup_kartenboden(koord(x + dx, y + dy));
                        fits = free_site(gr) && gr->get_pos().z == first->get_pos().z &&
                               world.access(koord(x + dx, y + dy))->get_haltlist_count() == 0;
                    }
                if (!fits) continue;
                for (int dx = 0; dx < n; dx++)
                    world.lookup_kartenboden(koord(x + dx, y))->obj_loesche_alle(nullptr);
                return first->get_pos();
            }
        return koord3d::invalid;
    }
    // A way of type wt from start eastwards over n squares.
    void lay_way(waytype_t wt, const char* name, koord3d start, int n) {
        const way_desc_t* desc = way_builder_t::get_desc(name);
        ASSERT_NE(desc, nullptr) << name;
        way_builder_t builder(player);
        builder.init_builder((way_builder_t::bautyp_t)wt, desc);
        builder.calc_route(start, start + koord3d(n - 1, 0, 0));
        ASSERT_EQ(builder.get_count(), (uint32)n) << name;
        builder.build();
    }
    // Buys the vehicles, front first, as one convoy in the depot at pos.
    void buy_convoy(koord3d pos, std::initializer_list<const char*> vehicles) {
        depot_t* at = world.lookup(pos)->get_depot();
        ASSERT_NE(at, nullptr);
        uint16 id = 0;
        for (const char* v : vehicles) {
            const std::string buy = "a," + std::string(pos.get_str()) + "," + std::to_string(id) + "," + v;
            tool_dispatch_t::result_t r =
                tool_dispatch_t::run(world, tool_change_depot_t::TOOL_CHANGE_DEPOT, buy, player);
            ASSERT_FALSE(r.refused()) << v << ": " << r.log;
            id = at->get_convoy_list().back().get_id();
        }
    }

    // A railway with a depot, a station, a signal and a train; a bridge and a tunnel where the
    // land allows them; a harbour, a shipyard and a ship on the coast; an airfield with a
    // terminal, a hangar and a plane. Their windows show the keys the road world never does.
    void build_other_transport() {
        constexpr uint16 station_tool = (uint16)tool_t::TOOL_BUILD_STATION | (uint16)tool_t::GENERAL_TOOL;
        constexpr uint16 sign_tool = (uint16)tool_t::TOOL_BUILD_ROADSIGN | (uint16)tool_t::GENERAL_TOOL;
        constexpr uint16 depot_tool = (uint16)tool_t::TOOL_BUILD_DEPOT | (uint16)tool_t::GENERAL_TOOL;
        const koord3d rail = free_row(7, true);
        ASSERT_NE(rail, koord3d::invalid);
        lay_way(track_wt, "rail", rail, 7);
        ASSERT_TRUE(click(depot_tool, "TrainDepot", rail));
        ASSERT_TRUE(click(station_tool, "TrainStation", rail + koord3d(3, 0, 0)));
        ASSERT_TRUE(click(sign_tool, "rail_signal", rail + koord3d(5, 0, 0)));
        buy_convoy(rail, {"Steam_Locomotive", "Coach"});

        const koord3d field = free_row(5, false);
        ASSERT_NE(field, koord3d::invalid);
        lay_way(air_wt, "taxiway", field, 5);
        ASSERT_TRUE(click(depot_tool, "AirDepot", field));
        ASSERT_TRUE(click(station_tool, "AirportTerminal", field + koord3d(3, 0, 0)));
        buy_convoy(field, {"Propeller_Plane"});

        // The first slopes where a bridge, a tunnel and a harbour fit, and the first water
        // square that takes a shipyard.
        const bridge_desc_t* bridge = bridge_builder_t::get_desc("rail_bridge");
        const tunnel_desc_t* tunnel = tunnel_builder_t::get_desc("rail_tunnel");
        ASSERT_NE(bridge, nullptr);
        ASSERT_NE(tunnel, nullptr);
        bool bridged = false, tunnelled = false, harbour = false;
        koord3d shipyard = koord3d::invalid;
        for (int y = 1; y + 1 < world.get_size().y; y++)
            for (int x = 1; x + 1 < world.get_size().x; x++) {
                grund_t* gr = world.lookup_kartenboden(koord(x, y));
                if (!gr) continue;
                const koord3d pos = gr->get_pos();
                if (gr->is_water()) {
                    if (shipyard == koord3d::invalid && click(depot_tool, "ShipDepot", pos)) shipyard = pos;
                    continue;
                }
                if (!slope_t::is_single(gr->get_grund_hang()) || !free_slope(gr)) continue;
                if (!harbour && (harbour = click(station_tool, "Harbour", pos))) continue;
                if (!tunnelled &&
                    (tunnelled = tunnel_builder_t::build(player, koord(x, y), tunnel, true) == nullptr))
                    continue;
                if (!bridged) bridged = bridge_builder_t::build(player, pos, bridge) == nullptr;
            }
        // Else a road bridge over the railway, from a road that ends beside it.
        const bridge_desc_t* road_bridge = bridge_builder_t::get_desc("road_bridge");
        const way_desc_t* road = way_builder_t::get_desc("road");
        ASSERT_NE(road_bridge, nullptr);
        ASSERT_NE(road, nullptr);
        for (int dx = 1; dx < 6 && !bridged; dx++)
            for (const int side : {-1, 1}) {
                const koord brow = rail.get_2d() + koord(dx, side), behind = brow + koord(0, side);
                grund_t* a = world.lookup_kartenboden(behind);
                grund_t* b = world.lookup_kartenboden(brow);
                if (bridged || !free_site(a) || !free_site(b) || a->get_pos().z != b->get_pos().z) continue;
                way_builder_t builder(player);
                builder.init_builder(way_builder_t::strasse, road);
                builder.calc_route(a->get_pos(), b->get_pos());
                if (builder.get_count() != 2) continue;
                builder.build();
                bridged = bridge_builder_t::build(player, b->get_pos(), road_bridge) == nullptr;
            }
        EXPECT_TRUE(bridged);
        EXPECT_TRUE(tunnelled);
        EXPECT_TRUE(harbour);
        ASSERT_NE(shipyard, koord3d::invalid);
        buy_convoy(shipyard, {"Cargo_Ship"});
    }

    // Flat open land, maybe with trees or rocks on it.
    static bool free_site(grund_t* gr) {
        return gr && gr->get_grund_hang() == slope_t::flat && free_slope(gr);
    }
    // Open land of any slope, maybe with trees or rocks on it.
    static bool free_slope(grund_t* gr) {
        if (!gr || gr->get_typ() != grund_t::boden || gr->hat_wege()) return false;
        for (uint8 n = 0; n < gr->get_top(); n++) {
            const obj_t::typ t = gr->obj_bei(n)->get_typ();
            if (t != obj_t::baum && t != obj_t::groundobj) return false;
        }
        return true;
    }

    // Draws every open window twice (some fill their texts at their first draw), then each
    // further tab of every tab panel in them.
    void draw_all(const std::string& where) {
        census->where = where;
        redraw(where);
        gui_frame_t* top = win_get_top();
        if (!top) return;
        for (gui_tab_panel_t* tabs : tab_panels_in(*top)) {
            for (int t = 0; t < tabs->get_count(); t++) {
                tabs->set_active_tab_index(t);
                redraw(where + " tab " + std::to_string(t));
            }
        }
    }
    // Draws the windows twice (some fill their texts at their first draw); JOR_KEEP_GOLDEN=prefix
    // keeps each frame as a PNG to look at.
    void redraw(const std::string& name) {
        demo_screen::clear();
        // The whole screen as a frame of the game shows it: menu bar, ticker, windows and the
        // status bar with its date.
        win_display_flush(player->get_account_balance_as_double());
        win_display_flush(player->get_account_balance_as_double());
        if (const char* keep = getenv("JOR_KEEP_GOLDEN")) {
            std::string file = name;
            for (char& c : file) c = isalnum((unsigned char)c) ? c : '_';
            gui_kit::write_png(std::string(keep) + translator::get_lang()->iso + "_" + file + ".png", W, H,
                               gui_kit::frame_pixels());
        }
    }
    static std::vector<gui_tab_panel_t*> tab_panels_in(const gui_container_t& root) {
        std::vector<gui_tab_panel_t*> found;
        for (gui_component_t* k : root.get_components()) {
            if (auto* tabs = dynamic_cast<gui_tab_panel_t*>(k)) found.push_back(tabs);
            if (auto* sub = dynamic_cast<const gui_container_t*>(k)) {
                for (gui_tab_panel_t* t : tab_panels_in(*sub)) found.push_back(t);
            }
        }
        return found;
    }
    void close_all() {
        destroy_all_win(true);
        process_kill_list();
    }
    // Opens a window, draws it with all its tabs and closes it again.
    void show(gui_frame_t* frame, const std::string& where) {
        if (!frame) return;
        create_win(frame, w_info, magic_none);
        draw_all(where);
        close_all();
    }
    // A tooltip counts as drawn text.
    void read(const char* text, const std::string& where) {
        if (!text || !*text) return;
        census->where = where;
        observe_text(text, -1);
    }

    // Everything a player can open, in the current language.
    void sweep() {
        // The toolbars, their tools' tooltips and the windows of the dialog tools.
        for (toolbar_t* bar : tool_t::toolbar_tool) {
            bar->update(player);
            read(bar->get_tooltip(player), "toolbar");
            if (bar->get_index() != 0) {
                bar->init(player);
                draw_all(std::string("toolbar ") + bar->get_title());
            }
            const std::string in = std::string("tooltip in ") + bar->get_title();
            for (tool_t* t : bar->tools) read(t->get_tooltip(player), in);
            // What a player hovers: the tools of the bar's window, where the placeholders of the
            // configuration (ways, bridges, signs, overhead lines, stops) became one tool per object.
            if (const tool_selector_t* selector = bar->get_tool_selector())
                for (uint32 i = 0; i < selector->get_tool_count(); i++)
                    read(selector->get_tool(i)->get_tooltip(player), in);
            close_all();
        }
        for (uint32 i = 0; i < tool_t::dialog_tool.get_count(); i++) {
            tool_t* dialog = tool_t::dialog_tool[i];
            if (!dialog) continue;
            read(dialog->get_tooltip(player), "dialog tooltip");
            dialog->init(player);
            draw_all(i == SETTINGS_DIALOG ? SETTINGS_WINDOW
                     : i == HELP_DIALOG   ? HELP_WINDOW
                                          : "dialog " + std::to_string(i));
            close_all();
        }
        // The date of every month of the status bar, and its season.
        for (uint16 m = 0; m < 12; m++) {
            static const char* const seasons[] = {"q1", "q2", "q3", "q4"};
            read(translator::get_date(1930, m, 1, translator::translate(seasons[m / 3])), "status bar date");
            read(translator::get_short_date(1930, m), "short date");
        }
        // The display options with each of their choices shown.
        for (uint8 choice = 0; choice < 3; choice++) {
            env_t::show_vehicle_states = choice;
            env_t::show_money_message = (sint8)choice;
            show(new color_gui_t(), "display options with choice " + std::to_string(choice));
        }
        // Windows the menus reach through other windows.
        show(new banner_t(), "banner");
        show(new welt_gui_t(&env_t::default_settings), "new world");
        show(new climate_gui_t(&env_t::default_settings), "climates");
        show(new load_relief_frame_t(&env_t::default_settings), "load relief");
        show(new loadfont_frame_t(), "font");
        show(new message_option_t(), "message options");
        // The windows of the world's objects.
        std::set<int> kinds;
        for (int y = 0; y < world.get_size().y; y++)
            for (int x = 0; x < world.get_size().x; x++) {
                grund_t* gr = world.lookup_kartenboden(koord(x, y));
                if (!gr) continue;
                for (uint8 n = 0; n < gr->get_top(); n++) {
                    obj_t* o = gr->obj_bei(n);
                    if (!o) continue;
                    if (!kinds.insert(o->get_typ()).second) continue;
                    o->show_info();
                    draw_all("info of object kind " + std::to_string(o->get_typ()));
                    close_all();
                }
                // A ground opens its window only with a way on it.
                if (!kinds.count(1000 + gr->get_typ())) {
                    gr->open_info_window();
                    if (win_get_top()) kinds.insert(1000 + gr->get_typ());
                    draw_all("ground info");
                    close_all();
                }
            }
        for (fabrik_t* fab : world.get_fab_list()) {
            fab->open_info_window();
            draw_all(std::string("factory ") + fab->get_desc()->get_name());
            close_all();
        }
        for (stadt_t* town : world.get_cities()) {
            town->open_info_window();
            draw_all("town");
            close_all();
        }
        // Every stop, depot and convoy (bus, train, ship and plane) with its windows.
        for (halthandle_t halt : haltestelle_t::alle_haltestellen) {
            halt->open_info_window();
            draw_all(std::string("stop ") + halt->get_name());
            close_all();
        }
        for (depot_t* d : depot_t::get_depot_list()) {
            d->show_info();
            draw_all(std::string("depot ") + d->get_name());
            close_all();
        }
        for (convoihandle_t cnv : world.convoys()) {
            const std::string name = cnv->get_name();
            cnv->open_info_window();
            draw_all("convoy " + name);
            close_all();
            show(new convoi_info_t(cnv), "convoy info " + name);
            cnv->open_schedule_window(true);
            draw_all("schedule " + name);
            close_all();
        }
        // The help pages of the language.
        const std::string pages = std::string(JOR_BUILD_DIR) + "/text/" + translator::get_lang()->iso;
        if (std::filesystem::is_directory(pages)) {
            for (const auto& entry : std::filesystem::directory_iterator(pages)) {
                show(new help_frame_t(entry.path().filename().c_str()),
                     "help " + entry.path().filename().string());
            }
        }
        // The message of a saved game.
        world.save((folder + "every_text.sve").c_str(), loadsave_t::zipped, env_t::savegame_version_str,
                   false);
        draw_all("after saving");
        close_all();
    }

    // Runs the sweep in language iso and lists what a player of it should not see.
    std::vector<std::string> faults_in(const char* iso, const char* other_iso) {
        translator::set_language(iso);
        const int lang = translator::get_language(iso), other = translator::get_language(other_iso);
        EXPECT_GE(lang, 0);
        EXPECT_GE(other, 0);
        if (lang < 0 || other < 0) return {"language missing"};
        census_t seen;
        census = &seen;
        display_text_observer = observe_text;
        translator_lookup_observer = observe_key;
        sweep();
        display_text_observer = nullptr;
        translator_lookup_observer = nullptr;
        census = nullptr;

        const translator::lang_info& mine = translator::get_langs()[lang];
        const translator::lang_info& theirs = translator::get_langs()[other];
        auto has_entry = [](const translator::lang_info& l, const std::string& k) {
            return l.texts.get(k.c_str()) != nullptr;
        };
        std::set<std::string> faults;
        // New worlds of the language name their towns and stops from its own lists, where
        // without them every town was "jorcity".
        translator::init_custom_names(lang);
        if (translator::get_city_name_list().get_count() == 0) faults.insert("no town names");
        if (translator::get_street_name_list().get_count() == 0) faults.insert("no street names");
        // A list written in UTF-8 but read as Latin-1 turns "ä" into "Ã¤".
        for (const vector_tpl<char*>* list :
             {&translator::get_city_name_list(), &translator::get_street_name_list()})
            for (const char* name : *list)
                if (strstr(name, "\xC3\x83")) faults.insert(std::string("name read as Latin-1: ") + name);
        // The set's object names, and the keys the language's own file lists as its words, with
        // a line that repeats them (which the game skips).
        const std::set<std::string> set_names = keys_of(JOR_BUILD_DIR "/pak/text/en.tab");
        const std::set<std::string> own_words =
            keys_of((std::string(JOR_BUILD_DIR "/text/") + iso + ".tab").c_str());
        // The other language's own texts: where it translates a key differently from this one.
        std::map<std::string, std::string> foreign;
        for (const std::string& k : seen.keys) {
            const std::string t = theirs.translate(k.c_str());
            if (has_entry(theirs, k) && t != mine.translate(k.c_str()) && has_letter(t)) foreign[t] = k;
        }
        for (const auto& [line, where] : seen.drawn) {
            const std::string at = " (" + where + ")";
            if (where == SETTINGS_WINDOW && !seen.keys_at[where].count(line)) continue;
            for (const utf8* p = (const utf8*)line.c_str(); *p;) {
                const utf32 c = utf8_decoder_t::decode(p);
                if (c != '\n' && !large_font.has_glyph(c)) {
                    char code[16];
                    snprintf(code, sizeof(code), "U+%04X", (unsigned)c);
                    faults.insert(std::string("no glyph ") + code + " in \"" + line + "\"" + at);
                }
            }
            if (!is_prose(where) && has_entry(mine, line) && mine.translate(line.c_str()) != line)
                faults.insert("key drawn untranslated: \"" + line + "\"" + at);
            const std::string raw = raw_identifier_in(line);
            if (!raw.empty()) faults.insert("raw name \"" + raw + "\" in \"" + line + "\"" + at);
            auto f = foreign.find(line);
            if (f != foreign.end() && !same_in_both.count(line))
                faults.insert(std::string("text of ") + other_iso + " \"" + line + "\" for key \"" +
                              f->second + "\"" + at);
        }
        // A key shown without a translation must be this language's own word, which the other
        // language then translates. Texts translated already and looked up once more are no keys.
        for (const std::string& k : seen.keys) {
            if (has_entry(mine, k) || !has_letter(k) || same_in_both.count(k)) continue;
            // A name as the set or the code spells it ("overheadline", "desert"), whatever the other
            // language has, drawn alone or leading a tooltip as no text of either language would.
            if (is_object_name(k) && !own_words.count(k)) {
                for (const auto& [line, where] : seen.drawn)
                    if (!is_prose(where) && (line == k || line.rfind(k + ",", 0) == 0))
                        faults.insert("name without a translation: \"" + k + "\" in \"" + line + "\" (" +
                                      where + ")");
                continue;
            }
            // A key of letters and digits, however short ("q2"), drawn as a word of its own.
            if (is_code_word(k) && !own_words.count(k)) {
                for (const auto& [line, where] : seen.drawn)
                    if (!is_prose(where) && has_whole_word(line, k))
                        faults.insert("raw key \"" + k + "\" in \"" + line + "\" (" + where + ")");
                continue;
            }
            if (is_translation_of_other(k, seen.keys, mine)) continue;
            // The code's keys are English: any other language shows none of them as it is, but
            // for the set's objects named in that language already.
            if (has_entry(theirs, k)) {
                if (strcmp(iso, "en") == 0 || set_names.count(k) || own_words.count(k)) continue;
                if (const std::string line = line_showing(k, seen.drawn); !line.empty())
                    faults.insert(std::string("no ") + iso + " entry: \"" + k + "\" in \"" + line + "\" (" +
                                  seen.drawn.at(line) + ")");
                continue;
            }
            // Addresses are no words.
            if (k.rfind("https://", 0) == 0) continue;
            if (const std::string line = line_showing(k, seen.drawn); !line.empty())
                faults.insert("no translation in either language: \"" + k + "\" in \"" + line + "\" (" +
                              seen.drawn.at(line) + ")");
        }
        return std::vector<std::string>(faults.begin(), faults.end());
    }
};

// Windows drawn with the game's own font and the demo theme's skins, each pinned by the digest of
// its own pixels, so that a fault in buttons, skins or texts shows; JOR_KEEP_GOLDEN=prefix keeps
// each as prefix + name + ".png" to look at.
class real_font_golden_test : public every_text_test {
protected:
    // The digest of the topmost window, drawn alone at (8, 8) after the clock reached a fixed time.
    uint64 top_window_digest(const std::string& name) {
        gui_frame_t* top = win_get_top();
        EXPECT_NE(top, nullptr) << name;
        if (!top) return 0;
        win_set_pos(top, 8, 8);
        demo_screen::clear();
        display_all_win();
        display_all_win();
        const scr_size size = top->get_windowsize();
        const std::vector<PIXVAL> frame = gui_kit::frame_pixels();
        std::vector<PIXVAL> own;
        for (int y = 8; y < 8 + size.h && y < H; y++)
            for (int x = 8; x < 8 + size.w && x < W; x++) own.push_back(frame[(size_t)y * W + x]);
        if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
            gui_kit::write_png(std::string(keep) + name + ".png", std::min<int>(size.w, W - 8),
                               std::min<int>(size.h, H - 8), own);
        close_all();
        return gui_kit::pixel_digest(own);
    }
};

// The label of c (or of its containers) whose text begins with start; null without one.
gui_label_t* label_beginning(const gui_container_t& c, const char* start) {
    for (gui_component_t* comp : c.get_components()) {
        if (auto* label = dynamic_cast<gui_label_t*>(comp)) {
            const char* text = label->get_text_pointer();
            if (text && strncmp(text, start, strlen(start)) == 0) return label;
        }
        if (auto* inner = dynamic_cast<const gui_container_t*>(comp))
            if (gui_label_t* found = label_beginning(*inner, start)) return found;
    }
    return nullptr;
}

TEST_F(real_font_golden_test, windows_of_the_first_bus) {
    depot->show_info();
    EXPECT_EQ(top_window_digest("real_font_depot"), 17316257505092611203ull);
    create_win(new money_frame_t(player), w_info, magic_none);
    EXPECT_EQ(top_window_digest("real_font_finances"), 9259502543081386989ull);
    bus->open_schedule_window(true);
    EXPECT_EQ(top_window_digest("real_font_schedule"), 16487516928439313012ull);
    create_win(new color_gui_t(), w_info, magic_none);
    EXPECT_EQ(top_window_digest("real_font_display_options"), 7645356884171372392ull);
    fabrik_t* mine = nullptr;
    for (fabrik_t* fab : world.get_fab_list())
        if (!mine && strcmp(fab->get_desc()->get_name(), "Kohlebergwerk") == 0) mine = fab;
    ASSERT_NE(mine, nullptr);
    mine->open_info_window();
    EXPECT_EQ(top_window_digest("real_font_coal_mine"), 16053272569807273011ull);
    // The start banner a newcomer meets first, with the demo set's logo; its version line
    // carries the build's date, which the frame leaves out.
    banner_t* banner = new banner_t();
    gui_label_t* version = label_beginning(*banner, "Version ");
    ASSERT_NE(version, nullptr);
    version->set_text_pointer("Version of this build", false);
    create_win(banner, w_info, magic_none);
    EXPECT_EQ(top_window_digest("real_font_banner"), 4982950044790008668ull);
}

std::string listed(const std::vector<std::string>& faults) {
    std::string s;
    for (const std::string& f : faults) s += "  " + f + "\n";
    return s;
}

TEST_F(every_text_test, english_player_sees_english_only) {
    const std::vector<std::string> faults = faults_in("en", "de");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

TEST_F(every_text_test, german_player_sees_german_only) {
    const std::vector<std::string> faults = faults_in("de", "en");
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed(faults);
}

} // namespace
