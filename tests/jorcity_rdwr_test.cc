// A city's lifecycle: founding with a unique name, the savegame record across its version gates
// and its bad input, completion after loading, the quarter turn, and removal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "city_kit.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "gui/reliefkarte.h"
#include "test_objects.h"
#include "utils/log_capture.h"
#include "utils/plainstring.h"

namespace {

namespace fs = std::filesystem;

// History cells of the hand-built records: distinct in every row and column.
sint64 year_cell(int row, int col) {
    return 1000000 + row * 100 + col;
}
sint64 month_cell(int row, int col) {
    return 2000000 + row * 100 + col;
}

// The fields of a record as a savegame holds them. The corners are those the area rule gives a
// city at (3, 2) without buildings, so that a record read and written again is unchanged.
struct record_t {
    std::string name = "Nordby";
    koord pos = koord(3, 2);
    sint32 corners[4] = {1, 0, 5, 4};
    sint32 owner = 1;
    sint32 bev = 1200, arb = 700, won = 900;
    sint64 unsupplied = (sint64(37) << 24) + 5;
    uint32 options = 0x1F05;
    bool growth = false;
    koord road = koord(3, 4);
    // Entry count of the passenger set (no entries follow: a count the file cannot hold).
    sint32 pax_count = 0;
};

// Writes the record in the layout of the stream's version.
void write_record(loadsave_t* f, const record_t& r) {
    const uint32 v = f->get_version_int();
    plainstring name(r.name.c_str());
    f->rdwr_str(name);
    koord pos = r.pos;
    pos.rdwr(f);
    for (sint32 c : r.corners) f->rdwr_long(c);
    sint32 n = r.owner;
    f->rdwr_long(n);
    for (sint32 x : {r.bev, r.arb, r.won}) f->rdwr_long(x);
    sint32 zero = 0;
    if (v > 112008) {
        sint64 u = r.unsupplied;
        f->rdwr_longlong(u);
    }
    if (v < 99018) {
        f->rdwr_long(zero);
        f->rdwr_long(zero);
    }
    if (v >= 86000) {
        std::vector<int> columns;
        if (v < 99016)
            columns = {0, 1, 4, 5};
        else if (v <= 120000)
            columns = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12};
        else
            columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        for (int row = 0; row < 12; row++)
            for (int col : columns) {
                sint64 x = year_cell(row, col);
                f->rdwr_longlong(x);
            }
        for (int row = 0; row < 12; row++)
            for (int col : columns) {
                sint64 x = month_cell(row, col);
                f->rdwr_longlong(x);
            }
        if (v < 99016) {
            for (int i = 0; i < 4; i++) f->rdwr_long(zero);
        } else {
            uint32 o = r.options;
            f->rdwr_long(o);
        }
    }
    if (v >= 120001) {
        for (int i = 0; i < 3; i++) {
            sint64 demand = i * 10 + 1, supplied = i * 10 + 2;
            f->rdwr_longlong(demand);
            f->rdwr_longlong(supplied);
        }
    }
    if (v == 99015) {
        f->rdwr_long(zero);
        f->rdwr_long(zero);
    }
    if (v >= 102002) {
        bool g = r.growth;
        f->rdwr_bool(g);
    }
    if (v >= 102003) {
        koord road = r.road;
        road.rdwr(f);
    }
    if (v >= 110005) {
        sint32 count = r.pax_count, generated = 9;
        f->rdwr_long(count);
        f->rdwr_long(generated);
        count = 0;
        f->rdwr_long(count);
        f->rdwr_long(generated);
    }
}

class city_rdwr_test : public city_kit_test {
protected:
    std::string root;
    std::string saved_program_dir = env_t::program_dir;
    std::vector<stadt_t*> loose;

