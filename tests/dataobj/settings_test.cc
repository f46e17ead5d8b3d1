/*
 * Exercises settings_t through the ways its values arrive: constructor defaults, the text of a
 * jorvconf.tab, colour keys, and savegame records of several versions. The parse helper puts text
 * into a temporary file and feeds it to parse_jorvconf, while round_trip and record_bytes write a
 * record with rdwr and read the file back. Parsing also changes static members of env_t and
 * loadsave_t, which outlive a test, so guard objects save them first and restore them when the
 * test is left. The money and locality tests write straight into the tables and then query by
 * year.
 */
#include "dataobj/settings.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <memory>

#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings_test_util.h"
#include "dataobj/tabfile.h"
#include "display/colors.h"
#include "display/palette.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/way_desc.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"

namespace {

// Applies the text of a jorvconf.tab to settings s and returns the out-parameters.
struct parsed_t {
    // These starting values show which keys were read: a value whose key is absent from the text
    // comes back unchanged, such as h = 600 when just display_width is given.
    sint16 w = 800, h = 600, fullscreen = 0;
    std::string pak;
};
// The temporary file must exist while tab reads it, so it is removed when this function returns.
// Besides s and the returned values, some keys write to env_t and loadsave_t::save_mode. A test
// that uses such a key needs an env_guard created before the call.
parsed_t parse(settings_t& s, const std::string& text) {
    temp_text_file_t file("jorvconf", text);
    tabfile_t tab;
    EXPECT_TRUE(tab.open(file.path.c_str()));
    parsed_t r;
    s.parse_jorvconf(tab, r.w, r.h, r.fullscreen, r.pak);
    return r;
}

// Keeps the environment members a test changes.
struct env_guard {
    // The member initialisers copy the current values, so the guard has to be constructed before
    // the first change. The destructor writes them back on every way out of the test, including
    // the early return of a failed ASSERT. A newly tested global needs both a member here and a
    // line in the destructor.
    uint8 threads = env_t::num_threads, jit = env_t::just_in_time;
    sint32 interval = env_t::server_announce_interval;
    uint32 ai_speed = env_t::default_ai_construction_speed;
    loadsave_t::mode_t save_mode = loadsave_t::save_mode;
    uint8 river_types = env_t::river_types;
    vector_tpl<std::string> listen = env_t::listen;
    ~env_guard() {
        env_t::num_threads = threads;
        env_t::just_in_time = jit;
        env_t::server_announce_interval = interval;
        env_t::default_ai_construction_speed = ai_speed;
        loadsave_t::save_mode = save_mode;
        env_t::river_types = river_types;
        env_t::listen = listen;
    }
};

TEST(settings, defaults_and_environment_copies) {
    settings_t s;
    EXPECT_EQ(s.get_size_x(), 256);
    EXPECT_EQ(s.get_station_coverage(), 2);
    EXPECT_EQ(s.get_industry_increase_every(), 2000u);
    EXPECT_EQ(s.get_climate_border(7), 10);
    EXPECT_EQ(s.get_cst_found_city(), -500000000);
    EXPECT_STREQ(s.get_name_language_iso(), "en");
    EXPECT_EQ(s.get_num_city_roads(), 0);
    EXPECT_EQ(s.get_locality_factor(1999), 100);
    // The initialiser names seven slots and the language sets the other nine to false, so slots 0,
    // 1, 3 and 6 are the active ones. The value 255 stands for a colour that is not set.
    const bool active[16] = {true, true, false, true, false, false, true};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(s.get_player_active(i), active[i]) << i;
        EXPECT_EQ(s.get_default_player_color(i, 0), 255);
    }
    EXPECT_EQ(s.get_player_type(0), player_t::HUMAN);
    EXPECT_EQ(s.get_player_type(1), player_t::HUMAN);
    EXPECT_EQ(s.get_player_type(3), player_t::AI_PASSENGER);
    EXPECT_EQ(s.get_player_type(6), player_t::AI_GOODS);
    EXPECT_EQ(s.get_player_type(2), player_t::EMPTY);
    // Built before the environment defaults: the environment's own instance starts at zero.
    EXPECT_EQ(env_t::default_settings.get_way_height_clearance() >= 0, true);
    EXPECT_EQ(s.get_just_in_time(), env_t::just_in_time);
}

