// Stop names: the name table, renaming, and the names made for new stops from a small
// translation fixture (city, landmarks, streets, districts, numbers).
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "bauer/hausbauer.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "jorcity.h"
#include "stops_kit.h"
#include "utils/log_capture.h"

namespace {

namespace fs = std::filesystem;

// Lines come in pairs, a key and then its English text. The number before center, suburb or extern
// counts the variants of one district kind. A text may take the placeholders for the town, a
// compass word and the stop word, as in "%s %s Square %s", which becomes "Testburg West Square
// Stop".
const char* const PATTERNS =
    "%s factory %s %s\n%s %s %s\n"
    "%s building %s %s\n%s at %s %s\n"
    "0center\n%s Central %s\n"
    "1center\n%s %s Square %s\n"
    // Another parameter type: never used as a format.
    "2center\n%s %d oops %s\n"
    "0suburb\n%s Outer %s\n"
    "0extern\n%s Far %s\n"
    "%s city %d %s\n%s %d %s\n"
    "%s land %d %s\n%s land no %d %s\n"
    "land stop %i %s\nHalt %i %s\n"
    "H\nStop\n"
    "nord\nNorth\nost\nEast\nsued\nSouth\nwest\nWest\n"
    "nordwest\nNorthwest\nnordost\nNortheast\nsuedost\nSoutheast\nsuedwest\nSouthwest\n";

// Each test gets its own program folder with its own texts, a 24 x 24 map with nine lettered
// stops, and a town around (10, 10). Tests load texts through language() and then ask stops for
// names at a square they choose, so where a stop stands matters only for the factories it covers.
class halt_naming_test : public stops_test {
protected:
    std::string root;
    // Copied while the fixture is constructed, before SetUp overwrites the global buffer; TearDown
    // writes it back.
    std::string saved_program_dir = env_t::program_dir;
    stadt_t* city = nullptr;

    void SetUp() override {
        stops_test::SetUp();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder. The closing slash is needed because file names are joined to root by plain
        // concatenation.
        root = ::testing::TempDir() + "jor_names_" + std::to_string(getpid()) + "_" + info->name() + "/";
        fs::create_directories(root + "text");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", root.c_str());
        translator::free_all();
        std::vector<std::string> rows(24, std::string(24, '.'));
        // A stands at (1, 12) and H at (8, 12); J stands alone at (1, 20).
        rows[12].replace(1, 8, "ABCDEFGH");
        rows[20].replace(1, 1, "J");
        // These pointers lead into the strings of rows, which must neither change nor go before
        // layout_rows returns.
        std::vector<const char*> ptrs;
        for (const std::string& r : rows) ptrs.push_back(r.c_str());
        layout_rows(ptrs);
        city = new stadt_t(koord(10, 10), "Testburg");
        // The town covers 7 to 13 on both axes. Squares inside get the centre's names and town
        // numbers, squares outside the outer districts and land numbers.
        city->set_area(koord(7, 7), koord(13, 13));
        world.add_city(city);
    }
    void TearDown() override {
        // Clearing a name also takes it out of the name table, so this runs while the stops still
        // exist.
        for (auto& s : stops) s.second->set_name(nullptr);
        world.remove_city(city);
        translator::free_all();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        // Loading the texts changed into the program folder: leave it before it goes.
        fs::current_path(::testing::TempDir());
        fs::remove_all(root);
        stops_test::TearDown();
    }
    void layout_rows(const std::vector<const char*>& rows) {
        // The kit takes a list literal; a 24 x 24 map is spelled out here.
        layout({rows[0],  rows[1],  rows[2],  rows[3],  rows[4],  rows[5],  rows[6],  rows[7],
                rows[8],  rows[9],  rows[10], rows[11], rows[12], rows[13], rows[14], rows[15],
                rows[16], rows[17], rows[18], rows[19], rows[20], rows[21], rows[22], rows[23]});
    }
    // Loads English with the texts (and street list, when given).
    void language(const char* texts, const char* streets = nullptr) {
        // The literal is split on purpose: a hex escape takes in every hex digit that follows, and
        // the E of English is one. The temporary stream closes at the end of the statement, so the
        // file is complete before load reads it.
        std::ofstream(root + "text/en.tab", std::ios::binary) << "\xC2\xA7"
                                                              << "English\n"
                                                              << texts;
        if (streets) std::ofstream(root + "text/streetlist_en.txt", std::ios::binary) << streets;
        // A failed ASSERT leaves just this helper; the calling test runs on with whatever texts
        // there are.
        ASSERT_TRUE(translator::load("pak/"));
        translator::set_language("en");
    }
    // Names each stop in turn for the square k; the names given.
    std::vector<std::string> name_in_turn(const char* letters, koord k) {
        std::vector<std::string> names;
        for (const char* c = letters; *c; c++) {
            // The caller owns the array create_name returns. Each name is given to its stop before
            // the next is asked for, so the next stop finds it taken and moves one step down the
            // list of candidates.
            char* name = stop(*c)->create_name(k, "H");
            stop(*c)->set_name(name);
            names.push_back(name);
            delete[] name;
        }
        return names;
    }
};

using names_t = std::vector<std::string>;

} // namespace

