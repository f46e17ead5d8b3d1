// The demo set's goods, ways, way objects, bridges, tunnels, crossings and signs load through
// the readers without a single error or warning and fill their registries as intended.
#include <gtest/gtest.h>
#include <string>

#include "bauer/brueckenbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/wege/kanal.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "utils/log_capture.h"
#include "demo_pakset.h"

TEST(infra_demo, loads_cleanly_and_fills_the_registries) {
    const demo_pakset::unloaded_around_t unloaded;

    log_capture_t log(4);
    static std::string fatal_texts;
    fatal_texts.clear();
    obj_reader_t::fatal_hook = [](const char* text) { fatal_texts += std::string(text) + "\n"; };
    demo_pakset::read_and_resolve({"goods.pak", "ways.pak", "wayobjects.pak", "bridges.pak", "signs.pak"});
    obj_reader_t::fatal_hook = nullptr;
    EXPECT_EQ(fatal_texts, "");
    EXPECT_TRUE(goods_manager_t::successfully_loaded());
    EXPECT_TRUE(way_builder_t::successfully_loaded());
    EXPECT_TRUE(wayobj_t::successfully_loaded());
    EXPECT_TRUE(roadsign_t::successfully_loaded());

    EXPECT_EQ(goods_manager_t::get_count(), 9);
    EXPECT_STREQ(goods_manager_t::get_info((uint16)3)->get_name(), "Eisenerz");
    EXPECT_STREQ(goods_manager_t::get_info("Kohle")->get_mass(), "tonnen");

    // Defaults of every way type; the road default is the 50 km/h dirt road.
    ASSERT_NE(strasse_t::default_strasse, nullptr);
    EXPECT_STREQ(strasse_t::default_strasse->get_name(), "dirt_road");
    EXPECT_STREQ(schiene_t::default_schiene->get_name(), "rail");
    EXPECT_STREQ(monorail_t::default_monorail->get_name(), "monorail");
    EXPECT_STREQ(maglev_t::default_maglev->get_name(), "maglev");
    EXPECT_STREQ(narrowgauge_t::default_narrowgauge->get_name(), "narrowgauge");
    EXPECT_STREQ(kanal_t::default_kanal->get_name(), "canal");
    EXPECT_STREQ(runway_t::default_runway->get_name(), "runway");
    ASSERT_NE(way_builder_t::leitung_desc, nullptr);
    EXPECT_STREQ(way_builder_t::leitung_desc->get_name(), "powerline");
    // The towns' city road, as slow as the dirt road, is never the one a search for a speed finds,
    // so companies and the generator keep building the dirt road or the road.
    for (const sint32 speed : {-1, 10, 25, 50, 60, 70})
        EXPECT_STREQ(way_builder_t::weg_search(road_wt, speed, 0, type_flat)->get_name(), "dirt_road")
            << speed;
    EXPECT_STREQ(way_builder_t::weg_search(road_wt, 80, 0, type_flat)->get_name(), "road");
    EXPECT_STREQ(way_builder_t::weg_search(tram_wt, 60, 0, type_all)->get_name(), "tram_track");
    EXPECT_STREQ(way_builder_t::weg_search(air_wt, 50, 0, type_flat)->get_name(), "taxiway");

    // Every way has all its flat, slope and diagonal images; track kinds have switches.
    for (const char* name : {"road", "city_road", "dirt_road", "rail", "tram_track", "canal", "monorail",
                             "maglev", "narrowgauge", "runway", "taxiway", "powerline"}) {
        SCOPED_TRACE(name);
        const way_desc_t* w = way_builder_t::get_desc(name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(way_builder_t::is_usable(w));
        for (ribi_t::ribi r = 1; r < 16; r++) EXPECT_NE(w->get_image_id(r, false), IMG_EMPTY) << int(r);
        for (slope_t::type s : {4, 12, 28, 36, 8, 24, 56, 72})
            EXPECT_NE(w->get_slope_image_id(s, false), IMG_EMPTY);
        EXPECT_TRUE(w->has_diagonal_image());
        EXPECT_TRUE(w->has_double_slopes());
    }
    const way_desc_t* rail = way_builder_t::get_desc("rail");
    EXPECT_TRUE(rail->has_switch_image());
    EXPECT_NE(rail->get_switch_image_id(15, false, 1), IMG_EMPTY);
    EXPECT_NE(rail->get_image_id(5, true), rail->get_image_id(5, false)); // snow
    EXPECT_TRUE(way_builder_t::get_desc("tram_track")->is_tram());

    ASSERT_NE(wayobj_t::default_oberleitung, nullptr);
    EXPECT_STREQ(wayobj_t::default_oberleitung->get_name(), "overheadline_fast");
    EXPECT_NE(wayobj_t::default_oberleitung->get_front_image_id(5), IMG_EMPTY);
    EXPECT_NE(wayobj_t::default_oberleitung->get_back_image_id(5), IMG_EMPTY);

    const bridge_desc_t* road_bridge = bridge_builder_t::find_bridge(road_wt, 50, 0);
    ASSERT_NE(road_bridge, nullptr);
    EXPECT_STREQ(road_bridge->get_name(), "road_bridge");
    for (int piece = 0; piece < 24; piece++) {
        EXPECT_NE(road_bridge->get_background(bridge_desc_t::img_t(piece), 0), IMG_EMPTY) << piece;
        EXPECT_NE(road_bridge->get_background(bridge_desc_t::img_t(piece), 1), IMG_EMPTY) << piece;
    }
    EXPECT_STREQ(bridge_builder_t::find_bridge(track_wt, 100, 0)->get_name(), "rail_bridge");
    EXPECT_STREQ(bridge_builder_t::find_bridge(powerline_wt, 0, 0)->get_name(), "powerline_bridge");

    const tunnel_desc_t* rail_tunnel = tunnel_builder_t::get_tunnel_desc(track_wt, 100, 0);
    ASSERT_NE(rail_tunnel, nullptr);
    EXPECT_EQ(rail_tunnel->get_way_desc(), rail);
    for (slope_t::type s : {4, 12, 28, 36}) {
        EXPECT_NE(rail_tunnel->get_background_id(s, 0, 0), IMG_EMPTY);
        EXPECT_NE(rail_tunnel->get_foreground_id(s, 0, 0), IMG_EMPTY);
    }
    EXPECT_STREQ(tunnel_builder_t::get_tunnel_desc(road_wt, 50, 0)->get_name(), "road_tunnel");

    const crossing_desc_t* crossing = crossing_logic_t::get_crossing(road_wt, track_wt, 50, 100, 0);
    ASSERT_NE(crossing, nullptr);
    for (uint8 ns = 0; ns < 2; ns++) {
        for (bool closed : {false, true}) {
            EXPECT_NE(crossing_desc_t::get_image_id(crossing->get_background(ns, closed), true), IMG_EMPTY);
            EXPECT_NE(crossing_desc_t::get_image_id(crossing->get_foreground(ns, closed), false), IMG_EMPTY);
        }
    }

    // Roads cross canals too; ships close the crossing.
    const crossing_desc_t* canal_crossing = crossing_logic_t::get_crossing(road_wt, water_wt, 50, 15, 0);
    ASSERT_NE(canal_crossing, nullptr);
    EXPECT_STREQ(canal_crossing->get_name(), "road_canal_crossing");
    EXPECT_EQ(canal_crossing->get_waytype(0), road_wt);
    EXPECT_EQ(canal_crossing->get_waytype(1), water_wt);
    for (uint8 ns = 0; ns < 2; ns++) {
        for (bool closed : {false, true}) {
            EXPECT_NE(crossing_desc_t::get_image_id(canal_crossing->get_background(ns, closed), true),
                      IMG_EMPTY);
        }
    }

    ASSERT_NE(roadsign_t::default_signal, nullptr);
    EXPECT_STREQ(roadsign_t::default_signal->get_name(), "rail_signal");
    EXPECT_EQ(roadsign_t::default_signal->get_count(), 8);
    EXPECT_EQ(roadsign_t::find_desc("traffic_light")->get_count(), 16);
    // Road vehicles take a sign of more than four images for a light; scripts must see the same.
    for (const char* name : {"one_way_sign", "choose_sign", "speed_sign_30", "traffic_light"}) {
        const roadsign_desc_t* d = roadsign_t::find_desc(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->is_traffic_light(), d->get_count() > 4) << name;
    }
    EXPECT_TRUE(roadsign_t::find_desc("traffic_light")->is_traffic_light());
    for (const char* name : {"rail_signal", "rail_presignal", "rail_choose_signal"})
        EXPECT_FALSE(roadsign_t::find_desc(name)->is_traffic_light()) << name;
    EXPECT_EQ(roadsign_t::find_desc("rail_presignal")->get_count(), 12);
    EXPECT_EQ(roadsign_t::find_desc("speed_sign_30")->get_min_speed(), 384);
    EXPECT_NE(roadsign_t::find_desc("one_way_sign")->get_cursor()->get_image_id(1), IMG_EMPTY);

    const std::string text = log.text();
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("ignoring image"), std::string::npos) << text;
}