TEST(settings, starting_money_by_year) {
    settings_t s;
    // Starting from 0 gives a known state without a table, so the entries written below are the
    // sole source of the amounts.
    s.set_starting_money(0);
    EXPECT_EQ(s.get_starting_money(1950), 0);
    yearmoney* table = s.access_starting_money_table();
    // Entries are in ascending order of year. An amount applies from its year until the next
    // entry, the first one also covers earlier years, and the last one stays in force without end.
    table[0] = {1900, 100000, false};
    table[1] = {1950, 200000, false};
    for (sint16 year : {1899, 1900, 1925}) EXPECT_EQ(s.get_starting_money(year), 100000) << year;
    EXPECT_EQ(s.get_starting_money(1950), 200000);
    EXPECT_EQ(s.get_starting_money(2050), 200000);
    // With interpol set, the amount moves linearly to the next entry. 1925 is 25 of 50 years
    // along, so 100000 + 100000 * 25 / 50 = 150000.
    table[0].interpol = true;
    EXPECT_EQ(s.get_starting_money(1925), 150000);
    // Amounts from a savegame may be anything: far-apart values interpolate without overflow.
    table[0] = {1, -4496200892124935909LL, true};
    // The two amounts are about 1.37e19 apart, more than a sint64 can hold, so a plain integer
    // difference would overflow. Year 30000 lies about 94 percent along the way, which gives
    // roughly 8.4e18: positive and still below INT64_MAX, as the two checks demand.
    table[1] = {32000, INT64_MAX, false};
    EXPECT_LT(s.get_starting_money(30000), INT64_MAX);
    EXPECT_GT(s.get_starting_money(30000), 0);
    // Setting a single amount replaces the table. Otherwise 1925 would still be answered from the
    // entries above.
    s.set_starting_money(5);
    EXPECT_EQ(s.get_starting_money(1925), 5);
}

TEST(settings, locality_factor_interpolates_exponentially) {
    settings_t s;
    // Without any table entry the factor is 100 for every year asked.
    EXPECT_EQ(s.get_locality_factor(1800), 100);
    yearly_locality_factor_t* table = s.access_locality_factor_table();
    table[0] = {1900, 100};
    table[1] = {1960, 400};
    EXPECT_EQ(s.get_locality_factor(1850), 100);
    EXPECT_EQ(s.get_locality_factor(1960), 400);
    // The curve is exp(years / 20), scaled so that it starts at the first factor and ends at the
    // second. For 1930, e1 is about 4.48 and e2 about 20.09, so 300 * 3.48 / 19.09 is about 54.7,
    // which rounds to 55 and gives 155. Linear interpolation would give 250.
    const double e1 = exp(30 / 20.0), e2 = exp(60 / 20.0);
    EXPECT_EQ(s.get_locality_factor(1930), 100 + (sint32)(0.5 + 300 * (e1 - 1) / (e2 - 1)));
}

