// Walls, fences, draw_as_obj and the underground view of grounds, and the ground kinds' images.
#include "boden/brueckenboden.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "ground_fixture.h"
#include "pakwriter/skin_writer.h"

namespace {

using ground_images = ground_fixture;

// For heights from 0 to 2 the index is h1 + 3 * h2, so 2 and 0 give 2 while 0 and 2 give 6. Higher
// pairs are first lowered together: 5 and 5 become 1 and 1, index 4, and 3 and 4 become 0 and 1,
// index 3. Ends on opposite sides of zero have indices of their own, 9 and 10.
TEST(ground_walls, wall_index_from_two_heights) {
    const struct {
        sint8 h1, h2;
        int index;
    } cases[] = {{1, 1, 4},   {2, 2, 8},  {5, 5, 4}, {3, 4, 3}, {2, 0, 2},
                 {1, -1, 10}, {-1, 1, 9}, {0, 2, 6}, {0, 0, 0}, {4, 4, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(grund_t::get_back_image_from_diff(c.h1, c.h2), c.index) << int(c.h1) << "," << int(c.h2);
    }
}

// The given level counts just in the sliced view. The other modes store an end of the sint8 range,
// -128 for everything underground and 127 for the normal view, and an unknown mode such as 7 is
// treated as the normal view.
TEST(ground_walls, view_mode_setting_falls_back_to_the_normal_view) {
    const struct {
        uint8 ugm;
        sint8 level;
        uint8 mode;
        sint8 stored;
    } cases[] = {{grund_t::ugm_all, 5, grund_t::ugm_all, -128},
                 {grund_t::ugm_level, 3, grund_t::ugm_level, 3},
                 {grund_t::ugm_none, 3, grund_t::ugm_none, 127},
                 {7, 3, grund_t::ugm_none, 127}};
    for (const auto& c : cases) {
        grund_t::set_underground_mode(c.ugm, c.level);
        EXPECT_EQ(grund_t::underground_mode, c.mode);
        EXPECT_EQ(grund_t::underground_level, c.stored);
    }
    // Mode and level are static, so they are put back for whatever runs next.
    grund_t::set_underground_mode(grund_t::ugm_none, 0);
}

// Three grounds are asked the same questions in each mode: a sloped hill at 4, a portal at 2 and a
// tunnel at 1 under the hill. The answers follow the static view mode directly, with no image
// computed between the cases.
TEST_F(ground_images, visibility_and_display_shape_follow_the_view_mode) {
    grund_t* hill = land(0, 0, 4, slope_t::north);
    grund_t* portal = put(new tunnelboden_t(koord3d(1, 0, 2), slope_t::east));
    grund_t* tunnel = new tunnelboden_t(koord3d(0, 0, 1), slope_t::flat);
    ASSERT_TRUE(sq(0, 0)->boden_hinzufuegen(tunnel));
    // A surface above the slice is hidden and reported as flat at the slice height. The tunnel
    // shows in the all-underground view or when the slice is exactly at its height, so it is
    // hidden again at 2. A slice at 4 leaves the hill its slope, while the portal at exactly the
    // slice height becomes flat.
    const struct {
        uint8 mode;
        sint8 level;
        bool hill_visible, portal_visible, tunnel_visible;
        sint8 hill_height;
        slope_t::type hill_slope, portal_slope, portal_way_slope;
    } cases[] = {
        {grund_t::ugm_none, 0, true, true, false, 4, slope_t::north, slope_t::east, slope_t::east},
        {grund_t::ugm_all, 0, false, true, true, 4, slope_t::north, slope_t::east, slope_t::flat},
        // Sliced at 2: the hill is cut flat, the portal lies exactly at the slice.
        {grund_t::ugm_level, 2, false, true, false, 2, slope_t::flat, slope_t::flat, slope_t::flat},
        // Sliced at 1: the tunnel is at the slice, the portal above it is cut.
        {grund_t::ugm_level, 1, false, false, true, 1, slope_t::flat, slope_t::flat, slope_t::flat},
        // Sliced above the portal: its way keeps the slope.
        {grund_t::ugm_level, 4, true, true, false, 4, slope_t::north, slope_t::east, slope_t::east},
        {grund_t::ugm_level, 9, true, true, false, 4, slope_t::north, slope_t::east, slope_t::east},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " level " << int(c.level));
        grund_t::set_underground_mode(c.mode, c.level);
        EXPECT_EQ(hill->is_visible(), c.hill_visible);
        EXPECT_EQ(portal->is_visible(), c.portal_visible);
        EXPECT_EQ(tunnel->is_visible(), c.tunnel_visible);
        EXPECT_EQ(hill->get_disp_height(), c.hill_height);
        EXPECT_EQ(hill->get_disp_slope(), c.hill_slope);
        EXPECT_EQ(portal->get_disp_slope(), c.portal_slope);
        EXPECT_EQ(portal->get_disp_way_slope(), c.portal_way_slope);
    }
}

// A slope number has one base-3 digit for each corner. 40 is 1 + 3 + 9 + 27, all four corners up
// one level, and 80 is twice that. A head on a single slope thus carries its way one level up, one
// on the double slope 8 two levels; a flat bridge ground keeps the slope of its way.
TEST_F(ground_images, bridge_heads_show_their_way_raised_flat) {
    grund_t* head1 = put(new brueckenboden_t(koord3d(0, 0, 0), slope_t::north, 0));
    grund_t* head2 = put(new brueckenboden_t(koord3d(1, 0, 0), 8, 0));
    grund_t* flat = put(new brueckenboden_t(koord3d(2, 0, 0), slope_t::flat, slope_t::east));
    EXPECT_EQ(head1->get_disp_way_slope(), 40);
    EXPECT_EQ(head2->get_disp_way_slope(), 80);
    EXPECT_EQ(flat->get_disp_way_slope(), slope_t::east);
}

// The back image of a ground at (1, 1) with given west and north neighbours.
struct back_case_t {
    const char* what;
    int west, north; // neighbour heights; 99: no neighbour
    // These pick the kind of ground put on the two tiles. The defaults give ordinary land, and the
    // west ones have no effect when the height is 99.
    bool west_fundament = false, self_fundament = false, self_water = false, west_water = false;
    ribi_t::ribi way = 0; // directions of a way on the ground
    // The sign tells the picture list: negative indices belong to foundations. The largest
    // magnitude, 124, still fits into a sint8.
    sint8 expected;
};

TEST_F(ground_images, back_walls_and_fences_by_neighbour_heights) {
    // Both walls share one number, west + 11 * north: 8 for the west and 4 for the north give 8 +
    // 11 * 4 = 52. Fences start above that range, at 121, plus 1 for a lower west and 2 for a
    // lower north neighbour. A foundation on either side of the edge makes the wall negative.
    const back_case_t cases[] = {
        {"west two higher", 2, 99, false, false, false, false, 0, 8},
        {"north one higher", 99, 1, false, false, false, false, 0, 44},
        {"both", 2, 1, false, false, false, false, 0, 52},
        {"north lower", 99, -1, false, false, false, false, 0, 123},
        {"north lower, way over the edge", 99, -1, false, false, false, false, ribi_t::north, 0},
        {"west lower", -1, 99, false, false, false, false, 0, 122},
        {"both lower", -1, -1, false, false, false, false, 0, 124},
        {"a wall suppresses the fence", 1, -1, false, false, false, false, 0, 4},
        {"foundation with a west wall", 1, 99, false, true, false, false, 0, -4},
        {"wall of a foundation neighbour", 1, 99, true, false, false, false, 0, -4},
        {"water next to lower water", -1, 99, false, false, true, true, 0, 0},
        {"level neighbours", 0, 0, false, false, false, false, 0, 0},
    };
    for (const back_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that a neighbour from the case before cannot stand where
        // 99 asks for none.
        world = std::make_unique<karte_t>();
        world->init_tiles(4, 4);
        if (c.west != 99) {
            if (c.west_water) {
                // The water level is set to the same height as the water ground about to be
                // placed.
                world->set_water_hgt(koord(0, 1), (sint8)c.west);
                put(new wasser_t(koord3d(0, 1, (sint8)c.west)));
            } else if (c.west_fundament) {
                put(new fundament_t(koord3d(0, 1, (sint8)c.west), slope_t::flat));
            } else {
                land(0, 1, (sint8)c.west);
            }
        }
        if (c.north != 99) land(1, 0, (sint8)c.north);
        world->set_water_hgt(koord(1, 1), 0);
        grund_t* gr = c.self_water       ? put(new wasser_t(koord3d(1, 1, 0)))
                      : c.self_fundament ? put(new fundament_t(koord3d(1, 1, 0), slope_t::flat))
                                         : land(1, 1, 0);
        // A way leading over the lower edge leaves it open, so no fence may block it.
        if (c.way) add_way(gr, new tagged_way_t(road_wt, c.way, 1));
        gr->calc_image();
        EXPECT_EQ(gr->get_back_imageid(), c.expected);
    }
}

// Walls belong to the surface ground of a square. The deck at 3 gets none even when asked
// directly, and the surface loses its wall as soon as everything is shown underground.
TEST_F(ground_images, no_walls_underground_or_below_the_surface) {
    land(0, 1, 2);
    grund_t* gr = land(1, 1, 0);
    grund_t* deck = new brueckenboden_t(koord3d(1, 1, 3), 0, 0);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(deck));
    gr->calc_image();
    EXPECT_EQ(gr->get_back_imageid(), 8);
    deck->calc_back_image(3, slope_t::flat);
    EXPECT_EQ(deck->get_back_imageid(), 0);
    grund_t::set_underground_mode(grund_t::ugm_all, 0);
    // Set by hand, so that the check below proves the update clears the flag and does not merely
    // find it unset.
    gr->set_flag(grund_t::draw_as_obj);
    gr->check_update_underground();
    EXPECT_EQ(gr->get_back_imageid(), 0);
    EXPECT_FALSE(gr->get_flag(grund_t::draw_as_obj));
}

