// Renovation cut short before its neighbourhood is read: the city building lists' answer to
// "could a building of this level come out" against the choice itself over many arguments, and a
// renovation that must still happen beside one that may be skipped.
#include <gtest/gtest.h>
#include <string>

#include "city_growth_kit.h"
#include "utils/jorrandom.h"

namespace {

class renovation_skip_test : public city_growth_test {
protected:
    // Whether the choice of the kind at these arguments drew a random number, and its answer.
    static const building_desc_t* choose(building_desc_t::btype type, int level, uint16 time, int cl,
                                         uint32 clusters, koord minsize, koord maxsize, bool& drew) {
        setjorrand(99, 0xFFFFFFFFu);
        const uint32 undrawn = jorrand_plain();
        setjorrand(99, 0xFFFFFFFFu);
        const building_desc_t* d =
            type == building_desc_t::city_res
                ? hausbauer_t::get_residential(level, time, cl, clusters, minsize, maxsize)
            : type == building_desc_t::city_com
                ? hausbauer_t::get_commercial(level, time, cl, clusters, minsize, maxsize)
                : hausbauer_t::get_industrial(level, time, cl, clusters, minsize, maxsize);
        drew = jorrand_plain() != undrawn;
        return d;
    }
};

TEST_F(renovation_skip_test, a_list_that_offers_nothing_of_the_level_gives_nothing_and_draws_nothing) {
    // Per kind, each level up from 2 kept apart by one filter alone: a size, a climate, a date, a
    // weight of 0; plain 1 x 1 buildings only at levels 0 and 1. A level is offered through the
    // buildings at or above it, so each filter decides some of the cases.
    for (uint8 type : {building_desc_t::city_res, building_desc_t::city_com, building_desc_t::city_ind}) {
        auto add = [&](const char* what, uint16 level, auto&& shape) {
            building_def_t def;
            def.type = type;
            def.level = level;
            def.flags = building_desc_t::FLAG_NO_PIT;
            def.name = std::string(what) + " " + std::to_string(type) + "/" + std::to_string(level);
            shape(def);
            add_building(def);
        };
        add("plain", 0, [](building_def_t&) {});
        add("plain", 1, [](building_def_t&) {});
        add("wide", 2, [](building_def_t& d) { d.sx = 2, d.extra = 1; });
        add("tall", 3, [](building_def_t& d) { d.sy = 2; });
        add("desert", 4, [](building_def_t& d) { d.climates = uint16(1u << desert_climate); });
        add("late", 5, [](building_def_t& d) { d.intro = 1950 * 12; });
        add("unweighted", 6, [](building_def_t& d) { d.weight = 0; });
            }
    int offered = 0, refused = 0;
    for (uint8 type : {building_desc_t::city_res, building_desc_t::city_com, building_desc_t::city_ind})
        for (int level = 0; level <= 7; level++)
            for (uint16 time : {uint16(0), uint16(1920 * 12), uint16(1960 * 12)})
                for (int cl : {(int)temperate_climate, (int)desert_climate, 0, (int)MAX_CLIMATES})
                    for (uint32 clusters : {0u, 1u})
                        for (koord maxsize : {koord(1, 1), koord(2, 1), koord(1, 2), koord(2, 2)}) {
                            const auto btype = (building_desc_t::btype)type;
                            const bool offers = hausbauer_t::offers_city_building(btype, level, time, cl,
                                                                                  koord(1, 1), maxsize);
                            bool drew = false;
                            const building_desc_t* d =
                                choose(btype, level, time, cl, clusters, koord(1, 1), maxsize, drew);
                            const std::string where = std::to_string(type) + " level " +
                                                      std::to_string(level) + " time " +
                                                      std::to_string(time) + " climate " +
                                                      std::to_string(cl) + " max " + maxsize.get_str();
                            if (offers) {
                                offered++;
                                continue;
                            }
                            refused++;
                            EXPECT_FALSE(drew) << where;
                            EXPECT_TRUE(!d || d->get_level() < level) << where;
                        }
    // Both answers are common over these arguments.
    EXPECT_GT(offered, 100);
    EXPECT_GT(refused, 100);
}

TEST_F(renovation_skip_test, a_renovation_to_a_level_beyond_the_others_still_happens) {
    small_kinds();
    // Commercial up to level 2; no residential or industrial building above level 0.
    const building_desc_t* shop2 = city_building(building_desc_t::city_com, 2);
    rules({{"com_start_score", "50"}});
    draw(koord(10, 20), {"c"});
    city->renovate_city_building(tile_at(10, 20));
    EXPECT_EQ(desc_at(10, 20), shop2) << "a level 0 shop becomes the level 2 one";
    // At the top of its kind and above the others the attempt draws nothing and changes nothing.
    setjorrand(5, 0xFFFFFFFFu);
    const uint32 undrawn = jorrand_plain();
    setjorrand(5, 0xFFFFFFFFu);
    const sint32 arb = city->get_arb();
    city->renovate_city_building(tile_at(10, 20));
    EXPECT_EQ(desc_at(10, 20), shop2);
    EXPECT_EQ(jorrand_plain(), undrawn);
    EXPECT_EQ(city->get_arb(), arb);
}

} // namespace