TEST(settings, locality_factor_stays_bounded_for_any_table) {
    // Tables a savegame may hold: years far apart make exp() overflow, factors near the top
    // of their range would overflow a signed sum.
    struct case_t {
        // A span of 64000 years means exp(3200), which is infinite in a double, so dividing two
        // such terms would not give a number. The expected value one year before the end uses the
        // ratio exp(-1 / 20.0) instead: 1900 * 0.951 rounds to 1807, plus 100 is 1907. In the
        // rising case the factors differ by 32 and 30 of that is reached in 1959, so the unsigned
        // sum is 0x8000000E, which is negative once seen as sint32.
        const char* what;
        yearly_locality_factor_t first, second;
        sint16 year;
        sint32 expected;
    } cases[] = {
        {"years far apart, at the start", {-32000, 100}, {32000, 2000}, -32000, 100},
        {"years far apart, one year before the end",
         {-32000, 100},
         {32000, 2000},
         31999,
         100 + (sint32)(0.5 + 1900 * exp(-1 / 20.0))},
        {"years far apart, in the middle", {-32000, 100}, {32000, 2000}, 0, 100},
        {"rising across the signed limit",
         {1900, 0x7FFFFFF0u},
         {1960, 0x80000010u},
         1959,
         (sint32)(0x7FFFFFF0u + (uint32)(0.5 + 32 * (exp(59 / 20.0) - 1) / (exp(3.0) - 1)))},
        {"falling across the sign", {1900, 0x80000010u}, {1901, 0x10u}, 1900, (sint32)0x80000010u},
    };
    // Each case gets a fresh settings object, so no table entry is carried over, and the trace
    // puts the case's text into a failure message.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        settings_t s;
        yearly_locality_factor_t* table = s.access_locality_factor_table();
        table[0] = c.first;
        table[1] = c.second;
        EXPECT_EQ(s.get_locality_factor(c.year), c.expected);
    }
}

TEST(settings, road_types_by_date) {
    // The registry of ways is shared by the whole program. Clearing it first leaves just the two
    // roads registered below to be found by name.
    way_builder_t::clear_descs();
    way_desc_t* old_road_desc =
        infra_test::make_way({.name = "old_road", .intro = 1900 * 12, .retire = 1960 * 12});
    // Dates are counted in months, year * 12. A retire value of 0 means that the road is not
    // retired.
    way_desc_t* new_road_desc = infra_test::make_way({.name = "new_road", .intro = 1950 * 12, .retire = 0});
    way_builder_t::register_desc(old_road_desc);
    way_builder_t::register_desc(new_road_desc);
    const way_desc_t& old_road = *old_road_desc;
    const way_desc_t& new_road = *new_road_desc;

    settings_t s;
    // The first name has no descriptor, the second comes without dates, and the third gives just
    // its first year. All three still occupy a place in the list, so the count is 3 although one
    // name cannot be resolved.
    parse(s, "city_road[0]=unknown_road\ncity_road[1]=old_road\ncity_road[2]=new_road,1950\n"
             "intercity_road_type=  nothing_known\n");
    ASSERT_EQ(s.get_num_city_roads(), 3);
    // Time 0 switches off the date check, and the unknown name in front is passed over, so the
    // first road with a descriptor is returned.
    EXPECT_EQ(s.get_city_road_type(0), &old_road);
    EXPECT_EQ(s.get_city_road_type(1920 * 12), &old_road);
    // In 1955 both roads are within their dates, old_road from 1900 to 1960 and new_road from
    // 1950, and new_road is chosen. In 1899 neither has been introduced and the result is null,
    // which callers have to expect.
    EXPECT_EQ(s.get_city_road_type(1955 * 12), &new_road);
    EXPECT_EQ(s.get_city_road_type(1899 * 12), nullptr);
    // Missing dates were filled from the descriptors; no retirement became 65535.
    EXPECT_EQ(s.get_city_road(1).intro, 1900 * 12);
    EXPECT_EQ(s.get_city_road(1).retire, 1960 * 12);
    EXPECT_EQ(s.get_city_road(2).retire, 65535);
    EXPECT_EQ(s.get_intercity_road_type(0), nullptr);
    EXPECT_EQ(s.get_intercity_road_type(1955 * 12), nullptr);

    // The copy brings over the city roads with their names, while the intercity list of the target
    // stays empty.
    settings_t other;
    other.copy_city_road(s);
    EXPECT_EQ(other.get_num_city_roads(), 3);
    EXPECT_STREQ(other.get_city_road(2).name, "new_road");
    EXPECT_EQ(other.get_num_intercity_roads(), 0);
    // The registry must let go of the descriptors before they are freed, or it would keep pointers
    // to released memory for the tests that follow.
    way_builder_t::clear_descs();
    infra_test::free_tree(old_road_desc);
    infra_test::free_tree(new_road_desc);
}

