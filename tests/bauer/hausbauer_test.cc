// The building registry and the building reader's registration: old stops by name, layout
// limits, factory overlays, sorted lists and tile lookup.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>

#include "../descriptor/desc_fixture.h"
#include "../descriptor/reader/infra_node_util.h"
#include "bauer/hausbauer.h"
#include "jorcity.h"
#include "jortool.h"
#include "descriptor/building_desc.h"
#include "network/pakset_info.h"
#include "pakwriter/pak_bytes.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "toolbar_kit.h"

namespace {

// Tests fill this by position, so the order of the members matters. The meaning of extra depends
// on the type: the way type for stops and depots, the population for town halls, the headquarters
// level for headquarters and the cluster for city buildings.
struct building_t {
    const char* name;
    uint8 type;
    uint16 level = 1;
    uint32 extra = 0;
    sint16 sx = 1, sy = 1;
    uint8 layouts = 1, enables = 0, version = 8;
    bool cursor = false;          // carries a cursor skin with an icon
    uint16 intro = 0, retire = 0; // months; 0 and 0: always
};

// A building node of version 3 (enables) or 8 with tile children, as the loader hands it.
obj_desc_t* make(const building_t& s) {
    // One tile for each square of each layout: a 2 by 2 building with 2 layouts has 8.
    const uint16 tiles = uint16(s.sx * s.sy * s.layouts);
    pak_bytes_t b;
    b.version(s.version).u8(3).u8(s.type).u16(s.level).u32(s.extra).s16(s.sx).s16(s.sy).u8(s.layouts);
    // The fields written depend on the version and must follow the order in which the reader takes
    // them; one field too many or too few would shift all that come after it.
    if (s.version >= 4) b.u16(0xFFFE);
    b.u8(s.enables).u8(s.cursor ? building_desc_t::FLAG_HAS_CURSOR : 0).u8(10).u16(s.intro).u16(s.retire);
    if (s.version >= 5) b.u16(300);
    if (s.version >= 8) b.u16(10).s32(1).s32(1).u8(0);
    // Two leading children come first, then the tiles, then the cursor skin if there is one. The
    // skin has to stay last, as add() finds it at child_count - 1.
    const uint16 children = uint16(2 + tiles + (s.cursor ? 1 : 0));
    obj_desc_t* d = node_bytes_t(obj_building, b.take(), children).read<obj_desc_t>();
    set_name(d, s.name, children);
    if (s.cursor) d->children[2 + tiles] = infra_test::cursor_skin(1, 2, s.name);
    // The tile number runs on through all layouts, so it is both the position after the leading
    // children and the index stored in the tile.
    for (uint16 i = 0; i < tiles; i++) {
        d->children[2 + i] = node_bytes_t(obj_tile, pak_bytes_t().version(1).u16(1).u16(i).take(), 2)
                                 .read<building_tile_desc_t>();
    }
    return d;
}

class hausbauer_test : public ::testing::Test {
protected:
    // A pak set loaded by an earlier test may have left its buildings registered.
    void SetUp() override { hausbauer_t::clear_descs(); }
    // The skins go last, because registered buildings still point to them until the registry is
    // cleared.
    void TearDown() override {
        hausbauer_t::clear_descs();
        pakset_info_t::clear();
        for (obj_desc_t* skin : skins) infra_test::free_tree(skin);
    }
    // Cursor skins are shared nodes the registry does not own.
    std::vector<obj_desc_t*> skins;
    // Registers through the reader; the slot as the reader left it.
    const building_desc_t* add(const building_t& s) {
        obj_desc_t* d = make(s);
        // The skin is noted before registration, since the reader may refuse the building and
        // leave a null pointer in d.
        if (s.cursor) skins.push_back(d->children[d->child_count - 1]);
        // register_obj() can change d itself: a refused building comes back as nullptr, which the
        // factory test relies on.
        obj_reader_t::find_reader(obj_building)->register_obj(d);
        return static_cast<const building_desc_t*>(d);
    }
};

} // namespace

