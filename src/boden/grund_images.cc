// Back walls, fences, draw_as_obj and the underground view of grund_t.
#include "boden/grund.h"

#include <algorithm>

#include "boden/back_image_rows.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/way_desc.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

// The heights of a slope's four corners.
struct corners_t {
    // The positional initialisers below rely on this order of fields, which is also the order of
    // the base 3 digits in a slope number: sw counts 1, se 3, ne 9 and nw 27.
    sint8 sw, se, ne, nw;
};

// Every valid slope's corners, as the slope_t corner functions give them: the back image pass
// decodes a dozen slopes a ground.
struct corner_table_t {
    // Index 32, for example, splits into sw 2, se 1, ne 0 and nw 1, since 2 + 3 + 0 + 27 = 32.
    // Index 40 has all four corners at 1 and index 80 all four at 2.
    corners_t of[81];
    constexpr corner_table_t() : of() {
        for (int s = 0; s < 81; s++)
            of[s] = corners_t{(sint8)(s % 3), (sint8)((s / 3) % 3), (sint8)((s / 9) % 3), (sint8)(s / 27)};
    }
};
// Being constexpr, the table is filled at compile time, so it does not depend on the order in
// which static objects are initialised.
constexpr corner_table_t corner_table;

// The range check keeps a value outside 0 to 80 from reading past the table; such a value goes to
// the slope_t functions instead.
corners_t corners_of(slope_t::type s) {
    if (s >= 0 && s < 81) return corner_table.of[s];
    return corners_t{(sint8)slope_t::corner_sw(s), (sint8)slope_t::corner_se(s), (sint8)slope_t::corner_ne(s),
                     (sint8)slope_t::corner_nw(s)};
}

// The surface grounds of the world as the back walls' neighbours.
struct live_neighbours_t {
    // Borrowed, and dereferenced without a check in at(), so it must not be null. calc_back_image
    // tests welt before it builds this struct.
    const karte_t* welt;
    using ref = const grund_t*;
    // The result may be null. Callers must ask present() first, as the other accessors dereference
    // the ref without a test.
    ref at(sint16 x, sint16 y) const { return welt->lookup_kartenboden(x, y); }
    static bool present(ref g) { return g != nullptr; }
    static int hgt(ref g) { return g->get_hoehe(); }
    static slope_t::type slope(ref g) { return g->get_grund_hang(); }
    static sint8 back_imageid(ref g) { return g->get_back_imageid(); }
    static bool tunnel(ref g) { return g->ist_tunnel(); }
    static bool fundament(ref g) { return g->get_typ() == grund_t::fundament; }
    static bool water(ref g) { return g->is_water(); }
    // Worked out anew on each call from the ground's present slope and stored back image, whereas
    // row_neighbours_t returns terms already kept in the entry.
    static back_image_rows_t::hide_terms_t terms(ref g) {
        const corners_t c = corners_of(g->get_grund_hang());
        return back_image_rows_t::hide_terms(g->get_hoehe(), c.sw, c.se, c.ne, c.nw, g->get_back_imageid());
    }
};

// The same grounds as a load's row pass noted them.
struct row_neighbours_t {
    // Offers the same member names as live_neighbours_t, because calc_surface_back_image is
    // compiled against both. An accessor added to one is needed in the other too.
    const back_image_rows_t* rows;
    using ref = const back_image_rows_t::entry_t*;
    // An entry whose bits are all zero counts as no ground, so it is turned into null here and
    // present() stays a plain pointer test.
    ref at(sint16 x, sint16 y) const {
        ref e = rows->at(x, y);
        return e && e->bits ? e : nullptr;
    }
    static bool present(ref e) { return e != nullptr; }
    static int hgt(ref e) { return e->hgt; }
    static slope_t::type slope(ref e) { return (slope_t::type)e->slope; }
    static sint8 back_imageid(ref e) { return e->back_imageid; }
    static bool tunnel(ref e) { return e->bits & back_image_rows_t::tunnel; }
    static bool fundament(ref e) { return e->bits & back_image_rows_t::fundament; }
    static bool water(ref e) { return e->bits & back_image_rows_t::water; }
    static back_image_rows_t::hide_terms_t terms(ref e) { return e->terms; }
};

} // namespace