    void SetUp() override {
        city_kit_test::SetUp();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = ::testing::TempDir() + "jor_city_rdwr_" + std::to_string(getpid()) + "_" + info->name() + "/";
        fs::create_directories(root + "text");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", root.c_str());
        translator::free_all();
        // Land on which the kit's town hall may stand.
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++) world.access(koord(x, y))->set_climate(temperate_climate);
    }
    void TearDown() override {
        for (stadt_t* c : loose) delete c;
        reliefkarte_t::get_karte()->set_city(nullptr);
        translator::free_all();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        fs::current_path(::testing::TempDir());
        fs::remove_all(root);
        city_kit_test::TearDown();
    }
    // English with the city name list given (none for an empty list).
    void city_names(const std::vector<std::string>& names) {
        std::ofstream(root + "text/en.tab", std::ios::binary) << "\xC2\xA7"
                                                              << "English\n";
        std::ofstream list(root + "text/citylist_en.txt", std::ios::binary);
        for (const std::string& n : names) list << n << "\n";
        list.close();
        ASSERT_TRUE(translator::load("pak/"));
        translator::set_language("en");
        ASSERT_EQ(translator::get_city_name_list().get_count(), names.size());
    }
    // The bytes of write, written at version into a temp file (header included).
    static std::string written(const char* version, const std::function<void(loadsave_t*)>& write,
                               loadsave_t::mode_t mode = loadsave_t::binary) {
        temp_save_t file("bytes");
        {
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(file.path.c_str(), mode, "pak/", version));
            write(&f);
            EXPECT_EQ(f.close(), nullptr);
        }
        std::ifstream in(file.path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A city read from what write writes at version, then sentinel checked; null when the stream
    // reports an error (then error holds it).
    stadt_t* read(const char* version, const std::function<void(loadsave_t*)>& write,
                  std::string* error = nullptr) {
        temp_save_t file("record");
        {
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", version));
            write(&f);
            sint32 sentinel = 0x5EA1;
            f.rdwr_long(sentinel);
            EXPECT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(file.path.c_str()));
        stadt_t* city = new stadt_t(&f);
        loose.push_back(city);
        if (f.is_error()) {
            if (error) *error = f.get_error();
            f.close();
            return nullptr;
        }
        sint32 sentinel = 0;
        f.rdwr_long(sentinel);
        EXPECT_EQ(sentinel, 0x5EA1) << "the record was read to its end, no further";
        f.close();
        return city;
    }
    // The city's record at version.
    static std::string record_of(stadt_t* city, const char* version,
                                 loadsave_t::mode_t mode = loadsave_t::binary) {
        return written(
            version, [&](loadsave_t* f) { city->rdwr(f); }, mode);
    }
    // Founds a city at pos through the world's own order (entered, completed).
    stadt_t* found(koord pos, sint32 citizens) {
        stadt_t* city = new stadt_t(world.get_public_player(), pos, citizens);
        if (city->get_buildings().empty()) {
            loose.push_back(city);
            return city;
        }
        world.add_city(city);
        city->finish_rd();
        return city;
    }
};

TEST_F(city_rdwr_test, a_record_read_into_a_stepped_city_is_booked_over_by_the_next_step) {
    // The step leaves rows alone that it booked before and that its citizens still match: a
    // record read in over them brings other rows, which the next step must book again.
    two_cities();
    sint64* month = nordby->get_city_history_month();
    month[HIST_CITICENS] = month[HIST_GROWTH] = -7;
    temp_save_t file("stepped");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        nordby->rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    nordby->step(0);
    const sint64 e = nordby->get_einwohner();
    // Read through the const form only: the open one would void the booking by itself.
    const stadt_t* city = nordby;
    ASSERT_EQ(city->get_city_history_month()[HIST_CITICENS], e);
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(file.path.c_str()));
        nordby->rdwr(&f);
        f.close();
    }
    ASSERT_EQ(city->get_city_history_month()[HIST_GROWTH], -7);
    ASSERT_EQ(nordby->get_einwohner(), e);
    nordby->step(0);
    const sint64* m = city->get_city_history_month();
    EXPECT_EQ(m[HIST_CITICENS], e);
    EXPECT_EQ(m[HIST_GROWTH], e - m[MAX_CITY_HISTORY + HIST_CITICENS]);
    EXPECT_EQ(nordby->get_month_citizens(), e);
}