TEST_F(halt_naming_test, the_name_table_and_renaming) {
    language("");
    // This stop has no tile and reads "Unnamed", whereas a stop with a tile but no name reads
    // "Unknown".
    halthandle_t bare = haltestelle_t::create(koord(3, 3), owner);
    EXPECT_STREQ(bare->get_name(), "Unnamed");
    haltestelle_t::destroy(bare);
    EXPECT_STREQ(stop('A')->get_name(), "Unknown");

    stop('A')->set_name("Market");
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Market"), stop('A'));
    {
        log_capture_t log;
        // A name already in use is logged but still given: both stops then show "Market", and the
        // table leads to the later one.
        stop('B')->set_name("Market");
        EXPECT_NE(log.text().find("name Market already used!"), std::string::npos);
    }
    EXPECT_EQ(haltestelle_t::get_halt_by_name("Market"), stop('B')) << "the last to take it";
    EXPECT_STREQ(stop('A')->get_name(), "Market");
    stop('B')->set_name("Harbour Row");
    // The table held one entry for the shared name, and it went with B. A still shows "Market" but
    // can no longer be found by it.
    EXPECT_FALSE(haltestelle_t::get_halt_by_name("Market").is_bound());
    stop('B')->set_name(nullptr);
    EXPECT_FALSE(haltestelle_t::get_halt_by_name("Harbour Row").is_bound());
    EXPECT_STREQ(stop('B')->get_name(), "Unknown");
}

TEST_F(halt_naming_test, names_run_from_landmarks_through_streets_and_districts_to_numbers) {
    // The second street takes a number where a word belongs, so no stop gets its name, though it
    // counts as an entry of the list.
    language(PATTERNS, "%s Mill Lane %s\nBroken %d %s\n");
    building_def_t hall;
    hall.name = "Rathaus";
    hall.type = building_desc_t::townhall;
    const building_desc_t* desc = add_building(hall);
    ASSERT_NE(hausbauer_t::build(owner, ground(10, 9)->get_pos(), 0, desc), nullptr);

    random_draws_t draws;
    EXPECT_EQ(
        name_in_turn("ABCDEFG", koord(10, 10)),
        (names_t{"Testburg at Rathaus Stop", "Testburg Mill Lane Stop", "Testburg Central Stop",
                 "Testburg West Square Stop", "Testburg Outer Stop", "Testburg 1 Stop", "Testburg 2 Stop"}));
    // Two streets in the list: one draw of the start for every name that reaches them.
    EXPECT_EQ(draws.count(), 6);
}

TEST_F(halt_naming_test, compass_words_follow_the_map_rotation) {
    language(PATTERNS);
    struct case_t {
        koord k;
        uint8 rotation;
        const char* name;
    } cases[] = {
        {koord(10, 10), 0, "Testburg West Square Stop"}, // middle band, west of the centre
        {koord(10, 10), 1, "Testburg South Square Stop"}, {koord(12, 10), 0, "Testburg East Square Stop"},
        {koord(10, 6), 0, "Testburg North Square Stop"},  {koord(10, 14), 0, "Testburg South Square Stop"},
    };
    for (const case_t& c : cases) {
        world.get_settings().set_rotation(c.rotation);
        // With no street list and the plain centre name taken by A, B must go on to the variant
        // with a compass word.
        stop('A')->set_name("Testburg Central Stop");
        char* name = stop('B')->create_name(c.k, "H");
        EXPECT_STREQ(name, c.name) << c.k.x << "," << c.k.y << " rotation " << int(c.rotation);
        delete[] name;
        stop('A')->set_name(nullptr);
    }
    world.get_settings().set_rotation(0);
    // Far out to the south-east: no streets, the outer district words, then land numbers.
    EXPECT_EQ(name_in_turn("AB", koord(22, 22)), (names_t{"Testburg Far Stop", "Testburg land no 1 Stop"}));
}