TEST(settings, default_player_colours) {
    settings_t s;
    // Slots run from 0 to 15, so index 16 is ignored and must not touch a neighbouring slot.
    s.set_default_player_color(16, 1, 2);
    for (int i = 0; i < 16; i++) EXPECT_EQ(s.get_default_player_color(i, 0), 255);
    // The two colours are checked separately: 30 is refused and leaves the first one unset, while
    // the valid 5 is stored as the second. Colour indices stay below 28.
    s.set_default_player_color(0, 30, 5);
    EXPECT_EQ(s.get_default_player_color(0, 0), 255);
    EXPECT_EQ(s.get_default_player_color(0, 1), 5);

    // The array stands in for the world's companies, and a null entry is a slot without a company.
    player_t* slots[16] = {};
    player_t p0(0), p2(2);
    slots[0] = &p0;
    slots[2] = &p2;
    // Without random colours: slot number and slot number plus 3 where unset.
    s.set_player_color_to_default(&p2, slots);
    // Each colour has eight shades, so a company stores index * 8. Slot 2 has nothing set and gets
    // 2 and 2 + 3 = 5, stored as 16 and 40.
    EXPECT_EQ(p2.get_player_color1(), 2 * 8);
    EXPECT_EQ(p2.get_player_color2(), 5 * 8);
    s.set_player_color_to_default(&p0, slots);
    EXPECT_EQ(p0.get_player_color1(), 0);
    // Here 5 comes from the value set above, not from the rule, which would give 0 + 3.
    EXPECT_EQ(p0.get_player_color2(), 5 * 8);

    // Random colours avoid the other companies' colours and the unset slots' defaults.
    s.set_default_player_color_random(true);
    // Setting 255 clears the colours of slot 0 again. A fixed colour left there would be used in
    // place of a random one.
    s.set_default_player_color(0, 255, 255);
    s.set_default_player_color(5, 7, 8);
    // The draw is random, so a single round could miss a forbidden colour by luck. Dividing by 8
    // turns the stored shade back into an index. Colours 2 and 5 belong to p2, and 7 and 8 are
    // reserved by slot 5 even though no company exists there.
    for (int round = 0; round < 50; round++) {
        s.set_player_color_to_default(&p0, slots);
        const uint8 c1 = p0.get_player_color1() / 8, c2 = p0.get_player_color2() / 8;
        EXPECT_LT(c1, 28);
        EXPECT_NE(c1, 2);
        EXPECT_NE(c1, 7);
        EXPECT_NE(c2, c1);
        EXPECT_NE(c2, 5);
        EXPECT_NE(c2, 8);
    }
}

