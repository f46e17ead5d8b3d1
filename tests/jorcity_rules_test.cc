// City rules: the rules file (numbering, rule texts, defaults), its savegame record with the
// checks on broken records, and matching rules in every rotation on a small hand-made map.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/tabfile.h"
#include "jorcity.h"
#include "jorworld.h"
#include "network/network.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "world_fixture.h"
#include "world_save_helper.h"

namespace {

using rule_t = stadt_t::rule_t;

// A tab file object of the given key=value pairs.
tabfileobj_t contents_of(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    // Fills the object directly, without going through a file, so a test controls the exact text
    // of each value, the empty one included.
    tabfileobj_t c;
    for (const auto& p : pairs) c.put(p.first, p.second);
    return c;
}

// Writes entries in stored order as column, row and letter: an 's' at column 3, row 2 gives "32s
// ". The coordinates go through to_string because appending the small integers themselves would
// add characters with those codes.
std::string entries_of(const rule_t& r) {
    std::string s;
    for (const stadt_t::rule_entry_t& e : r.entries())
        s += std::to_string(e.x) + std::to_string(e.y) + e.flag + " ";
    return s;
}

// The rules are static members of stadt_t shared by the whole process, so they are reset both
// before and after a test. The user folder is set to null, which keeps a rules file of the person
// running the tests out of the results.
class city_rules_test : public ::testing::Test {
protected:
    std::filesystem::path dir;
    const char* saved_user_dir = env_t::user_dir;
    void SetUp() override {
        stadt_t::cityrules_reset();
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = std::filesystem::path(::testing::TempDir()) / ("jor_cityrules_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "config");
        env_t::user_dir = nullptr;
    }
    void TearDown() override {
        env_t::user_dir = saved_user_dir;
        std::filesystem::remove_all(dir);
        stadt_t::cityrules_reset();
    }
    // Takes the object by value, so a temporary from contents_of can be handed on as a named
    // object. The error text is passed out only if asked for.
    bool read(tabfileobj_t c, std::string* error = nullptr) {
        std::string e;
        const bool ok = stadt_t::cityrules_read(c, e);
        if (error) *error = e;
        return ok;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(city_rules_test, numbers_take_their_defaults_and_the_keys_of_the_file) {
    // Before any file: renovation 12; a file without the key: 25.
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 12u);
    // A file whose single key means nothing here still counts as read, and it brings the file's
    // defaults, which differ from those before any file: 25 against 12.
    ASSERT_TRUE(read(contents_of({{"other", "1"}})));
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 25u);
    EXPECT_EQ(stadt_t::get_min_building_density(), 25u);
    EXPECT_EQ(stadt_t::cluster_factor, 10u);
    EXPECT_EQ(stadt_t::get_com_start_score(), -10);
    EXPECT_EQ(stadt_t::get_res_neighbour_score()[0], 8);
    EXPECT_EQ(stadt_t::get_ind_neighbour_score()[0], -8);
    EXPECT_EQ(stadt_t::get_com_neighbour_score()[1], 8);

    // The misspelt density key is the default of the right one; scores keep their low 16 bits.
    ASSERT_TRUE(read(contents_of({{"renovation_percentage", "40"},
                                  {"minimum_building_desity", "33"},
                                  {"res_start_score", "70000"},
                                  {"ind_near_ind", "-3"},
                                  {"cluster_factor", "4"}})));
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 40u);
    EXPECT_EQ(stadt_t::get_min_building_density(), 33u);
    // 70000 is 65536 + 4464, so 4464 is what stays in the low 16 bits.
    EXPECT_EQ(stadt_t::get_res_start_score(), (sint16)(70000 & 0xFFFF));
    // Index 2 is the score for being near industry; com_near_ind in the record test lands at the
    // same index of its own array.
    EXPECT_EQ(stadt_t::get_ind_neighbour_score()[2], -3);
    EXPECT_EQ(stadt_t::cluster_factor, 4u);
    // With both spellings present the right one wins, so the result is 20 and not 33.
    ASSERT_TRUE(read(contents_of({{"minimum_building_desity", "33"}, {"minimum_building_density", "20"}})));
    EXPECT_EQ(stadt_t::get_min_building_density(), 20u);
}

TEST_F(city_rules_test, rules_are_numbered_from_one_and_a_gap_ends_them) {
    ASSERT_TRUE(read(contents_of({{"house_1", "... ... ..."},
                                  {"house_2", ".s. ... ..."},
                                  {"house_2.chance", "-8"},
                                  {"house_3", "... ... ..."},
                                  {"house_5", "... ... ..."},
                                  {"road_2", "... ... ..."}})));
    // house_5 is lost because house_4 is missing, and road_2 because there is no road_1. A rule
    // without a chance key gets 0.
    ASSERT_EQ(stadt_t::get_house_rules().get_count(), 3u);
    EXPECT_EQ(stadt_t::get_house_rules()[0]->chance, 0);
    EXPECT_EQ(stadt_t::get_house_rules()[1]->chance, -8);
    EXPECT_EQ(entries_of(*stadt_t::get_house_rules()[1]), "32s ");
    EXPECT_TRUE(stadt_t::get_road_rules().empty());
}

// The frame is 7 x 7 with its centre at (3, 3), so a text of n columns starts at (7 - n) / 2: 2
// for three, 1 for five, 0 for seven. The 'H' in column 4 of the first row of a 5 x 5 text thus
// becomes "51H".
TEST_F(city_rules_test, rule_texts_land_centred_in_the_frame) {
    struct {
        const char* text;
        const char* entries;
    } cases[] = {
        // The centre is skipped unchecked, dots add nothing.
        {".s. .X. ...", "32s "},
        {"  .s. .X. ...", "32s "},
        // Rows may be parted by any character, and characters after the last row are ignored.
        {"s.S .X./..h trailing", "22s 42S 44h "},
        // 3 x 3 at 2 to 4, 5 x 5 at 1 to 5.
        {"s.t .X. T.s", "22s 42t 24T 44s "},
        {"h...H ..... ..... ..... u...U", "11h 51H 15u 55U "},
        {"n.....s ....... ....... ....... ....... ....... S.....n", "00n 60s 06S 66n "},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(read(contents_of({{"road_1", c.text}}))) << c.text;
        ASSERT_EQ(stadt_t::get_road_rules().get_count(), 1u);
        EXPECT_EQ(entries_of(*stadt_t::get_road_rules()[0]), c.entries) << c.text;
    }
}

// The capital 'X' at the centre is passed over in silence, while the small 'x' right of it, at (4,
// 3) in the frame, is reported. The read still succeeds and the other entries are kept.
TEST_F(city_rules_test, a_strange_letter_warns_and_is_dropped) {
    log_capture_t log;
    ASSERT_TRUE(read(contents_of({{"house_1", ".s. .Xx ..."}})));
    ASSERT_EQ(stadt_t::get_house_rules().get_count(), 1u);
    EXPECT_EQ(entries_of(*stadt_t::get_house_rules()[0]), "32s ");
    EXPECT_NE(log.text().find("house rule 1 entry (4,3) is 'x' and will be ignored"), std::string::npos);
}

TEST_F(city_rules_test, malformed_rule_texts_are_refused_and_the_rules_in_force_stay) {
    ASSERT_TRUE(read(contents_of({{"house_1", ".s. ... ..."}, {"renovation_percentage", "30"}})));
    // The texts fail for their shape: an even width, a width beyond the 7 of the frame, too few
    // rows, a last row cut short, or no row at all.
    struct {
        const char* key;
        const char* text;
        const char* error;
    } cases[] = {
        {"house_1", "..", "house rule 1 has bad format!"},
        {"house_1", ".... .... .... ....", "house rule 1 has bad format!"},
        {"house_1", "........ ........", "house rule 1 has bad format!"},
        {"house_1", "... ...", "house rule 1 has bad format!"},
        {"house_1", "... ... ..", "house rule 1 has bad format!"},
        {"house_1", "   ", "house rule 1 has bad format!"},
        {"house_1", "", "house rule 1 has bad format!"},
        {"road_1", "..... ..... .....", "road rule 1 has bad format!"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A good renovation_percentage of 50 stands beside each bad rule. That it stays at 30
        // afterwards shows that nothing of a refused file is taken, not even its valid numbers.
        EXPECT_FALSE(read(contents_of({{c.key, c.text}, {"renovation_percentage", "50"}}), &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(stadt_t::get_renovation_percentage(), 30u);
        // The road rule case has no house rule in its file, so a partial take-over would have left
        // this list empty.
        ASSERT_EQ(stadt_t::get_house_rules().get_count(), 1u);
        EXPECT_EQ(entries_of(*stadt_t::get_house_rules()[0]), "32s ");
    }
}

TEST_F(city_rules_test, the_file_is_read_from_the_user_folder_first_then_the_pak_set) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before it is read.
    std::ofstream(dir / "config" / "cityrules.tab") << "renovation_percentage=31\n";
    std::string error;
    // The pak set folder is passed with its closing slash, as it is throughout these tests; the
    // file is then found under config/ in it. In the user folder it lies at the top.
    ASSERT_TRUE(stadt_t::cityrules_reload(dir.string() + "/", error)) << error;
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 31u);
    const std::filesystem::path user = dir / "user";
    std::filesystem::create_directories(user);
    std::ofstream(user / "cityrules.tab") << "renovation_percentage=32\n";
    const std::string user_dir = user.string();
    // env_t keeps a bare pointer, so the string must outlive its use. It is set back to null
    // below, before the string goes out of scope.
    env_t::user_dir = user_dir.c_str();
    ASSERT_TRUE(stadt_t::cityrules_reload(dir.string() + "/", error)) << error;
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 32u);
    env_t::user_dir = nullptr;

    // A failed reload keeps the rules in force and says why.
    std::ofstream(dir / "config" / "cityrules.tab") << "renovation_percentage=40\nroad_1=..\n";
    // The file now holds a good number, 40, and a broken road rule. The last check finds 32, the
    // value from the user folder, still in force after both failures.
    EXPECT_FALSE(stadt_t::cityrules_reload(dir.string() + "/", error));
    EXPECT_EQ(error, "road rule 1 has bad format!");
    EXPECT_FALSE(stadt_t::cityrules_reload((dir / "none").string() + "/", error));
    EXPECT_EQ(error, "Can't read cityrules.tab");
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 32u);
}

