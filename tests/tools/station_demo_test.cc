// The demo set's further station buildings load with the layouts and sizes the station and
// depot tools need, each with its builder tool, and the monorail foundation is known as such.
#include <gtest/gtest.h>

#include "bauer/hausbauer.h"
#include "descriptor/building_desc.h"
#include "demo_pakset.h"
#include "jortool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Loads one pak file of the demo set into an emptied building registry, then compares each listed
// building with a table of type, layout count and size. The registry is global, so it is cleared
// before and after.
TEST(station_demo, the_station_buildings_have_their_layouts_and_builders) {
    // Buildings left by an earlier test could otherwise answer the lookups below.
    hausbauer_t::clear_descs();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    demo_pakset::read_and_resolve({"buildings.stations.pak"});
    EXPECT_TRUE(hausbauer_t::successfully_loaded());
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    const struct {
        const char* name;
        uint8 type;
        uint8 layouts;
        koord size;
    } kinds[] = {
        {"MailTerminal", building_desc_t::generic_stop, 4, koord(1, 1)},
        {"TrainPlatform", building_desc_t::generic_stop, 16, koord(1, 1)},
        {"Warehouse", building_desc_t::generic_extension, 2, koord(2, 1)},
        {"Pier", building_desc_t::dock, 16, koord(1, 1)},
        {"FlatHarbour", building_desc_t::flat_dock, 4, koord(1, 1)},
    };
    for (const auto& k : kinds) {
        // Adds the building's name to every failure in this round, as the checks themselves show
        // only values.
        SCOPED_TRACE(k.name);
        const building_desc_t* d = hausbauer_t::get_desc(k.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_type(), k.type);
        EXPECT_EQ(d->get_all_layouts(), k.layouts);
        EXPECT_EQ(d->get_size(), k.size);
        ASSERT_NE(d->get_builder(), nullptr);
        // The tool finds its building by this parameter, so it must be the building's own name.
        EXPECT_STREQ(d->get_builder()->get_default_param(), k.name);
    }
    // Loading sets this pointer, so it is checked before the registry is cleared.
    ASSERT_NE(hausbauer_t::elevated_foundation_desc, nullptr);
    EXPECT_STREQ(hausbauer_t::elevated_foundation_desc->get_name(), "MonorailGround");
    hausbauer_t::clear_descs();
    demo_pakset::unload();
}
