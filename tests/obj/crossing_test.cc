/*
 * Tests level crossings on a small way world: laying a rail and a road on one tile creates the
 * crossing_t, which takes its type from the registered descriptors. The open or closed state
 * belongs to the crossing's logic object, and the images follow from that state, the orientation
 * and the climate. SetUp leaves one type registered, so a test that adds or clears types decides
 * by this which one a new or loaded crossing gets.
 */
#include <gtest/gtest.h>

#include "../boden/way_world.h"
#include "../test_objects.h"
#include "obj/crossing.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"

namespace {
// Crossing types whose image list k (2 .. 9) holds the numbers 1000 + 10 k (normal) and
// 1000 + 10 k + 1 (snow, unless the type has no snow images).
class crossing_test : public way_world_test {
protected:
    void SetUp() override {
        way_world_test::SetUp();
        crossing_logic_t::clear_descs();
        slow = add_imaged_crossing("slow", 100, true);
    }
    // Replaces the children of a plain crossing descriptor: the first is kept, the second is null
    // and 2 to 9 are image lists. With snow, list 3 holds 1030 and 1031; without it, just 1030.
    crossing_desc_t* add_imaged_crossing(const char* name, uint16 track_speed, bool snow) {
        crossing_desc_t* d = add_crossing(name, road_wt, track_wt, 50, track_speed);
        std::vector<obj_desc_t*> kids = {d->children[0], nullptr};
        for (int k = 2; k <= 9; k++) {
            std::vector<image_id> ids = {(image_id)(1000 + 10 * k)};
            if (snow) ids.push_back((image_id)(1000 + 10 * k + 1));
            kids.push_back(infra_test::image_list(ids));
        }
        // This frees only the array of pointers; the first child lives on because kids already
        // holds it.
        delete[] d->children;
        d->child_count = (uint16)kids.size();
        d->children = new obj_desc_t*[kids.size()];
        for (size_t i = 0; i < kids.size(); i++) d->children[i] = kids[i];
        return d;
    }
    // Rail north-south and road east-west at (2, 2): the crossing has ns = 1.
    crossing_t* cross() {
        build(rail, 2, 2, ribi_t::northsouth);
        build(road, 2, 2, ribi_t::eastwest);
        return static_cast<crossing_t*>(ground(2, 2)->suche_obj(obj_t::crossing));
    }
    crossing_desc_t* slow = nullptr;
};

image_id list(int k, bool snow = false) {
    return (image_id)(1000 + 10 * k + (snow ? 1 : 0));
}
} // namespace

TEST_F(crossing_test, images_follow_the_logic_state_and_orientation) {
    crossing_t* cr = cross();
    ASSERT_NE(cr, nullptr);
    ASSERT_EQ(cr->get_dir(), 1);
    // The list number is 2, plus the direction, plus 2 for the front, plus 4 when closed. With
    // direction 1 the closed back image is list 7, number 1070, and the closed front is list 9. A
    // requested closing and the invalid state still show the open images.
    struct {
        crossing_state_t state;
        image_id back, front;
    } const cases[] = {{CROSSING_OPEN, list(3), list(5)},
                       {CROSSING_REQUEST_CLOSE, list(3), list(5)},
                       {CROSSING_CLOSED, list(7), list(9)},
                       {CROSSING_INVALID, list(3), list(5)}};
    for (const auto& c : cases) {
        // The state is set on the logic, yet the crossing's images change with it without a call
        // to calc_image.
        cr->get_logic()->set_state(c.state);
        EXPECT_EQ(cr->get_state(), c.state);
        EXPECT_EQ(cr->get_image(), c.back) << c.state;
        EXPECT_EQ(cr->get_front_image(), c.front) << c.state;
    }
    // The turn flips the direction from 1 to 0. The state is still CROSSING_INVALID, drawn as
    // open, so the back image comes from list 2.
    cr->rotate90();
    EXPECT_EQ(cr->get_dir(), 0);
    cr->calc_image();
    EXPECT_EQ(cr->get_image(), list(2));
}

TEST_F(crossing_test, snow_images_with_fallback_to_the_normal_ones) {
    // Set before the ways are laid, so the crossing already picks its snow images when it is
    // created.
    world->access(koord(2, 2))->set_climate(arctic_climate);
    crossing_t* cr = cross();
    EXPECT_EQ(cr->get_image(), list(3, true));
    EXPECT_EQ(cr->get_front_image(), list(5, true));
    EXPECT_TRUE(cr->check_season(true));
    // With the road gone, cross() can lay it again on the same tile and create a crossing of the
    // type registered next.
    ground(2, 2)->weg_entfernen(road_wt, true);

    crossing_logic_t::clear_descs();
    add_imaged_crossing("plain", 100, false);
    cr = cross();
    EXPECT_EQ(cr->get_image(), list(3)) << "no snow image: the normal one";
}