using city_rules_death_test = city_rules_test;

TEST_F(city_rules_death_test, start_up_without_a_rules_file_or_with_a_broken_one_stops) {
    // In this style the test program is started again for each death check, and the child runs the
    // test from the beginning. It makes its own folder in SetUp and writes the broken file itself
    // before it reaches the second check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(stadt_t::cityrules_init((dir / "none").string() + "/"), "Can't read cityrules.tab");
    std::ofstream(dir / "config" / "cityrules.tab") << "house_1=...\n";
    EXPECT_DEATH(stadt_t::cityrules_init(dir.string() + "/"), "house rule 1 has bad format!");
}

TEST_F(city_rules_test, the_shipped_rules_file_holds_every_kind_of_rule) {
    std::string error;
    ASSERT_TRUE(stadt_t::cityrules_reload(std::string(JOR_BUILD_DIR) + "/", error)) << error;
    ASSERT_EQ(stadt_t::get_house_rules().get_count(), 3u);
    ASSERT_EQ(stadt_t::get_road_rules().get_count(), 3u);
    // Both lists are held to one pattern: the first rule has no chance value, the second a
    // negative one and the third a positive one.
    for (const auto* rules : {&stadt_t::get_house_rules(), &stadt_t::get_road_rules()}) {
        EXPECT_EQ((*rules)[0]->chance, 0);
        EXPECT_EQ((*rules)[1]->chance, -8);
        EXPECT_GT((*rules)[2]->chance, 0);
    }
    // The demo set carries the same file.
    std::ifstream a(std::string(JOR_BUILD_DIR) + "/config/cityrules.tab"),
        b(std::string(JOR_BUILD_DIR) + "/pak/config/cityrules.tab");
    // The brackets around the first iterator keep this from being parsed as a function
    // declaration. The empty braces are the end-of-stream iterator.
    const std::string ta((std::istreambuf_iterator<char>(a)), {}),
        tb((std::istreambuf_iterator<char>(b)), {});
    // Two files that could not be opened would both read as empty and compare equal, so emptiness
    // is ruled out first.
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

// ---------------------------------------------------------------- savegame record

class city_rules_record_test : public city_rules_test {
protected:
    // Writes a stream of the version with body and reads the rules back; the load error.
    std::string load(const char* version, const std::function<void(loadsave_t&)>& body) {
        // The record is written by hand through body but read by the real code. The version given
        // on writing is stored in the file, and on reading it decides which fields are expected.
        const std::string p = path("rules.sve");
        {
            loadsave_t f;
            // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
            // returns void.
            EXPECT_TRUE(f.wr_open(p.c_str(), loadsave_t::binary, "pak/", version));
            body(f);
            EXPECT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(p.c_str()));
        stadt_t::cityrules_rdwr(&f);
        // The error text is copied before the file is closed. An empty string means that the
        // record was accepted.
        const std::string error = f.is_error() ? f.get_error() : "";
        f.close();
        return error;
    }
    // The head of the record: the cluster factor if the version has one, renovation, density and
    // twelve scores from -6 to 5. The values sit in variables because the rdwr calls serve reading
    // as well and take references.
    static void numbers(loadsave_t& f, bool with_factor) {
        uint32 factor = 6, renovation = 44, density = 21;
        if (with_factor) f.rdwr_long(factor);
        f.rdwr_long(renovation);
        f.rdwr_long(density);
        for (int i = 0; i < 12; i++) {
            sint16 s = (sint16)(i - 6);
            f.rdwr_short(s);
        }
    }
    // One rule is its chance, the number of entries, and three bytes per entry: column, row,
    // letter. Entries are taken as copies, since the rdwr calls need something they could write
    // to.
    static void rule(loadsave_t& f, sint16 chance, std::initializer_list<stadt_t::rule_entry_t> entries) {
        f.rdwr_short(chance);
        uint32 n = (uint32)entries.size();
        f.rdwr_long(n);
        for (stadt_t::rule_entry_t e : entries) {
            sint8 flag = (sint8)e.flag;
            f.rdwr_byte(e.x);
            f.rdwr_byte(e.y);
            f.rdwr_byte(flag);
        }
    }
    // The count before a list of rules. The house rules come first, then the road rules, so a
    // complete record has two of these lists.
    static void count(loadsave_t& f, uint32 n) { f.rdwr_long(n); }
};

TEST_F(city_rules_record_test, a_saved_rule_set_reads_back_whole) {
    ASSERT_TRUE(read(contents_of({{"cluster_factor", "3"},
                                  {"com_near_ind", "5"},
                                  {"house_1", "s.S .X. h.H"},
                                  {"house_1.chance", "-8"},
                                  {"road_1", "..... ..t.. ..... ..... U...u"},
                                  {"road_1.chance", "4"}})));
    const std::string p = path("rules.sve");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(p.c_str(), loadsave_t::binary, "pak/", env_t::savegame_version_str));
        stadt_t::cityrules_rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    // Without the reset the checks below could pass on the rules still in memory. The renovation
    // value shows it well: the reset puts it at 12, and the 25 can only come from the file.
    stadt_t::cityrules_reset();
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(p.c_str()));
    stadt_t::cityrules_rdwr(&f);
    EXPECT_FALSE(f.is_error());
    f.close();
    EXPECT_EQ(stadt_t::cluster_factor, 3u);
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 25u);
    EXPECT_EQ(stadt_t::get_com_neighbour_score()[2], 5);
    ASSERT_EQ(stadt_t::get_house_rules().get_count(), 1u);
    ASSERT_EQ(stadt_t::get_road_rules().get_count(), 1u);
    EXPECT_EQ(stadt_t::get_house_rules()[0]->chance, -8);
    EXPECT_EQ(entries_of(*stadt_t::get_house_rules()[0]), "22s 42S 24h 44H ");
    EXPECT_EQ(stadt_t::get_road_rules()[0]->chance, 4);
    EXPECT_EQ(entries_of(*stadt_t::get_road_rules()[0]), "32t 15U 55u ");
}

