// The vehicle registry: replacement by name, sort orders and the engine choice.
#include <gtest/gtest.h>

#include "../descriptor/desc_fixture.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/translator.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "pakwriter/pak_bytes.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"
#include "utils/log_capture.h"

namespace {

// Tests fill this by position, so the field order matters: {"Bus", road_wt, 40, 80, 100, 8000, 5,
// 1000} is capacity 40, speed 80, power 100, 8000 kg, running cost 5 and price 1000. Swapping two
// numeric fields would still compile and silently change what the tests mean.
struct spec_t {
    const char* name;
    uint8 waytype;
    uint16 capacity, speed;
    uint32 power, weight_kg;
    uint16 running_cost;
    uint32 price;
};

// A version 11 vehicle of those values, named, powered vehicles running first.
vehicle_desc_t* make_vehicle(const spec_t& s) {
    // The bytes are laid down in call order and read back by position, so a call added, dropped or
    // given another width shifts every field after it. Whatever spec_t does not cover is the same
    // for all vehicles, which keeps it from influencing a sort or a choice.
    const std::vector<uint8> data = pak_bytes_t()
                                        .version(11)
                                        .u32(s.price)
                                        .u16(s.capacity)
                                        .u16(1000)
                                        .u16(s.speed)
                                        .u32(s.weight_kg)
                                        .u16(0)
                                        .u32(s.power)
                                        .u16(s.running_cost)
                                        .u32(0)
                                        .u16(0)
                                        .u16(0xFFFF)
                                        .u16(64)
                                        .u8(s.waytype)
                                        .s8(-1)
                                        .u8(1)
                                        .u8(8)
                                        .u8(0)
                                        .u8(0)
                                        .u8(0)
                                        .take();
    vehicle_desc_t* v = node_bytes_t(obj_vehicle, data, 6).read<vehicle_desc_t>();
    set_name(v, s.name, 6);
    return v;
}

// Owns every descriptor made through add(), while the registry only refers to them. A descriptor
// replaced by a namesake therefore stays valid until the test ends and can still be compared
// against.
class vehikelbauer_test : public ::testing::Test {
protected:
    // Empty before too: an earlier test in the same process may have loaded a pak set.
    void SetUp() override { vehicle_builder_t::clear_descs(); }
    void TearDown() override {
        // The registry has to let go first, or it would hold pointers to deleted descriptors.
        vehicle_builder_t::clear_descs();
        for (vehicle_desc_t* v : made) delete_tree(v);
    }
    // Registers only; tests that depend on the sorted lists call successfully_loaded() afterwards.
    // The returned pointer stays good when made grows, because the vector holds pointers and not
    // the descriptors.
    vehicle_desc_t* add(const spec_t& s) {
        made.push_back(make_vehicle(s));
        vehicle_builder_t::register_desc(made.back());
        return made.back();
    }
    std::vector<vehicle_desc_t*> made;
};

// Returns the untranslated names in the order of the list for that sort key, so a comparison
// checks order and content at once.
std::vector<std::string> names(waytype_t wt, uint8 key) {
    std::vector<std::string> out;
    for (const vehicle_desc_t* v : vehicle_builder_t::get_info(wt, key)) out.push_back(v->get_name());
    return out;
}

} // namespace

TEST_F(vehikelbauer_test, a_same_named_vehicle_replaces_the_earlier_everywhere) {
    const vehicle_desc_t* first = add({"Bus", road_wt, 40, 80, 100, 8000, 5, 1000});
    log_capture_t log;
    const vehicle_desc_t* second = add({"Bus", road_wt, 60, 80, 100, 8000, 5, 1000});
    EXPECT_EQ(vehicle_builder_t::get_info("Bus"), second);
    // Each sort key is asked separately, since the old vehicle could be gone from one list and
    // linger in another.
    for (uint8 key = 0; key < vehicle_builder_t::sb_length; key++) {
        EXPECT_EQ(vehicle_builder_t::get_info(road_wt, key).get_count(), 1u);
        EXPECT_FALSE(vehicle_builder_t::get_info(road_wt, key).is_contained(first));
    }
    EXPECT_TRUE(dbg->had_overlaid());
    EXPECT_EQ(vehicle_builder_t::get_info("Tram"), nullptr);
}