TEST_F(hausbauer_test, old_stops_and_depots_are_recognised_by_name) {
    // Type, way type and enables all follow from the name here. A prefix is accepted in
    // CityBusStop, BigShipStop and NorthAirDepot, but OldTramDepot stays an ordinary building
    // while TramDepot becomes a depot. An enables value of 128 is replaced, by 0 if the name says
    // nothing, as with Shed; the 3 of the depots is kept.
    struct case_t {
        const char* name;
        uint8 enables_in;
        building_desc_t::btype type;
        uint32 wt;
        uint8 enables;
    } cases[] = {
        {"CityBusStop", 128, building_desc_t::generic_stop, road_wt, 1},
        {"BigShipStop", 128, building_desc_t::dock, water_wt, 5},
        {"PostOffice", 128, building_desc_t::generic_extension, ignore_wt, 2},
        {"Shed", 128, building_desc_t::others, 0, 0},
        {"NorthAirDepot", 3, building_desc_t::depot, air_wt, 3},
        {"TramDepot", 3, building_desc_t::depot, tram_wt, 3},
        {"OldTramDepot", 3, building_desc_t::others, 0, 3},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        building_t s{c.name, building_desc_t::others};
        s.enables = c.enables_in;
        // Version 3 is the format without the later fields that make() adds from version 4 on.
        s.version = 3;
        const building_desc_t* b = add(s);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->get_type(), c.type);
        EXPECT_EQ(b->get_extra(), c.wt);
        EXPECT_EQ(b->get_enabled(), c.enables);
    }
}

TEST_F(hausbauer_test, old_types_and_layout_limits) {
    // The first four rows give old type numbers that turn into a current type plus a way type in
    // extra, although extra is 0 on input. The others show layout counts lowered to a permitted
    // one: 3 becomes 2, 6 becomes 4 and 12 becomes 8, while 8 stays.
    struct case_t {
        const char* name;
        uint8 type, layouts;
        building_desc_t::btype new_type;
        uint32 wt;
        uint8 new_layouts;
    } cases[] = {
        {"A", 9, 1, building_desc_t::generic_stop, road_wt, 1},
        {"B", 11, 1, building_desc_t::dock, water_wt, 1},
        {"C", 16, 1, building_desc_t::generic_extension, track_wt, 1},
        {"D", 25, 1, building_desc_t::generic_extension, ignore_wt, 1},
        {"E", building_desc_t::monument, 3, building_desc_t::monument, 0, 2},
        {"F", building_desc_t::monument, 8, building_desc_t::monument, 0, 8},
        {"G", building_desc_t::generic_stop, 8, building_desc_t::generic_stop, 0, 8},
        {"H", building_desc_t::generic_stop, 12, building_desc_t::generic_stop, 0, 8},
        {"I", building_desc_t::monument, 6, building_desc_t::monument, 0, 4},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        building_t s{c.name, c.type};
        s.layouts = c.layouts;
        const building_desc_t* b = add(s);
        EXPECT_EQ(b->get_type(), c.new_type);
        EXPECT_EQ(b->get_extra(), c.wt);
        EXPECT_EQ(b->get_all_layouts(), c.new_layouts);
    }
    // The capture starts after the loop, so the message can only come from the building added
    // below.
    log_capture_t log;
    building_t s{"J", building_desc_t::monument};
    s.layouts = 3;
    add(s);
    EXPECT_NE(log.text().find("Building J has 3 layouts (illegal) => set to 2"), std::string::npos);
}

TEST_F(hausbauer_test, a_factory_building_is_not_overlaid_by_another_kind) {
    const building_desc_t* factory = add({"Mill", building_desc_t::factory});
    log_capture_t log;
    // The slot comes back empty and the factory stays registered under the name.
    EXPECT_EQ(add({"Mill", building_desc_t::monument}), nullptr);
    EXPECT_EQ(hausbauer_t::get_desc("Mill"), factory);
    EXPECT_NE(
        log.text().find("Object Mill could not be registered since it would overlay an existing factory"),
        std::string::npos);
    // The other way round is allowed: a factory may take over the name of a monument.
    add({"Tower", building_desc_t::monument});
    const building_desc_t* replacing = add({"Tower", building_desc_t::factory});
    EXPECT_EQ(hausbauer_t::get_desc("Tower"), replacing);
}