TEST_F(city_rules_record_test, old_games_keep_the_cluster_factor) {
    // 9 is neither the default 10 nor the 6 that numbers() writes, so the checks can tell a kept
    // factor from a reset one and from one that was read.
    stadt_t::cluster_factor = 9;
    EXPECT_EQ(load("0.112.7",
                   [](loadsave_t& f) {
                       numbers(f, false);
                       count(f, 0);
                       count(f, 0);
                   }),
              "");
    EXPECT_EQ(stadt_t::cluster_factor, 9u);
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 44u);
    EXPECT_EQ(load("0.112.8",
                   [](loadsave_t& f) {
                       numbers(f, true);
                       count(f, 0);
                       count(f, 0);
                   }),
              "");
    EXPECT_EQ(stadt_t::cluster_factor, 6u);
}

TEST_F(city_rules_record_test, broken_records_are_refused_and_the_rules_in_force_stay) {
    ASSERT_TRUE(read(contents_of({{"house_1", ".s. ... ..."}, {"renovation_percentage", "30"}})));
    // Each body follows a valid head of numbers, so the fault is in the rule lists alone.
    struct {
        const char* what;
        std::function<void(loadsave_t&)> body;
    } cases[] = {
        {"more rules than bytes", [](loadsave_t& f) { count(f, 0x40000000u); }},
        {"more entries than a frame holds",
         [](loadsave_t& f) {
             count(f, 1);
             sint16 chance = 0;
             f.rdwr_short(chance);
             // A 7 x 7 frame has 49 squares and the centre takes no entry, which leaves 48 at
             // most. The bytes for all 49 entries do follow, so the record is refused for the
             // number and not for its length.
             count(f, 49);
             for (int i = 0; i < 49 * 3; i++) {
                 uint8 b = 's';
                 f.rdwr_byte(b);
             }
         }},
        {"more entries than bytes",
         [](loadsave_t& f) {
             count(f, 1);
             sint16 chance = 0;
             f.rdwr_short(chance);
             // 40 would fit the frame, but the file ends here without the 120 bytes they need.
             count(f, 40);
         }},
        {"x beyond the frame",
         [](loadsave_t& f) {
             count(f, 1);
             // Columns run from 0 to 6, so 7 is the first value outside.
             rule(f, 0, {{7, 3, 's'}});
         }},
        {"y beyond the frame",
         [](loadsave_t& f) {
             count(f, 1);
             rule(f, 0, {{3, 200, 's'}});
         }},
        {"a strange letter",
         [](loadsave_t& f) {
             count(f, 1);
             // The good entry ahead of the bad one shows that the check goes on past the first.
             rule(f, 0, {{3, 2, 's'}, {2, 2, 'x'}});
         }},
        {"a good house rule and a road record cut short",
         [](loadsave_t& f) {
             count(f, 1);
             rule(f, 0, {{3, 2, 's'}});
             // Two road rules are announced and one follows. The house rule before them was read
             // without fault, yet it must not come into force either.
             count(f, 2);
             rule(f, 0, {{3, 2, 'S'}});
         }},
    };
    for (const auto& c : cases) {
        const std::string error = load("0.120.8", [&](loadsave_t& f) {
            numbers(f, true);
            c.body(f);
        });
        EXPECT_FALSE(error.empty()) << c.what;
        // The record's own numbers, 44 and 6, were read correctly before the fault. Finding 30 and
        // 10 here shows that the numbers are held back together with the rules.
        EXPECT_EQ(stadt_t::get_renovation_percentage(), 30u) << c.what;
        EXPECT_EQ(stadt_t::cluster_factor, 10u) << c.what;
        ASSERT_EQ(stadt_t::get_house_rules().get_count(), 1u) << c.what;
        EXPECT_EQ(entries_of(*stadt_t::get_house_rules()[0]), "32s ") << c.what;
    }
}