TEST_F(halt_naming_test, numbered_and_untranslated_names) {
    struct case_t {
        const char* texts;
        // With numbered stations on, the town's districts are passed over and the numbers come
        // first.
        bool numbered;
        koord k;
        names_t names;
    } cases[] = {
        {PATTERNS, true, koord(10, 10), {"Testburg 1 Stop", "Testburg 2 Stop"}},
        {PATTERNS, true, koord(18, 10), {"Testburg land no 1 Stop", "Testburg land no 2 Stop"}},
        // A text file without the patterns: the keys themselves number the stops.
        {"", false, koord(10, 10), {"Testburg city 1 H", "Testburg city 2 H"}},
        {"", false, koord(22, 22), {"Testburg land 1 H", "Testburg land 2 H"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.names[0]);
        // Texts of the row before must go first: the last two rows expect the bare keys, which
        // loaded patterns would replace.
        translator::free_all();
        language(c.texts);
        world.get_settings().set_numbered_stations(c.numbered);
        EXPECT_EQ(name_in_turn("AB", c.k), c.names);
        for (char s : {'A', 'B'}) stop(s)->set_name(nullptr);
    }
    world.get_settings().set_numbered_stations(false);
}

TEST_F(halt_naming_test, without_a_city_stops_are_numbered_in_the_land) {
    language(PATTERNS);
    world.remove_city(city);
    // TearDown passes city to remove_city again, so it must not keep pointing at the town taken
    // out here.
    city = nullptr;
    EXPECT_EQ(name_in_turn("AB", koord(10, 10)), (names_t{"Halt 1 Stop", "Halt 2 Stop"}));
}

TEST_F(halt_naming_test, the_shipped_english_texts_name_stops) {
    fs::copy_file(fs::path(JOR_TEST_DATA_DIR) / "text" / "en.tab", root + "text/en.tab",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(JOR_TEST_DATA_DIR) / "text" / "streetlist_en.txt", root + "text/streetlist_en.txt",
                  fs::copy_options::overwrite_existing);
    log_capture_t log;
    ASSERT_TRUE(translator::load("pak/"));
    translator::set_language("en");
    EXPECT_EQ(log.text().find("dropped"), std::string::npos) << log.text();
    EXPECT_EQ(translator::get_street_name_list().get_count(), 8u);
    // Eight streets, then two districts of the centre, a compass one, and two further on.
    const names_t names = name_in_turn("ABCDEFGHJ", koord(10, 6));
    // The random start makes the order of the eight street names vary, so the test pins the ninth
    // name, the first one after the streets.
    EXPECT_EQ(names[8], "Testburg Central Stop");
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    for (const std::string& n : names) EXPECT_EQ(n.rfind("Testburg ", 0), 0u) << n;
    char* far = stop('A')->create_name(koord(22, 22), "BF");
    EXPECT_STREQ(far, "Testburg Southeast Fields Station");
    delete[] far;
}

TEST_F(halt_naming_test, a_stop_is_named_after_its_factories_the_nearest_first) {
    language(PATTERNS);
    // Stop A stands at (1, 12) and covers one square around it.
    struct site_t {
        koord pos;
        const char* name;
    } sites[] = {{koord(0, 11), "Brewery"}, {koord(1, 11), "Tannery"}, {koord(2, 13), "Sawmill"}};
    for (const site_t& s : sites) {
        recording_factory_t* fab = factory_at(s.pos);
        fab->set_name(s.name);
    }
    stop('A')->verbinde_fabriken();
    ASSERT_EQ(stop('A')->get_fab_list().get_count(), 3u);
    // A's names for (2, 12), each taken by another stop: the nearest factory by steps along the
    // axes comes first (Sawmill 1, Tannery 2 on the diagonal, Brewery 3), then the others, then
    // what the town offers.
    names_t names;
    // A itself stays unnamed and is asked four times. Each answer goes to another stop, which
    // blocks it for the next round.
    for (char c : {'B', 'C', 'D', 'E'}) {
        char* name = stop('A')->create_name(koord(2, 12), "H");
        stop(c)->set_name(name);
        names.push_back(name);
        delete[] name;
    }
    EXPECT_EQ(names[0], "Testburg Sawmill Stop");
    // Compared as a set, since the order of the two farther factories is left open here.
    EXPECT_EQ(
        std::set<std::string>(names.begin(), names.begin() + 3),
        (std::set<std::string>{"Testburg Sawmill Stop", "Testburg Tannery Stop", "Testburg Brewery Stop"}));
    EXPECT_EQ(names[3], "Testburg Outer Stop") << "near the town";
    // E took "Testburg Outer Stop" in the loop, so F, with no factory to offer, falls through to
    // the next district kind.
    char* other = stop('F')->create_name(koord(2, 12), "H");
    EXPECT_STREQ(other, "Testburg Far Stop") << "F covers no factory";
    delete[] other;
}
