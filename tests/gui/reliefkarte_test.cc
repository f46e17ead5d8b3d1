// The minimap component on small worlds: sizes, transforms, zoom limits, the image of the
// visible part, the colour of each base mode, tile repaints and the colour scales.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "dataobj/loadsave.h"
#include "gui/gui_test_kit.h"
#include "gui/reliefkarte.h"
#include "test_objects.h"

namespace {

// Turns a palette index into the pixel value the image holds. The expected colours go through the
// same conversion as the drawn ones, so call it after start_screen has set up the palette.
PIXVAL idx(PIXVAL i) {
    return color_idx_to_rgb(i);
}

// The fixture shares one minimap with the whole process: get_karte hands out the same object to
// each test, so zoom, projection, offset and mode outlive a test unless TearDown puts them back.
// world32 builds the usual map, show draws it in a mode, and pixel, snapshot and differing look at
// the result.
class minimap_test : public convoy_world {
protected:
    reliefkarte_t* map = reliefkarte_t::get_karte();
    // Taken when the fixture is constructed, so before SetUp or a test body can change the mode.
    const reliefkarte_t::MAP_MODES saved_mode = reliefkarte_t::mode;
    // The renderer's palette gives the colour indices their pixels.
    std::string font;

    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(64, 64, "minimap");
        // Road and rail must give different pixels, or the colour checks could pass on a wrong
        // tile.
        ASSERT_NE(idx(208), idx(185));
    }
    // Zoom, projection and offset go back to their start values first, then the base class takes
    // the world down, and init then drops what the minimap computed from it. init leaves
    // max_waiting_change as it is, so that one is set by hand.
    void TearDown() override {
        reset_zoom();
        map->set_isometric(false);
        map->set_xy_offset_size(scr_coord(0, 0), scr_size(0, 0));
        reliefkarte_t::set_mode(saved_mode);
        reliefkarte_t::last_mode = saved_mode;
        convoy_world::TearDown();
        map->init();
        reliefkarte_t::max_waiting_change = 1;
        gui_kit::stop_screen(font);
    }
    // Ends at 1:1 from whatever zoom it finds. The first loop shrinks until the limit refuses; the
    // second enlarges again and stops at the first state whose out factor is 1. Coming from the
    // shrunk side, that state is 1:1 and not a magnified one such as 1:4, which has out 1 as well.
    void reset_zoom() {
        while (map->change_zoom_factor(false)) {}
        while (map->change_zoom_factor(true)) {
            sint16 out, in;
            map->get_zoom_factors(out, in);
            if (out == 1) break;
        }
    }
    // A 32 x 32 world: a road along row 1, a rail along row 3, a stop on the road at (4, 1),
    // a slow road along row 5; all else bare land.
    void world32() {
        // Rows are indexed by y first, so rows[1][4] is tile (4, 1). The stop replaces one
        // character of the road row.
        std::vector<std::string> rows(32, std::string(32, '.'));
        rows[1] = std::string(32, '#');
        rows[1][4] = 'H';
        rows[3] = std::string(32, '=');
        rows[5] = std::string(32, '5');
        draw(rows);
    }
    // Shows the whole map (as the minimap window does) in that mode.
    void show(reliefkarte_t::MAP_MODES m) {
        // init throws away the old image and the colour maxima, so the colours of one call do not
        // depend on the mode shown before. The visible part must be set before draw, as draw
        // paints just that part.
        reliefkarte_t::set_mode(m);
        map->init();
        map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
        map->draw(scr_coord(0, 0));
    }
    PIXVAL pixel(int x, int y) const { return map->get_image()->at(x, y); }
    // Copies the image row by row, so pixel (x, y) lands at y * width + x. Being a copy, it stays
    // valid when a later draw replaces the image.
    std::vector<PIXVAL> snapshot() const {
        const array2d_tpl<PIXVAL>* img = map->get_image();
        std::vector<PIXVAL> v;
        for (unsigned y = 0; y < img->get_height(); y++)
            for (unsigned x = 0; x < img->get_width(); x++) v.push_back(img->at(x, y));
        return v;
    }
    // Counts the positions that differ. Both snapshots must come from images of the same size,
    // because the length of the first one also indexes the second.
    static int differing(const std::vector<PIXVAL>& a, const std::vector<PIXVAL>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
        return n;
    }
};

