// Drawing a ground, its objects with the neighbours' vehicles, markers, map-edge faces and the
// overlay sweep, checked through the recorded picture calls.
#include <set>

#include "boden/brueckenboden.h"
#include "display/blend.h"
#include "ground_fixture.h"

namespace {

using ground_drawing = ground_fixture;

// A flat 4 x 4 world of land at height 0 with all images computed.
void flat_world(ground_fixture* f, karte_t* world) {
    (void)f;
    // Coordinates run from 0 to 3 both ways, so the world passed in must already have been laid
    // out as 4 x 4. The test that swaps in a new karte_t calls init_tiles(4, 4) before this for
    // that reason.
    for (sint16 y = 0; y < 4; y++)
        for (sint16 x = 0; x < 4; x++) {
            grund_t* gr = new boden_t(koord3d(x, y, 0), slope_t::flat);
            world->access(koord(x, y))->set_climate(temperate_climate);
            world->access(koord(x, y))->kartenboden_setzen(gr, true);
        }
}

// A wall picture covers at most two levels, so higher steps are built from pieces stacked upwards
// and closed by the wall itself. One level is 16 pixels at this tile width: after a two-level
// piece at y 200 the wall stands at 200 - 2 * 16 = 168.
TEST_F(ground_drawing, walls_stand_on_extension_pieces) {
    // Facing a flat neighbour four levels up: one two-level piece, the wall two levels up.
    land(0, 1, 4);
    grund_t* gr = land(1, 1, 0);
    gr->calc_image();
    ASSERT_EQ(gr->get_back_imageid(), 8);
    // With the ground's own picture emptied, the recorded calls are just the wall pieces.
    gr->set_image(IMG_EMPTY);
    gr->display_boden(100, 200, W, 0, false);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Slopes23@100,200", "Slopes8@100,168"}));

    // Three levels up with touching corners 0 and 1: two-level piece, one-level piece, wall.
    draws().clear();
    land(2, 0, 0);
    land(1, 2, 3, slope_t::northeast);
    grund_t* gr2 = land(2, 2, 0);
    gr2->calc_image();
    // The shared edge is 3 levels up at one end and 4 at the other. Taking off the three stacked
    // levels leaves 0 and 1, and 0 + 3 * 1 is index 3. The pieces use up 32 and then 16 pixels,
    // which puts the wall at -48.
    ASSERT_EQ(gr2->get_back_imageid(), 3);
    gr2->set_image(IMG_EMPTY);
    gr2->display_boden(0, 0, W, 0, false);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Slopes23@0,0", "Slopes22@0,-32", "Slopes3@0,-48"}));
}

// A fence marks a drop behind the tile, not a rise. Index 123 stands for a lower north neighbour;
// 122 would be the west one and 124 both. Picture 1 belongs to 123, and a foundation, whose index
// is negative, finds its picture 3 places further on, at 4.
TEST_F(ground_drawing, fences_are_drawn_at_the_north_west_corner) {
    land(1, 0, -1);
    grund_t* gr = land(1, 1, 0, slope_t::flat);
    gr->calc_image();
    ASSERT_EQ(gr->get_back_imageid(), 123);
    gr->set_image(IMG_EMPTY);
    gr->display_boden(10, 20, W, 0, false);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Fence1@10,20"}));

    // A foundation's fences come from the second half of the lists.
    draws().clear();
    // The west neighbour of the foundation is the tile at (1, 1), which has the same height, so
    // the drop to the north alone decides the index.
    land(2, 0, -1);
    grund_t* base = put(new fundament_t(koord3d(2, 1, 0), slope_t::flat));
    base->calc_image();
    ASSERT_EQ(base->get_back_imageid(), -123);
    base->set_image(IMG_EMPTY);
    base->display_boden(10, 20, W, 0, false);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Fence4@10,20"}));
}

// Runs one sloped ground through the grid, then through several snow lines, and finally checks a
// water tile. The last argument of display_boden forces the grid even while show_grid is off.
TEST_F(ground_drawing, grid_snow_and_water_pictures) {
    grund_t* gr = land(1, 1, 0, slope_t::north);
    gr->set_image(OBJ_IMAGE + 7);
    // The grid only with show_grid or when forced.
    gr->display_boden(0, 0, W, 0, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"obj7"}));
    draws().clear();
    gr->display_boden(0, 0, W, 0, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"obj7", "Borders1"}));

    // One below the snow line: green and blue; two below only with a double-height corner.
    for (int i = 0; i < 8; i++) ground_desc_t::climate_image[i] = image_id(50000 + 100 * i);
    // An identity table gives each of the 81 slope numbers an image number of its own: four
    // corners with three possible heights make 3 * 3 * 3 * 3 = 81.
    for (int i = 0; i < 81; i++) ground_desc_t::doubleslope_to_imgnr[i] = uint16(i);
    // The ground lies at height 0, so the snow line equals its distance from the snow. At distance
    // 1 a slope gets the overlay but a flat tile does not; at distance 2 slope 8 still reaches the
    // snow and slope north does not. At distance 0 there is no overlay to blend.
    const struct {
        sint16 snowline;
        slope_t::type slope;
        int alpha_flags; // 0: no snow
    } snow[] = {{1, slope_t::north, ALPHA_USE_GREEN | ALPHA_USE_BLUE},
                {2, slope_t::north, 0},
                {2, 8, ALPHA_USE_BLUE},
                {0, slope_t::north, 0},
                {1, slope_t::flat, 0}};
    for (const auto& c : snow) {
        SCOPED_TRACE(testing::Message() << "snow line " << c.snowline << " slope " << int(c.slope));
        ground_world.snowline = c.snowline;
        gr->set_grund_hang(c.slope);
        draws().clear();
        gr->display_boden(0, 0, W, 0, false);
        // Stays 0 when no alpha picture was recorded, so a row expecting 0 fails as soon as an
        // unwanted snow overlay with flags is drawn.
        int flags = 0;
        for (const draw_t& d : draws())
            if (d.what.rfind("alpha:", 0) == 0) flags = d.alpha_flags;
        EXPECT_EQ(flags, c.alpha_flags);
    }

    // Water: the sea list of its depth, blended in the all-underground view, never a grid.
    world->set_water_hgt(koord(2, 2), 0);
    grund_t* sea = put(new wasser_t(koord3d(2, 2, 0)));
    // For water the image field holds a depth step, not a picture id: 2 selects Water2 from the
    // sea list.
    sea->set_image(2);
    // The grid is switched on for both water draws to show that water ignores it. The switch is
    // static and would also affect other grounds, so it is turned off again before the results are
    // compared.
    grund_t::show_grid = true;
    draws().clear();
    sea->display_boden(0, 0, W, 0, false);
    grund_t::set_underground_mode(grund_t::ugm_all, 0);
    sea->display_boden(0, 0, W, 0, false);
    grund_t::show_grid = false;
    EXPECT_EQ(names(), (std::vector<std::string>{"Water2", "blend:Water2"}));
}

