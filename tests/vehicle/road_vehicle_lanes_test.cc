// Lanes of road vehicles: the passing lane kept or left when tiles are entered, where the
// vehicle is drawn on its lane, and the repaint when the lane changes.
#include <gtest/gtest.h>

#include "../road_convoy_kit.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "obj/roadsign.h"

namespace {

class road_lanes_test : public road_convoy_world {
protected:
    void TearDown() override {
        // The world goes first, because signs on its map still use the sign type. Then the list of
        // types is cleared, and the memory of the type is freed last.
        road_convoy_world::TearDown();
        roadsign_t::clear_descs();
        if (one_way) infra_test::free_tree(one_way);
        one_way = nullptr;
    }
    // A one-way sign type (four images).
    const roadsign_desc_t* one_way_desc() {
        // The type is built once per test, so repeated calls give the same pointer and TearDown
        // has one tree to free.
        if (one_way) return one_way;
        pak_bytes_t b;
        // The values stand in the order in which the reader takes them for this version. Leaving
        // one out or changing its width would shift all that follow.
        b.version(5).u16(0).s32(500).u16(roadsign_desc_t::ONE_WAY).s8(0).u8((uint8)road_wt).u16(0).u16(65535);
        one_way = infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        // Children are found by their place. The null pointer keeps the second place, so that the
        // image list stays third.
        infra_test::set_children(one_way,
                                 {infra_test::text("oneway"), nullptr,
                                  infra_test::image_list({IMG_EMPTY, IMG_EMPTY, IMG_EMPTY, IMG_EMPTY})});
        return one_way;
    }
    roadsign_desc_t* one_way = nullptr;