TEST_F(city_rdwr_test, names_step_through_the_list_by_a_prime_that_does_not_divide_its_length) {
    struct case_t {
        uint32 length;
        uint32 step;
    };
    // 19 divides 38 and 19; 19 x 31 = 589 needs the third prime; 10 takes the first.
    for (const case_t& c : {case_t{38, 31}, case_t{19, 31}, case_t{589, 109}, case_t{10, 19}}) {
        SCOPED_TRACE(c.length);
        std::vector<std::string> names;
        for (uint32 i = 0; i < c.length; i++) names.push_back("Town" + std::to_string(i));
        city_names(names);
        setjorrand(4242, 0xFFFFFFFFu);
        const uint32 start = jorrand(c.length);
        // The first three names of the walk are taken: the fourth is given.
        std::vector<stadt_t*> taken;
        for (uint32 i = 0; i < 3; i++) {
            taken.push_back(
                new stadt_t(koord(sint16(i), 20), names[(start + i * c.step) % c.length].c_str()));
            world.add_city(taken.back());
        }
        setjorrand(4242, 0xFFFFFFFFu);
        EXPECT_EQ(stadt_t::choose_name(), names[(start + 3 * c.step) % c.length]);
        for (stadt_t* t : taken) world.remove_city(t);
    }
    // Every name in use: the fallback.
    city_names({"Alby", "Brunn"});
    stadt_t* a = new stadt_t(koord(0, 20), "Alby");
    stadt_t* b = new stadt_t(koord(1, 20), "Brunn");
    world.add_city(a);
    world.add_city(b);
    EXPECT_EQ(stadt_t::choose_name(), "jorcity");
    world.remove_city(a);
    world.remove_city(b);
}

TEST_F(city_rdwr_test, an_empty_name_list_still_draws_one_number) {
    translator::free_all();
    ASSERT_TRUE(translator::get_city_name_list().empty());
    setjorrand(99, 0xFFFFFFFFu);
    EXPECT_EQ(stadt_t::choose_name(), "jorcity");
    const uint32 after = jorrand(1000000);
    setjorrand(99, 0xFFFFFFFFu);
    (void)jorrand(5);
    EXPECT_EQ(jorrand(1000000), after);
}

TEST_F(city_rdwr_test, founding_builds_the_town_hall_names_it_and_grows_to_its_citizens) {
    city_names({"Ekby"});
    stadt_t* city = found(koord(10, 10), 500);
    ASSERT_EQ(city->get_buildings().get_count(), 1u);
    EXPECT_STREQ(city->get_name(), "Ekby");
    EXPECT_TRUE(city->get_has_townhall());
    EXPECT_EQ(city->get_townhall_road(), koord(10, 11));
    EXPECT_EQ(city->get_last_center(), koord::invalid);
    EXPECT_TRUE(city->get_citygrowth());
    // 6 x (level 5 + 1) + 500 citizens without jobs or homes.
    const sint32 people = 36 + 500;
    EXPECT_EQ(city->get_einwohner(), people);
    for (int row = 0; row < 12; row++) {
        for (int col = 0; col < MAX_CITY_HISTORY; col++) {
            EXPECT_EQ(city->get_city_history_year()[row * MAX_CITY_HISTORY + col], col == 0 ? people : 0);
            EXPECT_EQ(city->get_city_history_month()[row * MAX_CITY_HISTORY + col], col == 0 ? people : 0);
        }
    }
    // Where no town hall fits anywhere (every square is built on, so no road can go in front)
    // the city has neither buildings nor citizens, and says so for its creator to delete it.
    world.remove_city(city);
    for (sint16 y = 0; y < MAP_H; y++)
        for (sint16 x = 0; x < MAP_W; x++) hausbauer_t::build(nullptr, ground(x, y)->get_pos(), 0, house);
    stadt_t* none = found(koord(20, 5), 500);
    EXPECT_TRUE(none->get_buildings().empty());
    EXPECT_EQ(none->get_einwohner(), 0);
    EXPECT_EQ(none->get_city_history_year()[0], 0);
}

