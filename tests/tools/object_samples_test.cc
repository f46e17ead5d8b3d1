// The sample files of every building, factory, vehicle and scenery node kind load through
// the readers, old versions included, without refusals, errors or unresolved references.
#include <gtest/gtest.h>

#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "descriptor/factory_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/vehicle_desc.h"
#include "network/pakset_info.h"
#include "obj/baum.h"
#include "pakwriter/object_samples.h"
#include "utils/log_capture.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Feeds every sample file from memory through the object reader, resolves the references once, and
// then looks up a few objects in the registries. Problems are gathered on two ways, fatal texts
// through the reader's hook and the rest through the captured log, and both must be free of
// errors. The registries are global, so the test empties them at its end.
TEST(object_samples, every_kind_loads_without_errors) {
    log_capture_t log(4);
    // Static, so that the hook's lambda can reach it without a capture. It outlives the test,
    // hence the clear before each run.
    static std::string fatal_texts;
    fatal_texts.clear();
    obj_reader_t::fatal_hook = [](const char* text) { fatal_texts += std::string(text) + "\n"; };
#if defined(__SANITIZE_ADDRESS__)
    // Descriptors allocated from here to the matching enable are not reported as leaks.
    __lsan_disable();
#endif
    for (auto& [name, file] : object_samples_t::files()) {
        std::vector<uint8> bytes;
        std::string error;
        ASSERT_TRUE(file.to_bytes(bytes, &error)) << name << ": " << error;
        obj_reader_t::read_memory(name.c_str(), bytes.data(), bytes.size());
    }
    // The name "any" has to be known before the references are resolved, or those that use it
    // would stay open.
    obj_reader_t::obj_for_xref(obj_vehicle, "any", &vehicle_desc_t::any_vehicle);
    // Comes after the loop, so a sample may refer to an object in a file read later.
    obj_reader_t::resolve_xrefs();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    // Taken off before the ASSERTs below, which leave the test at once when they fail.
    obj_reader_t::fatal_hook = nullptr;
    EXPECT_EQ(fatal_texts, "");
    const std::string text = log.text();
    // Only errors and malformed nodes count here; a plain warning in the log does not fail the
    // test.
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("malformed"), std::string::npos) << text;

    EXPECT_EQ(hausbauer_t::get_desc("SampleTrainStop")->get_type(), building_desc_t::generic_stop);
    EXPECT_EQ(hausbauer_t::get_desc("SampleHouse")->get_type(), building_desc_t::city_res);
    const factory_desc_t* farm = factory_builder_t::get_desc("SampleFarm");
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->get_productivity(), 5) << "old productivity times one tile";
    EXPECT_NE(factory_builder_t::get_desc("SampleMill")->get_field_group()->get_field_class(0), nullptr);
    const vehicle_desc_t* loco = vehicle_builder_t::get_info("SampleOldLoco");
    ASSERT_NE(loco, nullptr);
    EXPECT_EQ(loco->get_engine_type(), vehicle_desc_t::electric);
    EXPECT_TRUE(vehicle_builder_t::get_info("SampleWagon")->can_lead(loco));
    EXPECT_NE(baum_t::find_tree("SampleOldTree"), nullptr);
    EXPECT_NE(private_car_t::find_desc("SampleOldCar"), nullptr);
    EXPECT_NE(pedestrian_t::find_desc("SampleOldWalker"), nullptr);

    // Later tests in the same program would otherwise find the samples in these registries.
    hausbauer_t::clear_descs();
    factory_builder_t::clear_descs();
    vehicle_builder_t::clear_descs();
    baum_t::clear_descs();
    private_car_t::clear_descs();
    pedestrian_t::clear_descs();
    pakset_info_t::clear();
}