// The level is set along with the mode because other methods compare heights with it without
// looking at the mode first. The two extremes of sint8 make such comparisons come out right: with
// 127 no height lies above the level, with -128 none lies below it.
void grund_t::set_underground_mode(uint8 ugm, sint8 level) {
    underground_mode = ugm;
    switch (ugm) {
    case ugm_all:
        underground_level = -128;
        break;
    case ugm_level:
        underground_level = level;
        break;
    // An unknown mode also ends here, and the value stored at the top is replaced by ugm_none.
    default:
        underground_mode = ugm_none;
        underground_level = 127;
    }
}

// In the full underground view only tunnels show, and in the normal view a tunnel shows only where
// it is the surface ground, that is, at its mouth.
bool grund_t::is_visible() const {
    const sint8 h = get_hoehe();
    if (ist_tunnel()) {
        switch (underground_mode) {
        case ugm_none:
            return ist_karten_boden();
        case ugm_all:
            return true;
        case ugm_level:
            // A tunnel shows if its floor or the top of its slope meets the level. With level 3, a
            // tunnel at height 2 whose slope rises by 1 shows, while a flat one at height 2 does
            // not unless it is a surface ground, for which lying at or below the level is enough.
            return h == underground_level || h + slope_t::max_diff(get_grund_hang()) == underground_level ||
                   (ist_karten_boden() && h <= underground_level);
        default:
            return false;
        }
    }
    switch (underground_mode) {
    case ugm_none:
        return true;
    case ugm_level:
        return h <= underground_level;
    default:
        return false;
    }
}

// Does not test ist_karten_boden() itself, so it should be asked of surface grounds. For those it
// agrees with is_visible() in each mode, without needing the slope.
bool grund_t::is_karten_boden_visible() const {
    switch (underground_mode) {
    case ugm_none:
        return true;
    case ugm_all:
        return ist_tunnel();
    case ugm_level:
        return get_hoehe() <= underground_level;
    default:
        return false;
    }
}

// Cuts the terrain off at the level: with level 3, a ground at height 5 is drawn at 3.
// get_disp_slope must flatten the same grounds, or the cut surface would keep its slopes.
sint8 grund_t::get_disp_height() const {
    if (underground_mode == ugm_level) return std::min(get_hoehe(), underground_level);
    return get_hoehe();
}

slope_t::type grund_t::get_disp_slope() const {
    if (underground_mode == ugm_level &&
        (get_hoehe() > underground_level ||
         (ist_tunnel() && ist_karten_boden() && get_hoehe() == underground_level))) {
        // Besides grounds above the cut, a tunnel mouth lying exactly at the level is flattened,
        // so height and slope are not clipped under quite the same condition.
        return slope_t::flat;
    }
    return get_grund_hang();
}

slope_t::type grund_t::get_disp_way_slope() const {
    if (!is_visible()) return slope_t::flat;
    if (ist_bruecke()) {
        const slope_t::type s = get_grund_hang();
        // On a sloped bridge end the way lies level at the raised height. Single slopes such as 4,
        // 12, 28 and 36 have a bit in the mask and give 40, all corners up by one; double ones
        // such as 8, 24, 56 and 72 have none and give 80, all corners up by two.
        if (s != slope_t::flat) return (slope_t::type)((s & 7) ? 40 : 80);
        return get_weg_hang();
    }
    if (ist_tunnel() && ist_karten_boden()) {
        // No mode test is needed, thanks to the extremes set by set_underground_mode: the full
        // underground view makes each mouth flat, and the normal view keeps the slope of any mouth
        // below height 127.
        return get_hoehe() >= underground_level ? (slope_t::type)slope_t::flat : get_grund_hang();
    }
    return get_grund_hang();
}

void grund_t::check_update_underground() {
    if (ist_tunnel() || ist_bruecke() || is_water()) {
        calc_image();
    } else {
        // Ordinary grounds only need their walls and fences again, taken from the clipped height
        // and slope, not the real ones.
        calc_back_image(get_disp_height(), get_disp_slope());
    }
}

// Reduces the two height differences along one edge to a wall image index. Tall walls lose height
// in pairs of steps until the lower end is at most 2, or 0 if the ends differ. So (4,4) becomes
// (2,2) and gives 8, while (3,4) becomes (1,2), then (0,1), and gives 3.
int grund_t::get_back_image_from_diff(sint8 h1, sint8 h2) {
    sint8 min_diff = std::min(h1, h2);
    while (min_diff > 2 || (min_diff > 0 && h1 != h2)) {
        const sint8 step = min_diff >= 2 ? 2 : 1;
        h1 = (sint8)(h1 - step);
        h2 = (sint8)(h2 - step);
        min_diff = (sint8)(min_diff - 2);
    }
    // The edge crosses the neighbour's surface: one end is below it and the other above, so (1,-1)
    // gives 10 and (-1,1) gives 9. A negative end beside a zero falls through and counts as 0.
    if (h1 * h2 < 0) return h1 > 0 ? 10 : 9;
    return std::max<int>(h1, 0) + 3 * std::max<int>(h2, 0);
}