TEST_F(crossing_test, a_faster_track_switches_to_the_faster_type) {
    crossing_t* cr = cross();
    EXPECT_EQ(cr->get_desc(), slow);
    EXPECT_EQ(ground(2, 2)->get_weg(road_wt)->get_max_speed(), 50) << "the crossing limits the road";
    // Registering a faster type changes nothing for a standing crossing. Once the rail allows 250,
    // more than the 100 of the old type, finish_rd looks for a type again and takes the new one,
    // keeping direction and logic.
    crossing_desc_t* fast = add_imaged_crossing("fast", 250, true);
    way_desc_t* fast_rail = add_way({.name = "fast_rail", .wtyp = track_wt, .topspeed = 250});
    ground(2, 2)->get_weg(track_wt)->set_desc(fast_rail);
    cr->finish_rd();
    EXPECT_EQ(cr->get_desc(), fast);
    EXPECT_EQ(cr->get_dir(), 1);
    ASSERT_NE(cr->get_logic(), nullptr);
    EXPECT_EQ(cr->get_logic()->get_crossings().get_count(), 1u) << "attaching twice keeps one logic entry";
}

TEST_F(crossing_test, public_crossings_may_be_removed_by_anybody) {
    crossing_t* cr = cross();
    cr->set_player_nr(1);
    // A null result means removal is allowed. Player 1 counts as public, so even a null player may
    // remove the crossing, while player 4's is refused with a message.
    EXPECT_EQ(cr->is_deletable(nullptr), nullptr);
    cr->set_player_nr(4);
    EXPECT_NE(cr->is_deletable(nullptr), nullptr);
}

TEST_F(crossing_test, info_lists_the_logic_and_the_maker) {
    crossing_t* cr = cross();
    cbuffer_t buf;
    cr->info(buf);
    EXPECT_STREQ(buf.get_str(), "Kreuzung\n\nway1 reserved by0\nway2 reserved by0cars.\nstateopen\n\n");
}

TEST_F(crossing_test, missing_way_after_loading_is_logged_and_ignored) {
    build(road, 3, 3, ribi_t::eastwest);
    // This tile has a road but no second way, so finish_rd finds nothing to cross: it logs that
    // and leaves the crossing without logic or image.
    crossing_t* cr = new crossing_t(nullptr, ground(3, 3)->get_pos(), slow, 0);
    ground(3, 3)->obj_add(cr);
    log_capture_t log(1);
    cr->finish_rd();
    EXPECT_NE(log.text().find("way/ground missing at 3,3 => ignore"), std::string::npos);
    EXPECT_EQ(cr->get_logic(), nullptr);
    EXPECT_EQ(cr->get_image(), IMG_EMPTY);
}

TEST_F(crossing_test, record_round_trip_by_version_and_unknown_types_fail_cleanly) {
    crossing_t* cr = cross();
    cr->get_logic()->set_state(CROSSING_CLOSED);
    // A record written as 0.99.15 must end in a stream error, so the fields are compared only for
    // the versions that load.
    struct {
        const char* version;
        bool ok;
    } const cases[] = {{"0.120.8.22", true}, {"0.110.0", true}, {"0.102.2", true}, {"0.99.15", false}};
    for (const auto& c : cases) {
        for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
            temp_save_t file("crossing");
            {
                // The inner block closes the writer before the same path is opened for reading.
                loadsave_t f;
                ASSERT_TRUE(f.wr_open(file.path.c_str(), mode, "pak/", c.version));
                cr->rdwr(&f);
                ASSERT_EQ(f.close(), nullptr);
            }
            loadsave_t f;
            ASSERT_TRUE(f.rd_open(file.path.c_str()));
            crossing_t* loaded = new crossing_t(&f);
            // The loaded crossing was never put on a tile, and the flag says so before it is
            // deleted.
            loaded->set_flag(obj_t::not_on_map);
            EXPECT_EQ(f.is_error(), !c.ok) << c.version;
            if (c.ok) {
                EXPECT_EQ(loaded->get_desc(), slow) << c.version;
                EXPECT_EQ(loaded->get_dir(), 1);
                EXPECT_EQ(loaded->get_state(), CROSSING_CLOSED);
            }
            delete loaded;
        }
    }

    // No type for the pair at all: a stream error, not a crash.
    temp_save_t file("crossing");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
        cr->rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    // The types go only after the record is written, so the file is intact and the reader alone
    // meets the empty registry.
    crossing_logic_t::clear_descs();
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(file.path.c_str()));
    crossing_t* loaded = new crossing_t(&f);
    loaded->set_flag(obj_t::not_on_map);
    EXPECT_TRUE(f.is_error());
    EXPECT_EQ(loaded->get_logic(), nullptr);
    delete loaded;
}