// A network game's savegame carries the rules: a client loading it grows its towns alike.
class city_rules_world_test : public world_save_test_base_t {
protected:
    city_rules_world_test() : world_save_test_base_t("city_rules_world_") {}
    void TearDown() override {
        // Undoes become_server(), so that tests run later in the same process do not start in
        // network mode.
        env_t::networkmode = false;
        network_server_port = 0;
        stadt_t::cityrules_reset();
        world_save_test_base_t::TearDown();
    }
};

TEST_F(city_rules_world_test, a_server_savegame_carries_the_city_rules) {
    world.init_default_world();
    tabfileobj_t c = contents_of({{"renovation_percentage", "17"}, {"road_1", ".s. ... ..."}});
    std::string error;
    ASSERT_TRUE(stadt_t::cityrules_read(c, error));
    const std::string plain = folder + "plain.sve", server = folder + "server.sve";
    // The same rules are in force for both saves; the one difference is that this one is written
    // before the world becomes a server.
    ASSERT_TRUE(world.save(plain.c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    become_server();
    ASSERT_TRUE(world.save(server.c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    // With the rules back at their start values, the 17 and the road rule found after loading can
    // only come from the savegame.
    stadt_t::cityrules_reset();
    ASSERT_TRUE(world.load(server.c_str()));
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 17u);
    ASSERT_EQ(stadt_t::get_road_rules().get_count(), 1u);
    EXPECT_EQ(entries_of(*stadt_t::get_road_rules()[0]), "32s ");
    // A game saved outside network mode leaves the rules of the machine loading it.
    stadt_t::cityrules_reset();
    ASSERT_TRUE(world.load(plain.c_str()));
    // 12 is the value from before any rules file. The 17 in force when the plain game was saved
    // did not travel with it.
    EXPECT_EQ(stadt_t::get_renovation_percentage(), 12u);
    EXPECT_TRUE(stadt_t::get_road_rules().empty());
}

// ---------------------------------------------------------------- matching

class city_rules_match_test : public world_test_t {
protected:
    static constexpr sint16 N = 8;
    void SetUp() override {
        world_test_t::SetUp();
        stadt_t::cityrules_reset();
        make_map(N, N);
        // Heights belong to the corners of squares, so there is one more of them in each direction
        // than squares: 0 to 8 for a map of 8.
        for (sint16 y = 0; y <= N; y++)
            for (sint16 x = 0; x <= N; x++) world.set_grid_hgt(koord(x, y), 1);
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                // A corner slope at (6, 6), a straight incline at (6, 5).
                const slope_t::type s = x == 6 && y == 6   ? slope_t::southwest
                                        : x == 6 && y == 5 ? slope_t::north
                                                           : 0;
                // The slopes are set on the grounds directly; the height grid itself stays level
                // at 1.
                world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 1), s), true);
            }
        // One road square at (3, 2) and a stop square at (1, 6).
        world.lookup_kartenboden(koord(3, 2))->neuen_weg_bauen(weg_t::alloc(road_wt), ribi_t::none, nullptr);
        world.lookup_kartenboden(koord(1, 6))->set_flag(grund_t::is_halt_flag);
    }
    void TearDown() override {
        stadt_t::cityrules_reset();
        world_test_t::TearDown();
    }
    // Reads the text as the only house rule and returns a copy, which stays valid when the next
    // call replaces the rules in force.
    static rule_t parsed(const char* text) {
        tabfileobj_t c;
        c.put("house_1", text);
        std::string error;
        EXPECT_TRUE(stadt_t::cityrules_read(c, error)) << error;
        return *stadt_t::get_house_rules()[0];
    }
};