// In the sliced view a surface above the slice is treated as if cut off at it. The two entry
// points differ here: display_if_visible records no picture at all, while display_boden still
// draws the wall that closes the cut.
TEST_F(ground_drawing, a_hidden_surface_only_marks_its_area_and_shows_low_walls) {
    land(0, 1, 1);
    grund_t* gr = land(1, 1, 3);
    gr->set_image(OBJ_IMAGE + 1);
    grund_t::set_underground_mode(grund_t::ugm_level, 2);
    // The wall has to be computed from the displayed height and slope, not the real ones. The
    // ground at 3 counts as flat at 2, one level above its west neighbour at 1, which gives index
    // 4.
    gr->calc_back_image(gr->get_disp_height(), gr->get_disp_slope());
    // A real picture is in place, so its absence from the recorded calls is due to the cut and not
    // to an empty image.
    gr->set_image(OBJ_IMAGE + 1);
    gr->display_if_visible(0, 0, W, 0, false);
    EXPECT_TRUE(draws().empty());
    // Cut at the slice it shows a wall towards its lower visible neighbour, not its picture.
    ASSERT_EQ(gr->get_back_imageid(), 4);
    gr->display_boden(0, 0, W, 0, false);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Slopes4@0,0"}));
}

// The face under a tile at the southern map edge reaches down to the groundwater level. It is
// shifted by half a tile width to the left, to where a south neighbour would lie.
TEST_F(ground_drawing, map_edge_face_is_stacked_from_the_bottom) {
    world->get_settings().set_groundwater(-3);
    grund_t* gr = land(1, 3, 0);
    // The height of 0 - (-3) = 3 levels starts 3 * 16 pixels below the top piece at y 16, hence
    // 64. The one-level piece moves up to 48, the two-level piece to 16, where the top piece
    // closes the face.
    gr->display_border(0, 0, W, 0);
    // Three levels: one one-level piece (odd), one two-level piece, the flat top piece.
    EXPECT_EQ(strs(), (std::vector<std::string>{"Slopes15@-32,64", "Slopes19@-32,48", "Slopes11@-32,16"}));
    draws().clear();
    // A tile at groundwater level needs no stacked pieces. In the map corner both open sides get a
    // top piece, the south one at x -32 and the east one at x 32.
    grund_t* corner = land(3, 3, -3);
    corner->display_border(0, 0, W, 0);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Slopes11@-32,16", "Slopes0@32,16"}));
    draws().clear();
    // Below the groundwater level there is no face to draw, so the height difference must not be
    // used when it is negative.
    land(2, 3, -4)->display_border(0, 0, W, 0);
    EXPECT_TRUE(draws().empty());
}