TEST(settings, configuration_keys_with_conversions_and_clamps) {
    env_guard guard;
    settings_t s;
    // The capture must be in place before parsing, because the message about the locality factor
    // is logged while the file is read.
    log_capture_t log(2);
    parsed_t r = parse(s, "threads=40\n"
                          "server_announce_interval=10\n"
                          "just_in_time=7\n"
                          "starting_month=1\n"
                          "city_road[0]=dirt_road,1900,1950\n"
                          "world_minimum_height=40\n"
                          "saveformat= xml_zipped\n"
                          "cost_buy_land=150\n"
                          "starting_money[0]=1950,300000\n"
                          "starting_money[1]=1900,100000,1\n"
                          "starting_money[2]=1,2,3,4\n"
                          "locality_factor[0]=1900,0\n"
                          "locality_factor[1]=1950,200\n"
                          "factory_arrival_periods=0\n"
                          "used_vehicle_reduction=5000\n"
                          "stop_pedestrians=7\n"
                          "no_lakes=1\n"
                          "player_color[3]=4,9\n"
                          "player_color[4]=garbage\n"
                          "drive_left=2\n"
                          "ai_construction_speed=1234\n"
                          "listen= ::1, 127.0.0.1,::1\n"
                          "river_type[3]=river\n"
                          "display_width=1024\n"
                          "pak_file_path=  pak128/\n");
    // Out-of-range numbers are moved to the nearest limit: 40 threads become 12, an announce
    // interval of 10 becomes 60, and just_in_time 7 becomes 2.
    EXPECT_EQ(env_t::num_threads, 12);
    EXPECT_EQ(env_t::server_announce_interval, 60);
    EXPECT_EQ(env_t::just_in_time, 2);
    EXPECT_EQ(s.get_just_in_time(), 2);
    // The file counts months from 1 while the settings count from 0, so month 1 is stored as 0.
    EXPECT_EQ(s.get_starting_month(), 0);
    ASSERT_EQ(s.get_num_city_roads(), 1);
    EXPECT_STREQ(s.get_city_road(0).name, "dirt_road");
    // Years in the file become months: 1900 * 12 = 22800 and 1950 * 12 = 23400.
    EXPECT_EQ(s.get_city_road(0).intro, 22800);
    EXPECT_EQ(s.get_city_road(0).retire, 23400);
    // The text has no key for intercity roads, so the list falls back to a single default entry.
    EXPECT_EQ(s.get_num_intercity_roads(), 1);
    EXPECT_STREQ(s.get_intercity_road(0).name, "asphalt_road");
    EXPECT_EQ(s.get_world_minimum_height(), 31);
    EXPECT_EQ(loadsave_t::save_mode, loadsave_t::xml_zipped);
    // Costs are written as positive whole amounts and stored negative in hundredths: 150 becomes
    // -15000.
    EXPECT_EQ(s.get_cst_buy_land(), -15000);
    // The table is sorted by year whatever the order of the keys, since the lookup by year depends
    // on it. The entry with four values is malformed and dropped, so the third place keeps year 0,
    // which marks the end.
    EXPECT_EQ(s.get_starting_money_table()[0].year, 1900);
    EXPECT_TRUE(s.get_starting_money_table()[0].interpol);
    EXPECT_EQ(s.get_starting_money_table()[1].year, 1950);
    EXPECT_EQ(s.get_starting_money_table()[2].year, 0);
    EXPECT_EQ(s.get_starting_money(), 0);
    // A factor of 0 is refused with an error, so the entry for 1950 moves up to the first place
    // instead of leaving a gap.
    EXPECT_EQ(s.get_locality_factor_table()[0].year, 1950);
    EXPECT_EQ(s.get_locality_factor_table()[1].year, 0);
    EXPECT_NE(log.text().find("locality_factor second value must be larger than zero!"), std::string::npos);
    EXPECT_EQ(s.get_factory_arrival_periods(), 1);
    EXPECT_EQ(s.get_used_vehicle_reduction(), 1000);
    EXPECT_EQ(s.get_show_pax(), 1);
    // The key is phrased the other way round: no_lakes=1 switches lakes off.
    EXPECT_FALSE(s.is_lake());
    EXPECT_EQ(s.get_default_player_color(3, 0), 4);
    EXPECT_EQ(s.get_default_player_color(3, 1), 9);
    // Text that is not a pair of numbers leaves the slot unset.
    EXPECT_EQ(s.get_default_player_color(4, 0), 255);
    EXPECT_TRUE(s.is_drive_on_left());
    // This key is stored twice, in the settings object and in env_t, and both have to agree.
    EXPECT_EQ(s.get_default_ai_construction_speed(), 1234u);
    EXPECT_EQ(env_t::default_ai_construction_speed, 1234u);
    // Blanks around addresses are dropped and the repeated ::1 is added once, with the order of
    // first appearance kept.
    ASSERT_EQ(env_t::listen.get_count(), 2u);
    EXPECT_EQ(env_t::listen[0], "::1");
    EXPECT_EQ(env_t::listen[1], "127.0.0.1");
    // The guard still holds the number of river types from before parsing, which is the index
    // where the new name was appended.
    EXPECT_EQ(env_t::river_type[guard.river_types], "river");
    EXPECT_EQ(r.w, 1024);
    EXPECT_EQ(r.h, 600);
    EXPECT_EQ(r.pak, "pak128/");

    // A second file overrides key by key and leaves the rest.
    parse(s, "threads=0\nserver_announce_interval=100000\nsaveformat=XML\n");
    // These are the opposite ends of the two ranges: 0 threads become 1, and 100000 becomes 86400.
    EXPECT_EQ(env_t::num_threads, 1);
    EXPECT_EQ(env_t::server_announce_interval, 86400);
    // The format name in capitals does not change the mode, so the value from the first file is
    // still there.
    EXPECT_EQ(loadsave_t::save_mode, loadsave_t::xml_zipped);
    EXPECT_EQ(s.get_cst_buy_land(), -15000);
    EXPECT_EQ(s.get_starting_month(), 0);
}

