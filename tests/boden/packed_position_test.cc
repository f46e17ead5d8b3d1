// Grounds and objects keep their small fields right behind a five-byte position: writing the
// position, in any of its forms, must leave slope, wall picture, flags, offsets and owner as they
// were, and read back what was written.
#include <vector>

#include "ground_fixture.h"

namespace {

using packed_position = ground_fixture;

const std::vector<koord3d> positions = {
    koord3d(0, 0, 0),
    koord3d(3, 2, 1),
    koord3d::invalid,
    koord3d(-32768, 32767, -128),
    koord3d(32767, -32768, 127),
    koord3d(255, 256, -1),
};

TEST_F(packed_position, ground_fields_beside_the_position_survive_every_write) {
    grund_t* gr = land(1, 1, 0, (slope_t::type)1);
    gr->set_flag(grund_t::marked);
    gr->set_flag(grund_t::has_text);
    const uint8 slope = gr->get_grund_hang();
    const sint8 back = gr->get_back_imageid();
    const bool surface = gr->ist_karten_boden();
    for (const koord3d& k : positions) {
        gr->set_pos(k);
        EXPECT_EQ(gr->get_pos(), k) << k.get_str();
        gr->set_hoehe((sint8)(k.z ^ 0x55));
        EXPECT_EQ(gr->get_pos(), koord3d(k.x, k.y, (sint8)(k.z ^ 0x55))) << k.get_str();
        EXPECT_EQ(gr->get_grund_hang(), slope) << k.get_str();
        EXPECT_EQ(gr->get_back_imageid(), back) << k.get_str();
        EXPECT_TRUE(gr->get_flag(grund_t::marked)) << k.get_str();
        EXPECT_TRUE(gr->get_flag(grund_t::has_text)) << k.get_str();
        EXPECT_EQ(gr->ist_karten_boden(), surface) << k.get_str();
    }
    gr->set_pos(koord3d(1, 1, 0));
    gr->clear_flag(grund_t::marked);
    gr->clear_flag(grund_t::has_text);
}

TEST_F(packed_position, object_offsets_and_owner_beside_the_position_survive_every_write) {
    tagged_obj_t obj(obj_t::baum, 1);
    obj.set_flag(obj_t::not_on_map);
    obj.set_xoff(-7);
    obj.set_yoff(9);
    obj.set_player_nr(3);
    for (const koord3d& k : positions) {
        obj.set_pos(k);
        EXPECT_EQ(obj.get_pos(), k) << k.get_str();
        EXPECT_EQ(obj.get_xoff(), -7) << k.get_str();
        EXPECT_EQ(obj.get_yoff(), 9) << k.get_str();
        EXPECT_EQ(obj.get_player_nr(), 3) << k.get_str();
        EXPECT_TRUE(obj.get_flag(obj_t::not_on_map)) << k.get_str();
    }
    // The offsets and owner written after the position leave it alone.
    obj.set_pos(koord3d(-2, 300, -5));
    obj.set_xoff(127);
    obj.set_yoff(-128);
    obj.set_player_nr(obj_t::NO_OWNER);
    EXPECT_EQ(obj.get_pos(), koord3d(-2, 300, -5));
}

} // namespace