// The same ground and way are drawn three times, and the clip lines attached to the way's picture
// are what changes. Clipping needs draw_as_obj and is switched off by simple_drawing.
TEST_F(ground_drawing, way_on_a_ground_drawn_with_its_objects_is_clipped_at_the_back_edges) {
    grund_t* gr = land(1, 1, 0);
    gr->set_image(OBJ_IMAGE + 1);
    add_way(gr, new tagged_way_t(road_wt, ribi_t::north | ribi_t::south, 2));
    gr->display_boden(0, 0, W, 3, false);
    // The asserted size guards the index 1 used below: entry 0 is the ground picture, entry 1 the
    // way.
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[1].what, "obj2");
    EXPECT_EQ(draws()[1].lines, 0);
    draws().clear();
    gr->set_flag(grund_t::draw_as_obj);
    gr->display_boden(0, 0, W, 3, false);
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[1].lines, 1);
    EXPECT_EQ(draws()[1].mask, 1 + 16);
    // The clip lines must be gone once the ground is finished, otherwise they would cut whatever
    // is drawn next with clip number 3.
    EXPECT_EQ(display_get_clip_context(3).number_of_clips, 0);
    draws().clear();
    env_t::simple_drawing = true;
    gr->display_boden(0, 0, W, 3, false);
    env_t::simple_drawing = false;
    EXPECT_EQ(draws()[1].lines, 0);
}

// A vehicle can reach over the edge of its tile, so a tile with a way also redraws the neighbours
// its way leads to, each in its own place: north at +32, -16 and south at -32, +16.
TEST_F(ground_drawing, straight_road_redraws_its_north_and_south_neighbours_in_order) {
    flat_world(this, world.get());
    grund_t* c = world->lookup_kartenboden(1, 1);
    grund_t* n = world->lookup_kartenboden(1, 0);
    grund_t* s = world->lookup_kartenboden(1, 2);
    add_way(c, new tagged_way_t(road_wt, ribi_t::north | ribi_t::south, 1));
    add(c, new tagged_obj_t(obj_t::baum, 2));
    add(c, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::north, 3));
    add(n, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::south, 4));
    add(s, new tagged_obj_t(obj_t::roadsign, 5));
    add(s, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::north, 6));
    // Vehicles crossing east-west on the neighbours are not this tile's business.
    add(n, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::east, 7));
    c->display_obj_all(100, 100, W, true, 0);
    // The order runs from back to front: own background, vehicles from the north, background of
    // the south tile, own vehicles, vehicles of the south tile. The sign obj5 comes before obj3,
    // so a vehicle leaving southwards is not hidden by it. The way obj1 is missing because
    // display_boden draws it.
    EXPECT_EQ(strs(), (std::vector<std::string>{"obj2@100,100", "obj4@132,84", "obj5@68,116", "obj3@100,100",
                                                "obj6@68,116"}));
    EXPECT_EQ(draws()[0].mask, 1 + 16); // the north line only
    // The low bits name the edges whose clip lines apply: 1 is north, 4 is south. The tile's own
    // vehicle gets 1 + 4 = 5, as its road is open at both ends.
    EXPECT_EQ(draws()[1].mask, 16 + 1);
    EXPECT_EQ(draws()[2].mask, 20);
    EXPECT_EQ(draws()[3].mask, 16 + 5);
    EXPECT_EQ(draws()[4].mask, 4);
    // Left-over lines would clip later pictures drawn with this clip number.
    EXPECT_EQ(display_get_clip_context(0).number_of_clips, 0);
}