TEST(settings, empty_configuration_changes_nothing) {
    env_guard guard;
    settings_t s;
    // The copy is taken before parsing and serves as the reference for the comparisons at the end.
    settings_t before = s;
    testing::internal::CaptureStdout();
    parse(s, "# only a comment\n");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Reading jorvconf.tab successful!"),
              std::string::npos);
    // Only the road tables get their fallbacks.
    EXPECT_STREQ(s.get_city_road(0).name, "city_road");
    EXPECT_EQ(s.get_cst_buy_land(), before.get_cst_buy_land());
    EXPECT_EQ(s.get_starting_month(), before.get_starting_month());
    EXPECT_EQ(s.get_world_minimum_height(), before.get_world_minimum_height());
    EXPECT_EQ(s.get_starting_money(), before.get_starting_money());
}

// Writes s with the given version, reads it into a fresh settings object.
std::unique_ptr<settings_t> round_trip(settings_t& s, loadsave_t::mode_t mode, const char* version,
                                       settings_t* target = nullptr) {
    // The path depends on the tag and the running test. A second call in the same test reuses the
    // name, which works because the file is removed before returning.
    const std::string path = unique_temp_path("settings_record");
    {
        // The inner block ends the life of the writing object before the same path is opened for
        // reading. The result of close is checked too, as data may still be written at that point.
        loadsave_t file;
        EXPECT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
        s.rdwr(&file);
        EXPECT_EQ(file.close(), nullptr);
    }
    std::unique_ptr<settings_t> back(new settings_t);
    // A field that the stored version lacks may keep the value the reading object already had.
    // Passing a target with unusual values makes this visible.
    if (target) *back = *target;
    loadsave_t file;
    EXPECT_TRUE(file.rd_open(path.c_str()));
    back->rdwr(&file);
    EXPECT_FALSE(file.is_error()) << file.get_error();
    file.close();
    remove(path.c_str());
    return back;
}

// The record of s as bytes (binary mode, current version).
std::string record_bytes(settings_t& s) {
    const std::string path = unique_temp_path("settings_bytes");
    loadsave_t file;
    // Binary mode and a fixed version give an uncompressed record whose layout depends on nothing
    // else, so two results can be compared byte by byte.
    file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22");
    s.rdwr(&file);
    file.close();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    remove(path.c_str());
    return bytes;
}

TEST(settings, record_round_trip_at_current_version) {
    env_guard guard;
    // The same values pass through three encodings, and the settings are built anew for each so
    // that changes made at the end of a round do not leak into the next.
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml, loadsave_t::zipped}) {
        settings_t s;
        s.set_filename("kept.sve");
        parse(
            s,
            "city_road[0]=a,1900\ncity_road[1]=b\nintercity_road_type=c\nstarting_money[0]=1900,5,1\n"
            "locality_factor[0]=1920,50\nplayer_color[2]=3,4\ncost_found_city=7\nworld_maximum_height=40\n");
        s.set_size_y(512);
        s.set_map_roughness(0.75);
        std::unique_ptr<settings_t> back = round_trip(s, mode, "0.120.8.22");
        SCOPED_TRACE(mode);
        EXPECT_EQ(back->get_size_y(), 512);
        EXPECT_NEAR(back->get_map_roughness(), 0.75, 1e-6);
        // The filename, the merge distance, the random counter and the frame rate do not come back
        // as they were in s. After reading, they have an empty string, a fixed 10000 and the
        // values of the running program.
        EXPECT_STREQ(back->get_filename(), "");
        EXPECT_EQ(back->get_allow_merge_distant_halt(), 10000u);
        EXPECT_EQ(back->get_random_counter(), get_random_seed());
        EXPECT_EQ(back->get_frames_per_second(), env_t::fps);
        EXPECT_EQ(back->get_num_city_roads(), 2);
        EXPECT_STREQ(back->get_intercity_road(0).name, "c");
        EXPECT_EQ(back->get_cst_found_city(), -700);
        // Everything else: the record of the read copy equals the original's.
        s.set_allow_merge_distant_halt(10000);
        // Comparing whole records covers stored fields that have no check of their own here. The
        // merge distance of s had to be set to 10000 first, because the read copy has that value.
        EXPECT_EQ(record_bytes(*back), record_bytes(s));
    }
}