TEST_F(city_rules_match_test, a_rule_holds_in_the_rotations_that_turn_it_onto_the_map) {
    const rule_t road_north = parsed(".s. ... ...");
    // The entry lies one square north of the centre. Turned by 90 it is looked for in the west, by
    // 180 in the south, by 270 in the east. So the road at (3, 2) matches (4, 2) in the second
    // rotation alone: "0100".
    struct {
        koord pos;
        const char* rotations; // of 0, 90, 180, 270
    } cases[] = {
        {koord(3, 3), "1000"}, // the road north of the square
        {koord(4, 2), "0100"}, // west
        {koord(3, 1), "0010"}, // south
        {koord(2, 2), "0001"}, // east
        {koord(5, 5), "0000"},
    };
    for (const auto& c : cases) {
        std::string got;
        for (int r : {0, 90, 180, 270}) got += stadt_t::bewerte_loc(c.pos, road_north, r) ? '1' : '0';
        EXPECT_EQ(got, c.rotations) << c.pos.get_str();
        // bewerte_pos answers 1 if at least one of the four rotations holds and 0 if none does.
        EXPECT_EQ(stadt_t::bewerte_pos(c.pos, road_north), c.rotations != std::string("0000"))
            << c.pos.get_str();
    }
    // Any other rotation counts as 0.
    EXPECT_TRUE(stadt_t::bewerte_loc(koord(3, 3), road_north, 45));
}