TEST_F(minimap_test, SizeFollowsZoomAndProjection) {
    world32();
    struct row {
        bool iso;
        // One step changes the factor by one: 1 means magnified 2 times, -1 shrunk 2 times, and
        // -15 shrunk 16 times, which leaves 32 / 16 = 2 pixels.
        int magnify; // zoom steps, negative to shrink
        scr_size size;
    };
    // In the isometric rows the width at magnification n comes to 66 * n - 1, so 65, 131 and 1055
    // for n = 1, 2 and 16, while the height is half the doubled map side: 32, 64 and 512.
    const row rows[] = {
        {false, 0, {32, 32}}, {false, 1, {64, 64}}, {false, -1, {16, 16}}, {false, -15, {2, 2}},
        {true, 0, {65, 32}},  {true, 1, {131, 64}}, {true, -1, {33, 16}},  {true, 15, {1055, 512}},
    };
    for (const row& r : rows) {
        reset_zoom();
        map->set_isometric(r.iso);
        // The sign picks the direction and the absolute value the number of steps. A refused step
        // fails here, before a wrong size could confuse the reader.
        for (int i = 0; i < (r.magnify < 0 ? -r.magnify : r.magnify); i++) {
            ASSERT_TRUE(map->change_zoom_factor(r.magnify > 0));
        }
        // The sizes below are those of the last calc_map_size, so it runs after zoom and
        // projection are set.
        map->calc_map_size();
        EXPECT_EQ(map->get_max_size(), r.size) << r.iso << " " << r.magnify;
        EXPECT_EQ(map->get_size(), r.size);
        EXPECT_EQ(map->get_min_size(), r.size);
    }
}

TEST_F(minimap_test, ZoomStopsAtItsLimits) {
    // A bare world without roads is enough, since the limits depend on the map size.
    world = std::make_unique<karte_t>();
    world->init_tiles(32, 32);
    // Counts on starting at 1:1, where TearDown leaves the shared minimap. Fifteen steps then lead
    // from factor 1 to 16.
    for (int i = 0; i < 15; i++) ASSERT_TRUE(map->change_zoom_factor(true));
    EXPECT_FALSE(map->change_zoom_factor(true));
    sint16 out, in;
    map->get_zoom_factors(out, in);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(in, 16);
    // Fifteen steps undo the magnification down to 1:1 and fifteen more shrink to 16:1; 1:1 is
    // passed once, not twice.
    for (int i = 0; i < 30; i++) ASSERT_TRUE(map->change_zoom_factor(false));
    EXPECT_FALSE(map->change_zoom_factor(false));
    map->get_zoom_factors(out, in);
    EXPECT_EQ(out, 16);
    EXPECT_EQ(in, 1);

    // The magnification limit follows the map size and stays at least 1 on the largest maps.
    const struct {
        sint16 w;
        // The expected limits match 16383 / w held between 1 and 16: 16383 / 1023 gives 16, 16383
        // / 2048 gives 7, and for 16384 or 32766 the quotient 0 is raised to 1. The pair 16383 and
        // 16384 sits on both sides of that edge.
        sint16 limit;
    } sizes[] = {{1023, 16}, {2048, 7}, {16383, 1}, {16384, 1}, {32766, 1}};
    for (const auto& s : sizes) {
        // The old world goes first. With the assignment alone, make_unique would build the new
        // world while the old one still exists.
        world.reset();
        world = std::make_unique<karte_t>();
        world->init_tiles(s.w, 1);
        reset_zoom();
        EXPECT_EQ(reliefkarte_t::max_zoom_in(), s.limit) << s.w;
        int steps = 0;
        while (map->change_zoom_factor(true)) steps++;
        map->get_zoom_factors(out, in);
        EXPECT_EQ(in, s.limit) << s.w;
        // Factor 1 is the starting point and takes no step, so a limit of 7 is reached after 6.
        EXPECT_EQ(steps, s.limit - 1) << s.w;
    }
}

