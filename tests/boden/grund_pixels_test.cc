// A small hilly map drawn with the demo pak set into the renderer's frame buffer: drawing it in
// screen strips, each with its own clip number, gives exactly the pixels of one full drawing.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "boden/boden.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_world.h"
#include "display/display_fixture.h"
#include "display/blit.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "boden/fundament.h"
#include "display/colors.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jortool.h"
#include "obj/gebaeude.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

// Answers the textures' questions about water height and climate from a live karte_t. The pointer
// is borrowed and is followed without a check, so SetUp assigns it before init_ground_textures
// receives the object.
class map_grounds_t : public ground_world_t {
public:
    const karte_t* world = nullptr;
    sint8 get_water_hgt(koord k) const override { return world->get_water_hgt(k); }
    // The snowline is fixed at 3, so of the heights built below only the peak of 4 at (2,1) lies
    // above it.
    sint16 get_snowline() const override { return 3; }
    uint8 get_climate(koord k) const override {
        const planquadrat_t* pl = world->access(k);
        return pl ? (uint8)pl->get_climate() : (uint8)temperate_climate;
    }
};

constexpr int SCREEN_W = 320, SCREEN_H = 200, N = 5;

// Each test gets a fresh world. clear() fills the buffer with a marker colour, draw() or a single
// display call paints into it, and the checks count or compare the pixels that differ from the
// marker.
class ground_pixels : public ::testing::Test {
protected:
    static std::string font_file;
    std::unique_ptr<karte_t> world;
    map_grounds_t grounds;

    // The renderer and the pak set are started once: the loader keeps its descriptors and
    // images for the whole process.
    static void SetUpTestSuite() { start_pakset_display(SCREEN_W, SCREEN_H, "ground_pixels", font_file); }
    static void TearDownTestSuite() { stop_pakset_display(font_file); }

    // The order matters: tiles must exist before they are filled, the adapter needs its world
    // before the textures are made from it, and build() comes last because it computes the tile
    // pictures.
    void SetUp() override {
        ASSERT_TRUE(is_display_init());
        world = std::make_unique<karte_t>();
        world->init_tiles(N, N);
        grounds.world = world.get();
        ground_desc_t::init_ground_textures(&grounds);
        build();
    }
    void TearDown() override {
        world.reset();
        display_set_clip_wh(0, 0, SCREEN_W, SCREEN_H, 0);
    }

    // A hill with a cliff, a slope into the snow and a pond.
    void build() {
        // Indexed [y][x], so a row of the table is a row of constant y: the 4 stands at tile
        // (2,1), and the four -2 fill x and y 3 to 4.
        static const sint8 heights[N][N] = {
            {0, 0, 1, 1, 0}, {0, 2, 4, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, -2, -2}, {0, 0, 0, -2, -2}};
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                const sint8 h = heights[y][x];
                world->set_water_hgt(koord(x, y), 0);
                planquadrat_t* pl = world->access(koord(x, y));
                pl->set_climate(x == 0 ? tundra_climate : temperate_climate);
                // A negative height makes a water tile placed at the water level 0; other heights
                // give land at that height. Tile (1,2) at height 1 alone gets a slope, next to
                // (1,1) at height 2.
                grund_t* gr =
                    h < 0 ? (grund_t*)new wasser_t(koord3d(x, y, 0))
                          : new boden_t(koord3d(x, y, h), x == 1 && y == 2 ? slope_t::north : slope_t::flat);
                if (h < 0) world->set_grid_hgt(koord(x, y), h);
                pl->kartenboden_setzen(gr, true);
            }
        world->access(koord(1, 2))->set_climate_corners(3);
        // A second pass, run after the climate corners are set and the 25 tiles are in place, so
        // that a picture depending on a neighbour finds it whatever its position in the sweep.
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) world->lookup_kartenboden(x, y)->calc_image();
    }

    // Both sweeps over the map, limited to the rows [top, bottom) with the given clip number.
    void draw(int top, int bottom, sint8 clip) {
        display_set_clip_wh(0, (scr_coord_val)top, SCREEN_W, (scr_coord_val)(bottom - top), clip);
        const int w = get_tile_raster_width();
        // Projects a tile to the screen: x + 1 moves it half a raster right and a quarter down, y
        // + 1 half left and a quarter down. With w = 64, tile (2,1) gets xp = 160 - 32 + 32 = 160
        // and yp = 40 + 48 = 88, less its height times pak_tile_height_step, as * 64 and >> 6
        // cancel.
        auto place = [&](sint16 x, sint16 y, int& xp, int& yp) {
            const grund_t* gr = world->lookup_kartenboden(x, y);
            xp = SCREEN_W / 2 - w / 2 + (x - y) * w / 2;
            yp = 40 + (x + y) * w / 4 - ((gr->get_disp_height() * env_t::pak_tile_height_step * w) >> 6);
        };
        // The ground of the whole map is drawn first and the objects in a second sweep; in one
        // sweep the ground of a later tile could paint over objects of an earlier one.
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                int xp, yp;
                place(x, y, xp, yp);
                world->lookup_kartenboden(x, y)->display_if_visible((sint16)xp, (sint16)yp, (sint16)w, clip,
                                                                    false);
            }
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                int xp, yp;
                place(x, y, xp, yp);
                world->access(koord(x, y))
                    ->display_obj((sint16)xp, (sint16)yp, (sint16)w, true, 0, 127, clip);
            }
    }

    std::vector<PIXVAL> frame() const { return fake_platform_t::buffer; }
    // 0x1234 marks untouched pixels. A pixel painted in exactly this value would count as undrawn.
    static void clear() { std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0x1234); }
};