image_id grund_t::get_back_image(int leftback) const {
    if (back_imageid == 0) return IMG_EMPTY;
    const int id = std::abs((int)back_imageid);
    const ground_desc_t* desc = back_imageid > 0 ? ground_desc_t::slopes : ground_desc_t::fundament;
    if (!desc) return IMG_EMPTY;
    // Undoes the packing of both walls into one number: the remainder is the west wall, the
    // quotient the north wall, whose images follow the west ones in the list.
    const int list = leftback == 0 ? id % WALL_IMAGE_COUNT : id / WALL_IMAGE_COUNT + WALL_IMAGE_COUNT;
    return desc->get_image((uint16)list, 0);
}

void grund_t::store_back_image(int back, const bool fence[BACK_WALL_COUNT], bool is_building, bool as_obj) {
    if (back == 0) {
        // Fences are stored only if neither side has a wall, since both share back_imageid. The
        // offset is 1 for west, 2 for north and 3 for both.
        const int fence_offset = (fence[0] ? 1 : 0) + (fence[1] ? 2 : 0);
        if (fence_offset) back = BIID_ENCODE_FENCE_OFFSET + fence_offset;
    }
    // The sign picks the image set in get_back_image: negative means foundation walls. Zero has no
    // sign, so a building without walls or fences is stored just like plain ground.
    back_imageid = (sint8)(is_building ? -back : back);
    if (as_obj != get_flag(draw_as_obj)) {
        if (as_obj)
            set_flag(draw_as_obj);
        else
            clear_flag(draw_as_obj);
    }
}