// A straight way visits the two tiles it leads to. A bend such as north and west also visits
// south-west and north-east, and a full crossing visits the whole ring. Flying aircraft on the
// neighbours are never part of this.
TEST_F(ground_drawing, the_way_directions_choose_the_neighbours_visited) {
    // The order must match koord::neighbours, because the loop index both places the vehicle and
    // picks the name.
    const char* names8[8] = {"NW", "W", "SW", "S", "SE", "E", "NE", "N"};
    const struct {
        ribi_t::ribi r;
        bool flying;
        std::set<std::string> seen;
    } cases[] = {
        {ribi_t::north | ribi_t::south, false, {"N", "S"}},
        {ribi_t::north | ribi_t::west, false, {"W", "N", "SW", "NE"}},
        {ribi_t::all, false, {"NW", "W", "SW", "S", "SE", "E", "NE", "N"}},
        {ribi_t::north, false, {"N"}},
        {ribi_t::east | ribi_t::west, false, {"E", "W"}},
        {ribi_t::all, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ribi " << int(c.r) << (c.flying ? " flying" : ""));
        // Each case needs a fresh world, or the way and the vehicles of the case before would
        // still be there and be seen again.
        world = std::make_unique<karte_t>();
        world->init_tiles(4, 4);
        flat_world(this, world.get());
        grund_t* centre = world->lookup_kartenboden(1, 1);
        add_way(centre, new tagged_way_t(road_wt, c.r, 99));
        for (int i = 0; i < 8; i++) {
            // Aircraft on the ground are drawn whatever their direction, so one heading north is
            // found on an east or west neighbour too. With road vehicles the direction would
            // decide and hide which tiles were visited.
            add(world->lookup_kartenboden(koord(1, 1) + koord::neighbours[i]),
                new tagged_vehicle_t(obj_t::air_vehicle, ribi_t::north, 10 + i, c.flying));
        }
        draws().clear();
        centre->display_obj_all(0, 0, W, true, 0);
        std::set<std::string> seen;
        for (const draw_t& d : draws()) {
            // Skips the three letters of "obj" and takes off the offset: "obj13" gives 13 - 10 =
            // 3, the south tile. Other pictures, such as a way tagged 99, fall outside 0 to 7 and
            // are ignored.
            const int tag = atoi(d.what.c_str() + 3) - 10;
            if (tag >= 0 && tag < 8) seen.insert(names8[tag]);
        }
        EXPECT_EQ(seen, c.seen);
    }
}

// With simple_drawing the neighbour pass is left out although the crossing leads to the north
// tile, so its vehicle obj4 does not appear. The tile's own list is drawn straight through.
TEST_F(ground_drawing, quick_and_dirty_draws_the_list_without_clipping_or_neighbours) {
    flat_world(this, world.get());
    grund_t* c = world->lookup_kartenboden(1, 1);
    add_way(c, new tagged_way_t(road_wt, ribi_t::all, 1));
    add(c, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::north, 2));
    add(c, new tagged_obj_t(obj_t::zeiger, 3));
    add(world->lookup_kartenboden(1, 0), new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::south, 4));
    env_t::simple_drawing = true;
    c->display_obj_all(0, 0, W, true, 0);
    env_t::simple_drawing = false;
    EXPECT_EQ(names(), (std::vector<std::string>{"obj2", "obj3"}));
    for (const draw_t& d : draws()) EXPECT_EQ(d.lines, 0);
}

