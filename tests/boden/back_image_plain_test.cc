// The back walls, fences and draw_as_obj of every surface ground of a generated hilly world, in
// each view mode, against a plain reading of the rules that looks every neighbour up afresh and
// decodes each slope by its corner functions.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "descriptor/way_desc.h"
#include "world_save_helper.h"

namespace {

// id packs what stands behind the ground: 1 to 120 for walls, 122 to 124 for fences alone, 0 for
// nothing, and a negative value where a foundation takes part.
struct back_t {
    sint8 id;
    bool draw_as_obj;
};

// Works in two stages: the west and north edges yield the wall or fence and the height of its top,
// then a walk towards the north-west decides whether the ground must be drawn as an object. It
// reads the stored back images of other grounds, so the result depends on what was computed for
// them before.
back_t plain_back_image(const grund_t* g, const karte_t& welt, sint8 hgt, slope_t::type slope_this) {
    if (grund_t::underground_mode == grund_t::ugm_all || !g->ist_karten_boden()) return {0, false};
    const int s = env_t::pak_tile_height_step;
    const int sw = slope_t::corner_sw(slope_this), nw = slope_t::corner_nw(slope_this),
              ne = slope_t::corner_ne(slope_this);
    // South-west, north-west and north-east: the ends of the two back edges, which share the
    // middle one.
    sint16 corners[3] = {(sint16)(s * (hgt + sw)), (sint16)(s * (hgt + nw)), (sint16)(s * (hgt + ne))};
    sint16 corners_add[3] = {0, 0, 0};
    int back = 0;
    bool is_building = g->get_typ() == grund_t::fundament;
    const bool isvisible = g->is_visible();
    bool fence[2] = {false, false};
    bool as_obj = false;
    for (int k = 0; k < 2; k++) {
        const weg_t* w = g->get_weg_nr(k);
        if (w && w->get_desc() && w->get_desc()->is_draw_as_obj()) as_obj = true;
    }
    const koord3d pos = g->get_pos();
    for (int i = 0; i < 2; i++) {
        const koord dir = i == 0 ? koord(-1, 0) : koord(0, -1);
        const grund_t* gr = welt.lookup_kartenboden(pos.get_2d() + dir);
        if (!gr) continue;
        const int a = i == 0 ? sw : nw, b = i == 0 ? nw : ne;
        const int back_height = std::min(a, b);
        const int corner_a = a - back_height, corner_b = b - back_height;
        const int H = gr->get_disp_height();
        const slope_t::type S = gr->get_disp_slope();
        // The neighbour's two corners that touch this edge: a west neighbour's south-east corner
        // meets the own south-west one.
        const int ta = i == 0 ? slope_t::corner_se(S) : slope_t::corner_sw(S);
        const int tb = i == 0 ? slope_t::corner_ne(S) : slope_t::corner_se(S);
        // Height of the neighbour above the lower end of the edge. For a flat ground at 2 beside a
        // flat one at 3 both are 1, which makes a wall.
        sint8 diff1 = (sint8)(H + ta - (hgt + back_height));
        sint8 diff2 = (sint8)(H + tb - (hgt + back_height));
        if (grund_t::underground_mode == grund_t::ugm_level) {
            const bool gr_visible = gr->is_visible();
            if (isvisible && !gr_visible) {
                diff1++;
                diff2++;
                as_obj = true;
                fence[i] = corner_a == corner_b;
            } else if (!isvisible && gr_visible) {
                // One end of the edge has relative height 0, so a difference of 1 is enough for a
                // wall towards a visible neighbour.
                diff1 = std::max<sint8>(diff1, 1);
                diff2 = std::max<sint8>(diff2, 1);
            }
            if (gr_visible && gr->ist_tunnel() && gr->get_hoehe() == grund_t::underground_level &&
                slope_t::corner_se(gr->get_grund_hang()) > 0)
                diff1 = diff2 = 0;
            // With the slope above 26, one of the two edges is levelled and gets no wall: the west
            // one if the slope is not divisible by 3, as with 28, and the north one if it is, as
            // with 36.
            if (isvisible && g->ist_tunnel() && g->get_hoehe() == grund_t::underground_level &&
                g->get_grund_hang() > 26 && ((g->get_grund_hang() % 3 == 0) != (i == 0)))
                diff1 = diff2 = 0;
        }
        // Equal relative corners are both 0 here, so this fence needs a level edge with the
        // neighbour lower at one end at least. A way leading over the edge prevents it, but does
        // not clear one set for the level view above.
        if ((diff1 < corner_a || diff2 < corner_b) && corner_a == corner_b) {
            const ribi_t::ribi towards = i == 0 ? ribi_t::nsew[3] : ribi_t::nsew[0];
            bool way_over_edge = false;
            for (int k = 0; k < 2; k++) {
                const weg_t* w = g->get_weg_nr(k);
                if (w && (w->get_ribi_unmasked() & towards)) way_over_edge = true;
            }
            if (!way_over_edge) fence[i] = true;
            if ((g->is_water() && gr->is_water()) || (!isvisible && !gr->is_visible())) fence[i] = false;
        }
        if ((diff1 > corner_a || diff2 > corner_b) && (diff1 > 0 || diff2 > 0)) {
            // West counts ones and north counts elevens, so west 3 and north 2 give 25; the walk
            // below tells the two apart again by remainder and size.
            back += grund_t::get_back_image_from_diff(diff1, diff2) * (i == 0 ? 1 : 11);
            if (gr->get_typ() == grund_t::fundament) is_building = true;
        }
        // Lifts the corner to the top of the wall; the north-west corner keeps the higher of the
        // two walls.
        if (diff1 > corner_a)
            corners_add[i] = std::max<sint16>(corners_add[i], (sint16)(s * (diff1 - corner_a)));
        if (diff2 > corner_b)
            corners_add[i + 1] = std::max<sint16>(corners_add[i + 1], (sint16)(s * (diff2 - corner_b)));
    }
    for (int j = 0; j < 3; j++) corners[j] = (sint16)(corners[j] + corners_add[j]);
    const koord testdir[3] = {koord(-1, 0), koord(-1, -1), koord(0, -1)};
    // Every test value starts one above its corner, and grounds further back can pull it down.
    // Below the corner means drawing as an object, all above ends the walk, and an exact match
    // looks one step further. On a flat plain step 0 matches exactly and step 1 lies 32 higher, so
    // the walk stops there without setting the flag.
    for (int step = 0; step < 5 && !as_obj; step++) {
        sint16 test[3];
        for (int j = 0; j < 3; j++) test[j] = (sint16)(corners[j] + 1);
        for (int i = 0; i < 3; i++) {
            const grund_t* gr = welt.lookup_kartenboden((sint16)(pos.x - step + testdir[i].x),
                                                        (sint16)(pos.y - step + testdir[i].y));
            // Beyond the map edge nothing lowers the test values.
            if (!gr) continue;
            const int h = s * gr->get_disp_height();
            slope_t::type S = gr->get_disp_slope();
            if (step == 0 && i != 1 && S != slope_t::flat && gr->ist_tunnel() &&
                ribi_t::reverse_single(ribi_type(S)) != ribi_type(testdir[i]))
                S = slope_t::flat;
            const int gsw = slope_t::corner_sw(S), gse = slope_t::corner_se(S), gne = slope_t::corner_ne(S),
                      gnw = slope_t::corner_nw(S);
            // 2 is the highest corner value, so it sets no bound; a wall bounds its side by the
            // lower end of its edge. Fences, with ids above 120, do not count.
            int lh = 2, rh = 2;
            const int gid = std::abs((int)gr->get_back_imageid());
            if (gid > 0 && gid <= 120) {
                if (gid % 11 != 0) lh = std::min(gsw, gnw);
                if (gid >= 11) rh = std::min(gne, gnw);
            }
            if (i > 0)
                test[i - 1] =
                    (sint16)std::min<int>(test[i - 1], h + s * std::min(gsw, lh) + 32 * (step + 2 - i));
            test[i] = (sint16)std::min<int>(test[i], h + 32 * step +
                                                         std::min(s * gse, 32 + s * std::min({lh, rh, gnw})));
            if (i < 2)
                test[i + 1] = (sint16)std::min<int>(test[i + 1], h + s * std::min(gne, rh) + 32 * (step + i));
        }
        bool any_below = false, all_above = true;
        for (int j = 0; j < 3; j++) {
            if (test[j] < corners[j]) any_below = true;
            if (test[j] <= corners[j]) all_above = false;
        }
        if (any_below) {
            as_obj = true;
            break;
        }
        if (all_above) break;
    }
    if (back == 0) {
        // A fence shows just where no wall stands: 122 for west, 123 for north, 124 for both.
        const int fence_offset = (fence[0] ? 1 : 0) + (fence[1] ? 2 : 0);
        if (fence_offset) back = 121 + fence_offset;
    }
    return {(sint8)(is_building ? -back : back), as_obj};
}

class back_image_plain : public world_save_test_base_t {
protected:
    back_image_plain() : world_save_test_base_t("back_image_plain_") {}
    void TearDown() override {
        // The view mode is static and would otherwise carry over into later tests.
        grund_t::set_underground_mode(grund_t::ugm_none, 0);
        world.destroy();
        factory_builder_t::new_world();
        world_save_test_base_t::TearDown();
    }
};

TEST_F(back_image_plain, every_ground_in_every_view_mode_matches_the_plain_rules) {
    generate_seeded({96, 80, 77, 3, 4, 16});
    const koord size = world.get_size();
    int walls = 0, hidden = 0, grounds = 0;
    const struct {
        uint8 mode;
        sint8 level;
    } modes[] = {
        {grund_t::ugm_none, 0}, {grund_t::ugm_level, 2}, {grund_t::ugm_level, 5}, {grund_t::ugm_all, 0}};
    for (const auto& m : modes) {
        grund_t::set_underground_mode(m.mode, m.level);
        // In square order as a load finishes them, each ground also at a raised height and on a
        // slope of its own, so the paths of the rules beyond the generated terrain are taken too.
        for (int variant = 0; variant < 3; variant++)
            for (sint16 y = 0; y < size.y; y++)
                for (sint16 x = 0; x < size.x; x++) {
                    grund_t* gr = world.lookup_kartenboden(x, y);
                    const sint8 h = (sint8)(gr->get_disp_height() + (variant == 1 ? 2 : 0));
                    const slope_t::type sl =
                        variant == 2 ? (slope_t::type)((x * 7 + y * 3) % 81) : gr->get_disp_slope();
                    // The expected value is taken first, with the neighbours still holding the
                    // results of earlier squares and passes.
                    const back_t want = plain_back_image(gr, world, h, sl);
                    gr->calc_back_image(h, sl);
                    ASSERT_EQ(gr->get_back_imageid(), want.id) << x << "," << y << " mode " << (int)m.mode;
                    ASSERT_EQ(gr->get_flag(grund_t::draw_as_obj), want.draw_as_obj)
                        << x << "," << y << " mode " << (int)m.mode;
                    grounds++;
                    if (want.id != 0) walls++;
                    if (want.draw_as_obj) hidden++;
                }
    }
    // The world exercises the rules: walls and hidden grounds both occur.
    EXPECT_GT(walls, grounds / 50);
    // The ugm_all pass adds a quarter of the grounds but no hits, so both thresholds are shares of
    // all four passes together.
    EXPECT_GT(hidden, grounds / 100);
}

} // namespace