std::string ground_pixels::font_file;

TEST_F(ground_pixels, strips_with_their_own_clip_numbers_draw_the_same_pixels) {
    clear();
    draw(0, SCREEN_H, 0);
    const std::vector<PIXVAL> whole = frame();
    size_t drawn = 0;
    for (PIXVAL p : whole) drawn += p != 0x1234;
    // Guards the comparisons below: two empty frames would be equal too.
    EXPECT_GT(drawn, 4000u);

    for (int strips : {2, 3, 7}) {
        SCOPED_TRACE(testing::Message() << strips << " strips");
        clear();
        // Integer bounds meet without gap or overlap: 7 strips of 200 rows start at 0, 28, 57, 85,
        // 114, 142 and 171. The clip numbers run from 1 to MAX_CLIP_CONTEXTS - 1 and then start
        // over, which works because the strips are drawn one after another and draw() sets the
        // clip area anew.
        for (int i = 0; i < strips; i++) {
            draw(i * SCREEN_H / strips, (i + 1) * SCREEN_H / strips,
                 (sint8)(1 + i % (MAX_CLIP_CONTEXTS - 1)));
        }
        EXPECT_TRUE(frame() == whole);
    }

    // The same strips drawn at once by one thread each.
    clear();
    std::vector<std::thread> threads;
    // Each thread has its own 50 rows and its own clip number, 1 to 4, so no two share a clip
    // area. i is captured by value, since the loop changes it while threads run.
    for (int i = 0; i < 4; i++) {
        threads.emplace_back([this, i] { draw(i * SCREEN_H / 4, (i + 1) * SCREEN_H / 4, (sint8)(1 + i)); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(frame() == whole);
    display_set_clip_wh(0, 0, SCREEN_W, SCREEN_H, 0);
}

TEST_F(ground_pixels, a_flat_tile_covers_exactly_its_diamond) {
    clear();
    // Flat land at height 0. It is drawn at the origin, so buffer rows and rows of the tile
    // picture have the same numbers.
    grund_t* gr = world->lookup_kartenboden(0, 4);
    const int w = get_tile_raster_width();
    gr->display_boden(0, 0, (sint16)w, 0, false);
    ASSERT_EQ(w, 64);
    const int row = fake_platform_t::row_length;
    auto covered = [&](int y) {
        int c = 0;
        for (int x = 0; x < SCREEN_W; x++) c += fake_platform_t::buffer[(size_t)y * row + x] != 0x1234;
        return c;
    };
    // The diamond between the north corner (row 32) and the south corner (row 63), widest
    // at the west and east corners (row 48); nothing above or below it.
    const struct {
        // From row 32 the width grows by 4 pixels a row, 4 * (40 - 32) = 32, up to 64 in row 48;
        // below that it is counted back from the south corner, 1 + 4 * (63 - 56) = 29. The corner
        // rows 32 and 63 hold a single pixel.
        int y, pixels;
    } rows[] = {{31, 0}, {32, 1}, {36, 16}, {40, 32}, {48, 64}, {56, 29}, {63, 1}, {64, 0}};
    for (const auto& r : rows) EXPECT_EQ(covered(r.y), r.pixels) << "row " << r.y;
}

TEST_F(ground_pixels, stop_coverage_squares_trail_from_the_tile_centre) {
    const int w = get_tile_raster_width();
    ASSERT_EQ(w, 64);
    const uint8 saved_show = env_t::station_coverage_show;
    const bool saved_transparent = env_t::use_transparency_station_coverage;
    env_t::station_coverage_show = 1;
    env_t::use_transparency_station_coverage = false;
    std::vector<halthandle_t> stops;
    for (int i = 0; i < 3; i++) {
        stops.push_back(haltestelle_t::create(koord::invalid, nullptr));
        stops.back()->add_grund(world->lookup_kartenboden(0, 3));
    }
    const int row = fake_platform_t::row_length;
    auto at = [&](int x, int y) { return fake_platform_t::buffer[(size_t)y * row + x] != 0x1234; };
    for (sint16 x : {(sint16)0, (sint16)1}) {
        SCOPED_TRACE(x == 0 ? "flat" : "sloped");
        planquadrat_t* pl = world->access(koord(x, 4));
        for (halthandle_t h : stops) pl->add_to_haltlist(h, true);
        if (x == 1) world->lookup_kartenboden(x, 4)->set_grund_hang(slope_t::north);
        clear();
        // On the sloped tile the squares are expected w / 8 = 8 pixels higher, so the first one's
        // last pixel moves from (131,97) to (131,89).
        const int x0 = 100, y0 = 50, up = x == 1 ? w >> 3 : 0;
        pl->display_overlay((sint16)x0, (sint16)y0);
        // Squares of w/8 = 8 pixels, 2 pixels apart: the first stop's ends at the centre.
        EXPECT_TRUE(at(x0 + 31, y0 + 47 - up));
        EXPECT_FALSE(at(x0 + 32, y0 + 47 - up));
        EXPECT_FALSE(at(x0 + 31, y0 + 48 - up));
        // The third stop's lies 4 pixels left and down of it.
        EXPECT_TRUE(at(x0 + 20, y0 + 51 - up));
        EXPECT_FALSE(at(x0 + 19, y0 + 51 - up));
        EXPECT_FALSE(at(x0 + 20, y0 + 52 - up));
        int drawn = 0;
        for (PIXVAL p : fake_platform_t::buffer) drawn += p != 0x1234;
        // Neighbouring squares are shifted by 2 pixels both ways and overlap in 6 x 6 = 36,
        // leaving 64 - 36 = 28 new ones each; the third's overlap with the first lies inside the
        // second. The sum is 120.
        EXPECT_EQ(drawn, 64 + 2 * 28); // each further square shows 28 of its pixels
    }
    for (halthandle_t h : stops) haltestelle_t::destroy(h);
    env_t::station_coverage_show = saved_show;
    env_t::use_transparency_station_coverage = saved_transparent;
}

TEST_F(ground_pixels, water_shows_the_coverage_tint_in_the_shape_of_the_outside_picture) {
    const uint8 saved_show = env_t::station_coverage_show;
    const bool saved_transparent = env_t::use_transparency_station_coverage;
    env_t::station_coverage_show = 1;
    env_t::use_transparency_station_coverage = true;
    halthandle_t stop = haltestelle_t::create(koord::invalid, nullptr);
    planquadrat_t* pl = world->access(koord(3, 3));
    ASSERT_TRUE(pl->get_kartenboden()->is_water());
    pl->add_to_haltlist(stop, true);
    auto changed = [] {
        size_t n = 0;
        for (PIXVAL p : fake_platform_t::buffer) n += p != 0x1234;
        return n;
    };
    clear();
    // The picture drawn by itself gives the reference count, at the same place as the overlay so
    // that clipping would cut both alike.
    display_img_aux(ground_desc_t::outside->get_image(0, 0), 40, 40, 0, 0, 0, 0);
    const size_t outside = changed();
    clear();
    pl->display_overlay(40, 40);
    EXPECT_GT(outside, 0u);
    EXPECT_EQ(changed(), outside);
    pl->remove_from_haltlist(stop);
    haltestelle_t::destroy(stop);
    env_t::station_coverage_show = saved_show;
    env_t::use_transparency_station_coverage = saved_transparent;
}

TEST_F(ground_pixels, a_changed_picture_marks_its_screen_area_where_the_viewport_shows_it) {
    viewport_t* view = world->get_viewport();
    view->metrics_updated();
    view->change_world_position(koord(2, 2));
    grund_t* gr = world->lookup_kartenboden(1, 1);
    // Tile (1,1) has height 2 and the slice lies at 1, so it is shown lowered to 1;
    // mark_image_dirty has to run while this mode is set to mark that place.
    grund_t::set_underground_mode(grund_t::ugm_level, 1);
    // Shown at the slice height 1, not at its own height 2.
    const scr_coord p = view->get_screen_coord(koord3d(1, 1, 1));
    display_flush_buffer();
    display_flush_buffer();
    // (32,48) from the tile's origin is the middle of a 64 pixel wide diamond; dividing by
    // DIRTY_TILE_SIZE turns the pixel into the index of its dirty cell.
    const int tx = (p.x + 32) / DIRTY_TILE_SIZE, ty = (p.y + 48) / DIRTY_TILE_SIZE;
    ASSERT_TRUE(tx >= 0 && ty >= 0 && tx * DIRTY_TILE_SIZE < SCREEN_W && ty * DIRTY_TILE_SIZE < SCREEN_H);
    EXPECT_FALSE(display_is_tile_dirty(tx, ty));
    gr->mark_image_dirty();
    grund_t::set_underground_mode(grund_t::ugm_none, 0);
    EXPECT_TRUE(display_is_tile_dirty(tx, ty));
    // Far from the picture nothing is marked.
    EXPECT_FALSE(display_is_tile_dirty((tx + 8) % (SCREEN_W / DIRTY_TILE_SIZE), ty));
}

TEST_F(ground_pixels, labels_are_drawn_by_style_and_style_three_shows_none) {
    grund_t* gr = world->lookup_kartenboden(0, 4);
    gr->set_text("A");
    const sint32 saved = env_t::show_names;
    for (sint32 style = 0; style < 4; style++) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        // Bit 0 turns the labels on and the style sits from bit 2 up, so the loop sets 1, 5, 9 and
        // 13.
        env_t::show_names = 1 | (style << 2);
        clear();
        gr->set_flag(grund_t::dirty);
        gr->display_overlay(100, 100);
        int drawn = 0;
        for (PIXVAL p : fake_platform_t::buffer) drawn += p != 0x1234;
        if (style < 3)
            EXPECT_GT(drawn, 0);
        else
            EXPECT_EQ(drawn, 0);
        EXPECT_FALSE(gr->get_flag(grund_t::dirty));
    }
    env_t::show_names = saved;
    gr->set_text(nullptr);
}

TEST_F(ground_pixels, the_stop_status_bar_shows_above_the_base_tile_only_even_without_a_label) {
    halthandle_t stop = haltestelle_t::create(koord::invalid, nullptr);
    grund_t* base = world->lookup_kartenboden(0, 4);
    grund_t* other = world->lookup_kartenboden(1, 4);
    stop->add_grund(base);
    stop->add_grund(other);
    base->set_text("Stop");
    other->set_text("Stop");
    const sint32 saved = env_t::show_names;
    const int row = fake_platform_t::row_length;
    auto drawn = [] {
        int n = 0;
        for (PIXVAL p : fake_platform_t::buffer) n += p != 0x1234;
        return n;
    };
    const int w = get_tile_raster_width();
    // Label style 3 draws no label, but the status bar is still drawn: 10 x 4 pixels in the
    // status colour, centred over the tile 11 pixels above its top.
    env_t::show_names = 2 | (3 << 2);
    clear();
    base->display_overlay(100, 100);
    EXPECT_EQ(drawn(), 40);
    const PIXVAL yellow = color_idx_to_rgb(stop->get_status_color());
    // Two opposite corners of the bar: x runs from 100 + 32 - 5 = 127 to 136 and y from 100 - 11 =
    // 89 to 92, which agrees with the 40 pixels counted.
    EXPECT_EQ(fake_platform_t::buffer[(size_t)89 * row + 100 + w / 2 - 5], yellow);
    EXPECT_EQ(fake_platform_t::buffer[(size_t)92 * row + 100 + w / 2 + 4], yellow);
    clear();
    other->display_overlay(100, 100);
    EXPECT_EQ(drawn(), 0);
    // Without the stop bit nothing of the stop is drawn.
    env_t::show_names = 1 | (3 << 2);
    clear();
    base->display_overlay(100, 100);
    EXPECT_EQ(drawn(), 0);
    env_t::show_names = saved;
    base->set_text(nullptr);
    other->set_text(nullptr);
    haltestelle_t::destroy(stop);
}

} // namespace

TEST_F(ground_pixels, factory_buildings_show_their_power_status_under_the_transformer_tool) {
    world->set_player(0, new player_t(0));
    world->switch_active_player(0, true);
    // General tools up to the transformer's index; the test owns them.
    const uint32 saved_tools = tool_t::general_tool.get_count();
    // general_tool holds raw pointers while this vector owns the tools, so the added entries have
    // to leave the list before the vector goes out of scope.
    std::vector<std::unique_ptr<tool_t>> tools;
    while (tool_t::general_tool.get_count() <= tool_t::TOOL_TRANSFORMER) {
        tools.push_back(std::make_unique<tool_t>());
        tool_t::general_tool.append(tools.back().get());
    }
    tool_t* transformer = tool_t::general_tool[tool_t::TOOL_TRANSFORMER];

    planquadrat_t* pl = world->access(koord(2, 2));
    grund_t* gr = pl->get_kartenboden();
    grund_t* foundation = new fundament_t(gr->get_pos(), gr->get_grund_hang());
    pl->boden_ersetzen(gr, foundation);
    foundation->calc_image();
    fabrik_t fab(nullptr);
    gebaeude_t* gb = new gebaeude_t(foundation->get_pos(), nullptr, nullptr);
    // fab lives on the stack but the building stays on the map until TearDown, so the link is cut
    // at the end of the test, before fab is gone.
    gb->set_fab(&fab);
    foundation->obj_add(gb);

    // Returns the colours of the painted pixels in buffer order, so the size stands for the shape
    // and the content for the colour. The underground mode is set for the drawing alone and reset
    // before returning.
    auto drawn = [&](uint8 ugm) {
        grund_t::set_underground_mode(ugm, 0);
        clear();
        pl->display_overlay(100, 50);
        grund_t::set_underground_mode(grund_t::ugm_none, 0);
        std::vector<PIXVAL> changed;
        for (PIXVAL p : fake_platform_t::buffer)
            if (p != 0x1234) changed.push_back(p);
        return changed;
    };
    EXPECT_TRUE(drawn(grund_t::ugm_all).empty()) << "the tool is not selected";
    world->local_set_tool(transformer, world->get_player(0));
    ASSERT_TRUE(transformer->is_selected());
    EXPECT_TRUE(drawn(grund_t::ugm_none).empty()) << "only underground";
    const std::vector<PIXVAL> unsupplied = drawn(grund_t::ugm_all);
    EXPECT_FALSE(unsupplied.empty());
    fab.set_prodfactor_electric(16);
    const std::vector<PIXVAL> supplied = drawn(grund_t::ugm_all);
    EXPECT_EQ(supplied.size(), unsupplied.size()) << "the same tile shape";
    EXPECT_NE(supplied, unsupplied) << "in another colour";

    gb->set_fab(nullptr);
    while (tool_t::general_tool.get_count() > saved_tools)
        tool_t::general_tool.remove_at(tool_t::general_tool.get_count() - 1);
}