// Without a way there is no direction to follow, so the vehicle of the north neighbour is not
// pulled in, and the tile's list is drawn in the order of its entries.
TEST_F(ground_drawing, a_tile_without_ways_draws_its_list_in_order) {
    grund_t* gr = land(1, 1, 0);
    add(gr, new tagged_obj_t(obj_t::baum, 1));
    add(gr, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::north, 2));
    add(gr, new tagged_obj_t(obj_t::zeiger, 3));
    land(1, 0, 0);
    add(world->lookup_kartenboden(1, 0), new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::south, 4));
    gr->display_obj_all(0, 0, W, true, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"obj1", "obj2", "obj3"}));

    // A single moving object as the whole list.
    grund_t* lone = land(2, 2, 0);
    add(lone, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::north, 5));
    // The passes over the list report how far they came. The background pass stops at the vehicle
    // in entry 0 and returns 0; the vehicle pass then uses up that one entry and returns 1.
    EXPECT_EQ(lone->get_objlist().display_obj_bg(0, 0, 0, 0), 0);
    draws().clear();
    EXPECT_EQ(lone->get_objlist().display_obj_vh(0, 0, 0, ribi_t::none, true, 0), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"obj5"}));
}

// The pass asks for north, which rules out the road vehicle heading east. The taxiing aircraft is
// drawn nevertheless, while the flying one is left to another pass. The active directions end up
// as 1 + 2 + 4 + 8 = 15, all four.
TEST_F(ground_drawing, aircraft_taxiing_is_drawn_whatever_its_direction) {
    grund_t* gr = land(1, 1, 0);
    add(gr, new tagged_vehicle_t(obj_t::air_vehicle, ribi_t::east, 1));
    add(gr, new tagged_vehicle_t(obj_t::air_vehicle, ribi_t::east, 2, true));
    add(gr, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::east, 3));
    gr->display_obj_vh(0, 0, 0, ribi_t::north, false, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"obj1"}));
    EXPECT_EQ(display_get_clip_context(0).active_ribi, 15);
}

// A marker on a raised or sunken ground is repeated once a level until it meets the surface, which
// lets the player see the tile it belongs to. The bridge at 3 puts front markers at 100, 116, 132
// and 148, the last at height 0.
TEST_F(ground_drawing, markers_of_stacked_grounds_reach_down_or_up_to_the_surface) {
    grund_t* kb = land(1, 1, 0);
    (void)kb;
    grund_t* high = new brueckenboden_t(koord3d(1, 1, 3), 0, 0);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(high));
    high->set_flag(grund_t::marked);
    high->display_obj_fg(0, 100, true, 0, 0);
    EXPECT_EQ(strs(),
              (std::vector<std::string>{"Marker0@0,100", "Marker0@0,116", "Marker0@0,132", "Marker0@0,148"}));

    draws().clear();
    grund_t* low = new tunnelboden_t(koord3d(1, 1, -2), slope_t::flat);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(low));
    low->set_flag(grund_t::marked);
    low->display_obj_bg(0, 100, true, true, true, 0);
    // The tunnel lies two levels down, so its back markers climb 16 pixels a level, from 100 to
    // 68.
    EXPECT_EQ(strs(), (std::vector<std::string>{"Marker27@0,100", "Marker27@0,84", "Marker27@0,68"}));

    // Sliced one above the tunnel: no marker between, the surface's at its own height.
    draws().clear();
    grund_t::set_underground_mode(grund_t::ugm_level, -1);
    low->display_obj_bg(0, 100, true, true, true, 0);
    EXPECT_EQ(strs(), (std::vector<std::string>{"Marker27@0,100", "Marker27@0,68"}));
}

