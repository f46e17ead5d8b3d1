// Ways of the generated demo pak set on a small world: the demo road and rail meet in the
// demo crossing, and the ways find their images.
#include <gtest/gtest.h>
#include <string>

#include "bauer/brueckenbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/way_desc.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "demo_pakset.h"

namespace {
// The registries are static, so descriptors read by other tests would mix with the demo set; the
// test calls this before reading and again at the end.
void clear_registries() {
    goods_manager_t::clear();
    way_builder_t::clear_descs();
    wayobj_t::clear_descs();
    bridge_builder_t::clear_descs();
    tunnel_builder_t::clear_descs();
    crossing_logic_t::clear_descs();
    roadsign_t::clear_descs();
}
} // namespace

TEST(demo_ways, road_and_rail_of_the_demo_set_cross_and_show_their_images) {
    clear_registries();
    demo_pakset::read_and_resolve({"goods.pak", "ways.pak", "wayobjects.pak", "bridges.pak", "signs.pak"});
    ASSERT_TRUE(way_builder_t::successfully_loaded());
    // Both defaults are dereferenced further down, so the test stops here if one is missing.
    ASSERT_NE(strasse_t::default_strasse, nullptr);
    ASSERT_NE(schiene_t::default_schiene, nullptr);
    {
        // The inner scope destroys the world, with its ways and crossing, before the registries
        // holding their descriptors are cleared.
        karte_t world;
        world.init_tiles(4, 4);
        // Lays a flat ground at height 0 on each of the 16 squares, so the lookups below find one.
        for (sint16 y = 0; y < 4; y++)
            for (sint16 x = 0; x < 4; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        grund_t* gr = world.lookup_kartenboden(1, 1);
        weg_t* road = weg_t::alloc(road_wt);
        weg_t* rail = weg_t::alloc(track_wt);
        gr->neuen_weg_bauen(road, ribi_t::eastwest, nullptr);
        EXPECT_EQ(road->get_image(), strasse_t::default_strasse->get_image_id(ribi_t::eastwest, false));
        // The comparison above would also hold if both images were empty.
        EXPECT_NE(road->get_image(), IMG_EMPTY);
        // Laying the rail at right angles over the road is what creates the crossing; nothing here
        // adds one by hand.
        gr->neuen_weg_bauen(rail, ribi_t::northsouth, nullptr);
        const crossing_t* cr = static_cast<const crossing_t*>(gr->suche_obj(obj_t::crossing));
        ASSERT_NE(cr, nullptr);
        EXPECT_EQ(cr->get_desc()->get_waytype(0), road_wt);
        EXPECT_EQ(cr->get_desc()->get_waytype(1), track_wt);
        EXPECT_EQ(cr->get_state(), CROSSING_OPEN);
        EXPECT_NE(cr->get_image(), IMG_EMPTY);

        // A rail junction in arctic climate shows the snow image of its directions.
        world.access(koord(2, 2))->set_climate(arctic_climate);
        weg_t* junction = weg_t::alloc(track_wt);
        world.lookup_kartenboden(2, 2)->neuen_weg_bauen(junction, ribi_t::all, nullptr);
        EXPECT_TRUE(junction->is_snow());
        EXPECT_EQ(junction->get_image(), schiene_t::default_schiene->get_image_id(ribi_t::all, true));
    }
    clear_registries();
}