void grund_t::calc_back_image(sint8 hgt, slope_t::type slope_this) {
    // Grounds off the surface, and all grounds in the full underground view, get neither walls nor
    // fences, and old values must be wiped here as nothing below runs for them.
    if (underground_mode == ugm_all || !ist_karten_boden()) {
        clear_flag(draw_as_obj);
        back_imageid = 0;
        return;
    }
    if (underground_mode == ugm_none && welt) {
        const back_image_rows_t* rows = back_image_rows_t::active;
        // The noted rows are used only for the ground the row pass is at now. A call for any other
        // ground, even during a pass, looks its neighbours up in the world.
        if (rows && rows->current == this)
            calc_surface_back_image(hgt, slope_this, row_neighbours_t{rows});
        else
            calc_surface_back_image(hgt, slope_this, live_neighbours_t{welt});
        return;
    }
    const int s = env_t::pak_tile_height_step;
    const corners_t own = corners_of(slope_this);
    const int sw = own.sw, nw = own.nw, ne = own.ne;
    // The corners run sw, nw, ne along the two back edges, so wall i spans corners i and i + 1,
    // and nw belongs to both walls. The se corner touches neither edge.
    sint16 corners[BACK_CORNER_COUNT] = {(sint16)(s * (hgt + sw)), (sint16)(s * (hgt + nw)),
                                         (sint16)(s * (hgt + ne))};
    sint16 corners_add[BACK_CORNER_COUNT] = {0, 0, 0};
    int back = 0;
    bool is_building = get_typ() == fundament;
    // Without an underground view every surface ground shows.
    const bool isvisible = underground_mode == ugm_none || is_visible();
    bool fence[BACK_WALL_COUNT] = {false, false};

    // Decided here and stored once at the end: the flags byte is shared, each change a locked write.
    bool as_obj = false;
    if (hat_wege()) {
        for (int k = 0; k < 2; k++) {
            const weg_t* w = get_weg_nr(k);
            if (w && w->get_desc() && w->get_desc()->is_draw_as_obj()) as_obj = true;
        }
    }

    const koord k2 = pos.get_2d();
    // West and north, which the first step of the hiding test below looks at again.
    const grund_t* wall_neighbour[BACK_WALL_COUNT] = {nullptr, nullptr};
    for (int i = 0; i < BACK_WALL_COUNT; i++) {
        const koord dir = i == 0 ? koord::nsew[3] : koord::nsew[0];
        const grund_t* gr = welt ? welt->lookup_kartenboden(k2 + dir) : nullptr;
        wall_neighbour[i] = gr;
        if (!gr) continue;
        const int a = i == 0 ? sw : nw;
        const int b = i == 0 ? nw : ne;
        // Measures the edge from its lower end, so at least one of corner_a and corner_b is 0.
        // With hgt 4, sw 0, nw 1 and a flat west neighbour at height 5, both differences are 1:
        // above corner_a (0) but equal to corner_b (1), so a wall is needed that only lifts the sw
        // corner.
        const int back_height = std::min(a, b);
        const int corner_a = a - back_height;
        const int corner_b = b - back_height;
        const int H = gr->get_disp_height();
        const slope_t::type S = gr->get_disp_slope();
        // The neighbour's corners that touch corner a and corner b.
        const corners_t c = corners_of(S);
        const int ta = i == 0 ? c.se : c.sw;
        const int tb = i == 0 ? c.ne : c.se;
        sint8 diff1 = (sint8)(H + ta - (hgt + back_height));
        sint8 diff2 = (sint8)(H + tb - (hgt + back_height));

        if (underground_mode == ugm_level) {
            const bool gr_visible = gr->is_visible();
            // A hidden neighbour above the cut is clipped to the level and would look flush with a
            // ground lying there. Adding 1 turns a difference of 0 into a wall one step high along
            // the cut.
            if (isvisible && !gr_visible) {
                diff1++;
                diff2++;
                as_obj = true;
                fence[i] = corner_a == corner_b;
            } else if (!isvisible && gr_visible) {
                diff1 = std::max<sint8>(diff1, 1);
                diff2 = std::max<sint8>(diff2, 1);
            }
            // The neighbour is a tunnel mouth at the level, with a raised corner on the shared
            // edge; zeroing the differences keeps a wall from closing it.
            if (gr_visible && gr->ist_tunnel() && gr->get_hoehe() == underground_level &&
                ist_karten_boden() && slope_t::corner_se(gr->get_grund_hang()) > 0) {
                diff1 = diff2 = 0;
            }
            // The same for this ground's own mouth. A slope above 26 has its nw corner raised, and
            // the remainder by 3 tells whether sw is raised too: 28 drops the west wall, 36 the
            // north wall.
            if (isvisible && ist_tunnel() && get_hoehe() == underground_level && ist_karten_boden() &&
                get_grund_hang() > 26 && ((get_grund_hang() % 3 == 0) != (i == 0))) {
                diff1 = diff2 = 0;
            }
        }

        // The neighbour drops away from a level edge, which calls for a fence unless a way of this
        // ground leads across.
        if ((diff1 < corner_a || diff2 < corner_b) && corner_a == corner_b) {
            const ribi_t::ribi towards = i == 0 ? ribi_t::nsew[3] : ribi_t::nsew[0];
            bool way_over_edge = false;
            for (int k = 0; k < 2; k++) {
                const weg_t* w = get_weg_nr(k);
                if (w && (w->get_ribi_unmasked() & towards)) way_over_edge = true;
            }
            if (!way_over_edge) fence[i] = true;
            // Must come after the fence is set, as it takes it back where both grounds are water
            // or both are hidden.
            if ((is_water() && gr->is_water()) || (!isvisible && !gr->is_visible())) fence[i] = false;
        }
        if ((diff1 > corner_a || diff2 > corner_b) && (diff1 > 0 || diff2 > 0)) {
            back += get_back_image_from_diff(diff1, diff2) * (i == 0 ? 1 : WALL_IMAGE_COUNT);
            // One sign covers both walls, so a single foundation neighbour switches the other wall
            // to the foundation images as well.
            if (gr->get_typ() == fundament) is_building = true;
        }
        // Lifts the corner to the top of the wall for the hiding test, since the wall covers what
        // is behind it too. The shared nw corner keeps the higher of its two lifts.
        if (diff1 > corner_a)
            corners_add[i] = std::max<sint16>(corners_add[i], (sint16)(s * (diff1 - corner_a)));
        if (diff2 > corner_b)
            corners_add[i + 1] = std::max<sint16>(corners_add[i + 1], (sint16)(s * (diff2 - corner_b)));
    }
    for (int j = 0; j < BACK_CORNER_COUNT; j++) corners[j] = (sint16)(corners[j] + corners_add[j]);

    // A ground rising above the tiles behind it must be drawn after their objects.
    static const koord testdir[BACK_CORNER_COUNT] = {koord(-1, 0), koord(-1, -1), koord(0, -1)};
    // Walks diagonally away from the viewer, three grounds a step. Each test value starts one
    // above its corner, so a step that finds no ground at all, as beyond the map edge, ends the
    // walk without setting as_obj.
    for (int step = 0; step < MAXIMUM_HIDE_TEST_DISTANCE && !as_obj && welt; step++) {
        sint16 test[BACK_CORNER_COUNT];
        for (int j = 0; j < BACK_CORNER_COUNT; j++) test[j] = (sint16)(corners[j] + 1);
        for (int i = 0; i < BACK_CORNER_COUNT; i++) {
            const grund_t* gr = step == 0 && i != 1
                                    ? wall_neighbour[i == 0 ? 0 : 1]
                                    : welt->lookup_kartenboden((sint16)(pos.x - step + testdir[i].x),
                                                               (sint16)(pos.y - step + testdir[i].y));
            if (!gr) continue;
            const int h = s * gr->get_disp_height();
            slope_t::type S = gr->get_disp_slope();
            if (step == 0 && i != 1 && S != slope_t::flat && gr->ist_tunnel() &&
                ribi_t::reverse_single(ribi_type(S)) != ribi_type(testdir[i])) {
                S = slope_t::flat;
            }
            const corners_t c = corners_of(S);
            const int gsw = c.sw, gse = c.se, gne = c.ne, gnw = c.nw;
            int lh = 2, rh = 2;
            // Reads what store_back_image left in that ground, so the result is only current if
            // the grounds to the west and north had their back images calculated before this one.
            const int gid = std::abs((int)gr->get_back_imageid());
            if (gid > 0 && gid <= 120) {
                if (gid % WALL_IMAGE_COUNT != 0) lh = std::min(gsw, gnw);
                if (gid >= WALL_IMAGE_COUNT) rh = std::min(gne, gnw);
            }
            if (i > 0) {
                test[i - 1] =
                    (sint16)std::min<int>(test[i - 1], h + s * std::min(gsw, lh) + 32 * (step + 2 - i));
            }
            // Each step back moves a ground 32 pixels up the screen, hence the multiples of 32
            // added to its height. The minimum keeps the lowest point found near each corner.
            test[i] = (sint16)std::min<int>(test[i], h + 32 * step +
                                                         std::min(s * gse, 32 + s * std::min({lh, rh, gnw})));
            if (i < 2)
                test[i + 1] = (sint16)std::min<int>(test[i + 1], h + s * std::min(gne, rh) + 32 * (step + i));
        }
        bool any_below = false, all_above = true;
        for (int j = 0; j < BACK_CORNER_COUNT; j++) {
            if (test[j] < corners[j]) any_below = true;
            if (test[j] <= corners[j]) all_above = false;
        }
        if (any_below) {
            as_obj = true;
            break;
        }
        if (all_above) break;
    }

    store_back_image(back, fence, is_building, as_obj);
}

