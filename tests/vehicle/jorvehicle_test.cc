/*
 * Drives a small concrete mover over an 8 by 8 map of flat ground and checks the movement code
 * that vehicles share: steps, hops, directions, height offsets, tile lists, prefetching and lane
 * rules. The mover follows a fixed route; at a tile's edge hop_check names the next ground, and
 * hop leaves one object list and joins the next. The fixture owns both world and mover, and the
 * mover must be off the grounds before either is deleted. The search counter and the diagonal
 * multiplier are static, so the tests compare differences or put the old value back.
 */
#include "vehicle/jorvehicle.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "boden/boden.h"
#include "boden/tunnelboden.h"
#include "dataobj/environment.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/log_capture.h"

namespace {

// Drives along a list of tiles; a tile in the refused list is never entered.
class test_mover_t : public vehicle_base_t {
public:
    // Needs at least two tiles, because place reads r[0] and r[1] without a check.
    std::vector<koord3d> route;
    size_t index = 0; // route index of pos_next
    koord3d refused = koord3d::invalid;

    typ get_typ() const override { return road_vehicle; }
    // The 7 is a marker: a test that stored another image can tell from it that calc_image ran.
    void calc_image() override { image = 7; }
    // A null return holds the mover on the last step of its tile. The index test covers the end of
    // the route: pos_next is then the mover's own tile, and looking that up would succeed.
    grund_t* hop_check() override {
        if (pos_next == refused || index >= route.size()) return nullptr;
        return welt->lookup(pos_next);
    }
    // The order matters. leave_tile finds the mover's list through its position, so it has to run
    // before set_pos; otherwise it would look on the new tile and fall back to a search.
    void hop(grund_t* gr) override {
        const koord3d from = get_pos();
        leave_tile();
        set_pos(gr->get_pos());
        index++;
        pos_next = index < route.size() ? route[index] : gr->get_pos();
        // Measured from the tile just left to the tile after this one, so a corner becomes a
        // diagonal: from (2,2) through (2,3) towards (3,3) gives southeast, not south and then
        // east.
        direction = calc_set_direction(from, pos_next);
        enter_tile(gr);
    }
    // Stands on route[0] facing route[1], at step s.
    void place(const std::vector<koord3d>& r, uint8 s) {
        route = r;
        // Index 1 matches pos_next = r[1]; the first hop raises it to 2 and so picks route[2].
        index = 1;
        set_pos(r[0]);
        pos_next = r[1];
        direction = calc_set_direction(r[0], r[1]);
        steps = s;
        welt->lookup(r[0])->obj_add(this);
    }
};

class mover_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    std::unique_ptr<test_mover_t> mover_storage;
    // The counter is static and runs on from test to test, so only its growth since SetUp means
    // anything.
    uint32 searches_before = 0;

    // A new mover, not on the map yet.
    test_mover_t& fresh() {
        drop();
        mover_storage = std::make_unique<test_mover_t>();
        return *mover_storage;
    }
    // Takes the mover off every list and deletes it.
    void drop() {
        if (!mover_storage) return;
        // Sweeps every ground of the map instead of asking the mover where it is, because some
        // tests set a position that differs from the list holding it. Going through leave_tile
        // would also raise the search counter.
        for (sint16 y = 0; y < 8; y++)
            for (sint16 x = 0; x < 8; x++) {
                planquadrat_t* plan = world->access(koord(x, y));
                for (uint8 i = 0; i < plan->get_boden_count(); i++)
                    plan->get_boden_bei(i)->obj_remove(mover_storage.get());
            }
        mover_storage->set_flag(obj_t::not_on_map);
        mover_storage.reset();
    }

    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(8, 8);
        for (sint16 y = 0; y < 8; y++)
            for (sint16 x = 0; x < 8; x++)
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        searches_before = vehicle_base_t::get_leave_tile_searches();
        fresh();
    }
    void TearDown() override {
        // The mover goes first, since drop walks the tiles of the world that the next line
        // deletes.
        drop();
        world.reset();
    }
    static std::vector<koord3d> east_row() {
        std::vector<koord3d> r;
        for (sint16 x = 0; x < 8; x++) r.push_back(koord3d(x, 3, 0));
        return r;
    }
};

