// The demo set's buildings, factories, vehicles, trees, ground objects, city cars and
// pedestrians load through the readers without a single error or warning and fill their
// registries as intended.
#include <gtest/gtest.h>
#include <string>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/tree_desc.h"
#include "descriptor/vehicle_desc.h"
#include "obj/baum.h"
#include "obj/groundobj.h"
#include "utils/log_capture.h"
#include "vehicle/movingobj.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"
#include "demo_pakset.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(obj_demo, loads_cleanly_and_fills_the_registries) {
    // The set it loads (trams, ships and all) would give later tests types they do not offer.
    const demo_pakset::unloaded_around_t unloaded;

    log_capture_t log(4);
    static std::string fatal_texts;
    fatal_texts.clear();
    obj_reader_t::fatal_hook = [](const char* text) { fatal_texts += std::string(text) + "\n"; };
#if defined(__SANITIZE_ADDRESS__)
    // Descriptors live until the program ends by design; the registries' checks sort them.
    __lsan_disable();
#endif
    for (const char* file : {"goods.pak", "buildings.city.pak", "buildings.transport.pak", "factories.pak",
                             "vehicles.pak", "trees.pak", "groundobjs.pak", "citylife.pak"}) {
        obj_reader_t::read_file((demo_pakset::folder() + file).c_str());
    }
    obj_reader_t::obj_for_xref(obj_vehicle, "any", &vehicle_desc_t::any_vehicle);
    obj_reader_t::resolve_xrefs();
    EXPECT_TRUE(goods_manager_t::successfully_loaded());
    EXPECT_TRUE(hausbauer_t::successfully_loaded());
    EXPECT_TRUE(factory_builder_t::successfully_loaded());
    EXPECT_TRUE(vehicle_builder_t::successfully_loaded());
    EXPECT_TRUE(baum_t::successfully_loaded());
    EXPECT_TRUE(groundobj_t::successfully_loaded());
    EXPECT_TRUE(movingobj_t::successfully_loaded());
    EXPECT_TRUE(private_car_t::successfully_loaded());
    EXPECT_TRUE(pedestrian_t::successfully_loaded());
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    obj_reader_t::fatal_hook = nullptr;
    EXPECT_EQ(fatal_texts, "");

    // Buildings: city houses of every kind, the special buildings and a stop per way type.
    for (building_desc_t::btype t :
         {building_desc_t::city_res, building_desc_t::city_com, building_desc_t::city_ind}) {
        EXPECT_GE(hausbauer_t::get_citybuilding_list(t)->get_count(), 2u) << int(t);
        // Placing dialogs offer one turn or a choice of four: each kind has both.
        bool one = false, four = false;
        for (const building_desc_t* d : *hausbauer_t::get_citybuilding_list(t)) {
            one |= d->get_all_layouts() == 1;
            four |= d->get_all_layouts() == 4;
        }
        EXPECT_TRUE(one && four) << int(t);
    }
    EXPECT_EQ(hausbauer_t::townhalls.get_count(), 2u);
    EXPECT_EQ(hausbauer_t::monuments.get_count(), 1u);
    EXPECT_EQ(hausbauer_t::attractions_city.get_count(), 1u);
    EXPECT_EQ(hausbauer_t::headquarters.get_count(), 2u);
    EXPECT_EQ(hausbauer_t::station_building.get_count(), 20u);
    // Extensions in two turns and in more turns than a direction chooser shows.
    for (auto [name, layouts] : {std::pair<const char*, int>{"GoodsShed", 2}, {"StationHall", 8}}) {
        const building_desc_t* ext = hausbauer_t::get_desc(name);
        ASSERT_NE(ext, nullptr) << name;
        EXPECT_EQ(ext->get_type(), building_desc_t::generic_extension) << name;
        EXPECT_EQ(ext->get_all_layouts(), layouts) << name;
        EXPECT_NE(ext->get_cursor(), nullptr) << name;
    }
    EXPECT_EQ(hausbauer_t::largest_city_building_area, 4);
    const building_desc_t* station = hausbauer_t::get_desc("TrainStation");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->get_all_layouts(), 2) << "a through station";
    EXPECT_EQ(hausbauer_t::get_desc("Harbour")->get_type(), building_desc_t::dock);
    EXPECT_NE(station->get_cursor(), nullptr);
    EXPECT_TRUE(station->get_tile(0, 0, 0)->has_image());
    EXPECT_EQ(hausbauer_t::get_desc("AirDepot")->get_extra(), uint32(air_wt));

    // Factories: the chain is complete, the power plant is one, the timber farm has fields.
    const factory_desc_t* steel = factory_builder_t::get_desc("Stahlwerk");
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(steel->get_supplier_count(), 2);
    EXPECT_STREQ(steel->get_supplier(1)->get_input_type()->get_name(), "Eisenerz");
    EXPECT_STREQ(steel->get_product(0)->get_output_type()->get_name(), "Stahl");
    ASSERT_NE(steel->get_smoke(), nullptr);
    EXPECT_NE(steel->get_smoke()->get_images(), nullptr);
    EXPECT_TRUE(factory_builder_t::get_desc("Coal Power Plant")->is_electricity_producer());
    // The store and the power plant are boosted by passengers and mail, the forge by power.
    for (const char* name : {"Moebelhaus", "Coal Power Plant"}) {
        const factory_desc_t* f = factory_builder_t::get_desc(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_GT(f->get_pax_demand(), 0) << name;
        EXPECT_GT(f->get_mail_demand(), 0) << name;
        EXPECT_GT(f->get_pax_boost(), 0) << name;
        EXPECT_GT(f->get_mail_boost(), 0) << name;
    }
    const factory_desc_t* forge = factory_builder_t::get_desc("Schmiede");
    ASSERT_NE(forge, nullptr);
    EXPECT_FALSE(forge->is_electricity_producer());
    EXPECT_EQ(forge->get_electric_demand(), 400);
    EXPECT_TRUE(forge->is_consumer_only());
    const field_group_desc_t* fields = factory_builder_t::get_desc("Holzfarm")->get_field_group();
    ASSERT_NE(fields, nullptr);
    EXPECT_NE(fields->get_field_class(0)->get_images(), nullptr);
    EXPECT_EQ(fields->get_field_class_indices().get_count(), 1u);
    EXPECT_EQ(factory_builder_t::count_producers(goods_manager_t::get_info("Kohle"), 0), 1);

    // Vehicles: freight and couplings resolve; images exist for all eight directions.
    const vehicle_desc_t* wagon = vehicle_builder_t::get_info("Coal_Wagon");
    const vehicle_desc_t* loco = vehicle_builder_t::get_info("Steam_Locomotive");
    const vehicle_desc_t* coach = vehicle_builder_t::get_info("Coach");
    ASSERT_TRUE(wagon && loco && coach);
    EXPECT_EQ(wagon->get_freight_type(), goods_manager_t::get_info("Kohle"));
    EXPECT_TRUE(loco->can_lead(coach));
    EXPECT_FALSE(loco->can_lead(nullptr)) << "the locomotive needs a train behind it";
    EXPECT_TRUE(coach->can_follow(loco));
    EXPECT_FALSE(coach->can_follow(nullptr));
    EXPECT_TRUE(loco->can_follow(nullptr));
    for (uint8 d = 0; d < 8; d++) {
        EXPECT_NE(wagon->get_image_id(d, nullptr), IMG_EMPTY) << int(d);
        EXPECT_NE(wagon->get_image_id(d, goods_manager_t::get_info("Eisenerz")),
                  wagon->get_image_id(d, nullptr));
    }
    for (waytype_t wt :
         {road_wt, track_wt, tram_wt, water_wt, monorail_wt, maglev_wt, narrowgauge_wt, air_wt}) {
        EXPECT_FALSE(vehicle_builder_t::get_info(wt, vehicle_builder_t::sb_name).empty()) << int(wt);
    }

    // Scenery and city life.
    EXPECT_EQ(baum_t::get_count(), 10u);
    for (int climate = 1; climate < 8; climate++) EXPECT_GE(baum_t::get_count(climate), 1u) << climate;
    EXPECT_NE(baum_t::get_tree_image(0, 0, 4), IMG_EMPTY);
    EXPECT_EQ(groundobj_t::get_list().get_count(), 2u);
    EXPECT_NE(movingobj_t::find_desc("Deer"), nullptr);
    EXPECT_EQ(movingobj_t::find_desc("Deer")->get_speed(), 64);
    private_car_t::build_timeline_list(1910 * 12);
    EXPECT_EQ(private_car_t::get_timeline_list().get_count(), 2u);
    EXPECT_EQ(pedestrian_t::get_list().get_count(), 2u);

    const std::string text = log.text();
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("malformed"), std::string::npos) << text;
}
