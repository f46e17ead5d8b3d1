/*
 * Tests the static tables of bridges, tunnels, crossings, road signs and way objects: which
 * descriptor a request gets, what a second one of the same name does, and when nothing is found.
 * The fixture packs bytes, lets the pak readers turn them into descriptors, adds the name as a
 * child node, and the tests hand the result to register_desc or to a reader's register_obj. The
 * tables outlive a test, so they are emptied before and after it. For bridges and crossings a
 * lookup in month 0 ignores the dates.
 */
#include <gtest/gtest.h>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/reader/tunnel_reader.h"
#include "descriptor/reader/way_obj_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_obj_desc.h"
#include "network/pakset_info.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
// Descriptors made here are freed at the end of each test.
class infra_registry : public ::testing::Test {
protected:
    // Empty before too: an earlier test in the same process may have loaded a pak set.
    void SetUp() override { clear(); }
    // The tables must forget the descriptors before these are freed, or they would hold dangling
    // pointers.
    void TearDown() override {
        clear();
        for (obj_desc_t* d : made) free_tree(d);
    }
    static void clear() {
        bridge_builder_t::clear_descs();
        tunnel_builder_t::clear_descs();
        crossing_logic_t::clear_descs();
        roadsign_t::clear_descs();
        wayobj_t::clear_descs();
    }
    // Hands ownership to the fixture and returns the same pointer, so a descriptor can be made
    // right inside the call that registers it. One that is replaced in its table later stays in
    // the list and is freed with the rest.
    template <class T>
    T* keep(T* d) {
        made.push_back(d);
        return d;
    }
    // A descriptor read by the reader from the bytes, with a name text as its only child.
    template <class T>
    T* named(obj_reader_t& reader, pak_bytes_t& bytes, const char* name) {
        T* d = read_bytes<T>(reader, bytes.take());
        set_children(d, {text(name)});
        return keep(d);
    }
    // The fields must follow in the order the reader expects for version 5. Both dates default to
    // 0 here, unlike the 65535 of the crossings, signs and wires, so a test that asks for a month
    // other than 0 passes its own dates.
    bridge_desc_t* bridge(const char* name, waytype_t wt, uint16 speed, sint32 maintenance, uint16 intro = 0,
                          uint16 retire = 0) {
        pak_bytes_t b;
        b.version(5).u16(speed).s32(1).s32(maintenance).u8((uint8)wt).u8(0).u8(0).u16(intro).u16(retire);
        bridge_desc_t* d = read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, b.take());
        // A bridge is named by its cursor skin.
        set_children(d, {nullptr, nullptr, cursor_skin(1, 2, name)});
        return keep(d);
    }
    // Both dates are written as 0, so the tests look tunnels up in month 0.
    tunnel_desc_t* tunnel(const char* name, waytype_t wt, sint32 speed, sint32 maintenance) {
        pak_bytes_t b;
        b.version(1).s32(speed).s32(1).s32(maintenance).u8((uint8)wt).u16(0).u16(0);
        return named<tunnel_desc_t>(tunnel_reader_t::the_instance, b, name);
    }
    // The first speed belongs to the first way type and the second speed to the second, which
    // matters when a lookup names the types in reverse.
    crossing_desc_t* crossing(const char* name, uint8 wt1, uint8 wt2, uint16 speed1, uint16 speed2,
                              uint16 intro = 0, uint16 retire = 65535) {
        pak_bytes_t b;
        b.version(2).u8(wt1).u8(wt2).u16(speed1).u16(speed2).u32(1).u32(1).s8(-1).u16(intro).u16(retire);
        return named<crossing_desc_t>(crossing_reader_t::the_instance, b, name);
    }
    // The flags alone decide the kind of sign: the tests get one-way signs, signals and
    // pre-signals from this one helper.
    roadsign_desc_t* sign(const char* name, uint16 flags, waytype_t wt, uint16 intro = 0,
                          uint16 retire = 65535) {
        pak_bytes_t b;
        b.version(5).u16(0).s32(1).u16(flags).s8(0).u8((uint8)wt).u16(intro).u16(retire);
        return named<roadsign_desc_t>(roadsign_reader_t::the_instance, b, name);
    }
    way_obj_desc_t* wire(const char* name, waytype_t wt, sint32 speed, uint16 intro = 0,
                         uint16 retire = 65535) {
        pak_bytes_t b;
        b.version(1).s32(1).s32(1).s32(speed).u16(intro).u16(retire).u8((uint8)wt).u8(4);
        return named<way_obj_desc_t>(way_obj_reader_t::the_instance, b, name);
    }
    std::vector<obj_desc_t*> made;
};
} // namespace