TEST_F(vehikelbauer_test, sort_orders) {
    // The values make the keys disagree: Coach60 costs more to buy than Coach40, 3000 against
    // 2000, but less to run, 2 against 3. A list sorted by the wrong one of these keys thus fails.
    add({"Coach60", track_wt, 60, 100, 0, 20000, 2, 3000});
    add({"Coach40", track_wt, 40, 120, 0, 20000, 3, 2000});
    add({"Loco", track_wt, 0, 120, 900, 60000, 9, 90000});
    add({"Plane", air_wt, 100, 500, 5000, 60000, 9, 90000});
    vehicle_builder_t::successfully_loaded();
    EXPECT_EQ(names(track_wt, vehicle_builder_t::sb_name),
              (std::vector<std::string>{"Coach40", "Coach60", "Loco"}));
    EXPECT_EQ(names(track_wt, vehicle_builder_t::sb_capacity),
              (std::vector<std::string>{"Loco", "Coach40", "Coach60"}));
    // The powered Loco leads although its capacity of 0 is the lowest; the two coaches tie at
    // power 0 and follow by capacity, 40 before 60.
    EXPECT_EQ(names(track_wt, vehicle_builder_t::sb_power),
              (std::vector<std::string>{"Loco", "Coach40", "Coach60"}))
        << "unpowered vehicles last, then capacity";
    EXPECT_EQ(names(track_wt, vehicle_builder_t::sb_price),
              (std::vector<std::string>{"Coach40", "Coach60", "Loco"}));
    EXPECT_EQ(names(track_wt, vehicle_builder_t::sb_cost),
              (std::vector<std::string>{"Coach60", "Coach40", "Loco"}));
    EXPECT_EQ(names(air_wt, 0), (std::vector<std::string>{"Plane"})) << "air shares slot 0";
}

TEST_F(vehikelbauer_test, engine_choice_and_fastest_speed) {
    add({"Slow", road_wt, 0, 100, 1000, 8000, 9, 25000});
    add({"Fast", road_wt, 0, 140, 4000, 8000, 9, 25000});
    // The fastest of the three but without power, so it must neither be chosen as engine nor count
    // for the fastest speed: the answer below is 140, not 200.
    add({"Truck", road_wt, 20, 200, 0, 8000, 9, 25000});
    vehicle_builder_t::successfully_loaded();
    // The wanted speed of 120 lies between Slow with 100 and Fast with 140, and price, weight and
    // running cost are equal, so only speed and power separate the two.
    const vehicle_desc_t* engine =
        vehicle_builder_t::get_best_matching(road_wt, 0, 500, 1, 120, nullptr, false, nullptr, false);
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->get_name(), "Fast");
    EXPECT_EQ(vehicle_builder_t::vehikel_search(road_wt, 0, 0, 100, nullptr, true, false), nullptr)
        << "neither freight nor weight";
    EXPECT_EQ(vehicle_builder_t::get_fastest_vehicle_speed(road_wt, 0, false, false), 140);
    // A way type with no vehicles registered gives 0.
    EXPECT_EQ(vehicle_builder_t::get_fastest_vehicle_speed(water_wt, 0, false, false), 0);
}

TEST_F(vehikelbauer_test, without_a_timeline_the_reference_speed_is_the_engine_average) {
    // Speed bonus data left over from elsewhere in the process would be used in place of the
    // average.
    vehicle_builder_t::clear_speedbonus();
    add({"A", road_wt, 0, 100, 100, 8000, 1, 1});
    add({"B", road_wt, 0, 120, 100, 8000, 1, 1});
    add({"C", road_wt, 0, 140, 100, 8000, 1, 1});
    // Unpowered, so it stays out of the average: (100 + 120 + 140) / 3 = 120, whereas counting it
    // would give 660 / 4 = 165.
    add({"Trailer", road_wt, 10, 300, 0, 8000, 1, 1});
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(1, road_wt), 120);
    EXPECT_EQ(vehicle_builder_t::get_speedbonus(0, road_wt), 60) << "month 0: the default";
}

// The example engine scores 9533 (+50 when matching); a rival of the same score loses the tie
// to the earlier name, one point more wins it.
TEST_F(vehikelbauer_test, the_example_engine_scores_9533) {
    struct case_t {
        uint32 rival_price; // 225000 costs the rival 9 points, 200000 only 8
        const char* expected;
    } cases[] = {{225000, "A example"}, {200000, "B rival"}};
    for (const case_t& c : cases) {
        // Both rounds use the same names, so the registry starts empty each time; the descriptors
        // of the first round stay in made until TearDown().
        vehicle_builder_t::clear_descs();
        add({"A example", road_wt, 0, 100, 1000, 8000, 9, 25000});
        // 976 * 100 / 10 + 120 - 0 - price / 25000, and 976 / 6 = 162 < 500 adds -338.
        add({"B rival", road_wt, 0, 120, 976, 0, 9, c.rival_price});
        vehicle_builder_t::successfully_loaded();
        const vehicle_desc_t* engine =
            vehicle_builder_t::get_best_matching(road_wt, 0, 500, 0, 120, nullptr, false, nullptr, false);
        ASSERT_NE(engine, nullptr);
        EXPECT_STREQ(engine->get_name(), c.expected) << c.rival_price;
    }
}