TEST_F(minimap_test, TransformsBothWays) {
    world32();
    struct row {
        bool iso;
        int magnify;
        koord tile;
        scr_coord screen;
        // What the way back gives, which need not be the tile started from. Shrunk by 2, tile (3,
        // 5) goes to pixel (1, 2) and returns as (2, 4), the first tile of that pixel. Isometric
        // rounding can even leave the map, as (-1, 31) and (30, 32) show, so a caller has to check
        // the range.
        koord back;
    };
    // The isometric rows fit x = width + tile.x - tile.y - 1 and y = (tile.x + tile.y) / 2, after
    // zooming the tile and the width. Shrunk by 2, tile (10, 4) becomes (5, 2) on a width of 16: x
    // = 16 + 5 - 2 - 1 = 18 and y = 7 / 2 = 3.
    const row rows[] = {
        {false, 0, {3, 5}, {3, 5}, {3, 5}},    {false, 1, {3, 5}, {6, 10}, {3, 5}},
        {false, -1, {3, 5}, {1, 2}, {2, 4}},   {true, 0, {0, 0}, {31, 0}, {0, 0}},
        {true, 0, {0, 31}, {0, 15}, {-1, 31}}, {true, 0, {31, 31}, {31, 31}, {30, 32}},
        {true, 1, {1, 0}, {65, 1}, {0, 0}},    {true, -1, {10, 4}, {18, 3}, {8, 4}},
    };
    for (const row& r : rows) {
        reset_zoom();
        map->set_isometric(r.iso);
        for (int i = 0; i < (r.magnify < 0 ? -r.magnify : r.magnify); i++) {
            map->change_zoom_factor(r.magnify > 0);
        }
        EXPECT_EQ(map->karte_to_screen(r.tile), r.screen) << r.iso << " " << r.magnify;
        EXPECT_EQ(map->screen_to_karte(r.screen), r.back) << r.iso << " " << r.magnify;
    }
}

TEST_F(minimap_test, ColourOfEachBaseMode) {
    world32();
    // Electrified rail at (6, 3) and (8, 3), a signal on the latter; two trees at (9, 9), one
    // at (10, 9).
    ground(6, 3)->get_weg(track_wt)->set_electrify(true);
    weg_t* signalled = ground(8, 3)->get_weg(track_wt);
    signalled->set_electrify(true);
    test_obj_t* signal = new test_obj_t(obj_t::signal);
    signal->wt = track_wt;
    ground(8, 3)->obj_add(signal);
    // Runs after the signal is on the tile, so that the way's count can include it. The assertion
    // then makes sure the way reports a signal before a colour is expected from it.
    signalled->count_sign();
    ASSERT_TRUE(signalled->has_signal());
    ground(9, 9)->obj_add(new test_obj_t(obj_t::baum));
    ground(9, 9)->obj_add(new test_obj_t(obj_t::baum));
    ground(10, 9)->obj_add(new test_obj_t(obj_t::baum));
    const PIXVAL land = reliefkarte_t::calc_relief_farbe(ground(0, 0));
    const PIXVAL owned = idx((PIXVAL)(owner->get_player_color1() + 3));
    using M = reliefkarte_t;
    struct row {
        reliefkarte_t::MAP_MODES mode;
        koord tile;
        PIXVAL colour;
    };
    // Among the tree tiles, two trees give the forest colour and a single one keeps the relief.
    // For speed, the '#' road counts as 100 and the '5' road as 50 on a scale that ends at 450. In
    // MAP_TRACKS the signal wins over the electrification of the same tile: 171, not 131.
    const row rows[] = {
        {M::PLAIN, {0, 0}, land},
        {M::PLAIN, {0, 1}, idx(208)},
        {M::PLAIN, {4, 1}, idx(131)},
        {M::PLAIN, {0, 3}, idx(185)},
        // Overlay bits leave the base colour.
        {M::MAP_TOWN, {0, 1}, idx(208)},
        {(M::MAP_MODES)(M::MAP_TRACKS | M::MAP_LINES | M::MAP_TOWN), {0, 3}, idx(215)},
        {M::MAP_TRACKS, {0, 1}, idx(208)},
        {M::MAP_TRACKS, {0, 3}, idx(215)},
        {M::MAP_TRACKS, {6, 3}, idx(131)},
        {M::MAP_TRACKS, {8, 3}, idx(171)},
        {M::MAP_TRACKS, {0, 0}, land},
        {M::MAX_SPEEDLIMIT, {0, 1}, M::calc_severity_color(100, 450)},
        {M::MAX_SPEEDLIMIT, {0, 5}, M::calc_severity_color(50, 450)},
        {M::MAX_SPEEDLIMIT, {0, 0}, land},
        {M::MAP_OWNER, {4, 1}, owned},
        {M::MAP_OWNER, {0, 1}, idx(155)},
        {M::MAP_OWNER, {0, 0}, land},
        // A stop without connections keeps the relief.
        {M::MAP_PASSENGER, {4, 1}, idx(131)},
        {M::MAP_MAIL, {4, 1}, idx(131)},
        {M::MAP_POWERLINES, {0, 1}, idx(208)},
        {M::MAP_FOREST, {0, 0}, land},
        {M::MAP_FOREST, {9, 9}, idx(140)},
        {M::MAP_FOREST, {10, 9}, land},
        {M::PLAIN, {9, 9}, land},
        {M::MAP_LEVEL, {0, 0}, land},
        // Two base bits are no base mode: the relief stays.
        {(M::MAP_MODES)(M::MAP_TRACKS | M::MAX_SPEEDLIMIT), {0, 3}, idx(185)},
    };
    for (const row& r : rows) {
        // Starts each row with a fresh image, so a pixel cannot be left over from the row before.
        show(r.mode);
        EXPECT_EQ(pixel(r.tile.x, r.tile.y), r.colour)
            << std::hex << r.mode << std::dec << " " << r.tile.x << "," << r.tile.y;
    }
}

