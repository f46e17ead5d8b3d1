// The city founding and house purchase tools: founding refuses a town hall's square, slopes,
// missing town halls and empty purses; buying a house moves its maintenance to the buyer once,
// from the building's origin whichever square is clicked.
#include <gtest/gtest.h>

#include "bauer/hausbauer.h"
#include "gui/reliefkarte.h"
#include "obj/gebaeude.h"
#include "player/ai_kit.h"

namespace {

// Adds a town hall and two houses to the base's world. The tools answer with null for success, an
// empty text when nothing is done silently, and a message otherwise, so the tests tell these three
// apart.
class city_tools_test : public ai_tools_test {
protected:
    const building_desc_t* hall = nullptr;
    const building_desc_t* house = nullptr;
    const building_desc_t* row_house = nullptr;

    void SetUp() override {
        ai_tools_test::SetUp();
        // One definition is reused for all three kinds, so values carry over: the row house is
        // still a residential building of level 3 and only becomes two squares wide.
        building_def_t d;
        d.name = "TownHall";
        d.type = building_desc_t::townhall;
        hall = add(d);
        d.name = "House";
        d.type = building_desc_t::city_res;
        d.level = 3;
        house = add(d);
        d.name = "RowHouse";
        d.sx = 2;
        row_house = add(d);
    }
    const char* use(int n, player_t* p, sint16 x, sint16 y) { return work(n, p, at(x, y), ""); }
    // Gives null where the square has no building, as the cast leaves a null pointer null.
    gebaeude_t* building_at(sint16 x, sint16 y) const {
        return static_cast<gebaeude_t*>(surface(x, y)->find_building());
    }
    sint64 maintenance(const player_t* p) const { return p->get_finance()->get_maintenance(TT_ALL); }
};

TEST_F(city_tools_test, founding_refuses_before_changing_anything) {
    terrain(lake());
    // The cost is held as a negative amount, so this is money for ten foundings. The refusals that
    // follow thus come from the square and not from the purse, which is emptied only for the last
    // one.
    ai->get_finance()->set_account_balance(-10 * world->get_settings().get_cst_found_city());
    hausbauer_t::build(public_player, at(3, 3), 0, hall);
    const uint32 cities = world->get_cities().get_count();
    EXPECT_STREQ(use(tool_t::TOOL_ADD_CITY, ai, 3, 3), "Tile not empty.") << "a town hall's square";
    EXPECT_STREQ(use(tool_t::TOOL_ADD_CITY, ai, 7, 4), "No suitable ground!") << "a slope";
    EXPECT_STREQ(use(tool_t::TOOL_ADD_CITY, ai, 10, 4), "No suitable ground!") << "water";
    EXPECT_STREQ(work(tool_t::TOOL_ADD_CITY, ai, koord3d::invalid, ""), "") << "off the map";
    ai->get_finance()->set_account_balance(0);
    EXPECT_STREQ(use(tool_t::TOOL_ADD_CITY, ai, 20, 1), "Insufficient funds!");
    EXPECT_EQ(world->get_cities().get_count(), cities);
    EXPECT_EQ(ai->get_finance()->get_account_balance(), 0);
}

TEST_F(city_tools_test, founding_needs_a_town_hall_kind) {
    terrain(flat(8, 8));
    ai->get_finance()->set_account_balance(-10 * world->get_settings().get_cst_found_city());
    // Ground and money would do for a founding here, so the refusal can only come from the missing
    // kinds.
    hausbauer_t::clear_descs();
    EXPECT_STREQ(use(tool_t::TOOL_ADD_CITY, ai, 3, 3), "No suitable ground!");
}

// A shown minimap is recomputed whole after a founding, not only at the squares that changed.
TEST_F(city_tools_test, founding_recomputes_the_shown_minimap) {
    terrain(flat(16, 16));
    ai->get_finance()->set_account_balance(-10 * world->get_settings().get_cst_found_city());
    reliefkarte_t* map = reliefkarte_t::get_karte();
    map->init();
    map->calc_map_size();
    // The view covers the whole map, so the marked corner is part of the image.
    map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
    map->calc_map();
    const PIXVAL marker = 0x1234;
    // The mark sits in a corner far from the founding at (5, 5). Redrawing just the changed
    // squares would leave it standing.
    map->set_relief_farbe(koord(0, 15), marker);
    auto marked = [&] {
        const array2d_tpl<PIXVAL>* img = map->get_image();
        for (unsigned y = 0; y < img->get_height(); y++)
            for (unsigned x = 0; x < img->get_width(); x++)
                if (img->at(x, y) == marker) return true;
        return false;
    };
    // Without this check the test would also pass if the mark had never reached the image.
    ASSERT_TRUE(marked());
    EXPECT_EQ(use(tool_t::TOOL_ADD_CITY, ai, 5, 5), nullptr);
    EXPECT_FALSE(marked());
    // The map is reached through a static getter, so its size is put back for whatever uses it
    // next.
    map->set_xy_offset_size(scr_coord(0, 0), scr_size(0, 0));
    map->init();
}

TEST_F(city_tools_test, a_bought_house_moves_its_maintenance_once) {
    terrain(flat(10, 10));
    hausbauer_t::build(nullptr, at(2, 2), 0, house);
    // The house has level 3, so with a setting of 50 this is 150. The same amount is the price
    // paid once and the maintenance taken over.
    const sint64 amount = 3 * world->get_settings().get_maint_building();
    const sint64 cash = ai->get_finance()->get_account_balance();
    const sint64 before = maintenance(ai);
    ASSERT_EQ(use(tool_t::TOOL_BUY_HOUSE, ai, 2, 2), nullptr);
    EXPECT_EQ(building_at(2, 2)->get_owner(), ai);
    EXPECT_EQ(maintenance(ai), before + amount);
    EXPECT_EQ(ai->get_finance()->get_account_balance(), cash - amount);
    EXPECT_STREQ(use(tool_t::TOOL_BUY_HOUSE, ai, 2, 2), "") << "bought already";
    EXPECT_EQ(ai->get_finance()->get_account_balance(), cash - amount);

    // The other company may not take it; the public service buys nothing.
    EXPECT_STREQ(use(tool_t::TOOL_BUY_HOUSE, other_company(), 2, 2),
                 "Das Feld gehoert\neinem anderen Spieler\n");
    EXPECT_STREQ(use(tool_t::TOOL_BUY_HOUSE, public_player, 2, 2), "");
    EXPECT_STREQ(use(tool_t::TOOL_BUY_HOUSE, ai, 6, 6), "Das Feld gehoert\neinem anderen Spieler\n")
        << "no building";
}

TEST_F(city_tools_test, a_click_on_a_later_square_buys_the_whole_house) {
    terrain(flat(10, 10));
    hausbauer_t::build(nullptr, at(4, 4), 0, row_house);
    // The house starts at (4, 4) and the click falls on (5, 4). Each of the two squares brings
    // level 3 times the setting, hence the factor 2 * 3 below.
    const sint64 before = maintenance(ai);
    ASSERT_EQ(use(tool_t::TOOL_BUY_HOUSE, ai, 5, 4), nullptr);
    EXPECT_EQ(building_at(4, 4)->get_owner(), ai);
    EXPECT_EQ(building_at(5, 4)->get_owner(), ai);
    EXPECT_EQ(maintenance(ai), before + 2 * 3 * world->get_settings().get_maint_building());
}

} // namespace