// Splits the combined index again: 52 % 11 = 8 is the west picture, 52 / 11 = 4 the north one,
// which lies 11 places further on in the list at 15. A negative index selects the Basement list
// with the same arithmetic.
TEST_F(ground_images, back_pictures_come_from_the_wall_lists) {
    land(0, 1, 2);
    land(1, 0, 1);
    grund_t* gr = land(1, 1, 0);
    gr->calc_image();
    ASSERT_EQ(gr->get_back_imageid(), 52);
    EXPECT_EQ(name_of(gr->get_back_image(0)), "Slopes8");
    EXPECT_EQ(name_of(gr->get_back_image(1)), "Slopes15");
    grund_t* base = put(new fundament_t(koord3d(2, 1, 0), slope_t::flat));
    land(2, 0, 1);
    base->calc_image();
    ASSERT_EQ(base->get_back_imageid(), -44);
    // The west neighbour is level with the foundation, so the west part of 44 is 0 and gives the
    // first picture.
    EXPECT_EQ(name_of(base->get_back_image(0)), "Basement0");
    EXPECT_EQ(name_of(base->get_back_image(1)), "Basement15");
}

// Tiles behind are those to the north and west, which are drawn earlier. A ground that stands up
// in front of them has to wait for the object sweep, or objects on the tiles behind would be
// painted over it.
TEST_F(ground_images, a_ground_rising_above_the_tiles_behind_is_drawn_with_the_objects) {
    for (sint16 y = 0; y < 4; y++)
        for (sint16 x = 0; x < 4; x++) land(x, y, 0);
    grund_t* flat = world->lookup_kartenboden(1, 1);
    flat->calc_image();
    EXPECT_FALSE(flat->get_flag(grund_t::draw_as_obj));
    grund_t* high = land(2, 2, 3);
    high->calc_image();
    EXPECT_TRUE(high->get_flag(grund_t::draw_as_obj));
}