TEST_F(city_rules_match_test, an_entry_off_the_map_fails_its_rotation_only) {
    const rule_t no_road_north = parsed(".S. ... ...");
    std::string got;
    for (int r : {0, 90, 180, 270}) got += stadt_t::bewerte_loc(koord(4, 0), no_road_north, r) ? '1' : '0';
    // Above (4, 0) there is no map, so rotation 0 fails even though the letter asks for the
    // absence of a road. West, south and east are squares without a road, and those rotations
    // hold.
    EXPECT_EQ(got, "0111");
    EXPECT_EQ(stadt_t::bewerte_pos(koord(4, 0), no_road_north), 1);
    // A ring round the corner square reaches off the map in every rotation.
    const rule_t ring = parsed("SSS S.S SSS");
    EXPECT_EQ(stadt_t::bewerte_pos(koord(0, 0), ring), 0);
    // Only dots hold everywhere, on the border as well.
    const rule_t dots = parsed("....... ....... ....... ....... ....... ....... .......");
    EXPECT_EQ(stadt_t::bewerte_pos(koord(0, 0), dots), 1);
    EXPECT_EQ(stadt_t::bewerte_pos(koord(N - 1, N - 1), dots), 1);
}

TEST_F(city_rules_match_test, every_letter_tests_its_square) {
    // The expected answers come from the prepared squares: the road at (3, 2), the stop at (1, 6),
    // bare flat land at (2, 2). 'n' fails on both the road and the stop. The incline at (6, 5)
    // counts as land a way can use, 'U', and the corner slope at (6, 6) does not, 'u'.
    struct {
        char letter;
        koord square;
        bool holds;
    } cases[] = {
        {'s', koord(3, 2), true},  {'s', koord(2, 2), false}, {'S', koord(2, 2), true},
        {'S', koord(3, 2), false}, {'n', koord(2, 2), true},  {'n', koord(3, 2), false},
        {'n', koord(1, 6), false}, {'t', koord(1, 6), true},  {'t', koord(2, 2), false},
        {'T', koord(1, 6), false}, {'T', koord(2, 2), true},  {'H', koord(2, 2), true},
        {'h', koord(2, 2), false}, {'U', koord(2, 2), true},  {'U', koord(6, 5), true},
        {'U', koord(6, 6), false}, {'u', koord(6, 6), true},  {'u', koord(6, 5), false},
    };
    for (const auto& c : cases) {
        // The letter north of the tested square, tested in rotation 0.
        const std::string text = std::string(".") + c.letter + ". ... ...";
        const rule_t r = parsed(text.c_str());
        // The rule is tried one square south of the tested one, so that its northern entry falls
        // on the tested square.
        EXPECT_EQ(stadt_t::bewerte_loc(c.square + koord(0, 1), r, 0), c.holds)
            << c.letter << c.square.get_str();
    }
}