TEST(settings, slot_15_is_not_stored) {
    settings_t s;
    // The source and the target get opposite values for slot 15, so the checks can tell whether
    // the record or the target supplied the result.
    s.set_player_active(15, true);
    s.set_player_type(15, player_t::AI_GOODS);
    settings_t target;
    target.set_player_active(15, false);
    target.set_player_type(15, player_t::HUMAN);
    std::unique_ptr<settings_t> back = round_trip(s, loadsave_t::binary, "0.120.8.22", &target);
    EXPECT_FALSE(back->get_player_active(15));
    EXPECT_EQ(back->get_player_type(15), player_t::HUMAN);
}

TEST(settings, older_records_take_their_defaults) {
    env_guard guard;
    struct factor_guard {
        sint8 saved = env_t::pak_height_conversion_factor;
        ~factor_guard() { env_t::pak_height_conversion_factor = saved; }
    } factor;
    // A factor of 2 makes scaled and unscaled heights differ. With 1 both versions below would
    // give the same numbers.
    env_t::pak_height_conversion_factor = 2;

    settings_t s;
    s.set_bonus_basefactor(300);
    s.set_drive_on_left(true);
    settings_t target;
    target.set_drive_on_left(false);
    target.set_way_toll_waycost_percentage(17);
    // Version 0.110.6 has no place for these three fields. The 300 and the left-hand driving of s
    // are lost on writing, so the base factor reads 125, while the drive side and the toll
    // percentage keep what the target had.
    std::unique_ptr<settings_t> v110006 = round_trip(s, loadsave_t::binary, "0.110.6", &target);
    EXPECT_EQ(v110006->get_bonus_basefactor(), 125);
    EXPECT_FALSE(v110006->is_drive_on_left());
    EXPECT_EQ(v110006->get_way_toll_waycost_percentage(), 17);

    // Heights of files up to 112006 are multiplied by the conversion factor.
    std::unique_ptr<settings_t> v112006 = round_trip(s, loadsave_t::xml, "0.112.6");
    // The stored -2 becomes -4 and the border of 10 becomes 20. One version later, in 0.112.7, the
    // same values come back unscaled.
    EXPECT_EQ(v112006->get_groundwater(), -4);
    EXPECT_EQ(v112006->get_climate_border(7), 20);
    EXPECT_EQ(v112006->get_winter_snowline(), 14);
    EXPECT_EQ(v112006->get_way_height_clearance(), 2);
    std::unique_ptr<settings_t> v112007 = round_trip(s, loadsave_t::xml, "0.112.7");
    EXPECT_EQ(v112007->get_groundwater(), -2);
    EXPECT_EQ(v112007->get_climate_border(7), 10);

    // Before 102003 a stored starting money of 0 takes the default settings' money for the year.
    settings_t poor;
    poor.set_starting_money(0);
    std::unique_ptr<settings_t> v102002 = round_trip(poor, loadsave_t::binary, "0.102.2");
    const sint64 fallback = env_t::default_settings.get_starting_money(poor.get_starting_year());
    // If the default settings have no money for that year either, the last resort is 20000000.
    EXPECT_EQ(v102002->get_starting_money(), fallback ? fallback : 20000000);
}