// A foundation levels the slope it is built on and so takes the height of its top. Slope 8 rises
// by two levels, hence 0 + 2. The ground is flagged dirty at once, as its picture has to be drawn
// anew.
TEST_F(ground_images, foundation_on_a_double_slope_stands_two_levels_higher) {
    fundament_t base(koord3d(1, 1, 0), 8);
    EXPECT_EQ(base.get_hoehe(), 2);
    EXPECT_EQ(base.get_grund_hang(), slope_t::flat);
    EXPECT_TRUE(base.get_flag(grund_t::dirty));
}

// The picture of water is its depth in levels, and its directions come from the neighbours. The
// sea at (1, 1) has a harbour to the north, open water to the east, and a canal to the west and to
// the south.
TEST_F(ground_images, water_depth_and_directions) {
    ground_desc_t::water_depth_levels = 3;
    for (sint16 y = 0; y < 4; y++)
        for (sint16 x = 0; x < 4; x++) world->set_water_hgt(koord(x, y), 0);
    // The bottom is 5 levels below the water, but just 3 depth levels exist, so the image stops at
    // 3.
    world->set_grid_hgt(koord(1, 1), -5);
    grund_t* sea = put(new wasser_t(koord3d(1, 1, 0)));
    grund_t* harbour = put(new wasser_t(koord3d(1, 0, 0)));
    // A building on the water closes it for display: ships may still go there, but the sea does
    // not show it as an open side, and the harbour shows no directions of its own.
    add(harbour, new tagged_obj_t(obj_t::gebaeude, 1));
    put(new wasser_t(koord3d(2, 1, 0)));
    // A canal running across the west edge and one ending at the south edge.
    add_way(land(0, 1, 0), new tagged_way_t(water_wt, ribi_t::north | ribi_t::south | ribi_t::east, 2));
    add_way(land(1, 2, 0), new tagged_way_t(water_wt, ribi_t::north, 3));
    sea->calc_image();
    wasser_t* w = static_cast<wasser_t*>(sea);
    EXPECT_EQ(sea->get_image(), 3u);
    EXPECT_EQ(w->get_weg_ribi(water_wt), ribi_t::all);
    EXPECT_EQ(w->get_weg_ribi(road_wt), ribi_t::none);
    // North is missing because of the building on the harbour tile, although the way directions
    // include it.
    EXPECT_EQ(w->get_display_ribi(), ribi_t::east | ribi_t::south | ribi_t::west);
    // The southern canal ends at the sea with its single direction. The western one has three
    // directions and runs on past the edge, so it is not counted.
    EXPECT_EQ(w->get_canal_ribi(), ribi_t::south);

    harbour->calc_image();
    EXPECT_EQ(static_cast<wasser_t*>(harbour)->get_weg_ribi(water_wt), ribi_t::south);
    EXPECT_EQ(static_cast<wasser_t*>(harbour)->get_display_ribi(), ribi_t::none);
    // A quarter turn must carry the stored directions along: south becomes west.
    harbour->rotate90();
    EXPECT_EQ(static_cast<wasser_t*>(harbour)->get_weg_ribi(water_wt), ribi_t::west);
}