TEST_F(minimap_test, VehicleShowsExceptInPassengerDestinations) {
    world32();
    grund_t* gr = ground(2, 1);
    vehicle_t* v = new free_vehicle_t(gr->get_pos(), desc({}), owner);
    gr->obj_add(v);
    using M = reliefkarte_t;
    // The vehicle is hidden when the mode is exactly MAP_PAX_DEST. With the MAP_TOWN overlay bit
    // added it shows again.
    const struct {
        reliefkarte_t::MAP_MODES mode;
        PIXVAL colour;
    } rows[] = {
        {M::PLAIN, idx(171)},          {M::MAP_TRACKS, idx(171)},
        {M::MAX_SPEEDLIMIT, idx(171)}, {(M::MAP_MODES)(M::MAP_PAX_DEST | M::MAP_TOWN), idx(171)},
        {M::MAP_PAX_DEST, idx(208)},
    };
    for (const auto& r : rows) {
        show(r.mode);
        EXPECT_EQ(pixel(2, 1), r.colour) << std::hex << r.mode;
    }
    // Off the tile before it is deleted, or the tile would keep a pointer to freed memory when the
    // world is taken down.
    gr->obj_remove(v);
    delete v;
}

TEST_F(minimap_test, ZeroMaximumAsksOneRecompute) {
    world32();
    // Last month: 100 goods and 3 convoys at (3, 1), 10 goods and 1 convoy at (2, 1) before it.
    weg_t* busy = ground(3, 1)->get_weg(road_wt);
    weg_t* light = ground(2, 1)->get_weg(road_wt);
    busy->book(100, weg_t::WAY_STAT_GOODS);
    busy->book(3, weg_t::WAY_STAT_CONVOIS);
    light->book(10, weg_t::WAY_STAT_GOODS);
    light->book(1, weg_t::WAY_STAT_CONVOIS);
    // Booked amounts count for the running month. new_month moves them to the last complete one,
    // from which the map takes its colours.
    busy->new_month();
    light->new_month();
    // Clearing is_visible turns it into a probe: the draw sets it again when it recomputes the
    // image and leaves it false otherwise.
    auto recomputes = [&] {
        reliefkarte_t::is_visible = false;
        map->draw(scr_coord(0, 0));
        return reliefkarte_t::is_visible;
    };
    using M = reliefkarte_t;
    // In the first pass tile (2, 1) is coloured before (3, 1) has raised the maximum. Its 10 goods
    // are then the largest amount so far and get the top colour 132; its single convoy meets a
    // maximum of 1 and gets the bottom colour 106. In the second pass the same amounts are
    // measured against 100 and 3, which gives 171 and 39.
    const struct {
        reliefkarte_t::MAP_MODES mode;
        sint32* max_value;
        sint32 largest;
        PIXVAL light_first, light_then;
    } rows[] = {
        {M::MAP_FREIGHT, &M::max_cargo, 100, idx(132), idx(171)},
        {M::MAP_TRAFFIC, &M::max_passed, 3, idx(106), idx(39)},
    };
    for (const auto& r : rows) {
        // The first tile raises the zero maximum to 1; the others raise it further.
        show(r.mode);
        EXPECT_EQ(*r.max_value, r.largest);
        EXPECT_EQ(pixel(2, 1), r.light_first);
        EXPECT_EQ(pixel(3, 1), idx(132));
        // The next draw recomputes with the largest amount, once.
        EXPECT_TRUE(recomputes());
        EXPECT_EQ(pixel(2, 1), r.light_then);
        EXPECT_EQ(pixel(3, 1), idx(132));
        // A tile without traffic keeps its relief colour in these modes too.
        EXPECT_EQ(pixel(0, 0), reliefkarte_t::calc_relief_farbe(ground(0, 0)));
        EXPECT_FALSE(recomputes());
    }
    // No building raises the value beyond 1 here, yet the step from 0 to 1 alone is enough to ask
    // for the one recompute.
    show(M::MAP_LEVEL);
    EXPECT_EQ(M::max_building_level, 1);
    EXPECT_TRUE(recomputes());
    EXPECT_FALSE(recomputes());
}