// The rail bridge has the highest speed and the lowest maintenance of the first three, so it would
// win the road lookups if the way type were not compared.
TEST_F(infra_registry, find_bridge_chooses_speed_then_maintenance) {
    bridge_builder_t::register_desc(bridge("slow", road_wt, 40, 10));
    bridge_builder_t::register_desc(bridge("fast", road_wt, 80, 5));
    bridge_builder_t::register_desc(bridge("rail", track_wt, 200, 1));
    // At 60 only "fast" (80) is quick enough. At 30 both road bridges are, and "fast" wins with
    // maintenance 5 against 10. At 100 neither is, and the quickest one is returned instead of
    // null. Null is left for a way type without a bridge.
    EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, 60, 0)->get_name(), "fast");
    EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, 30, 0)->get_name(), "fast");
    EXPECT_STREQ(bridge_builder_t::find_bridge(road_wt, 100, 0)->get_name(), "fast");
    EXPECT_EQ(bridge_builder_t::find_bridge(water_wt, 1, 0), nullptr);
    EXPECT_EQ(bridge_builder_t::get_desc(nullptr), nullptr);
    EXPECT_EQ(bridge_builder_t::get_desc("none"), nullptr);

    // A bridge is not available in its month of retirement.
    bridge_builder_t::register_desc(bridge("old", water_wt, 30, 1, 100, 200));
    // The retirement month itself is excluded: with retire 200, month 199 still finds the bridge
    // and month 200 does not. Month 0 finds it although its introduction is month 100, because 0
    // means no date check.
    EXPECT_EQ(bridge_builder_t::find_bridge(water_wt, 1, 200), nullptr);
    EXPECT_STREQ(bridge_builder_t::find_bridge(water_wt, 1, 199)->get_name(), "old");
    EXPECT_STREQ(bridge_builder_t::find_bridge(water_wt, 1, 0)->get_name(), "old");

    log_capture_t log(4);
    // Both bridges are called "slow", so the pointer has to be compared to tell that the later one
    // took the place of the first.
    bridge_desc_t* second = bridge("slow", road_wt, 45, 10);
    bridge_builder_t::register_desc(second);
    EXPECT_EQ(bridge_builder_t::get_desc("slow"), second);
    EXPECT_NE(log.text().find("bridge::slow"), std::string::npos);
}

TEST_F(infra_registry, tunnels_choose_like_bridges_and_complete_old_nodes) {
    tunnel_builder_t::register_desc(tunnel("t60", road_wt, 60, 30));
    tunnel_builder_t::register_desc(tunnel("t120", road_wt, 120, 20));
    // Only "t120" reaches 100. Both reach 50, and there "t120" wins with maintenance 20 against
    // 30.
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(road_wt, 100, 0)->get_name(), "t120");
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(road_wt, 50, 0)->get_name(), "t120");
    EXPECT_EQ(tunnel_builder_t::get_tunnel_desc(track_wt, 50, 0), nullptr);

    // Data-less tunnels are completed when registered.
    for (const char* name : {"RoadTunnel", "Tunnel"}) {
        // An empty byte string gives a descriptor without data. Its name must be attached before
        // register_obj, since the name is all that tells the two tunnels apart: one ends up as a
        // road tunnel for 120, the other as a track tunnel for 280.
        obj_desc_t* d = keep(read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, {}));
        set_children(d, {text(name)});
        tunnel_reader_t::the_instance.register_obj(d);
    }
    const tunnel_desc_t* road = tunnel_builder_t::get_desc("RoadTunnel");
    const tunnel_desc_t* track = tunnel_builder_t::get_desc("Tunnel");
    // Stops the test here if either name is not registered, as the lines below dereference both
    // pointers.
    ASSERT_TRUE(road && track);
    EXPECT_EQ(road->get_waytype(), road_wt);
    EXPECT_EQ(road->get_topspeed(), 120);
    EXPECT_EQ(track->get_waytype(), track_wt);
    EXPECT_EQ(track->get_topspeed(), 280);
    EXPECT_EQ(track->get_price(), 200000);
    EXPECT_EQ(track->get_maintenance(), 500);
    // Dates count months as year times 12: 22800 is January 1900 and 35988 is January 2999.
    EXPECT_EQ(track->get_intro_year_month(), 22800);
    EXPECT_EQ(track->get_retire_year_month(), 35988);

    log_capture_t log(4);
    tunnel_builder_t::register_desc(tunnel("t60", road_wt, 65, 30));
    EXPECT_EQ(tunnel_builder_t::get_desc("t60")->get_topspeed(), 65);
    EXPECT_NE(log.text().find("tunnel::t60"), std::string::npos);
}