TEST_F(hausbauer_test, lists_are_sorted_and_tiles_found) {
    // Monuments sort by level and then by name, so Bell and Zoo of level 1 come before Arch of
    // level 2, whatever the order of registration.
    add({"Zoo", building_desc_t::monument, 1});
    add({"Arch", building_desc_t::monument, 2});
    add({"Bell", building_desc_t::monument, 1});
    // Both headquarters have extra 2, the value searched for below, and differ in building level;
    // the lookup returns HQ1, which has level 1 against 5.
    building_t hq{"HQ2", building_desc_t::headquarters, 5, 2};
    add(hq);
    add({"HQ1", building_desc_t::headquarters, 1, 2});
    building_t big{"Block", building_desc_t::city_res, 1, 0, 2, 2, 2};
    add(big);
    // Type 40 belongs to no list. Loading logs it, leaves it out and still succeeds.
    add({"Odd", 40});
    // Started after the registrations, so it holds the messages of loading and of the tile lookup
    // only.
    log_capture_t log;
    EXPECT_TRUE(hausbauer_t::successfully_loaded());
    EXPECT_NE(log.text().find("unknown subtype 40 of \"Odd\" ignored"), std::string::npos);
    EXPECT_NE(log.text().find("Object MonorailGround not found, feature disabled"), std::string::npos);

    std::vector<std::string> names;
    for (const building_desc_t* b : *hausbauer_t::get_list(building_desc_t::monument))
        names.push_back(b->get_name());
    EXPECT_EQ(names, (std::vector<std::string>{"Bell", "Zoo", "Arch"}));
    EXPECT_STREQ(hausbauer_t::get_headquarters(2, 0)->get_name(), "HQ1");
    EXPECT_EQ(hausbauer_t::get_headquarters(-1, 0), nullptr);
    // The area is that of the footprint, 2 * 2 = 4, and does not grow with the number of layouts.
    EXPECT_EQ(hausbauer_t::largest_city_building_area, 4);
    EXPECT_EQ(hausbauer_t::get_citybuilding_list(building_desc_t::city_res)->get_count(), 1u);

    // Block has 8 tiles, numbered 0 to 7. Index 9 lies beyond them and yields tile 1, the
    // remainder of 9 by 8, with a log entry; an unknown name yields nullptr instead.
    const building_tile_desc_t* tile = hausbauer_t::find_tile("Block", 9);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->get_index(), 1);
    EXPECT_NE(log.text().find("Block using tile 1 instead of 9"), std::string::npos);
    EXPECT_EQ(hausbauer_t::find_tile("Nothing", 0), nullptr);
}

TEST_F(hausbauer_test, city_buildings_above_nine_tiles_stop_loading) {
    // 2 by 5 makes 10 tiles, one above the limit. Loading ends the process with the name in the
    // message, seen from a child process.
    building_t huge{"Huge", building_desc_t::city_com, 1, 0, 2, 5, 1};
    add(huge);
    EXPECT_DEATH(hausbauer_t::successfully_loaded(), "Huge");
}

TEST_F(hausbauer_test, the_elevated_way_foundation_is_a_special_slot) {
    const building_desc_t* first = add({"MonorailGround", building_desc_t::others});
    // The slot is filled at registration already, before successfully_loaded() runs, and a later
    // namesake moves it on at once.
    EXPECT_EQ(hausbauer_t::elevated_foundation_desc, first);
    log_capture_t log;
    const building_desc_t* second = add({"MonorailGround", building_desc_t::others});
    EXPECT_EQ(hausbauer_t::elevated_foundation_desc, second);
    EXPECT_NE(log.text().find("Notice: obj MonorailGround already defined"), std::string::npos);
    hausbauer_t::successfully_loaded();
    // The foundation has the type others, yet loading must not report it as an unknown subtype.
    EXPECT_EQ(log.text().find("unknown subtype"), std::string::npos) << log.text();
    EXPECT_EQ(hausbauer_t::elevated_foundation_desc, second);
}