// The stage is the number of whole animation periods, wrapped at the number of stages: 250 / 100 =
// 2, and 2 % 4 stays 2. change_stage tells whether the last call moved it, so a second call at the
// same tick clears it.
TEST_F(ground_images, water_stage_follows_the_ticks_except_in_fast_forward) {
    env_t::water_animation = 100;
    ground_desc_t::water_animation_stages = 4;
    world->set_ticks(250);
    wasser_t::stage = 0;
    wasser_t::prepare_for_refresh();
    EXPECT_EQ(wasser_t::stage, 2);
    EXPECT_TRUE(wasser_t::change_stage);
    wasser_t::prepare_for_refresh();
    EXPECT_FALSE(wasser_t::change_stage);
    world->set_ticks(390);
    // At tick 390 the stage would be 3, but fast forward holds it at 2.
    world->set_step_mode(karte_t::FAST_FORWARD);
    wasser_t::prepare_for_refresh();
    EXPECT_EQ(wasser_t::stage, 2);
    EXPECT_FALSE(wasser_t::change_stage);
    // With no stages there is nothing to wrap by, so the old stage must be kept and no division by
    // zero may happen.
    ground_desc_t::water_animation_stages = 0;
    world->set_step_mode(0);
    wasser_t::prepare_for_refresh();
    EXPECT_EQ(wasser_t::stage, 2);
}

