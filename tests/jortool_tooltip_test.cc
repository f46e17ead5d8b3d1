// The land tools' tooltips: names with their prices, a climate name put into its format without
// reading the translation as a format, and the transformer's price and monthly maintenance.
#include "jortool_climate.h"
#include "jortool_raise.h"
#include "jortool_remover.h"
#include "jortool_tooltip.h"
#include "jortool_transformer.h"
#include "jortool_water.h"
#include "land_tool_kit.h"
#include "utils/jorstring.h"

namespace {

std::string money(double value) {
    char out[128];
    money_to_string(out, value);
    return out;
}

TEST_F(land_tool_test, tooltips_name_the_tool_and_its_price) {
    terrain(flat(4, 4));
    world->get_settings().set_cst_alter_land(-123456);
    EXPECT_EQ(std::string(static_cast<tool_raise_t*>(general(tool_t::TOOL_RAISE_LAND))->get_tooltip(ai)),
              "Anheben, " + money(1234.56));
    EXPECT_STREQ(static_cast<tool_remover_t*>(general(tool_t::TOOL_REMOVER))->get_tooltip(ai), "Abriss");
    auto* water = static_cast<tool_change_water_height_t*>(general(tool_t::TOOL_CHANGE_WATER_HEIGHT));
    water->set_default_param("-1");
    EXPECT_STREQ(water->get_tooltip(ai), "Decrease water height");
    water->set_default_param("0");
    EXPECT_STREQ(water->get_tooltip(ai), "Increase water height");
    water->set_default_param(nullptr);

    EXPECT_EQ(std::string(tool_tooltip::format_with_price("Climate %s %n %s", "desert", -100)),
              "Climate desert %n %s, " + money(1));
    // Months of 2^20 ticks show the maintenance four times its base value.
    world->get_settings().set_cst_transformer(-250000);
    world->get_settings().set_cst_maintain_transformer(-2000);
    world->set_ticks_per_world_month_shift(20);
    EXPECT_STREQ(static_cast<tool_transformer_t*>(general(tool_t::TOOL_TRANSFORMER))->get_tooltip(ai),
                 ("Build drain, " + money(2500) + " (" + money(80) + ")").c_str());
    world->set_ticks_per_world_month_shift(16);
    // The same money text as the other price tooltips, cents included.
    EXPECT_EQ(std::string(tool_tooltip::transformer(-250000, -2000, 16)),
              "Build drain, " + money(2500) + " (" + money(5) + ")");
    EXPECT_EQ(std::string(tool_tooltip::transformer(-250050, -2010, 18)),
              "Build drain, " + money(2500.5) + " (" + money(20.1) + ")");
}

} // namespace