// The limits passed to display_obj split the square into a part from height 0 up and a part below
// 0. Screen height follows from the surface at y 100: the deck at 2 is drawn at 68, the tunnel at
// -1 at 116.
TEST_F(ground_drawing, a_square_draws_its_grounds_below_the_surface_and_above_it_in_order) {
    grund_t* kb = land(1, 1, 0);
    kb->set_image(OBJ_IMAGE + 1);
    kb->set_flag(grund_t::draw_as_obj);
    add(kb, new tagged_obj_t(obj_t::baum, 2));
    grund_t* deck = new brueckenboden_t(koord3d(1, 1, 2), 0, 0);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(deck));
    add(deck, new tagged_obj_t(obj_t::label, 3));
    grund_t* tunnel = new tunnelboden_t(koord3d(1, 1, -1), slope_t::flat);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(tunnel));
    tunnel->set_image(OBJ_IMAGE + 5);
    add(tunnel, new tagged_obj_t(obj_t::label, 4));

    // Normal view: the first sweep leaves a ground drawn with its objects to the second.
    kb->display_if_visible(0, 100, W, 0, false);
    // A ground flagged draw_as_obj must not be drawn in this sweep as well, or its picture would
    // appear twice.
    EXPECT_TRUE(draws().empty());
    sq(1, 1)->display_obj(0, 100, W, true, 0, 127, 0);
    EXPECT_EQ(strs(), (std::vector<std::string>{"obj1@0,100", "obj2@0,100", "obj3@0,68"}));

    // Everything underground: the tunnel below, the hidden surface only as its grid border.
    draws().clear();
    grund_t::set_underground_mode(grund_t::ugm_all, 0);
    sq(1, 1)->display_obj(0, 100, W, true, -128, -1, 0);
    // Within a ground the picture comes before its objects, so the tunnel gives obj5 and then
    // obj4.
    EXPECT_EQ(strs(), (std::vector<std::string>{"obj5@0,116", "obj4@0,116", "Borders0@0,100"}));
}

// The clip rectangle may be narrowed while the objects under the deck are drawn. It is shared
// state, so its upper and lower limits must be back at their old values when the sweep returns.
TEST_F(ground_drawing, surface_objects_are_cut_at_the_ground_above) {
    grund_t* kb = land(1, 1, 0);
    add(kb, new tagged_obj_t(obj_t::baum, 1));
    grund_t* deck = new brueckenboden_t(koord3d(1, 1, 2), 0, 0);
    ASSERT_TRUE(sq(1, 1)->boden_hinzufuegen(deck));
    add(deck, new tagged_obj_t(obj_t::label, 2));
    display_set_clip_wh(0, 0, 0, 0, 0);
    // Kept as a copy, so that the sweep cannot change the values it is compared with.
    const clip_dimension before = display_get_clip_wh(0);
    sq(1, 1)->display_obj(0, 100, W, true, 0, 127, 0);
    EXPECT_EQ(strs(), (std::vector<std::string>{"obj1@0,100", "obj2@0,68"}));
    const clip_dimension after = display_get_clip_wh(0);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.yy, before.yy);
}

// Draws the same nine tiles with three clip numbers and compares picture, place, mask and line
// count. Nothing may depend on which clip context is used.
TEST_F(ground_drawing, drawing_at_any_clip_number_records_the_same_pictures) {
    flat_world(this, world.get());
    grund_t* c = world->lookup_kartenboden(1, 1);
    add_way(c, new tagged_way_t(road_wt, ribi_t::all, 1));
    add(c, new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::north, 2));
    add(world->lookup_kartenboden(2, 1), new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::west, 3));
    add(world->lookup_kartenboden(0, 1), new tagged_vehicle_t(obj_t::road_vehicle, ribi_t::east, 4));
    std::vector<std::string> first;
    for (sint8 clip : {0, 3, 11}) {
        draws().clear();
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) {
                grund_t* gr = world->lookup_kartenboden(x, y);
                gr->calc_image();
                // Map to screen: with a tile width of 64, tile (2, 1) lands at x (2 - 1) * 32 = 32
                // and y (2 + 1) * 16 = 48.
                const sint16 xp = (sint16)((x - y) * W / 2), yp = (sint16)((x + y) * W / 4);
                gr->display_if_visible(xp, yp, W, clip, false);
                sq(x, y)->display_obj(xp, yp, W, true, 0, 127, clip);
            }
        std::vector<std::string> run;
        for (const draw_t& d : draws()) {
            // A call that dropped the number and used context 0 would pass in the first round and
            // fail with 3 and 11.
            EXPECT_EQ(d.clip, clip);
            run.push_back(d.str() + "/" + std::to_string(d.mask) + "/" + std::to_string(d.lines));
        }
        if (first.empty())
            first = run;
        else
            EXPECT_EQ(run, first);
    }
    // Guards against a hollow pass: three empty runs would also be equal to each other.
    EXPECT_FALSE(first.empty());
}