TEST_F(city_rules_match_test, live_rules_match_as_their_text_reads_at_every_square) {
    // Roads and stops scattered so that each rule holds at some squares and fails at others.
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            grund_t* gr = world.lookup_kartenboden(koord(x, y));
            // By this pattern (0, 0) gets a road, as 0 % 7 is 0; by the one below, (4, 0) gets a
            // stop, as 4 % 9 is 4.
            if ((x * 3 + y * 5) % 7 == 0 && !gr->hat_weg(road_wt))
                gr->neuen_weg_bauen(weg_t::alloc(road_wt), ribi_t::none, nullptr);
            if ((x + 2 * y) % 9 == 4) gr->set_flag(grund_t::is_halt_flag);
        }
    // Live rules are matched from their compiled form (tests reordered, frame read unchecked
    // inside the map); a copy is matched from its text, entry by entry in text order.
    const char* texts[] = {
        ".s. S.S ...",
        "..... ..S.. SU.US ..s.. .....",
        "...S... ...n... ..n.n.. ..U.U.. ...s... ....... .......",
        "s...... ....... ....... ....... ....... ....... ......t",
        ".u. ... n.S",
        "..... .tS.. ..... ..s.. .....",
        "... ... ...",
    };
    tabfileobj_t c;
    std::vector<std::string> keys;
    // The strings are all stored before the first c_str() is taken, so the vector cannot grow and
    // move them under a pointer already handed out.
    for (size_t i = 0; i < std::size(texts); i++) keys.push_back("road_" + std::to_string(i + 1));
    for (size_t i = 0; i < std::size(texts); i++) c.put(keys[i].c_str(), texts[i]);
    std::string error;
    ASSERT_TRUE(stadt_t::cityrules_read(c, error)) << error;
    ASSERT_EQ(stadt_t::get_road_rules().get_count(), std::size(texts));
    // Each rule holds at some squares and fails at others: where it did either everywhere, a
    // broken matcher could agree with it.
    std::vector<int> holds_at;
    for (size_t i = 0; i < std::size(texts); i++) {
        const rule_t& live = *stadt_t::get_road_rules()[i];
        // Copying is what selects the plain matcher: the copy's answer is the expected one,
        // against which the live rule is held.
        const rule_t copy = live;
        int held = 0;
        // The range goes one square beyond the map on each side, because near the border the live
        // rule cannot rely on its unchecked reading. That makes 10 x 10 = 100 places.
        for (sint16 y = -1; y <= N; y++)
            for (sint16 x = -1; x <= N; x++) {
                const koord pos(x, y);
                const sint32 want = stadt_t::bewerte_pos(pos, copy);
                EXPECT_EQ(stadt_t::bewerte_pos(pos, live), want) << texts[i] << " at " << pos.get_str();
                held += want;
            }
        holds_at.push_back(held);
    }
    const int all = (N + 2) * (N + 2);
    // The last text has only dots and is left out here, since it must hold at all 100 places and
    // is checked by itself below.
    for (size_t i = 0; i + 1 < std::size(texts); i++) {
        EXPECT_GT(holds_at[i], 0) << texts[i];
        EXPECT_LT(holds_at[i], all) << texts[i];
    }
    EXPECT_EQ(holds_at.back(), all) << "the rule of dots holds everywhere, off the map too";
}

