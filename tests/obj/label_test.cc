// Labels: the ground text they bring and take, the empty text after loading, the marker only
// as the first object, and the record (the object part only).
#include "obj/label.h"

#include <gtest/gtest.h>

#include "jorhalt.h"
#include "map_obj_fixture.h"

namespace {

// Runs on the map of map_obj_test. The label loader has to be registered before a test reads an
// object list, because the list picks the type to build by the id in the stream.
class label_test : public map_obj_test {
protected:
    void SetUp() override {
        map_obj_test::SetUp();
        label_t::register_loader();
    }
};

} // namespace

TEST_F(label_test, placing_and_removing_sets_and_clears_the_ground_text) {
    grund_t* gr = ground(2, 2);
    label_t* l = new label_t(gr->get_pos(), nullptr, "Harbour");
    ASSERT_TRUE(gr->obj_add(l));
    EXPECT_STREQ(gr->get_text(), "Harbour");
    delete l;
    EXPECT_EQ(gr->get_text(), nullptr);
    EXPECT_EQ(gr->get_top(), 0);

    gr->set_text("Kept");
    // This label is not deleted here; it stays with the ground that took it in.
    label_t* quiet = new label_t(gr->get_pos(), nullptr, nullptr);
    ASSERT_TRUE(gr->obj_add(quiet));
    EXPECT_STREQ(gr->get_text(), "Kept") << "a null text leaves the ground's text";
}

TEST_F(label_test, a_loaded_label_gets_an_empty_text_and_the_record_round_trips) {
    sint16 x = 0;
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        // Each mode gets a tile of its own, (0,3) for binary and (1,3) for xml, so the second pass
        // does not meet the label the first one left.
        grund_t* gr = ground(x++, 3);
        label_t saved(gr->get_pos(), nullptr, nullptr);
        // saved lives on the stack and never joins a tile, so it is marked as off the map before
        // its destructor runs.
        saved.set_flag(obj_t::not_on_map);
        saved.set_player_nr(3);
        EXPECT_TRUE(map_obj_test::round_trip(
            mode, "0.120.8",
            [&](loadsave_t* f) {
                // Writes by hand what a list holding one object consists of: the count, the type
                // id, then the record. The reading side can then use objlist_t::rdwr.
                uint8 count = 1;
                f->rdwr_byte(count);
                f->wr_obj_id(obj_t::label);
                saved.rdwr(f);
            },
            [&](loadsave_t* f) {
                objlist_t list;
                list.rdwr(f, gr->get_pos());
                // Takes the label out of the temporary list before that list is destroyed and
                // hands it to the ground.
                if (obj_t* o = list.remove_last()) gr->obj_add(o);
            }));
        ASSERT_EQ(gr->get_top(), 1);
        obj_t* loaded = gr->obj_bei(0);
        EXPECT_EQ(loaded->get_typ(), obj_t::label);
        EXPECT_EQ(loaded->get_player_nr(), 3);
        EXPECT_EQ(gr->get_text(), nullptr);
        // Until this call the text is null; afterwards it is a string of length zero, which is a
        // different state.
        loaded->finish_rd();
        ASSERT_NE(gr->get_text(), nullptr);
        EXPECT_STREQ(gr->get_text(), "");
    }
}

TEST_F(label_test, only_the_first_object_draws_the_marker) {
    grund_t* gr = ground(4, 4);
    test_obj_t* building = new test_obj_t(obj_t::gebaeude);
    building->set_pos(gr->get_pos());
    ASSERT_TRUE(gr->obj_add(building));
    label_t* l = new label_t(gr->get_pos(), nullptr, "x");
    ASSERT_TRUE(gr->obj_add(l));
    // Guards the premise: the empty image below means something only if another object holds index
    // 0.
    ASSERT_NE(gr->obj_bei(0), l);
    EXPECT_EQ(l->get_image(), IMG_EMPTY);
}

TEST_F(label_test, the_world_lists_each_labelled_tile_once_in_order_of_addition) {
    karte_t* w = karte_t::world;
    ASSERT_NE(w, nullptr);
    grund_t* a = ground(1, 1);
    grund_t* b = ground(2, 1);
    label_t* first = new label_t(a->get_pos(), nullptr, "A");
    ASSERT_TRUE(a->obj_add(first));
    label_t* second = new label_t(b->get_pos(), nullptr, "B");
    ASSERT_TRUE(b->obj_add(second));
    first->finish_rd(); // as after loading: no second entry
    // Copies the list anew on each call, so each check sees the state after the latest deletion.
    auto listed = [&] {
        std::vector<koord> v;
        for (const koord& k : w->get_label_list()) v.push_back(k);
        return v;
    };
    EXPECT_EQ(listed(), (std::vector<koord>{koord(1, 1), koord(2, 1)}));
    delete first;
    EXPECT_EQ(listed(), (std::vector<koord>{koord(2, 1)}));
    delete second;
    EXPECT_TRUE(listed().empty());
}

TEST_F(label_test, a_label_on_the_stop_base_tile_keeps_the_stop_name) {
    halthandle_t halt = haltestelle_t::create(koord::invalid, nullptr);
    grund_t* base = ground(5, 5);
    grund_t* other = ground(6, 5);
    for (koord k : {koord(5, 5), koord(6, 5)}) world.access(k)->set_climate(temperate_climate);
    halt->add_grund(base);
    halt->add_grund(other);
    // The tile added first is the stop's base, which is why the two deletions below end
    // differently.
    ASSERT_EQ(halt->get_basis_pos3d(), base->get_pos());
    label_t* on_base = new label_t(base->get_pos(), nullptr, "Central");
    label_t* on_other = new label_t(other->get_pos(), nullptr, "Yard");
    base->obj_add(on_base);
    other->obj_add(on_other);
    delete on_base;
    delete on_other;
    EXPECT_STREQ(base->get_text(), "Central") << "the stop's name stays";
    EXPECT_EQ(other->get_text(), nullptr);
    haltestelle_t::destroy(halt);
}