TEST_F(hausbauer_test, random_stations_by_kind_way_and_goods) {
    // MailStop is ruled out below by its enables and RailStop by its way type, which leaves
    // SmallStop and BigStop to share the draws.
    building_t small{"SmallStop", building_desc_t::generic_stop, 1, road_wt};
    small.enables = 1;
    building_t big{"BigStop", building_desc_t::generic_stop, 1, road_wt, 2, 2};
    big.enables = 1;
    building_t mail{"MailStop", building_desc_t::generic_stop, 1, road_wt};
    mail.enables = 2;
    building_t rail{"RailStop", building_desc_t::generic_stop, 1, track_wt};
    rail.enables = 1;
    for (const building_t& b : {small, big, mail, rail}) add(b);
    hausbauer_t::successfully_loaded();
    // The fixed seed makes the count the same on each run.
    setjorrand(7, 0xFFFFFFFF);
    int small_count = 0;
    for (int i = 0; i < 2700; i++) {
        const building_desc_t* d =
            hausbauer_t::get_random_station(building_desc_t::generic_stop, road_wt, 0, 1);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->get_enabled() & 1, 0);
        small_count += d == hausbauer_t::get_desc("SmallStop");
    }
    // A station weighs 16 less its area: 15 for 1 by 1 and 12 for 2 by 2. Of 2700 draws, 15 / 27
    // are 1500.
    EXPECT_NEAR(small_count, 1500, 150) << "weights 15 and 12";
    EXPECT_STREQ(hausbauer_t::get_random_station(building_desc_t::generic_stop, road_wt, 0, 2)->get_name(),
                 "MailStop");
    EXPECT_EQ(hausbauer_t::get_random_station(building_desc_t::generic_stop, water_wt, 0, 0), nullptr);
    EXPECT_EQ(hausbauer_t::get_random_station(building_desc_t::generic_stop, invalid_wt, 0, 0), nullptr);
}

TEST_F(hausbauer_test, special_buildings_draw_only_between_several) {
    add({"Hall", building_desc_t::townhall, 1, 0});
    add({"BigHall", building_desc_t::townhall, 2, 1000});
    add({"OtherBigHall", building_desc_t::townhall, 3, 1000});
    hausbauer_t::successfully_loaded();
    setjorrand(7, 0xFFFFFFFF);
    // The seed changes with each draw, so comparing it shows whether a choice used the generator.
    const uint32 seed = get_random_seed();
    EXPECT_STREQ(hausbauer_t::get_special(0, building_desc_t::townhall, 0, false, 8)->get_name(), "Hall");
    EXPECT_EQ(get_random_seed(), seed) << "a single candidate needs no draw";
    EXPECT_NE(hausbauer_t::get_special(1000, building_desc_t::townhall, 0, false, 4), nullptr);
    EXPECT_NE(get_random_seed(), seed);
    // The population has to match exactly: 5 finds nothing, although there is a hall for 0 and
    // there are two for 1000.
    EXPECT_EQ(hausbauer_t::get_special(5, building_desc_t::townhall, 0, false, 8), nullptr);
    EXPECT_EQ(hausbauer_t::get_special(0, building_desc_t::monument, 0, false, 8), nullptr);
    EXPECT_EQ(hausbauer_t::get_special(0, building_desc_t::townhall, 0, false, 0), nullptr) << "not on water";
    EXPECT_NE(hausbauer_t::get_random_desc(hausbauer_t::townhalls, 0, false, 8), nullptr);
    EXPECT_EQ(hausbauer_t::get_random_desc(hausbauer_t::monuments, 0, false, 8), nullptr) << "empty list";
}