TEST_F(minimap_test, ImageCoversTheVisiblePartOnly) {
    // Roads on odd rows and odd columns only: zoomed out by 2 they never show.
    std::vector<std::string> rows(32, std::string(32, '.'));
    // Leaves bare land just where x and y are both even. Shrunk by 2, pixel (x, y) shows tile (2x,
    // 2y), so a picture that sampled another tile of the 2 x 2 block would show a road.
    for (int y = 1; y < 32; y += 2) rows[y] = std::string(32, '#');
    for (int y = 0; y < 32; y += 2)
        for (int x = 1; x < 32; x += 2) rows[y][x] = '#';
    draw(rows);
    const PIXVAL land = reliefkarte_t::calc_relief_farbe(ground(0, 0));
    map->change_zoom_factor(false);
    show(reliefkarte_t::PLAIN);
    ASSERT_EQ(map->get_image()->get_width(), 16u);
    ASSERT_EQ(map->get_image()->get_height(), 16u);
    for (PIXVAL p : snapshot()) EXPECT_EQ(p, land);

    // A part of 4 x 4 pixels at offset (8, 8): tiles from (8, 8) on.
    reset_zoom();
    // The sizes still belong to the shrunk view, so they are renewed before a part of the map is
    // chosen.
    map->calc_map_size();
    map->set_xy_offset_size(scr_coord(8, 8), scr_size(4, 4));
    map->draw(scr_coord(0, 0));
    ASSERT_EQ(map->get_image()->get_width(), 4u);
    EXPECT_EQ(map->get_offset(), scr_coord(8, 8));
    EXPECT_EQ(pixel(0, 0), land);
    // With the offset (8, 8), pixel (1, 0) is tile (9, 8) in an odd column and pixel (0, 1) is
    // tile (8, 9) in an odd row; both are road.
    EXPECT_EQ(pixel(1, 0), idx(208));
    EXPECT_EQ(pixel(0, 1), idx(208));
    // Tiles outside the part change nothing.
    const std::vector<PIXVAL> before = snapshot();
    // The first tile is on the map but left of and above the visible part; the other two are off
    // the map. Each must be clipped before the image is written.
    map->calc_map_pixel(koord(0, 1));
    map->calc_map_pixel(koord(40, 3));
    map->calc_map_pixel(koord(-1, -1));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(minimap_test, IsometricImageHasEveryTileOverBackground) {
    world32();
    map->set_isometric(true);
    show(reliefkarte_t::PLAIN);
    ASSERT_EQ(map->get_image()->get_width(), 65u);
    // The map is a diamond inside its image, so the corner belongs to no tile and shows the
    // background.
    EXPECT_EQ(pixel(0, 0), idx(240));
    EXPECT_EQ(pixel(31, 31), reliefkarte_t::calc_relief_farbe(ground(31, 31)));
    // The road of row 1 runs down from the top corner.
    const scr_coord road = map->karte_to_screen(koord(10, 1));
    EXPECT_EQ(pixel(road.x, road.y), idx(208));
    // Tile (10, 1) maps to (40, 5) and is two pixels wide. The second pixel, (41, 5), is also
    // where the bare tile (10, 0) maps, and the road has to cover it.
    EXPECT_EQ(pixel(road.x + 1, road.y), idx(208));
}

TEST_F(minimap_test, TileChangeRepaintsThatTileOnly) {
    world32();
    map->change_zoom_factor(true);
    show(reliefkarte_t::PLAIN);
    std::vector<PIXVAL> before = snapshot();
    // Removing the road repaints the tile by itself, with no draw in between. Magnified by 2, tile
    // (7, 1) covers 2 x 2 pixels from (14, 2) on, hence exactly 4 changes.
    ground(7, 1)->weg_entfernen(road_wt, true);
    std::vector<PIXVAL> after = snapshot();
    EXPECT_EQ(differing(before, after), 4);
    EXPECT_EQ(pixel(14, 2), reliefkarte_t::calc_relief_farbe(ground(7, 1)));

    // A vehicle entering paints its tile; the last one leaving gives the tile back.
    vehicle_t* v = new free_vehicle_t(ground(2, 3)->get_pos(), desc({}), owner);
    // Marks it as the end of its convoy, because leaving restores the tile's colour for the last
    // vehicle.
    v->set_last(true);
    before = snapshot();
    v->enter_tile(ground(2, 3));
    after = snapshot();
    EXPECT_EQ(differing(before, after), 4);
    EXPECT_EQ(pixel(4, 6), idx(171));
    v->leave_tile();
    EXPECT_EQ(snapshot(), before);

    // Not shown: nothing is painted.
    reliefkarte_t::is_visible = false;
    v->enter_tile(ground(2, 3));
    EXPECT_EQ(snapshot(), before);
    v->leave_tile();
    delete v;
}

TEST_F(minimap_test, DrawRecomputesOnBaseModeChangesOnly) {
    world32();
    show(reliefkarte_t::MAP_TOWN);
    // is_visible tells whether the draw recomputed the image.
    auto recomputes = [&](reliefkarte_t::MAP_MODES next) {
        reliefkarte_t::is_visible = false;
        reliefkarte_t::mode = next;
        map->draw(scr_coord(0, 0));
        return reliefkarte_t::is_visible;
    };
    using M = reliefkarte_t;
    EXPECT_FALSE(recomputes(M::MAP_TOWN));
    // Adding overlay bits to the same base mode keeps the image; a different base mode, also the
    // change back to PLAIN, renews it.
    EXPECT_FALSE(recomputes((M::MAP_MODES)(M::MAP_TOWN | M::MAP_LINES | M::MAP_STATUS)));
    EXPECT_TRUE(recomputes(M::MAP_TRACKS));
    EXPECT_FALSE(recomputes((M::MAP_MODES)(M::MAP_TRACKS | M::MAP_DEPOT)));
    EXPECT_TRUE(recomputes(M::PLAIN));
    // A negative request keeps the computed part.
    map->set_xy_offset_size(scr_coord(-1, 0), scr_size(5, -1));
    EXPECT_FALSE(recomputes(M::PLAIN));
    // A new month renews the image with an unchanged mode and part, since the monthly figures have
    // moved on.
    map->new_month();
    EXPECT_TRUE(recomputes(M::PLAIN));
    reliefkarte_t::set_mode(M::PLAIN);
    EXPECT_TRUE(recomputes(M::PLAIN));
    // A valid request for another part also needs a new image.
    map->set_xy_offset_size(scr_coord(1, 0), scr_size(5, 5));
    EXPECT_TRUE(recomputes(M::PLAIN));
}

TEST_F(minimap_test, InitAndWorldChangesResetTheImage) {
    world32();
    reliefkarte_t::max_cargo = 7;
    reliefkarte_t::max_waiting = 9;
    show(reliefkarte_t::PLAIN);
    ASSERT_NE(map->get_image(), nullptr);
    // Every draw replaces it; init keeps it.
    reliefkarte_t::max_waiting_change = 5;
    // Drops the image and puts the cargo maximum back to 0 but the waiting maximum to 1.
    // max_waiting_change keeps its 5.
    map->init();
    EXPECT_EQ(map->get_image(), nullptr);
    EXPECT_FALSE(reliefkarte_t::is_visible);
    EXPECT_EQ(reliefkarte_t::max_cargo, 0);
    EXPECT_EQ(reliefkarte_t::max_waiting, 1);
    EXPECT_EQ(reliefkarte_t::max_waiting_change, 5);

    // A turned non-square world re-initialises the minimap to its new shape.
    std::vector<std::string> rows(16, std::string(32, '.'));
    draw(rows);
    show(reliefkarte_t::PLAIN);
    world->rotate90();
    EXPECT_EQ(map->get_image(), nullptr);
    EXPECT_EQ(map->get_size(), scr_size(16, 32));
    // A new map does too.
    show(reliefkarte_t::PLAIN);
    world->init_tiles(8, 8);
    EXPECT_EQ(map->get_image(), nullptr);
    EXPECT_EQ(map->get_size(), scr_size(8, 8));
}

TEST(minimap_scale, SeverityAndHeightColours) {
    const std::string font = gui_kit::start_screen(64, 64, "minimap_scale");
    using M = reliefkarte_t;
    // The ten colours of the scale from the lowest to the highest amount; the rows below name a
    // colour by its place in this list.
    const uint8 steps[10] = {106, 2, 85, 86, 29, 30, 171, 71, 39, 132};
    // The linear rows fit index = amount * 10 / (max_value + 1): 1000 / 451 gives 2 and 4500 / 451
    // gives 9. The logarithmic rows fit log2(amount * 1024 / (max_value + 1)): for 1 of 100 that
    // is log2(10), rounded down to 3. Results outside 0 to 9 are held at the ends, and a maximum
    // of 0 gives the lowest colour.
    const struct {
        bool log;
        sint32 amount, max_value;
        PIXVAL colour;
    } rows[] = {
        {false, 5, 0, idx(106)},
        {false, 450, 450, idx(steps[9])},
        {false, 0, 450, idx(steps[0])},
        {false, 100, 450, idx(steps[2])},
        {false, -5, 10, idx(steps[0])},
        {false, 0x7FFFFFFF, 0x7FFFFFFF, idx(steps[9])},
        {false, 0x7FFFFFFF, 10, idx(steps[9])},
        {true, 0, 100, idx(steps[0])},
        {true, 100, 100, idx(steps[9])},
        {true, 1, 1, idx(106)},
        {true, 5, 0, idx(106)},
        {true, 1, 100, idx(steps[3])},
        // The product leaves 32 bits from 2^22 on.
        {true, 1 << 22, 1 << 22, idx(steps[9])},
        {true, 0x7FFFFFFF, 0x7FFFFFFE, idx(steps[9])},
        {true, 1 << 20, 1 << 30, idx(steps[0])},
    };
    for (const auto& r : rows) {
        const PIXVAL c = r.log ? M::calc_severity_color_log(r.amount, r.max_value)
                               : M::calc_severity_color(r.amount, r.max_value);
        EXPECT_EQ(c, r.colour) << r.log << " " << r.amount << " " << r.max_value;
    }

    // Without a world the maximum height is 32.
    karte_t* saved = karte_t::world;
    // The height colours read the maximum from this global pointer, so it is cleared for the
    // checks and put back afterwards for later tests.
    karte_t::world = nullptr;
    // Heights beyond either end keep the end colour: -9 looks like -5, and 40 looks like 32.
    // Height 0 at water level 0 has a colour of its own, different from both -1 and 1.
    const struct {
        sint16 height, water;
        uint8 colour;
    } heights[] = {{-5, 0, 97},  {-9, 0, 97},  {0, 0, 23}, {-1, 0, 21},
                   {32, 0, 224}, {40, 0, 224}, {1, 0, 160}};
    for (const auto& h : heights) {
        EXPECT_EQ(M::calc_hoehe_farbe(h.height, h.water), idx(h.colour)) << h.height;
    }
    karte_t::world = saved;
    gui_kit::stop_screen(font);
}

TEST(minimap_record, ZoomAndProjectionRoundTripAndBadRecordsReset) {
    reliefkarte_t* map = reliefkarte_t::get_karte();
    // The process id in the name keeps test runs at the same time from writing to one file.
    const std::string path = ::testing::TempDir() + "jor_minimap_" + std::to_string(getpid()) + ".sve";
    // A record is accepted when both factors lie in 1 to 16 and at least one of them is 1.
    // Otherwise both become 1, as for 2:2 or 1:17, while the projection from the record is still
    // taken.
    const struct {
        sint16 out, in;
        bool iso;
        sint16 read_out, read_in;
    } rows[] = {
        {1, 4, true, 1, 4},  {16, 1, false, 16, 1}, {1, 16, true, 1, 16}, {0, 1, false, 1, 1},
        {17, 1, true, 1, 1}, {2, 2, false, 1, 1},   {1, -3, false, 1, 1}, {1, 17, true, 1, 1},
    };
    for (const auto& r : rows) {
        {
            // Written by hand in the order rdwr reads it: out, in, projection. The block ends the
            // writer before the file is opened for reading.
            loadsave_t out;
            ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
            sint16 o = r.out, i = r.in;
            bool iso = r.iso;
            out.rdwr_short(o);
            out.rdwr_short(i);
            out.rdwr_bool(iso);
            ASSERT_EQ(out.close(), nullptr);
        }
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        map->rdwr(&in);
        in.close();
        sint16 o, i;
        map->get_zoom_factors(o, i);
        EXPECT_EQ(o, r.read_out) << r.out << ":" << r.in;
        EXPECT_EQ(i, r.read_in) << r.out << ":" << r.in;
        EXPECT_EQ(map->is_isometric(), r.iso);

        // What is read is written back unchanged.
        {
            loadsave_t out;
            ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
            map->rdwr(&out);
            ASSERT_EQ(out.close(), nullptr);
        }
        ASSERT_TRUE(in.rd_open(path.c_str()));
        sint16 o2 = 0, i2 = 0;
        // Starts as the opposite of the expected value, so a flag that was not read fails the
        // check.
        bool iso2 = !r.iso;
        in.rdwr_short(o2);
        in.rdwr_short(i2);
        in.rdwr_bool(iso2);
        in.close();
        EXPECT_EQ(o2, r.read_out);
        EXPECT_EQ(i2, r.read_in);
        EXPECT_EQ(iso2, r.iso);
    }
    remove(path.c_str());
    // Back to 1:1, square.
    loadsave_t out;
    // There is no fixture here to reset the shared minimap, so a good 1:1 record is read to undo
    // the last row for the tests that follow.
    ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
    sint16 one = 1;
    bool no = false;
    out.rdwr_short(one);
    out.rdwr_short(one);
    out.rdwr_bool(no);
    ASSERT_EQ(out.close(), nullptr);
    loadsave_t in;
    ASSERT_TRUE(in.rd_open(path.c_str()));
    map->rdwr(&in);
    in.close();
    remove(path.c_str());
}

} // namespace