TEST_F(mover_test, driving_turns_distances_into_steps_and_hops) {
    // One step costs 4096 units of distance, and crossing the edge takes one step too. From 250,
    // ten steps are five up to 255, one for the hop and four on the new tile. 600 steps from 0 are
    // two tiles of 256 and 88 more. With the next tile refused, only the five steps up to 255 are
    // driven, and only those are returned.
    struct {
        uint8 start;
        uint32 distance;
        bool refuse_next;
        uint8 steps;
        sint16 x; // tile reached
        uint32 driven;
    } cases[] = {
        {250, 10 * 4096, false, 4, 1, 40960},
        {250, 10 * 4096 + 4095, false, 4, 1, 40960},
        {0, 4095, false, 0, 0, 0},
        {0, 100 * 4096, false, 100, 0, 100 * 4096},
        {250, 10 * 4096, true, 255, 0, 5 * 4096},
        {0, 600 * 4096, false, 88, 2, 600 * 4096},
        {255, 4096, false, 0, 1, 4096},
    };
    for (const auto& c : cases) {
        test_mover_t& mover = fresh();
        mover.place(east_row(), c.start);
        if (c.refuse_next) mover.refused = koord3d(1, 3, 0);
        // The return value counts whole steps: a distance of 4095 gives 0, and the 4095 left over
        // after ten steps is not reported as driven. The casts to int keep uint8 values from
        // printing as characters.
        EXPECT_EQ(mover.do_drive(c.distance), c.driven) << (int)c.start << " " << c.distance;
        EXPECT_EQ(mover.steps, c.steps) << (int)c.start << " " << c.distance;
        EXPECT_EQ(mover.get_pos(), koord3d(c.x, 3, 0)) << (int)c.start << " " << c.distance;
        EXPECT_LE(mover.steps, mover.steps_next);
        EXPECT_NE(world->lookup_kartenboden(koord(c.x, 3))->obj_ist_da(&mover), false);
    }
    // An unchanged counter shows that each hop found the mover in the list of the tile it said it
    // was on.
    EXPECT_EQ(vehicle_base_t::get_leave_tile_searches(), searches_before) << "normal driving never searches";
}

TEST_F(mover_test, a_drive_that_stays_on_the_tile_marks_the_image_once_and_stops_at_the_edge) {
    // The frames within the tile take a short way: they must give what the full drive gives,
    // also for a mover whose image is not yet marked and for a drive ending on the last step.
    test_mover_t& mover = fresh();
    mover.place(east_row(), 200);
    // Cleared so that the flag seen after the drive can only come from do_drive.
    mover.clear_flag(obj_t::dirty);
    EXPECT_EQ(mover.do_drive(10 * 4096 + 17), 10u * 4096);
    EXPECT_TRUE(mover.get_flag(obj_t::dirty));
    EXPECT_EQ(mover.steps, 210);
    // 210 + 45 = 255 ends exactly on the last step, which is still the old tile. The hop needs one
    // more full step, so 4095 units do nothing and 4096 move the mover to step 0 of the next tile.
    EXPECT_EQ(mover.do_drive(45 * 4096), 45u * 4096);
    EXPECT_EQ(mover.steps, 255);
    EXPECT_EQ(mover.get_pos(), koord3d(0, 3, 0));
    EXPECT_EQ(mover.do_drive(4095), 0u);
    EXPECT_EQ(mover.do_drive(4096), 4096u);
    EXPECT_EQ(mover.steps, 0);
    EXPECT_EQ(mover.get_pos(), koord3d(1, 3, 0));
}

TEST_F(mover_test, directions_and_step_ranges) {
    test_mover_t& mover = *mover_storage;
    // dx and dy are screen directions: a straight move changes both, while a diagonal one runs
    // along a single axis. steps_next is the last step index, 255 for a straight tile and 180 for
    // a diagonal one at the multiplier in force. The final row has equal start and target and pins
    // the fallback, southwest.
    struct {
        koord3d to;
        ribi_t::ribi dir;
        sint8 dx, dy;
        uint8 steps_next;
    } cases[] = {
        {{4, 3, 0}, ribi_t::north, 2, -1, 255},     {{4, 5, 0}, ribi_t::south, -2, 1, 255},
        {{3, 4, 0}, ribi_t::west, -2, -1, 255},     {{5, 4, 0}, ribi_t::east, 2, 1, 255},
        {{5, 5, 0}, ribi_t::southeast, 0, 2, 180},  {{3, 3, 0}, ribi_t::northwest, 0, -2, 180},
        {{5, 3, 0}, ribi_t::northeast, 4, 0, 180},  {{3, 5, 0}, ribi_t::southwest, -4, 0, 180},
        {{4, 4, 0}, ribi_t::southwest, -4, 0, 180},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mover.calc_set_direction(koord3d(4, 4, 0), c.to), c.dir) << c.to.get_str();
        EXPECT_EQ(mover.dx, c.dx) << c.to.get_str();
        EXPECT_EQ(mover.dy, c.dy) << c.to.get_str();
        EXPECT_EQ(mover.steps_next, c.steps_next) << c.to.get_str();
    }
}