TEST_F(infra_registry, crossings_by_way_pair_and_speed) {
    crossing_logic_t::register_desc(crossing("slow", road_wt, track_wt, 30, 60));
    crossing_logic_t::register_desc(crossing("fast", road_wt, track_wt, 80, 160));
    crossing_logic_t::register_desc(crossing("future", road_wt, track_wt, 100, 200, 500, 900));
    // Registering a pair of equal way types, or road with air, does not fail, but the lookups
    // below show that neither pair can be found afterwards.
    crossing_logic_t::register_desc(crossing("ignored", road_wt, road_wt, 100, 200));
    crossing_logic_t::register_desc(crossing("air", road_wt, air_wt, 100, 200));

    // The slowest that still reaches both requests; the way types in either order.
    EXPECT_STREQ(crossing_logic_t::get_crossing(road_wt, track_wt, 30, 60, 0)->get_name(), "slow");
    // Speeds travel with their way types: here 60 is asked of the track and 30 of the road, the
    // same request as the one before.
    EXPECT_STREQ(crossing_logic_t::get_crossing(track_wt, road_wt, 60, 30, 0)->get_name(), "slow");
    // For 50 and 100, "slow" (30/60) falls short and "fast" (80/160) is enough. For 90 and 180
    // only "future" (100/200) is, and month 0 ignores that it starts in month 500. In month 100 it
    // is not yet available, so the quickest available one is returned although it misses the
    // request.
    EXPECT_STREQ(crossing_logic_t::get_crossing(road_wt, track_wt, 50, 100, 0)->get_name(), "fast");
    EXPECT_STREQ(crossing_logic_t::get_crossing(road_wt, track_wt, 90, 180, 0)->get_name(), "future");
    EXPECT_STREQ(crossing_logic_t::get_crossing(road_wt, track_wt, 90, 180, 100)->get_name(), "fast");
    EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, road_wt, 1, 1, 0), nullptr);
    EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, air_wt, 1, 1, 0), nullptr);
    EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, water_wt, 1, 1, 0), nullptr);

    log_capture_t log(4);
    crossing_logic_t::register_desc(crossing("slow", road_wt, track_wt, 35, 60));
    // 35 also proves that the old "slow" is gone: with its 30 it would still meet the request and,
    // being slower, would be preferred.
    EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, track_wt, 30, 60, 0)->get_maxspeed(0), 35);
    EXPECT_NE(log.text().find("crossing::slow"), std::string::npos);
}

TEST_F(infra_registry, crossing_reader_registers_only_usable_types) {
    obj_desc_t* old =
        keep(read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, {0x01, 0x00, 0x02, 0x00}));
    set_children(old, {text("old")});
    crossing_reader_t::the_instance.register_obj(old);
    // The request is as low as it can usefully be and month 0 ignores dates, so a null result
    // means that no road and track crossing was registered.
    EXPECT_EQ(crossing_logic_t::get_crossing(road_wt, track_wt, 1, 1, 0), nullptr);
}

TEST_F(infra_registry, signs_by_name_kind_and_default_signal) {
    log_capture_t log(4);
    // An empty table still counts as loaded; it only leaves a message, which is why the capture
    // has to start first.
    EXPECT_TRUE(roadsign_t::successfully_loaded());
    EXPECT_NE(log.text().find("No signs found - feature disabled"), std::string::npos);

    roadsign_t::register_desc(sign("oneway", roadsign_desc_t::ONE_WAY, road_wt));
    roadsign_t::register_desc(sign("signal", roadsign_desc_t::SIGN_SIGNAL, track_wt));
    roadsign_t::register_desc(sign("presignal", roadsign_desc_t::SIGN_PRE_SIGNAL, track_wt, 100, 200));
    roadsign_t::register_desc(
        sign("signal_b", roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::SIGN_PRE_SIGNAL, track_wt));
    // "signal_b" came later but is also a pre-signal, so it does not displace the plain "signal"
    // as default.
    EXPECT_STREQ(roadsign_t::default_signal->get_name(), "signal");
    EXPECT_STREQ(roadsign_t::find_desc("oneway")->get_name(), "oneway");
    EXPECT_EQ(roadsign_t::find_desc("nothing"), nullptr);
    EXPECT_STREQ(roadsign_t::roadsign_search(roadsign_desc_t::SIGN_PRE_SIGNAL, track_wt, 150)->get_name(),
                 "presignal");
    // "presignal" retires in month 200. "signal_b" is still available then and has the pre-signal
    // flag too, yet it is not returned: a sign with both flags does not answer a search for one of
    // them.
    EXPECT_EQ(roadsign_t::roadsign_search(roadsign_desc_t::SIGN_PRE_SIGNAL, track_wt, 200), nullptr);
    EXPECT_EQ(roadsign_t::roadsign_search(roadsign_desc_t::ONE_WAY, track_wt, 0), nullptr);

    // The newest plain signal becomes the default.
    roadsign_t::register_desc(sign("signal", roadsign_desc_t::SIGN_SIGNAL, track_wt));
    // The default must point to the new descriptor and not to the replaced one of the same name,
    // hence the comparison of pointers.
    EXPECT_EQ(roadsign_t::default_signal, roadsign_t::find_desc("signal"));
    EXPECT_NE(log.text().find("roadsign::signal"), std::string::npos);
}