TEST_F(hausbauer_test, builder_tools_and_menus) {
    // The tool list is shared and may hold tools already, so the test compares with the count at
    // the start.
    const size_t tools_before = tool_t::general_tool.get_count();
    building_t stop{"Stop", building_desc_t::generic_stop, 1, road_wt};
    stop.cursor = true;
    building_t old_stop{"OldStop", building_desc_t::generic_stop, 2, road_wt};
    old_stop.cursor = true;
    old_stop.intro = 1;
    old_stop.retire = 100;
    building_t rail_stop{"RailStop", building_desc_t::generic_stop, 1, track_wt};
    rail_stop.cursor = true;
    building_t depot{"Depot", building_desc_t::depot, 1, road_wt};
    depot.cursor = true;
    building_t hq2{"HQ2", building_desc_t::headquarters, 1, 2};
    hq2.cursor = true;
    building_t hq1{"HQ1", building_desc_t::headquarters, 5, 1};
    hq1.cursor = true;
    building_t plain{"NoCursor", building_desc_t::generic_stop, 1, road_wt};
    for (const building_t& b : {stop, old_stop, rail_stop, depot, hq2, hq1, plain}) add(b);
    hausbauer_t::successfully_loaded();
    // Seven buildings are registered, and the one without a cursor skin gets no tool.
    EXPECT_EQ(tool_t::general_tool.get_count(), tools_before + 6);

    struct case_t {
        const char* name;
        uint16 id;
    };
    for (const case_t& c :
         {case_t{"Stop", 19 | tool_t::GENERAL_TOOL}, case_t{"Depot", 21 | tool_t::GENERAL_TOOL},
          case_t{"HQ1", 27 | tool_t::GENERAL_TOOL}}) {
        const tool_t* tool = hausbauer_t::get_desc(c.name)->get_builder();
        ASSERT_NE(tool, nullptr) << c.name;
        EXPECT_EQ(tool->get_id(), c.id) << c.name;
        EXPECT_STREQ(tool->get_default_param(), c.name);
        EXPECT_EQ(tool->cursor, 1u);
    }
    EXPECT_EQ(hausbauer_t::get_desc("NoCursor")->get_builder(), nullptr);

    // The default parameter of a building tool is the building's name, so the joined parameters
    // show both the content and the order of a menu.
    auto menu = [](building_desc_t::btype type, waytype_t wt) {
        const vector_tpl<tool_t*> tools =
            toolbar_kit::menu_tools([&](tool_selector_t* s) { hausbauer_t::fill_menu(s, type, wt, -1); });
        std::string names;
        for (const tool_t* t : tools) names += std::string(t->get_default_param()) + " ";
        return names;
    };
    // Without a world there is no timeline: retired buildings are listed too.
    EXPECT_EQ(menu(building_desc_t::generic_stop, road_wt), "Stop OldStop ");
    EXPECT_EQ(menu(building_desc_t::generic_stop, track_wt), "RailStop ");
    // A depot tool shows no icon without a company to build for: without a world none is listed.
    EXPECT_EQ(menu(building_desc_t::depot, road_wt), "");
    // HQ1 comes first because its extra is 1, although its building level is 5 and that of HQ2 is
    // 1.
    EXPECT_EQ(menu(building_desc_t::headquarters, invalid_wt), "HQ1 HQ2 ") << "headquarters level first";

    // A later building of the same name replaces the tool of the earlier one.
    add(stop);
    // Loading again after a further registration must leave one tool for the name: the count stays
    // at six more, and the building now registered owns a tool that is in the list.
    hausbauer_t::successfully_loaded();
    EXPECT_EQ(tool_t::general_tool.get_count(), tools_before + 6);
    EXPECT_TRUE(tool_t::general_tool.is_contained(hausbauer_t::get_desc("Stop")->get_builder()));
    // Clearing the buildings also takes their tools out of the shared list.
    hausbauer_t::clear_descs();
    EXPECT_EQ(tool_t::general_tool.get_count(), tools_before);
}

namespace {

// Draws of the game generator made by f, replayed from a fixed seed.
template <class F>
int draws_of(F f) {
    setjorrand(4711, 0xFFFFFFFF);
    f();
    const uint32 now = get_random_seed();
    setjorrand(4711, 0xFFFFFFFF);
    // The comparison comes before the step, so a function without draws gives 0. Up to 99 draws
    // can be counted; beyond that the result is -1, which matches no expected count.
    for (int n = 0; n < 100; n++) {
        if (get_random_seed() == now) return n;
        jorrand_plain();
    }
    return -1;
}

} // namespace