    road_vehicle_t* front(convoihandle_t c) { return static_cast<road_vehicle_t*>(c->get_vehikel(0)); }
    // A one-vehicle convoy on route row 0, 0 to 9, standing on the map at index.
    convoihandle_t on_row(uint16 index) {
        convoihandle_t c = road_convoy(at(0, 0));
        for (sint16 x = 0; x <= 9; x++) c->access_route()->append(at(x, 0));
        road_vehicle_t* v = front(c);
        // Needs the filled route. With index 2 the front stands on (2, 0), its next tile is (3, 0)
        // and route_index is 3.
        v->initialise_journey(index, true);
        v->clear_flag(obj_t::not_on_map);
        v->enter_tile(ground(v->get_pos().x, 0));
        c->set_state(convoi_t::DRIVING);
        c->set_speed_limit(1280);
        return c;
    }
    // The hop of the front vehicle onto the next route tile.
    void hop(convoihandle_t c) {
        road_vehicle_t* v = front(c);
        // The old tile is left while the position still names it, and the new one is entered last,
        // because entering reads the new position and next tile to decide on the lane. From (2, 0)
        // with route_index 3 the vehicle gets to (3, 0), route_index 4 and next tile (4, 0). The
        // route must have a point after the new tile.
        v->leave_tile();
        const uint16 i = v->route_index;
        v->set_pos(c->get_route()->at(i));
        v->route_index = (uint16)(i + 1);
        v->pos_next = c->get_route()->at(v->route_index);
        v->enter_tile(ground(v->get_pos().x, 0));
    }
    void off_map(convoihandle_t c) {
        front(c)->leave_tile();
        front(c)->set_flag(obj_t::not_on_map);
    }
};

TEST_F(road_lanes_test, entering_a_tile_keeps_ends_or_starts_the_passing_lane) {
    // tiles is the overtaking count before the hop, expected the count after it. A hop uses up one
    // tile, so 2 becomes 1. If the normal lane is taken at that point, one-way and stop roads
    // raise it to 3 again, while a two-way road leaves it at 1.
    struct {
        const char* what;
        overtaking_mode_t from, to;
        sint8 tiles;
        bool normal_lane_taken;
        sint8 next_lane;
        sint8 expected;
    } cases[] = {
        {"one-way, passing ends, normal lane free", oneway_mode, oneway_mode, 2, false, 0, 1},
        {"one-way, passing ends, normal lane taken: 3 more tiles", oneway_mode, oneway_mode, 2, true, 0, 3},
        {"stop road, passing ends, normal lane taken", halt_mode, halt_mode, 2, true, 0, 3},
        {"two-way, no extension", twoway_mode, twoway_mode, 2, true, 0, 1},
        {"a prohibited road ends it at once", twoway_mode, prohibited_mode, 3, false, 0, 0},
        {"one-way into two-way ends it", oneway_mode, twoway_mode, 3, false, 0, 0},
        {"one-way into loading-only ends it", oneway_mode, loading_only_mode, 3, false, 0, 0},
        {"an inverted road drives on the passing lane", twoway_mode, inverted_mode, 0, false, 0, 1},
        {"a lane change asked for the next tile", oneway_mode, oneway_mode, 0, false, 1, 3},
    };
    draw({"##########"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode changes between x 2 and x 3, which is the border the single hop crosses.
        for (sint16 x = 0; x <= 9; x++) road_at(x, 0)->set_overtaking_mode(x >= 3 ? c.to : c.from);
        convoihandle_t a = on_row(2);
        convoihandle_t b;
        if (c.normal_lane_taken) {
            // After the hop, a is on (3, 0) and this convoy is right in front of it on the normal
            // lane, where a would have to return.
            b = on_row(4);
            b->set_akt_speed(500);
        }
        a->set_tiles_overtaking(c.tiles);
        front(a)->next_lane = c.next_lane;
        hop(a);
        EXPECT_EQ(a->get_tiles_overtaking(), c.expected);
        // A wish for the next tile is used up by entering it. If it stayed, the convoy would
        // change lanes again on the tile after.
        EXPECT_EQ(front(a)->next_lane, 0);
        // The row is drawn once for all cases, so convoys left on it would take the lane in the
        // next case.
        off_map(a);
        if (b.is_bound()) off_map(b);
    }
}

TEST_F(road_lanes_test, a_convoy_asked_to_change_lanes_makes_the_blocker_yield) {
    draw({"##########"});
    for (sint16 x = 0; x <= 9; x++) road_at(x, 0)->set_overtaking_mode(oneway_mode);
    convoihandle_t a = on_row(2);
    convoihandle_t b = on_row(4);
    b->set_akt_speed(500);
    a->set_tiles_overtaking(2);
    a->set_requested_change_lane(true);
    // From (2, 0) the blocker on (4, 0) is still two tiles away and does not count. After the hop
    // to (3, 0) it is on the next tile and is found.
    EXPECT_EQ(front(a)->other_lane_blocked(false, 0), nullptr);
    hop(a);
    EXPECT_EQ(front(a)->other_lane_blocked(false, 0), b->front());
    EXPECT_EQ(a->get_tiles_overtaking(), 3);
    // The blocker stands on (4, 0) with route_index 5 and yields for three more route points, up
    // to index 8.
    EXPECT_EQ(b->get_yielding_quit_index(), 5 + 3);
    // Driving on the same lane, the blocker no longer counts.
    b->set_tiles_overtaking(3);
    EXPECT_EQ(front(a)->other_lane_blocked(false, 0), nullptr);
    // A two-way road has no lane beside the convoy to search.
    b->set_tiles_overtaking(0);
    road_at(4, 0)->set_overtaking_mode(twoway_mode);
    EXPECT_EQ(front(a)->other_lane_blocked(false, 0), nullptr);
    off_map(a);
    off_map(b);
}

TEST_F(road_lanes_test, the_passing_lane_moves_the_image_and_the_change_repaints_it) {
    draw({"##########"});
    convoihandle_t a = on_row(2);
    road_vehicle_t* v = front(a);
    const int dir = ribi_t::get_dir(ribi_t::east);
    int x0 = 0, y0 = 0, x = 0, y = 0;
    // Taken on the normal lane as the reference. The vehicle does not move during the test, so
    // later differences are the shift of the lane alone.
    v->get_screen_offset(x0, y0, 64, false);
    // Cleared first, so that the flag seen after the change can only have been set by the change.
    v->clear_flag(obj_t::dirty);
    a->set_tiles_overtaking(3);
    EXPECT_TRUE(v->get_flag(obj_t::dirty));
    v->get_screen_offset(x, y, 64, false);
    EXPECT_EQ(x - x0, vehicle_base_t::overtaking_base_offsets[dir][0]);
    EXPECT_EQ(y - y0, vehicle_base_t::overtaking_base_offsets[dir][1]);
    // The previous placement is the one before the change.
    v->get_screen_offset(x, y, 64, true);
    EXPECT_EQ(x, x0);
    // Being overtaken moves a fifth of the way towards the kerb.
    a->set_tiles_overtaking(-2);
    v->get_screen_offset(x, y, 64, false);
    EXPECT_EQ(x - x0, -(vehicle_base_t::overtaking_base_offsets[dir][0] / 5));
    // Counting down without reaching 0 does not repaint.
    v->clear_flag(obj_t::dirty);
    // The count goes from -2 to -1 and keeps its sign, so the vehicle is drawn in the same place
    // and needs no repaint.
    a->update_tiles_overtaking();
    EXPECT_FALSE(v->get_flag(obj_t::dirty));
    EXPECT_EQ(a->get_tiles_overtaking(), -1);
    off_map(a);
}

TEST_F(road_lanes_test, a_one_way_sign_chooses_the_lane_until_the_junction) {
    draw({"......#...", "##########", "......#..."});
    for (sint16 x = 0; x < 10; x++) road_at(x, 1)->set_overtaking_mode(oneway_mode);
    roadsign_t* sign = new roadsign_t(owner, at(2, 1), ribi_t::east, one_way_desc());
    ground(2, 1)->obj_add(sign);
    sign->finish_rd();
    sign->set_lane_affinity(3);
    convoihandle_t c = road_convoy(at(0, 1));
    route_t* r = c->access_route();
    // Route indices 0 to 6 follow row 1 up to the junction at (6, 1), and index 7 turns north to
    // (6, 0). The junction's index 6 is the end index expected below.
    for (sint16 x = 0; x <= 6; x++) r->append(at(x, 1));
    r->append(at(6, 0));
    road_vehicle_t* v = front(c);
    v->initialise_journey(1, true);
    v->clear_flag(obj_t::not_on_map);
    v->enter_tile(ground(1, 1));
    c->set_state(convoi_t::DRIVING);
    auto hop_on = [&] {
        v->leave_tile();
        const uint16 i = v->route_index;
        v->set_pos(r->at(i));
        v->route_index = (uint16)(i + 1);
        v->pos_next = r->at(v->route_index);
        v->enter_tile(ground(v->get_pos().x, v->get_pos().y));
    };
    hop_on();
    // The route turns left at the junction: keep to the passing lane (right-hand traffic).
    EXPECT_EQ(c->get_lane_affinity(), 1);
    EXPECT_EQ(c->get_lane_affinity_end_index(), 6u);
    // The choice holds while route_index is 3, 4 and 5. It ends when the front enters (5, 1), the
    // last tile before the junction, where route_index becomes 6 and equals the end index.
    while (v->route_index < 6) {
        hop_on();
        if (v->route_index < 6) {
            EXPECT_EQ(c->get_lane_affinity(), 1);
        }
    }
    EXPECT_EQ(c->get_lane_affinity(), 0);
    v->leave_tile();
    v->set_flag(obj_t::not_on_map);
}

} // namespace