TEST_F(infra_registry, way_objects_and_the_default_overhead_line) {
    log_capture_t log(4);
    EXPECT_TRUE(wayobj_t::successfully_loaded());
    EXPECT_NE(log.text().find("No obj found - may crash when loading catenary."), std::string::npos);
    EXPECT_EQ(wayobj_t::default_oberleitung, nullptr);

    wayobj_t::register_desc(wire("wire_slow", track_wt, 100));
    wayobj_t::register_desc(wire("wire_fast", track_wt, 200, 100, 200));
    wayobj_t::register_desc(wire("tram_wire", tram_wt, 60));
    EXPECT_TRUE(wayobj_t::successfully_loaded());
    // The quickest track wire becomes the default, 200 against 100, even though its dates are
    // limited to months 100 to 200.
    EXPECT_STREQ(wayobj_t::default_oberleitung->get_name(), "wire_fast");
    EXPECT_STREQ(wayobj_t::find_desc("tram_wire")->get_name(), "tram_wire");
    // In month 300 "wire_fast" has retired, so the slower wire is returned.
    EXPECT_STREQ(wayobj_t::get_overhead_line(track_wt, 300)->get_name(), "wire_slow");
    EXPECT_EQ(wayobj_t::get_overhead_line(road_wt, 0), nullptr);
}

TEST_F(infra_registry, a_full_crossing_list_is_fatal) {
    char name[16];
    for (int i = 0; i < 255; i++) {
        // The names must differ, because a crossing with a known name would replace the old one
        // and the list would not grow.
        snprintf(name, sizeof(name), "c%03d", i);
        crossing_logic_t::register_desc(crossing(name, road_wt, track_wt, 50, 50));
    }
    // Made outside the death test, so that registering is the only step that can end the process
    // there. The 255 before it fit; this is number 256.
    crossing_desc_t* one_more = crossing("c255", road_wt, track_wt, 50, 50);
    EXPECT_DEATH(crossing_logic_t::register_desc(one_more), "new size 256 too large \\(>255\\)\\.");
}

TEST_F(infra_registry, registration_stores_each_checksum_under_type_and_name) {
    // The pak-set checksum after registering these descriptors through their readers.
    auto checksum_of = [](std::vector<std::pair<obj_reader_t*, obj_desc_t*>> objects) {
        // Clearing first makes the result depend on the objects passed in alone. The text is
        // returned as a copy, so the next call cannot change a result kept for comparison.
        pakset_info_t::clear();
        for (auto& [reader, desc] : objects) reader->register_obj(desc);
        pakset_info_t::calculate_checksum();
        return std::string(pakset_info_t::get_checksum()->get_str());
    };
    auto sign_x = [this](uint16 flags) { return sign("x", flags, road_wt); };
    obj_reader_t* signs = &roadsign_reader_t::the_instance;
    obj_reader_t* wires = &way_obj_reader_t::the_instance;
    const std::string one = checksum_of({{signs, sign_x(1)}});
    EXPECT_EQ(checksum_of({{signs, sign_x(1)}}), one);
    EXPECT_NE(checksum_of({{signs, sign_x(2)}}), one);
    // A later sign of the same name replaces the earlier checksum; another type does not.
    EXPECT_EQ(checksum_of({{signs, sign_x(2)}, {signs, sign_x(1)}}), one);
    EXPECT_NE(checksum_of({{signs, sign_x(1)}, {wires, wire("x", track_wt, 10)}}), one);
    // The fixture does not clear the pak-set checksums, so this test does it itself.
    pakset_info_t::clear();
}