// The flags have to survive the object sweep, since the overlay sweep still follows for the same
// square. The overlay sweep is the one that resets them, on the ground and on its objects.
TEST_F(ground_drawing, overlay_sweep_clears_the_dirty_flags) {
    grund_t* gr = land(1, 1, 0);
    obj_t* tree = new tagged_obj_t(obj_t::baum, 1);
    add(gr, tree);
    tree->set_flag(obj_t::dirty);
    gr->set_flag(grund_t::dirty);
    sq(1, 1)->display_obj(0, 0, W, true, 0, 127, 0);
    EXPECT_TRUE(tree->get_flag(obj_t::dirty));
    EXPECT_TRUE(gr->get_flag(grund_t::dirty));
    sq(1, 1)->display_overlay(0, 0);
    EXPECT_FALSE(tree->get_flag(obj_t::dirty));
    EXPECT_FALSE(gr->get_flag(grund_t::dirty));
    // The object sweep marks the objects of a dirty surface ground.
    gr->set_flag(grund_t::dirty);
    sq(1, 1)->display_obj(0, 0, W, true, 0, 127, 0);
    EXPECT_TRUE(tree->get_flag(obj_t::dirty));
}

TEST_F(ground_drawing, climate_and_beach_transitions_join_the_corners_they_share) {
    for (int i = 0; i < 8; i++) ground_desc_t::climate_image[i] = image_id(50000 + 100 * i);
    for (int i = 0; i < 81; i++) ground_desc_t::doubleslope_to_imgnr[i] = uint16(i);
    // One entry for each slope and each of the 15 non-empty sets of four corners, 81 * 15 = 1215.
    // The ids are distinct and the ranges do not overlap, so a recorded alpha image identifies
    // both its slope and its corners.
    for (int i = 0; i < 81 * 15; i++) {
        ground_desc_t::alpha_corners_image[i] = image_id(20000 + i);
        ground_desc_t::alpha_water_image[i] = image_id(30000 + i);
    }
    grund_t* gr = land(1, 1, 0);
    land(0, 1, 0);
    sq(0, 1)->set_climate(tundra_climate);
    world->set_water_hgt(koord(1, 2), 0);
    put(new wasser_t(koord3d(1, 2, 0)));
    sq(1, 2)->set_climate(water_climate);
    // The tundra to the west meets the south-west and north-west corners: one overlay for both.
    sq(1, 1)->set_climate_corners(1 | 8);
    gr->set_image(OBJ_IMAGE + 1);
    gr->display_boden(0, 0, W, 0, false);
    // Own picture, climate overlay, beach, in that order. The count must hold before the entries
    // are read by index.
    ASSERT_EQ(draws().size(), 3u);
    EXPECT_EQ(draws()[0].what, "obj1");
    EXPECT_EQ(draws()[1].what,
              name_of(ground_desc_t::get_climate_tile(tundra_climate, slope_t::flat)).insert(0, "alpha:"));
    EXPECT_EQ(draws()[1].alpha_image, ground_desc_t::get_alpha_tile(slope_t::flat, 1 | 8));
    EXPECT_EQ(draws()[1].alpha_flags, ALPHA_USE_GREEN | ALPHA_USE_BLUE);
    // The water to the south meets the south-west and south-east corners: a beach.
    EXPECT_EQ(draws()[2].what, "alpha:Water0");
    EXPECT_EQ(draws()[2].alpha_image, ground_desc_t::get_beach_tile(slope_t::flat, 1 | 2));
    EXPECT_EQ(draws()[2].alpha_flags, ALPHA_USE_RED);

    // A road with a sidewalk shows no transitions.
    draws().clear();
    // The sidewalk covers the whole tile, so both the climate overlay and the beach disappear and
    // just the ground and the way remain.
    tagged_way_t* road = new tagged_way_t(road_wt, ribi_t::north, 2);
    road->set_gehweg(true);
    add_way(gr, road);
    gr->display_boden(0, 0, W, 0, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"obj1", "obj2"}));
}

} // namespace