TEST_F(city_rules_match_test, a_rule_edited_in_place_matches_as_it_reads_now) {
    tabfileobj_t c;
    c.put("road_1", ".s. ... ...");
    std::string error;
    ASSERT_TRUE(stadt_t::cityrules_read(c, error)) << error;
    // A reference to the rule in force, not a copy: the edits must reach the rule that has already
    // been matched in its compiled form.
    rule_t& live = *stadt_t::get_road_rules()[0];
    // The road north of (3, 3); the stop at (1, 6) is north of (1, 7).
    EXPECT_EQ(stadt_t::bewerte_pos(koord(3, 3), live), 1);
    EXPECT_EQ(stadt_t::bewerte_pos(koord(1, 7), live), 0);
    // Edits that keep the entry count, each after the rule was matched.
    live.set_entry(0, stadt_t::rule_entry_t{3, 2, 't'});
    // The same entry now asks for a stop. The road north of (3, 3) no longer satisfies it and the
    // stop north of (1, 7) does, so both answers turn round. A compiled form left from before the
    // edit would give the old ones.
    EXPECT_EQ(stadt_t::bewerte_pos(koord(3, 3), live), 0);
    EXPECT_EQ(stadt_t::bewerte_pos(koord(1, 7), live), 1);
    live.set_entry(0, stadt_t::rule_entry_t{3, 2, 'h'});
    EXPECT_EQ(stadt_t::bewerte_pos(koord(1, 7), live), 0);
    EXPECT_EQ(stadt_t::bewerte_pos(koord(3, 3), live), 0);
}

TEST_F(city_rules_match_test, scoring_keeps_the_first_of_equal_scores) {
    const rule_t road_north = parsed(".s. ... ...");
    stadt_t city(koord(0, 0), "Test");
    // No rotation of the rule holds at (5, 5), so the best place stays at its start, (0, 0) with a
    // score of 0.
    city.bewerte_haus(koord(5, 5), 1, road_north);
    EXPECT_EQ(city.get_best_haus().best_pos, koord(0, 0));
    EXPECT_EQ(city.get_best_haus().best_wert, 0);
    city.bewerte_haus(koord(3, 3), 1, road_north);
    city.bewerte_haus(koord(4, 2), 1, road_north);
    // (4, 2) also scores 1, through the rotation by 90, but an equal score does not displace the
    // place found first.
    EXPECT_EQ(city.get_best_haus().best_pos, koord(3, 3));
    EXPECT_EQ(city.get_best_haus().best_wert, 1);
    city.bewerte_strasse(koord(2, 2), 1, road_north);
    EXPECT_EQ(city.get_best_strasse().best_pos, koord(2, 2));
    // Roads and houses keep separate best places: scoring a road square leaves the best house
    // where it was.
    EXPECT_EQ(city.get_best_haus().best_pos, koord(3, 3));
}

} // namespace