// Runs only in the normal view, where displayed height and slope equal the real ones, so it needs
// no visibility tests. The wall, fence and hiding rules are also written out in calc_back_image
// for the level view; a change to one usually belongs in both.
template <class neighbours_t>
void grund_t::calc_surface_back_image(sint8 hgt, slope_t::type slope_this, const neighbours_t& nb) {
    using N = neighbours_t;
    const int s = env_t::pak_tile_height_step;
    const corners_t own = corners_of(slope_this);
    const int sw = own.sw, nw = own.nw, ne = own.ne;
    // Heights in pixels stay far inside 16 bits, so plain ints give the same sums and minima.
    int corners[BACK_CORNER_COUNT] = {s * (hgt + sw), s * (hgt + nw), s * (hgt + ne)};
    int corners_add[BACK_CORNER_COUNT] = {0, 0, 0};
    int back = 0;
    bool is_building = get_typ() == fundament;
    bool fence[BACK_WALL_COUNT] = {false, false};
    bool as_obj = false;
    const bool ways = hat_wege();
    if (ways) {
        for (int k = 0; k < 2; k++) {
            const weg_t* w = get_weg_nr(k);
            if (w && w->get_desc() && w->get_desc()->is_draw_as_obj()) as_obj = true;
        }
    }

    const sint16 x = pos.x, y = pos.y;
    const typename N::ref wall_neighbour[BACK_WALL_COUNT] = {nb.at((sint16)(x - 1), y),
                                                             nb.at(x, (sint16)(y - 1))};
    for (int i = 0; i < BACK_WALL_COUNT; i++) {
        const typename N::ref gr = wall_neighbour[i];
        if (!N::present(gr)) continue;
        const int a = i == 0 ? sw : nw;
        const int b = i == 0 ? nw : ne;
        const int back_height = std::min(a, b);
        const int corner_a = a - back_height;
        const int corner_b = b - back_height;
        const corners_t c = corners_of(N::slope(gr));
        const int H = N::hgt(gr);
        const sint8 diff1 = (sint8)(H + (i == 0 ? c.se : c.sw) - (hgt + back_height));
        const sint8 diff2 = (sint8)(H + (i == 0 ? c.ne : c.se) - (hgt + back_height));
        if ((diff1 < corner_a || diff2 < corner_b) && corner_a == corner_b) {
            const ribi_t::ribi towards = i == 0 ? ribi_t::nsew[3] : ribi_t::nsew[0];
            bool way_over_edge = false;
            if (ways) {
                for (int k = 0; k < 2; k++) {
                    const weg_t* w = get_weg_nr(k);
                    if (w && (w->get_ribi_unmasked() & towards)) way_over_edge = true;
                }
            }
            fence[i] = !way_over_edge && !(is_water() && N::water(gr));
        }
        if ((diff1 > corner_a || diff2 > corner_b) && (diff1 > 0 || diff2 > 0)) {
            back += get_back_image_from_diff(diff1, diff2) * (i == 0 ? 1 : WALL_IMAGE_COUNT);
            if (N::fundament(gr)) is_building = true;
        }
        if (diff1 > corner_a) corners_add[i] = std::max(corners_add[i], s * (diff1 - corner_a));
        if (diff2 > corner_b) corners_add[i + 1] = std::max(corners_add[i + 1], s * (diff2 - corner_b));
    }
    for (int j = 0; j < BACK_CORNER_COUNT; j++) corners[j] += corners_add[j];

    // A ground rising above the tiles behind it must be drawn after their objects.
    static const koord testdir[BACK_CORNER_COUNT] = {koord(-1, 0), koord(-1, -1), koord(0, -1)};
    for (int step = 0; step < MAXIMUM_HIDE_TEST_DISTANCE && !as_obj; step++) {
        int test[BACK_CORNER_COUNT] = {corners[0] + 1, corners[1] + 1, corners[2] + 1};
        for (int i = 0; i < BACK_CORNER_COUNT; i++) {
            const typename N::ref gr = step == 0 && i != 1 ? wall_neighbour[i == 0 ? 0 : 1]
                                                           : nb.at((sint16)(x - step + testdir[i].x),
                                                                   (sint16)(y - step + testdir[i].y));
            if (!N::present(gr)) continue;
            const slope_t::type S = N::slope(gr);
            // A tunnel mouth that does not face this ground is taken as flat.
            const back_image_rows_t::hide_terms_t t =
                step == 0 && i != 1 && S != slope_t::flat && N::tunnel(gr) &&
                        ribi_t::reverse_single(ribi_type(S)) != ribi_type(testdir[i])
                    ? back_image_rows_t::hide_terms(N::hgt(gr), 0, 0, 0, 0, N::back_imageid(gr))
                    : N::terms(gr);
            // The terms hold the part of each sum that does not depend on the step, which is why
            // they can be noted once per ground and reused by each ground in front of it.
            if (i > 0) test[i - 1] = std::min(test[i - 1], t.a + 32 * (step + 2 - i));
            test[i] = std::min(test[i], t.b + 32 * step);
            if (i < 2) test[i + 1] = std::min(test[i + 1], t.c + 32 * (step + i));
        }
        bool any_below = false, all_above = true;
        for (int j = 0; j < BACK_CORNER_COUNT; j++) {
            if (test[j] < corners[j]) any_below = true;
            if (test[j] <= corners[j]) all_above = false;
        }
        // One corner reaching over what lies behind is enough. With a height step of 16, a flat
        // ground one step above flat neighbours has corners 16 above their test values, so it is
        // decided at step 0.
        if (any_below) {
            as_obj = true;
            break;
        }
        // On a level plain the first step gives test values equal to the corners, which decides
        // nothing. The second adds 32, the starting value of corner plus 1 remains the minimum,
        // and the walk ends here with as_obj still false.
        if (all_above) break;
    }

    store_back_image(back, fence, is_building, as_obj);
}