// A portal is drawn with its objects even without neighbours to compare with. In the underground
// view that no longer applies, so recomputing the images has to take the flag and the walls away
// again.
TEST_F(ground_images, a_portal_is_drawn_with_its_objects_and_shows_the_tunnel_texture_underground) {
    grund_t* portal = put(new tunnelboden_t(koord3d(1, 1, 0), slope_t::north));
    portal->calc_image();
    EXPECT_TRUE(portal->get_flag(grund_t::draw_as_obj));
    grund_t::set_underground_mode(grund_t::ugm_all, 0);
    portal->calc_image();
    EXPECT_FALSE(portal->get_flag(grund_t::draw_as_obj));
    EXPECT_EQ(portal->get_back_imageid(), 0);
}

// A sidewalk skin with n pictures; the recorder names picture i "img<id>", so compare ids.
void read_sidewalk(int n) {
    keep_alive(skinverwaltung_t::fussweg);
    skinverwaltung_t::fussweg = nullptr;
    std::vector<pak_node_t> images;
    // Each picture gets a pixel value of its own, so no two pictures of the skin are alike.
    for (int i = 0; i < n; i++) images.push_back(uniform_image(2, 2, uint16(7000 + i)));
    read_pak_nodes({skin_writer_t::skin(pak_node_t::letters("MISC"), "Sidewalk", "",
                                        image_writer_t::image_list(std::move(images)))});
}

TEST_F(ground_images, sidewalk_pictures_follow_snow_and_arctic_climate) {
    // The table is arranged in groups of three: plain, snowy, and half snowy for a slope just
    // under the snow line. Slope north starts at 3, so one level below the snow line it takes 3 +
    // 2 = 5 and on it 3 + 1 = 4. If the skin is too short for the variant, the plain picture of
    // the group is used.
    const struct {
        int images;
        slope_t::type slope;
        sint8 z;
        sint16 snowline;
        climate cl;
        int index; // -1: empty
    } cases[] = {
        {3, slope_t::flat, 0, 100, arctic_climate, 1}, // arctic: the snowy variant
        {1, slope_t::flat, 0, 100, arctic_climate, 0}, // without it the plain one
        {3, slope_t::flat, 0, 100, temperate_climate, 0},
        {6, slope_t::north, 4, 5, temperate_climate, 5}, // sloped one below the snow line: index 3 + 2
        {4, slope_t::north, 4, 5, temperate_climate, 3}, // ... when present
        {6, slope_t::north, 5, 5, temperate_climate, 4}, // at the snow line: + 1
        {6, slope_t::flat, 4, 5, temperate_climate, 0},  // flat one below: plain
        {20, 8, 0, 100, temperate_climate, 15},          // double slope: index of slope 4, + 12
        {3, 80, 0, 100, temperate_climate, -1},          // all raised: no picture, no read past the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.images << " images, slope " << int(c.slope) << " z " << int(c.z));
        // The skin has to be read before the images are computed, because the number of pictures
        // in it decides which variants exist.
        read_sidewalk(c.images);
        ground_world.snowline = c.snowline;
        world = std::make_unique<karte_t>();
        world->init_tiles(4, 4);
        boden_t* gr = static_cast<boden_t*>(land(1, 1, c.z, c.slope));
        sq(1, 1)->set_climate(c.cl);
        tagged_way_t* road = new tagged_way_t(road_wt, ribi_t::north, 1);
        road->set_gehweg(true);
        add_way(gr, road);
        gr->calc_image();
        // The id is looked up just for a real index; converting -1 to uint32 would ask for a
        // picture far past the end.
        const image_id expected =
            c.index < 0 ? IMG_EMPTY : skinverwaltung_t::fussweg->get_image_id((uint32)c.index);
        EXPECT_EQ(gr->get_image(), expected);
    }
}