TEST(settings, oversized_road_table_is_read_past) {
    // A hand-made record: the current layout up to the road tables with 12 city roads.
    settings_t s;
    // A single road with a short name gives an entry whose bytes can be found in the record.
    parse(s, "city_road[0]=r0\n");
    const std::string path = unique_temp_path("settings_roads");
    {
        loadsave_t file;
        file.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22");
        s.rdwr(&file);
        file.close();
    }
    // Patch the count of city roads (after the fixed fields) from 1 to 12 and add 11 entries.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // An entry is a two-byte length with the low byte first, the name, and two 16-bit dates that
    // are 0 here. The explicit lengths are needed because the literals contain zero bytes, at
    // which a plain string constructor would stop.
    const std::string entry = std::string("\x02\x00r0", 4) + std::string("\x00\x00\x00\x00", 4);
    const size_t at = bytes.find(entry);
    ASSERT_NE(at, std::string::npos);
    // The count is stored in the two bytes in front of the first entry, low byte first. The old
    // entry plus 11 copies match the new count of 12.
    bytes[at - 2] = 12;
    std::string extra;
    for (int i = 0; i < 11; i++) extra += entry;
    bytes.insert(at + entry.size(), extra);
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    log_capture_t log(2);
    settings_t back;
    loadsave_t file;
    ASSERT_TRUE(file.rd_open(path.c_str()));
    back.rdwr(&file);
    file.close();
    remove(path.c_str());
    EXPECT_NE(log.text().find("Too many (12) city roads!"), std::string::npos);
    EXPECT_EQ(back.get_num_city_roads(), 10);
    // Ten roads are kept, but the two surplus ones still have to be consumed. If they were not,
    // these later fields would be read from the wrong position.
    EXPECT_STREQ(back.get_intercity_road(0).name, s.get_intercity_road(0).name);
    EXPECT_EQ(back.get_max_route_steps(), s.get_max_route_steps());
}

} // namespace

namespace {

TEST(settings_colours, colour_keys_keep_rgb_values) {
    struct colour_guard {
        // Each colour exists as an RGB value and as a pixel value, and parsing changes both, so
        // both are saved and restored.
        uint32 title = env_t::default_window_title_color_rgb, bg = env_t::background_color_rgb;
        uint32 tip = env_t::tooltip_color_rgb;
        PIXVAL title_pixel = env_t::default_window_title_color, bg_pixel = env_t::background_color;
        PIXVAL tip_pixel = env_t::tooltip_color;
        uint8 dark = env_t::bottom_window_darkness;
        ~colour_guard() {
            env_t::default_window_title_color_rgb = title;
            env_t::background_color_rgb = bg;
            env_t::tooltip_color_rgb = tip;
            env_t::default_window_title_color = title_pixel;
            env_t::background_color = bg_pixel;
            env_t::tooltip_color = tip_pixel;
            env_t::bottom_window_darkness = dark;
        }
    } guard;
    // An index counts by its low eight bits, as everywhere colours are read from tab files.
    temp_text_file_t file("colours", "default_window_title_color = #FF0000\nbackground_color=0\n"
                                     "env_t::bottom_window_darkness=40\ntooltip_background_color=0x100\n");
    tabfile_t tab;
    ASSERT_TRUE(tab.open(file.path.c_str()));
    env_t::default_settings.parse_colours(tab);
    EXPECT_EQ(env_t::default_window_title_color_rgb, 0xFF0000u);
    EXPECT_EQ(env_t::bottom_window_darkness, 40);
    // Palette index 0 is the darkest shade of the first colour ramp.
    EXPECT_EQ(env_t::background_color_rgb,
              (uint32)special_pal[0] << 16 | (uint32)special_pal[1] << 8 | special_pal[2]);
    // 0x100 is 256, whose low eight bits are 0, so the tooltip gets the same palette entry as the
    // background.
    EXPECT_EQ(env_t::tooltip_color_rgb, env_t::background_color_rgb);
    // The pixel values are set along with the stored RGB values.
    EXPECT_EQ(env_t::default_window_title_color, (PIXVAL)get_system_color(255, 0, 0));
    EXPECT_EQ(env_t::background_color, color_idx_to_rgb(0));
}

} // namespace
