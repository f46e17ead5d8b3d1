// The city window stand-in: opened once per city, refreshed by a rename, closed with its city.
#include "gui/city_info.h"

#include <gtest/gtest.h>

#include "../city_kit.h"
#include "gui/jorwin.h"

namespace {

class city_info_test : public city_kit_test {};

TEST_F(city_info_test, one_window_per_city_follows_renames_and_goes_with_the_city) {
    two_cities();
    const int open = win_get_open_count();
    nordby->open_info_window();
    nordby->open_info_window();
    ASSERT_EQ(win_get_open_count(), open + 1);
    auto* info = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)nordby));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get_city(), nordby);
    EXPECT_STREQ(info->get_name(), "Nordby");
    EXPECT_EQ(info->get_update_count(), 0u);

    sudvik->set_name("Sudholm");
    EXPECT_EQ(info->get_update_count(), 0u) << "another city's rename";
    nordby->set_name(nullptr);
    EXPECT_STREQ(nordby->get_name(), "Nordby") << "no name changes nothing";
    EXPECT_EQ(info->get_update_count(), 0u);
    nordby->set_name("Nordholm");
    EXPECT_EQ(info->get_update_count(), 1u);
    EXPECT_STREQ(info->get_name(), "Nordholm");
    EXPECT_STREQ(ground(3, 2)->get_text(), "Nordholm") << "the label at the town hall";

    world.remove_city(nordby);
    nordby = nullptr;
    process_kill_list();
    EXPECT_EQ(win_get_open_count(), open);
    EXPECT_EQ(ground(3, 2)->get_text(), nullptr) << "the label goes with the city";
}

} // namespace