// The choices walk raw names, so machines showing different languages choose alike; only the
// display list follows the translation.
TEST_F(vehikelbauer_test, choices_ignore_the_language_shown) {
    // The translator is global state, so it is emptied here and again at the end to keep the test
    // language out of other tests.
    translator::free_all();
    const char text[] = "\xC2\xA7Test\nBeta Engine\nAaa first when translated\n";
    // The size leaves out the terminating null, which would otherwise be read as part of the
    // language text.
    FILE* f = fmemopen((void*)text, sizeof(text) - 1, "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(translator::load_language_from(f, "tt"));
    fclose(f);
    translator::set_language("tt");
    // Equal engines: the first candidate keeps the choice.
    add({"Alpha Engine", road_wt, 0, 100, 1000, 8000, 9, 25000});
    add({"Beta Engine", road_wt, 0, 100, 1000, 8000, 9, 25000});
    vehicle_builder_t::successfully_loaded();
    // The list is ordered by the translation, "Aaa first when translated" before "Alpha Engine",
    // but names() reports the raw names, hence Beta comes first.
    EXPECT_EQ(names(road_wt, vehicle_builder_t::sb_name),
              (std::vector<std::string>{"Beta Engine", "Alpha Engine"}));
    const vehicle_desc_t* engine =
        vehicle_builder_t::get_best_matching(road_wt, 0, 500, 0, 120, nullptr, false, nullptr, false);
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->get_name(), "Alpha Engine");
    translator::free_all();
}

TEST_F(vehikelbauer_test, build_makes_the_kind_of_the_way_type_and_books_its_price) {
    // The way type driven on equals the one registered except for trams, which become rail
    // vehicles on track_wt.
    struct {
        waytype_t wt;
        obj_t::typ typ;
        waytype_t drives_on;
    } cases[] = {
        {road_wt, obj_t::road_vehicle, road_wt},
        {track_wt, obj_t::rail_vehicle, track_wt},
        {tram_wt, obj_t::rail_vehicle, track_wt},
        {water_wt, obj_t::water_vehicle, water_wt},
        {monorail_wt, obj_t::monorail_vehicle, monorail_wt},
        {maglev_wt, obj_t::maglev_vehicle, maglev_wt},
        {narrowgauge_wt, obj_t::narrowgauge_vehicle, narrowgauge_wt},
        {air_wt, obj_t::air_vehicle, air_wt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wt);
        // A new company each round, so its history holds this one purchase and can be compared
        // with exactly -12345.
        player_t owner(3);
        convoi_t cnv(&owner, "Test");
        // The cast is needed because c.wt is no constant expression, and a braced list rejects
        // narrowing it to uint8.
        const vehicle_desc_t* desc = add({"Car", (uint8)c.wt, 20, 90, 0, 7000, 5, 12345});
        const sint64 before = owner.get_finance()->get_account_balance();
        vehicle_t* v = vehicle_builder_t::build(koord3d(4, 5, 1), &owner, &cnv, desc);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->get_typ(), c.typ);
        EXPECT_EQ(v->get_waytype(), c.drives_on);
        EXPECT_EQ(v->get_desc(), desc);
        EXPECT_EQ(v->get_convoi(), &cnv);
        EXPECT_EQ(v->get_player_nr(), 3u);
        EXPECT_EQ(v->get_pos(), koord3d(4, 5, 1));
        EXPECT_EQ(v->pos_next, koord3d(4, 5, 1));
        // Just the descriptor's own weight in kg, as nothing is loaded yet.
        EXPECT_EQ(v->sum_weight, 7000u);
        EXPECT_EQ(v->route_index, 1u);
        EXPECT_TRUE(v->get_smoke());
        EXPECT_FALSE(v->is_leading());
        EXPECT_STREQ(v->is_deletable(&owner), "Fahrzeuge koennen so nicht entfernt werden");
        EXPECT_EQ(owner.get_finance()->get_account_balance(), before - 12345);
        // The booking is looked up under the way type registered, so a tram's price belongs to
        // trams although the vehicle reports track_wt.
        const int tt = finance_t::translate_waytype_to_tt(c.wt);
        EXPECT_EQ(owner.get_finance()->get_history_veh_month(tt, 0, ATV_NEW_VEHICLE), -12345);
        // Goes before cnv, owner and the descriptor, all of which the vehicle refers to. Clearing
        // the registry then keeps the next round's "Car" from counting as a replacement.
        delete v;
        vehicle_builder_t::clear_descs();
    }
}

TEST_F(vehikelbauer_test, build_without_a_company_books_nothing) {
    const vehicle_desc_t* desc = add({"Driver", (uint8)road_wt, 0, 500, 1, 1, 0, 500});
    // With a null owner there is no account to charge, and the vehicle is marked NO_OWNER. A null
    // convoy is accepted too.
    vehicle_t* v = vehicle_builder_t::build(koord3d(0, 0, 0), nullptr, nullptr, desc);
    EXPECT_EQ(v->get_typ(), obj_t::road_vehicle);
    EXPECT_EQ(v->get_player_nr(), obj_t::NO_OWNER);
    delete v;
}

TEST_F(vehikelbauer_test, build_of_a_way_type_without_vehicles_is_fatal) {
    // Registering such a vehicle works; it is build() that refuses, as it has no vehicle class for
    // this way type.
    const vehicle_desc_t* desc = add({"Cable", (uint8)powerline_wt, 0, 10, 0, 1, 0, 1});
    player_t owner(3);
    // The statement runs in a child process, so the abort does not end the test run, and the text
    // is matched against what the child wrote to stderr.
    EXPECT_DEATH(vehicle_builder_t::build(koord3d(0, 0, 0), &owner, nullptr, desc),
                 "cannot built a vehicle with waytype 128");
}