TEST(mover_geometry, diagonal_steps_follow_the_multiplier) {
    const uint16 saved = vehicle_base_t::get_diagonal_multiplier();
    // The expected values agree with 131072 / multiplier rounded down: 131072 / 724 = 181, / 1024
    // = 128, / 512 = 256. The column is uint16 because 256 does not fit in a uint8.
    struct {
        uint32 multiplier;
        uint16 steps;
    } cases[] = {{724, 181}, {1024, 128}, {512, 256}};
    for (const auto& c : cases) {
        vehicle_base_t::set_diagonal_multiplier(c.multiplier, c.multiplier);
        EXPECT_EQ(vehicle_base_t::get_diagonal_vehicle_steps_per_tile(), c.steps) << c.multiplier;
    }
    // With two different arguments it shows that the old step count follows the second one: 1024
    // gives 128, where 724 would give 181.
    vehicle_base_t::set_diagonal_multiplier(724, 1024);
    EXPECT_EQ(vehicle_base_t::get_old_diagonal_vehicle_steps_per_tile(), 128);
    // The multiplier is shared by all vehicles, so leaving it changed would alter the diagonal
    // step ranges in later tests.
    vehicle_base_t::set_diagonal_multiplier(saved, saved);
}

TEST_F(mover_test, four_rotations_are_the_identity) {
    // Straight and diagonal placements, each left by do_drive at a tile's entry edge.
    const std::vector<std::vector<koord3d>> routes = {
        east_row(),
        {{2, 2, 0}, {2, 3, 0}, {3, 3, 0}, {3, 4, 0}, {4, 4, 0}},
    };
    for (const auto& r : routes) {
        test_mover_t& mover = fresh();
        mover.place(r, 250);
        // Five steps reach 255, one makes the hop and fourteen remain, so both routes are turned
        // at step 14 of their second tile. The second route is on a diagonal there.
        mover.do_drive(20 * 4096);
        const koord3d pos = mover.get_pos();
        const ribi_t::ribi dir = mover.direction;
        const sint8 dx = mover.dx, dy = mover.dy, xoff = mover.get_xoff(), yoff = mover.get_yoff();
        // rotate90 turns the mover's own position while the map stays as it is, so the mover is
        // taken off its ground first and put back once four turns have restored the position.
        world->lookup(pos)->obj_remove(&mover);
        for (int i = 0; i < 4; i++) {
            mover.rotate90();
            // After one, two or three turns at least one of the three values has to differ;
            // without this check a rotate90 that did nothing would pass.
            if (i < 3) {
                EXPECT_FALSE(mover.direction == dir && mover.dx == dx && mover.dy == dy) << i;
            }
        }
        EXPECT_EQ(mover.get_pos(), pos);
        EXPECT_EQ(mover.direction, dir);
        EXPECT_EQ(mover.dx, dx);
        EXPECT_EQ(mover.dy, dy);
        EXPECT_EQ(mover.get_xoff(), xoff);
        EXPECT_EQ(mover.get_yoff(), yoff);
        world->lookup(pos)->obj_add(&mover);
    }
}

TEST_F(mover_test, uphill_the_height_grows_from_the_entry_edge) {
    test_mover_t& mover = *mover_storage;
    for (slope_t::type slope : {slope_t::north, slope_t::east, slope_t::south, slope_t::west}) {
        grund_t* gr = world->lookup_kartenboden(koord(4, 4));
        gr->set_grund_hang(slope);
        const ribi_t::ribi up = ribi_type(slope);
        mover.direction = up;
        mover.steps = 0;
        mover.set_pos(gr->get_pos());
        mover.calc_height(gr);
        EXPECT_EQ(mover.zoff_start, 2) << (int)slope;
        EXPECT_EQ(mover.zoff_end, 0) << (int)slope;
        EXPECT_EQ(mover.get_hoff(64), 0) << (int)slope;
        mover.steps = 255;
        // zoff_start is weighted by the step: its share is 0 at step 0 and 2 * 255 at step 255.
        // The shift comes after the whole product; with a height step of 16 the result is -16 * 2
        // * 255 * 64 >> 9 = -1020.
        EXPECT_EQ(mover.get_hoff(64), (sint16)((-env_t::pak_tile_height_step * 2 * 255 * 64) >> 9));
        // Downhill the offsets swap.
        mover.direction = ribi_t::backward(up);
        mover.calc_height(gr);
        EXPECT_EQ(mover.zoff_start, 0) << (int)slope;
        EXPECT_EQ(mover.zoff_end, 2) << (int)slope;
        // The same tile serves all four slopes, so it is made flat again before the next one.
        gr->set_grund_hang(slope_t::flat);
    }
}