TEST_F(hausbauer_test, choices_draw_only_where_the_weights_leave_a_choice) {
    add({"Stop", building_desc_t::generic_stop, 1, road_wt});
    // The weight would be 0 for this footprint, so it is raised to 1 and the station can still be
    // chosen.
    add({"Huge", building_desc_t::generic_stop, 1, water_wt, 4, 4, 1, 1}); // 16 - 16 weighs 1
    add({"Pier", building_desc_t::generic_stop, 1, water_wt, 1, 1, 1, 2});
    add({"Hall", building_desc_t::townhall, 1, 0});
    add({"Big", building_desc_t::townhall, 2, 1000});
    add({"Bigger", building_desc_t::townhall, 3, 1000});
    add({"Res1", building_desc_t::city_res, 1, 1});
    add({"Res2a", building_desc_t::city_res, 2, 1});
    add({"Res2b", building_desc_t::city_res, 2, 2});
    hausbauer_t::successfully_loaded();
    // The parameters are captured by value, because the returned function runs long after this
    // call has ended.
    const auto station = [](waytype_t wt, uint8 enables) {
        return [=] { hausbauer_t::get_random_station(building_desc_t::generic_stop, wt, 0, enables); };
    };
    const auto special = [](uint32 bev) {
        return [=] { hausbauer_t::get_special(bev, building_desc_t::townhall, 0, false, MAX_CLIMATES); };
    };
    const auto res = [](int level) {
        return [=] { hausbauer_t::get_residential(level, 0, MAX_CLIMATES, 0, koord(1, 1), koord(3, 3)); };
    };
    // What counts is the total weight and not the number of candidates: a lone station of weight
    // 15 costs a draw, one of weight 1 does not. Enables of 0 set no condition, so both water
    // stations compete in that case. The city buildings show that a level which has a building of
    // its own does not mix with the next: level 1 offers Res1 alone.
    struct case_t {
        const char* what;
        std::function<void()> choice;
        int draws;
    } cases[] = {
        {"one station of weight 15 is still drawn", station(road_wt, 0), 1},
        {"one station of weight 1 needs no draw", station(water_wt, 1), 0},
        {"two stations", station(water_wt, 0), 1},
        {"no station", station(air_wt, 0), 0},
        {"one town hall", special(0), 0},
        {"two town halls", special(1000), 1},
        {"no town hall", special(7), 0},
        {"three list entries", [] { hausbauer_t::get_random_desc(hausbauer_t::townhalls, 0, false, 8); }, 1},
        {"one city building of the level", res(1), 0},
        {"two of the next level", res(2), 1},
        {"none at or above", res(3), 0},
    };
    for (const case_t& c : cases) EXPECT_EQ(draws_of(c.choice), c.draws) << c.what;
}

TEST_F(hausbauer_test, cluster_weights_and_a_zero_factor) {
    add({"Plain", building_desc_t::city_res, 1, 1});
    add({"Clustered", building_desc_t::city_res, 1, 2});
    hausbauer_t::successfully_loaded();
    // The factor is a static of the city class that the fixture does not reset, so the test puts
    // it back itself.
    const uint32 saved = stadt_t::cluster_factor;
    auto share = [](uint32 factor) {
        stadt_t::cluster_factor = factor;
        setjorrand(3, 0xFFFFFFFF);
        int clustered = 0;
        for (int i = 0; i < 1000; i++) {
            // The fourth argument asks for cluster 2, which fits the extra of Clustered and not
            // that of Plain.
            const building_desc_t* d =
                hausbauer_t::get_residential(1, 0, temperate_climate, 2, koord(1, 1), koord(1, 1));
            clustered += strcmp(d->get_name(), "Clustered") == 0;
        }
        return clustered;
    };
    // Weights of 100 and 1 give 1000 * 100 / 101, about 990.
    EXPECT_NEAR(share(10), 990, 15) << "10 x 10 against 10 / 10: weights 100 and 1";
    EXPECT_NEAR(share(1), 500, 80) << "a factor of 1 leaves the weights as they are";
    // Taking 0 as 1 keeps the division by the factor defined, and the shares come out even again.
    EXPECT_NEAR(share(0), 500, 80) << "a factor of 0 counts as 1";
    stadt_t::cluster_factor = saved;

    // The city rules never keep a factor below 1.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("cityrules_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "config");
    // Values below 1 are raised to 1 and logged. With no entry the factor becomes 10 and not the 7
    // left by the row before, so reading the rules sets a default.
    struct rule_t {
        const char* text;
        uint32 factor;
        bool logged;
    } rules[] = {{"cluster_factor=0\n", 1, true},
                 {"cluster_factor=-3\n", 1, true},
                 {"cluster_factor=7\n", 7, false},
                 {"# none\nother=1\n", 10, false}};
    for (const rule_t& r : rules) {
        // The stream is a temporary: it overwrites the file of the previous row and is closed at
        // the end of the statement, so the text is complete on disk before cityrules_init() reads
        // it.
        std::ofstream(dir / "config" / "cityrules.tab") << r.text;
        log_capture_t log;
        ASSERT_TRUE(stadt_t::cityrules_init(dir.string() + "/"));
        EXPECT_EQ(stadt_t::cluster_factor, r.factor) << r.text;
        EXPECT_EQ(log.text().find("read as 1") != std::string::npos, r.logged) << r.text;
    }
    std::filesystem::remove_all(dir);
    stadt_t::cluster_factor = saved;
}
