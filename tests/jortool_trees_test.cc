// The tree tools: kinds, climates, costs and the no-trees setting; a forest over one square.
#include "jortool_fill_trees.h"
#include "jortool_plant_tree.h"
#include "land_tool_kit.h"
#include "obj/baum.h"

namespace {

TEST_F(land_tool_test, trees_need_a_kind_room_and_permission) {
    terrain(flat(6, 6));
    // Without any tree kind the tool can be neither selected nor seen: init() fails and the icon
    // is empty even though one is set.
    EXPECT_FALSE(general(tool_t::TOOL_PLANT_TREE)->init(ai));
    general(tool_t::TOOL_PLANT_TREE)->icon = 5;
    EXPECT_EQ(general(tool_t::TOOL_PLANT_TREE)->get_icon(ai), IMG_EMPTY);
    // The climates of a kind are a bit mask, one bit for each climate. The test map is temperate,
    // so the oak fits and the palm does not.
    add_tree("Oak", 1 << temperate_climate);
    add_tree("Palm", 1 << desert_climate);
    EXPECT_TRUE(general(tool_t::TOOL_PLANT_TREE)->init(ai));
    EXPECT_EQ(general(tool_t::TOOL_PLANT_TREE)->get_icon(ai), 5u);
    general(tool_t::TOOL_PLANT_TREE)->icon = IMG_EMPTY;

    const sint64 before = cash();
    // The parameter is two digits, a comma and the name of the kind. With 1 as the first digit the
    // climate is ignored, so the palm can be planted after all. An empty answer means refused
    // without a message, null means no error.
    EXPECT_STREQ(use(tool_t::TOOL_PLANT_TREE, ai, at(1, 1), "00,Palm"), "") << "the climate does not fit";
    EXPECT_EQ(use(tool_t::TOOL_PLANT_TREE, ai, at(1, 1), "10,Palm"), nullptr);
    EXPECT_NE(surface(1, 1)->suche_obj(obj_t::baum), nullptr);
    // Only one price is booked, so the refused palm cost nothing. Planting uses the price for
    // removing a tree.
    EXPECT_EQ(cash(), before + world->get_settings().get_cst_remove_tree());
    EXPECT_EQ(use(tool_t::TOOL_PLANT_TREE, ai, at(2, 1), ""), nullptr) << "a random kind of the climate";
    // Too short, without a name, and with an unknown kind: each is refused and not replaced by a
    // random tree.
    for (const char* bad : {"0", "01", "00,Elm"})
        EXPECT_STREQ(use(tool_t::TOOL_PLANT_TREE, ai, at(3, 1), bad), "") << bad;
    EXPECT_EQ(use(tool_t::TOOL_PLANT_TREE, ai, koord3d(40, 40, 1), ""), nullptr) << "off the map: nothing";

    world->get_settings().set_no_trees(true);
    EXPECT_STREQ(use(tool_t::TOOL_PLANT_TREE, ai, at(3, 3), ""), "Trees disabled!");
    // The setting binds companies but not the public player.
    EXPECT_EQ(use(tool_t::TOOL_PLANT_TREE, public_player, at(3, 3), ""), nullptr);
    world->get_settings().set_no_trees(false);
}

TEST_F(land_tool_test, a_forest_over_one_square_is_centred_on_it) {
    terrain(flat(6, 6));
    add_tree("Oak", 1 << temperate_climate);
    tool_t* forest = general(tool_t::TOOL_FOREST);
    ASSERT_TRUE(forest->init(ai));
    // Both clicks are on the same square, which makes the smallest possible forest.
    EXPECT_EQ(forest->work(ai, at(2, 3)), nullptr);
    const sint64 before = cash();
    EXPECT_EQ(forest->work(ai, at(2, 3)), nullptr);
    int planted = 0;
    for (sint16 y = 0; y < 6; y++) {
        // The whole map is searched, so a tree put beside the clicked square by a wrong centre
        // would be found.
        for (sint16 x = 0; x < 6; x++) {
            if (surface(x, y)->suche_obj(obj_t::baum)) {
                planted++;
                EXPECT_EQ(koord(x, y), koord(2, 3));
            }
        }
    }
    // Chance decides whether the square gets a tree, so none is also right. The cost is therefore
    // checked against the number found.
    EXPECT_LE(planted, 1);
    EXPECT_EQ(cash(), before + planted * world->get_settings().get_cst_remove_tree());

    // A corner off the map (as from another machine) plants nothing and ends at once.
    ASSERT_TRUE(forest->init(ai));
    EXPECT_EQ(forest->work(ai, at(1, 1)), nullptr);
    // The area up to this corner would span tens of thousands of tiles. The tool has to refuse
    // before it walks over them, and nothing may be booked.
    EXPECT_STREQ(forest->work(ai, koord3d(30000, -30000, 0)), "");
    EXPECT_EQ(cash(), before + planted * world->get_settings().get_cst_remove_tree());
}

TEST_F(land_tool_test, fill_trees_plants_when_chosen_and_never_stays_selected) {
    terrain(flat(8, 8));
    // Counts the tiles with at least one tree, not the trees themselves.
    auto trees_on_map = [&] {
        int n = 0;
        for (sint16 y = 0; y < 8; y++) {
            for (sint16 x = 0; x < 8; x++) n += surface(x, y)->suche_obj(obj_t::baum) != nullptr;
        }
        return n;
    };
    std::unique_ptr<tool_t> fill(create_simple_tool(tool_fill_trees_t::TOOL_FILL_TREES));
    ASSERT_NE(dynamic_cast<tool_fill_trees_t*>(fill.get()), nullptr);
    EXPECT_FALSE(fill->is_init_network_save());
    fill->set_default_param("1");
    // As with the message tool, the work is done in init() and false keeps the tool from staying
    // selected. It is false here with nothing planted and false again below after planting.
    EXPECT_FALSE(fill->init(ai));
    EXPECT_EQ(trees_on_map(), 0) << "no tree kinds";
    add_tree("Oak", 1 << temperate_climate);
    const uint16 saved = world->get_settings().get_tree_climates();
    // Filling follows the world's tree climates, so the map's climate is switched on for this call
    // and the old mask put back afterwards.
    world->get_settings().set_tree_climates(1 << temperate_climate);
    const sint64 before = cash();
    EXPECT_FALSE(fill->init(ai));
    world->get_settings().set_tree_climates(saved);
    // Every tile of the 8 by 8 map has a tree: 8 * 8 = 64.
    EXPECT_EQ(trees_on_map(), 64);
    EXPECT_EQ(cash(), before) << "filling books nothing";
}

} // namespace