TEST_F(mover_test, a_tunnel_portal_hides_the_half_inside) {
    test_mover_t& mover = *mover_storage;
    planquadrat_t* plan = world->access(koord(4, 4));
    plan->boden_ersetzen(plan->get_kartenboden(), new tunnelboden_t(koord3d(4, 4, 0), slope_t::north));
    grund_t* portal = plan->get_kartenboden();
    ASSERT_TRUE(portal->ist_tunnel() && portal->ist_karten_boden());
    const ribi_t::ribi in = ribi_type(slope_t::north);
    mover.set_pos(portal->get_pos());
    // Heading in, the mover is seen on the first part of the tile and hidden further on; heading
    // out it is the other way round. The same step therefore gives opposite results for the two
    // directions.
    struct {
        ribi_t::ribi dir;
        uint8 steps;
        bool visible;
    } cases[] = {{in, 10, true},
                 {in, 200, false},
                 {ribi_t::backward(in), 10, false},
                 {ribi_t::backward(in), 200, true}};
    for (const auto& c : cases) {
        mover.direction = c.dir;
        mover.steps = c.steps;
        // A known image is set before each case, so that one hidden by the case before does not
        // carry over.
        mover.image = 3;
        mover.calc_height(portal);
        EXPECT_EQ(mover.get_image() != IMG_EMPTY, c.visible) << (int)c.dir << " " << (int)c.steps;
        EXPECT_TRUE(mover.use_calc_height) << "redone every frame on the portal";
    }
    // Out on open ground again, the mover shows itself.
    mover.calc_height(world->lookup_kartenboden(koord(4, 5)));
    // The loop stored 3, so a 7 shows that the image was worked out again by calc_image.
    EXPECT_EQ(mover.get_image(), 7);
    EXPECT_FALSE(mover.use_calc_height);
}

TEST_F(mover_test, a_mover_that_is_not_where_it_says_is_searched_for) {
    test_mover_t& mover = *mover_storage;
    log_capture_t log;
    mover.place(east_row(), 0);
    // Moved behind the list's back: found on its square at another height.
    world->access(koord(0, 3))->get_kartenboden()->obj_remove(&mover);
    world->access(koord(2, 3))->get_kartenboden()->obj_add(&mover);
    // No ground lies at height 5, so the direct lookup cannot find the mover, but its square (2,3)
    // is right and the search can end there.
    mover.set_pos(koord3d(2, 3, 5));
    mover.leave_tile();
    EXPECT_FALSE(world->lookup_kartenboden(koord(2, 3))->obj_ist_da(&mover));
    EXPECT_EQ(vehicle_base_t::get_leave_tile_searches(), searches_before + 1);
    EXPECT_NE(log.text().find("could not be removed from 2 3"), std::string::npos);
    EXPECT_NE(log.text().find("removed vehicle typ"), std::string::npos);

    // Off the map: the whole map is searched.
    world->lookup_kartenboden(koord(6, 6))->obj_add(&mover);
    mover.set_pos(koord3d(-5, 40, 0));
    mover.leave_tile();
    EXPECT_FALSE(world->lookup_kartenboden(koord(6, 6))->obj_ist_da(&mover));
    EXPECT_NE(log.text().find("from 6 6"), std::string::npos);
    // The mover is in no list any more, so this search finds nothing. It still counts, which makes
    // three in all.
    mover.leave_tile();
    EXPECT_NE(log.text().find("was not found on any map square!"), std::string::npos);
    EXPECT_EQ(vehicle_base_t::get_leave_tile_searches(), searches_before + 3);
}

TEST_F(mover_test, entering_without_a_ground_takes_the_top_ground) {
    test_mover_t& mover = *mover_storage;
    log_capture_t log;
    mover.set_pos(koord3d(3, 3, 7));
    mover.enter_tile(nullptr);
    // The height given was 7; the position is corrected to that of the ground actually entered,
    // while the log keeps the one asked for.
    EXPECT_EQ(mover.get_pos(), koord3d(3, 3, 0));
    EXPECT_TRUE(world->lookup_kartenboden(koord(3, 3))->obj_ist_da(&mover));
    EXPECT_NE(log.text().find("new position (3,3,7)!"), std::string::npos);
}

