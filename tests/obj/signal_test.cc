/*
 * Checks how signals on a straight piece of track pick their images, mask the directions of their
 * way, survive saving and loading, and describe themselves. SetUp lays the track; a test then
 * registers its sign types and either places a signal on the middle square or keeps one off the
 * map to write and read it. Signal types live in a static registry, which the load test empties
 * and refills between reads of one saved record.
 */
#include <gtest/gtest.h>

#include "../test_objects.h"
#include "obj/signal.h"
#include "sign_world.h"
#include "utils/cbuffer.h"

namespace {
class signal_test : public sign_world_test {
protected:
    void SetUp() override {
        sign_world_test::SetUp();
        // The base SetUp has to come first, as it makes the world this track is laid in. Signals
        // go on (2,2), which so has track on both sides.
        for (sint16 y = 1; y <= 3; y++) build(rail, 2, y, ribi_t::northsouth);
    }
};
} // namespace

// Expected numbers add up from blocks of four images: one block a state, then the same states
// again for electrified track, then 1 for south. Green on electrified track with 16 images is 4 +
// 8 + 1 = 13. With 15 images the electrified set is incomplete, so it falls back to 4 + 1. A
// pre-signal has three states, so its electrified set starts at 12 and its third state gives 12 +
// 8 + 1.
TEST_F(signal_test, images_follow_state_electrification_and_kind) {
    struct {
        uint16 flags;
        int images;
        bool electric;
        roadsign_t::signalstate state;
        int first; // image facing south (way north-south, signal facing north)
    } const cases[] = {
        {roadsign_desc_t::SIGN_SIGNAL, 16, true, roadsign_t::rot, 8 + 1},
        {roadsign_desc_t::SIGN_SIGNAL, 16, true, roadsign_t::gruen, 12 + 1},
        {roadsign_desc_t::SIGN_SIGNAL, 15, true, roadsign_t::gruen, 4 + 1},
        {roadsign_desc_t::SIGN_SIGNAL, 16, false, roadsign_t::gruen, 4 + 1},
        {roadsign_desc_t::SIGN_PRE_SIGNAL, 24, true, roadsign_t::naechste_rot, 20 + 1},
        {roadsign_desc_t::SIGN_PRIORITY_SIGNAL, 24, false, roadsign_t::naechste_rot, 8 + 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        char name[16];
        // The name uses n before it is raised, so the type "sig0" shows up as 1 in failure
        // messages.
        snprintf(name, sizeof(name), "sig%d", n++);
        const roadsign_desc_t* d =
            add_sign({.name = name, .flags = c.flags, .wt = track_wt, .images = c.images});
        ground(2, 2)->get_weg(track_wt)->set_electrify(c.electric);
        signal_t* sig = place(new signal_t(nullptr, at(2, 2), ribi_t::north, d));
        EXPECT_EQ(sig->get_state(), roadsign_t::rot) << "new signals stand at stop";
        sig->set_state(c.state);
        // Only the direction opposite to its own is shown: south, a back image.
        EXPECT_EQ(sig->get_image(), img(c.first)) << n;
        EXPECT_EQ(sig->get_front_image(), IMG_EMPTY) << n;
        EXPECT_EQ(ground(2, 2)->get_weg(track_wt)->get_ribi_maske(), ribi_t::north);
        // The track is shared by the cases, so the signal must go before the next one is placed.
        ground(2, 2)->delete_obj(sig);
    }
}

// A mask of none means that no direction is blocked: facing both ways the signal leaves the way
// open, facing south alone it masks south.
TEST_F(signal_test, two_sided_signal_shows_both_directions_and_removal_clears_the_way) {
    const roadsign_desc_t* d =
        add_sign({.name = "sig", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
    signal_t* sig = place(new signal_t(nullptr, at(2, 2), ribi_t::northsouth, d));
    EXPECT_EQ(sig->get_front_image(), img(0)) << "north";
    EXPECT_EQ(sig->get_image(), img(1)) << "south";
    weg_t* w = ground(2, 2)->get_weg(track_wt);
    EXPECT_TRUE(w->has_signal());
    EXPECT_EQ(w->get_ribi_maske(), ribi_t::none);
    sig->set_dir(ribi_t::south);
    EXPECT_EQ(w->get_ribi_maske(), ribi_t::south);
    ground(2, 2)->delete_obj(sig);
    EXPECT_EQ(w->get_ribi_maske(), ribi_t::none);
    EXPECT_FALSE(w->has_signal());
}

TEST_F(signal_test, loaded_signal_stands_at_stop_and_missing_types_become_the_default) {
    const roadsign_desc_t* pre =
        add_sign({.name = "pre", .flags = roadsign_desc_t::SIGN_PRE_SIGNAL, .wt = track_wt});
    const roadsign_desc_t* plain =
        add_sign({.name = "plain", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
    signal_t sig(nullptr, at(2, 2), ribi_t::north, pre);
    sig.set_flag(obj_t::not_on_map);
    // Set to green so that the stop seen after loading cannot be the saved state coming back.
    sig.set_state(roadsign_t::gruen);
    temp_save_t file("signal");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::xml, "pak/", "0.120.8.22"));
        sig.rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    // Reads the same file anew at each call, so one record can be tried against different
    // registries. The caller owns the signal.
    auto load = [&]() {
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(file.path.c_str()));
        signal_t* s = new signal_t(&f);
        s->set_flag(obj_t::not_on_map);
        EXPECT_FALSE(f.is_error());
        return s;
    };
    signal_t* same = load();
    EXPECT_EQ(same->get_desc(), pre);
    EXPECT_EQ(same->get_state(), roadsign_t::rot);
    EXPECT_EQ(same->get_dir(), ribi_t::north);
    delete same;

    // The pre-signal type leaves the pak set: the default signal takes its place.
    roadsign_t::clear_descs();
    // Emptying the registry does not free the types, so plain can be registered again.
    roadsign_t::register_desc(const_cast<roadsign_desc_t*>(plain));
    signal_t* replaced = load();
    EXPECT_EQ(replaced->get_desc(), plain);
    delete replaced;

    // Without a default signal the signal has no type, and the map's loader drops it.
    roadsign_t::clear_descs();
    signal_t* none = load();
    EXPECT_EQ(none->get_desc(), nullptr);
    delete none;
}

TEST_F(signal_test, info_names_type_direction_and_maker) {
    const roadsign_desc_t* d =
        add_sign({.name = "sig", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt, .maker = "Bo"});
    signal_t* sig = place(new signal_t(nullptr, at(2, 2), ribi_t::south, d));
    cbuffer_t buf;
    sig->info(buf);
    // The first line stands for the null owner, and 4 is the direction bit of south.
    EXPECT_STREQ(buf.get_str(), "Kein Besitzer\n\nsig\n\ndirection:4\n\nConstructed by Bo");
}
