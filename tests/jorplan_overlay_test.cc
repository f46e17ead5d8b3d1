// The power status colours of factory buildings under the transformer tool.
#include <gtest/gtest.h>

#include "jorplan.h"

TEST(planquadrat_overlay, power_status_colour_by_factory_kind) {
    struct case_t {
        bool producer, transformer;
        uint32 prodfactor_electric;
        uint8 colour;
    } cases[] = {
        {true, false, 0, 103},                             // power plant without transformer
        {true, true, 0, 55},                               // power plant feeding its net
        {true, true, 64, 55},                              // a plant's own boost does not count
        {false, false, 0, 131},                            // consumer without transformer
        {false, true, 0, 155},                             // connected but not supplied
        {false, true, 256, 140}, {false, false, 256, 140}, // supplied wins over the transformer test
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(planquadrat_t::power_status_colour(c.producer, c.transformer, c.prodfactor_electric),
                  c.colour)
            << c.producer << c.transformer << c.prodfactor_electric;
    }
}