TEST_F(mover_test, the_prefetch_before_a_hop_reads_only_and_stays_on_the_map) {
    test_mover_t& mover = *mover_storage;
    // A square with two grounds, and a ground whose objects lie in an array.
    planquadrat_t* stacked = world->access(koord(6, 3));
    ASSERT_TRUE(stacked->boden_hinzufuegen(new tunnelboden_t(koord3d(6, 3, -2), slope_t::flat)));
    test_mover_t others[2];
    grund_t* busy = world->lookup_kartenboden(koord(1, 3));
    for (test_mover_t& o : others) busy->obj_add(&o);
    struct {
        koord3d here, next;
    } cases[] = {
        {koord3d(0, 3, 0), koord3d(1, 3, 0)},  // the next tile holds other movers
        {koord3d(5, 3, 0), koord3d(6, 3, 0)},  // into a square of two grounds
        {koord3d(6, 3, 0), koord3d(7, 3, 0)},  // out of it
        {koord3d(7, 3, 0), koord3d(8, 3, 0)},  // the next tile is off the map
        {koord3d(0, 0, 0), koord3d(-1, 0, 0)}, // off the map at the other edge
        {koord3d(-1, 3, 0), koord3d(0, 3, 0)}, // standing off the map
    };
    // With 10 steps a frame: 4 far away, then the frames left before the hop.
    const struct {
        // The stage is the number of whole frames left: (255 - 220) / 10 = 3 and (255 - 250) / 10
        // = 0, capped at 4. Step 255 is the exception: the mover already stands at the edge, and
        // the result is 4 as for one far away.
        uint8 steps;
        uint32 stage;
    } stages[] = {{200, 4}, {220, 3}, {230, 2}, {240, 1}, {250, 0}, {255, 4}};
    for (const auto& c : cases) {
        mover.set_pos(c.here);
        mover.pos_next = c.next;
        mover.steps_next = 255;
        for (const auto& st : stages) {
            mover.steps = st.steps;
            // Both squares have to be on the map; if either is outside, the result is 4 at every
            // step.
            const bool on_map =
                world->is_within_limits(c.here.get_2d()) && world->is_within_limits(c.next.get_2d());
            const uint32 want = on_map ? st.stage : 4;
            EXPECT_EQ(mover.prefetch_next_tile(10), want) << c.here.get_str() << " " << (int)st.steps;
        }
        EXPECT_EQ(mover.get_pos(), c.here);
        EXPECT_EQ(mover.pos_next, c.next);
    }
    EXPECT_EQ(busy->get_top(), 2);
    EXPECT_EQ(stacked->get_boden_count(), 2);
    // These movers live on the stack, so they have to leave the ground's list before the function
    // ends and their memory goes.
    for (test_mover_t& o : others) {
        busy->obj_remove(&o);
        o.set_flag(obj_t::not_on_map);
    }
}

TEST_F(mover_test, lane_crossing_and_tile_edges) {
    // The mover comes in heading north, so W is a left turn (-1), N straight on (0) and E a right
    // turn (+1). The paths cross when its own turn is less than the other's; forced also accepts
    // equality, and overtaking reverses the comparison.
    const ribi_t::ribi N = ribi_t::north, E = ribi_t::east, W = ribi_t::west;
    struct {
        ribi_t::ribi next, other_next;
        bool overtaking, forced, crosses;
    } cases[] = {
        {W, N, false, false, true},  // turns left, the other goes straight on: -1 < 0
        {N, N, false, false, false}, // both straight on
        {N, N, false, true, true},   // forced: 0 <= 0
        {E, N, false, false, false}, // turns right: +1
        {W, N, true, false, false},  // in the passing lane the sense flips
    };
    for (const auto& c : cases)
        EXPECT_EQ(vehicle_base_t::judge_lane_crossing(N, c.next, c.other_next, c.overtaking, c.forced),
                  c.crosses)
            << (int)c.next << " " << c.overtaking << c.forced;

    // The pairs fit a diamond |x| + 2|y| < 32 for staying on the tile: (14, 7) gives 28 and stays,
    // (16, 8) gives exactly 32 and hops.
    EXPECT_FALSE(vehicle_base_t::is_about_to_hop(0, 0));
    EXPECT_TRUE(vehicle_base_t::is_about_to_hop(-16, 8 + 16));
    EXPECT_TRUE(vehicle_base_t::is_about_to_hop(16, 8));
    EXPECT_FALSE(vehicle_base_t::is_about_to_hop(14, 7));
}

} // namespace