TEST_F(city_rdwr_test, a_record_at_120008_restores_every_field_and_writes_the_same_bytes) {
    const record_t r;
    const auto write = [&](loadsave_t* f) { write_record(f, r); };
    stadt_t* city = read("0.120.8", write);
    ASSERT_NE(city, nullptr);
    EXPECT_STREQ(city->get_name(), "Nordby");
    EXPECT_EQ(city->get_pos(), koord(3, 2));
    EXPECT_EQ(city->get_linksoben(), koord(1, 0));
    EXPECT_EQ(city->get_rechtsunten(), koord(5, 4));
    EXPECT_EQ(city->get_owner(), world.get_player(1));
    EXPECT_EQ(city->get_unemployed(), 500);
    EXPECT_EQ(city->get_homeless(), 300);
    EXPECT_EQ(city->get_einwohner(), (2400 - 700 - 900) >> 1);
    EXPECT_EQ(city->get_unsupplied_city_growth(), r.unsupplied);
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < MAX_CITY_HISTORY; col++) {
            ASSERT_EQ(city->get_city_history_year()[row * MAX_CITY_HISTORY + col], year_cell(row, col));
            ASSERT_EQ(city->get_city_history_month()[row * MAX_CITY_HISTORY + col], month_cell(row, col));
        }
    EXPECT_EQ(city->get_stadtinfo_options(), r.options);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(city->get_city_growth_factor_previous()[i].demand, i * 10 + 1);
        EXPECT_EQ(city->get_city_growth_factor_previous()[i].supplied, i * 10 + 2);
    }
    EXPECT_FALSE(city->get_citygrowth());
    EXPECT_EQ(city->get_townhall_road(), koord(3, 4));
    EXPECT_EQ(city->get_target_factories_for_pax().get_total_generated(), 9);
    EXPECT_EQ(city->get_target_factories_for_mail().get_total_generated(), 9);
    EXPECT_EQ(record_of(city, "0.120.8"), written("0.120.8", write));

    // XML carries the same fields.
    const std::string xml = record_of(city, "0.120.8", loadsave_t::xml);
    temp_save_t file("xml");
    std::ofstream(file.path, std::ios::binary) << xml;
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(file.path.c_str()));
    stadt_t* back = new stadt_t(&f);
    loose.push_back(back);
    EXPECT_FALSE(f.is_error()) << f.get_error();
    f.close();
    EXPECT_EQ(record_of(back, "0.120.8"), record_of(city, "0.120.8"));
}

TEST_F(city_rdwr_test, a_record_at_110000_has_no_growth_walked_columns_or_factory_sets) {
    const record_t r;
    stadt_t* city = read("0.110.0", [&](loadsave_t* f) { write_record(f, r); });
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->get_unsupplied_city_growth(), 0);
    for (int row = 0; row < 12; row++) {
        for (int col = 0; col < MAX_CITY_HISTORY; col++) {
            const bool walked = col == HIST_PAS_WALKED || col == HIST_MAIL_WALKED;
            ASSERT_EQ(city->get_city_history_year()[row * MAX_CITY_HISTORY + col],
                      walked ? 0 : year_cell(row, col));
            ASSERT_EQ(city->get_city_history_month()[row * MAX_CITY_HISTORY + col],
                      walked ? 0 : month_cell(row, col));
        }
    }
    EXPECT_EQ(city->get_stadtinfo_options(), r.options);
    EXPECT_TRUE(city->get_target_factories_for_pax().get_entries().empty());
    EXPECT_EQ(city->get_target_factories_for_pax().get_total_generated(), 0);
    EXPECT_EQ(city->get_townhall_road(), koord(3, 4)) << "stored since 102003";
    EXPECT_FALSE(city->get_citygrowth());
}

// Homes or jobs beyond the citizens are room to spare, never a negative count of people; the
// citizen count still weighs the surplus in.
TEST_F(city_rdwr_test, more_homes_or_jobs_than_citizens_leave_no_one_homeless_or_unemployed) {
    const struct {
        sint32 bev, arb, won, unemployed, homeless;
    } cases[] = {{600, 700, 900, 0, 0}, {800, 700, 806, 100, 0}, {900, 950, 900, 0, 0}, {0, 20, 10, 0, 0}};
    for (const auto& c : cases) {
        record_t r;
        r.bev = c.bev;
        r.arb = c.arb;
        r.won = c.won;
        stadt_t* city = read("0.120.8", [&](loadsave_t* f) { write_record(f, r); });
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(city->get_unemployed(), c.unemployed) << c.bev << " " << c.arb;
        EXPECT_EQ(city->get_homeless(), c.homeless) << c.bev << " " << c.won;
        EXPECT_EQ(city->get_einwohner(), (2 * c.bev - c.arb - c.won) >> 1);
    }
}