// calc_image_but leaves out one object and still renews the ground and the other objects. The
// road's picture serves as the marker: skipped, it keeps OBJ_IMAGE + 1; included in the full pass,
// it turns empty.
TEST_F(ground_images, a_pass_but_one_object_keeps_that_objects_images_and_renews_the_rest) {
    // Counts its image computations.
    struct counted_obj_t : tagged_obj_t {
        counted_obj_t() : tagged_obj_t(obj_t::zeiger, 2) {}
        // Counts the call and leaves the picture alone, so calcs is 1 after the partial pass and 2
        // after the full one.
        void calc_image() override { calcs++; }
        int calcs = 0;
    };
    read_sidewalk(1);
    world = std::make_unique<karte_t>();
    world->init_tiles(4, 4);
    grund_t* gr = land(1, 1, 0);
    // A way without a type: a pass over it empties its picture.
    tagged_way_t* road = new tagged_way_t(road_wt, ribi_t::north, 1);
    road->set_gehweg(true);
    add_way(gr, road);
    auto* other = new counted_obj_t();
    gr->obj_add(other);
    gr->calc_image_but(road);
    EXPECT_EQ(road->get_image(), OBJ_IMAGE + 1);
    EXPECT_EQ(other->calcs, 1);
    EXPECT_EQ(gr->get_image(), skinverwaltung_t::fussweg->get_image_id(0));
    gr->calc_image();
    EXPECT_EQ(road->get_image(), IMG_EMPTY);
    EXPECT_EQ(other->calcs, 2);
}

TEST_F(ground_images, raised_bridge_heads_and_portals_cover_the_neighbour_they_rise_towards) {
    // A bridge head rising towards the east with a north wall makes its east neighbour drawn
    // with the objects.
    land(2, 0, 2);
    grund_t* east = land(3, 1, 1);
    grund_t* head = put(new brueckenboden_t(koord3d(2, 1, 0), slope_t::west, 0));
    // The neighbour's flag is set as a side effect of the head's own computation, so the neighbour
    // must be in place before this call.
    head->calc_image();
    EXPECT_TRUE(head->get_flag(grund_t::draw_as_obj));
    // The west part of the index is at most 10, so a magnitude above 11 proves that there is a
    // wall to the north.
    EXPECT_GT(std::abs((int)head->get_back_imageid()), 11);
    EXPECT_TRUE(east->get_flag(grund_t::draw_as_obj));

    // A portal rising towards the south with a west wall does the same to its south neighbour.
    land(0, 2, 2);
    grund_t* south = land(1, 3, 1);
    grund_t* portal = put(new tunnelboden_t(koord3d(1, 2, 0), slope_t::north));
    portal->calc_image();
    // Picture 0 is the west wall, the condition under which the portal also flags its neighbour.
    EXPECT_NE(portal->get_back_image(0), IMG_EMPTY);
    EXPECT_TRUE(south->get_flag(grund_t::draw_as_obj));
}

// Changing the mode by itself sets static values; update_underground on the square then brings its
// grounds up to date. In the normal view it gives the surface its wall of two levels, index 8, and
// the flat tunnel the first texture picture. In the all-underground view the wall goes.
TEST_F(ground_images, a_new_view_mode_refreshes_surface_and_tunnel_grounds) {
    land(0, 1, 2);
    grund_t* gr = land(1, 1, 0);
    grund_t* tunnel = new tunnelboden_t(koord3d(1, 1, -1), slope_t::flat);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(tunnel));
    keep_alive(skinverwaltung_t::tunnel_texture);
    std::vector<pak_node_t> images;
    for (int i = 0; i < 2; i++) images.push_back(uniform_image(2, 2, uint16(7100 + i)));
    read_pak_nodes({skin_writer_t::skin(pak_node_t::letters("MISC"), "TunnelTexture", "",
                                        image_writer_t::image_list(std::move(images)))});
    sq(1, 1)->update_underground();
    EXPECT_EQ(gr->get_back_imageid(), 8);
    EXPECT_EQ(tunnel->get_image(), skinverwaltung_t::tunnel_texture->get_image_id(0));
    grund_t::set_underground_mode(grund_t::ugm_all, 0);
    sq(1, 1)->update_underground();
    EXPECT_EQ(gr->get_back_imageid(), 0);
}

} // namespace