// Each version gate: the record's size in a binary file, as counted from the layout by hand, and
// a city that reads it writes it back unchanged.
TEST_F(city_rdwr_test, every_version_gate_reads_and_writes_its_own_layout) {
    struct case_t {
        const char* version;
        size_t bytes;
        bool growth_stored, road_stored;
    };
    // 44 bytes always (name "Nordby", position, corners, owner, citizens).
    const case_t cases[] = {
        {"0.85.0", 52, false, false},    {"0.86.0", 836, false, false},   {"0.99.15", 844, false, false},
        {"0.99.16", 2168, false, false}, {"0.99.17", 2168, false, false}, {"0.99.18", 2160, false, false},
        {"0.102.1", 2160, false, false}, {"0.102.2", 2161, true, false},  {"0.102.3", 2165, true, true},
        {"0.110.4", 2165, true, true},   {"0.110.5", 2181, true, true},   {"0.112.8", 2181, true, true},
        {"0.112.9", 2189, true, true},   {"0.120.0", 2189, true, true},   {"0.120.1", 2621, true, true},
        {"0.120.8", 2621, true, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        const record_t r;
        const auto write = [&](loadsave_t* f) { write_record(f, r); };
        const std::string expected = written(c.version, write);
        const size_t header = written(c.version, [](loadsave_t*) {}).size();
        EXPECT_EQ(expected.size() - header, c.bytes);
        stadt_t* city = read(c.version, write);
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(record_of(city, c.version), expected);
        EXPECT_EQ(city->get_townhall_road(), c.road_stored ? koord(3, 4) : koord::invalid);
        EXPECT_EQ(city->get_citygrowth(), !c.growth_stored) << "an old city may grow";
    }
}

TEST_F(city_rdwr_test, bad_records_are_clipped_or_refused) {
    // Corners off the map: the recomputed area lies on it.
    record_t wide;
    wide.corners[0] = -40;
    wide.corners[1] = 70000;
    wide.corners[2] = 900;
    wide.corners[3] = -2;
    stadt_t* city = read("0.120.8", [&](loadsave_t* f) { write_record(f, wide); });
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->get_linksoben(), koord(1, 0));
    EXPECT_EQ(city->get_rechtsunten(), koord(5, 4));
    // A growth remainder of more than one whole citizen is cut below one: taken as it stands it
    // would make the completion's growth step add billions of citizens.
    record_t pending;
    pending.unsupplied = sint64(0x7FFFFFFF) << 32;
    city = read("0.120.8", [&](loadsave_t* f) { write_record(f, pending); });
    ASSERT_NE(city, nullptr);
    EXPECT_LT(city->get_unsupplied_city_growth(), sint64(1) << 32);
    // A long name comes back whole.
    record_t named;
    named.name = std::string(300, 'n');
    city = read("0.120.8", [&](loadsave_t* f) { write_record(f, named); });
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(std::string(city->get_name()), named.name);

    struct refusal_t {
        const char* what;
        record_t record;
        const char* error;
    };
    std::vector<refusal_t> refusals(3);
    refusals[0] = {"position off the map", record_t(), "lies off the map"};
    refusals[0].record.pos = koord(32, 3);
    refusals[1] = {"negative factory count", record_t(), "bad factory entry count -1"};
    refusals[1].record.pax_count = -1;
    refusals[2] = {"factory count beyond the file", record_t(), "bad factory entry count 100000"};
    refusals[2].record.pax_count = 100000;
    for (const refusal_t& c : refusals) {
        SCOPED_TRACE(c.what);
        log_capture_t quiet(0);
        std::string error;
        EXPECT_EQ(read(
                      "0.120.8", [&](loadsave_t* f) { write_record(f, c.record); }, &error),
                  nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(loose.back()->get_target_factories_for_pax().get_entries().empty());
    }
    // A name whose length runs past the end of the file reads what is there.
    city = read("0.120.8", [](loadsave_t* f) {
        sint16 length = 30000;
        f->rdwr_short(length);
        for (char c : std::string("Short")) {
            sint8 b = (sint8)c;
            f->rdwr_byte(b);
        }
    });
    EXPECT_LE(strlen(loose.back()->get_name()), 9u);
}

TEST_F(city_rdwr_test, completion_names_builds_a_town_hall_and_finds_its_road) {
    city_names({"Ekby"});
    // A city without name or town hall: "jorcity" on the label, and a town hall at its place.
    stadt_t* bare = new stadt_t(koord(8, 8), "");
    world.add_city(bare);
    log_capture_t capture(2);
    bare->finish_rd();
    EXPECT_STREQ(bare->get_name(), "jorcity");
    EXPECT_STREQ(ground(8, 8)->get_text(), "jorcity");
    EXPECT_NE(capture.text().find("City jorcity has no valid townhall after loading the savegame, try to "
                                  "build a new one."),
              std::string::npos);
    EXPECT_TRUE(bare->get_has_townhall());
    EXPECT_EQ(bare->get_buildings().get_count(), 1u);
    world.remove_city(bare);

    // The road square of a town hall whose record had none, for each layout of a 2 x 3 hall.
    const building_desc_t* wide_hall = kind("WideHall", building_desc_t::townhall, 7, 2, 3, 4);
    struct case_t {
        int layout;
        koord road;
    };
    for (const case_t& c : {case_t{0, koord(10, 13)}, case_t{1, koord(13, 10)}, case_t{2, koord(10, 9)},
                            case_t{3, koord(9, 10)}}) {
        SCOPED_TRACE(c.layout);
        gebaeude_t* gb = hausbauer_t::build(nullptr, ground(10, 10)->get_pos(), c.layout, wide_hall);
        ASSERT_NE(gb, nullptr);
        stadt_t* city = new stadt_t(koord(10, 10), "Hallby");
        city->add_gebaeude_to_stadt(gb);
        world.add_city(city);
        ASSERT_EQ(city->get_townhall_road(), koord::invalid);
        city->finish_rd();
        EXPECT_EQ(city->get_townhall_road(), c.road);
        EXPECT_EQ(city->get_buildings().get_count(), 6u) << "no second town hall";
        world.remove_city(city);
        EXPECT_EQ(tile_at(10, 10), nullptr) << "removed with its city";
    }
}

TEST_F(city_rdwr_test, a_quarter_turn_keeps_lo_the_smallest_corner) {
    stadt_t* city = new stadt_t(koord(12, 22), "Vrid");
    loose.push_back(city);
    city->set_area(koord(10, 20), koord(30, 25));
    sparse_tpl<uint16>* marks = const_cast<sparse_tpl<uint16>*>(city->get_pax_destinations_new());
    marks->set(koord(3, 250), 171);
    marks->set(koord(0, 0), 153);
    const uint32 changes = city->get_pax_destinations_new_change();
    city->rotate90(99);
    EXPECT_EQ(city->get_linksoben(), koord(74, 10));
    EXPECT_EQ(city->get_rechtsunten(), koord(79, 30));
    EXPECT_EQ(city->get_pos(), koord(77, 12));
    EXPECT_EQ(city->get_townhall_road(), koord::invalid) << "invalid stays invalid";
    EXPECT_EQ(city->get_best_haus().best_pos, koord(77, 12));
    EXPECT_EQ(city->get_best_strasse().best_wert, 0);
    EXPECT_EQ(marks->get_data_count(), 2u);
    EXPECT_EQ(marks->get(koord(5, 3)), 171);
    EXPECT_EQ(marks->get(koord(255, 0)), 153);
    EXPECT_EQ(city->get_pax_destinations_new_change(), changes + 1);
    // Four turns (on a map whose sides alternate) give everything back.
    city->rotate90(31);
    city->rotate90(99);
    city->rotate90(31);
    EXPECT_EQ(city->get_pos(), koord(12, 22));
    EXPECT_EQ(city->get_linksoben(), koord(10, 20));
    EXPECT_EQ(city->get_rechtsunten(), koord(30, 25));
    EXPECT_EQ(marks->get(koord(3, 250)), 171);
}

TEST_F(city_rdwr_test, a_removed_city_takes_its_buildings_but_a_headquarters_joins_the_nearest_town) {
    two_cities();
    // A company seat in Nordby's south-west corner.
    draw(koord(2, 4), {"Q"});
    gebaeude_t* seat = tile_at(2, 4);
    ASSERT_NE(seat, nullptr);
    nordby->add_gebaeude_to_stadt(seat);
    reliefkarte_t::get_karte()->set_city(nordby);
    const uint32 sudvik_tiles = sudvik->get_buildings().get_count();
    world.remove_city(nordby);
    nordby = nullptr;
    EXPECT_EQ(reliefkarte_t::get_karte()->get_city(), nullptr);
    EXPECT_EQ(ground(3, 2)->get_text(), nullptr) << "the label goes";
    for (sint16 y = 1; y <= 3; y++)
        for (sint16 x = 2; x <= 5; x++) EXPECT_EQ(tile_at(x, y), nullptr) << x << "," << y;
    ASSERT_EQ(tile_at(2, 4), seat);
    EXPECT_EQ(seat->get_stadt(), sudvik);
    EXPECT_EQ(sudvik->get_buildings().get_count(), sudvik_tiles + 1);
    EXPECT_TRUE(sudvik->get_buildings().is_contained(seat));
    // The last town gone, the seat stands alone.
    world.remove_city(sudvik);
    sudvik = nullptr;
    EXPECT_EQ(tile_at(2, 4), seat);
    EXPECT_EQ(seat->get_stadt(), nullptr);
    EXPECT_EQ(tile_at(21, 14), nullptr);
    EXPECT_NE(tile_at(12, 8), nullptr) << "the sight belongs to no city";
}

} // namespace
