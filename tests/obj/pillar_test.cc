/*
 * Checks which images a bridge pillar shows on slopes and at the snow line, how its kind changes
 * when the map turns, and what becomes of it after saving and loading. The image test puts its
 * pillars on ground, since slope and height come from there, while the turning test uses bare
 * objects. The load test changes the shared bridge registry and height factor before each round
 * trip, so the order of its set-up matters.
 */
#include <gtest/gtest.h>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "infra_obj_fixture.h"
#include "obj/pillar.h"
#include "utils/log_capture.h"

namespace {
class pillar_test : public infra_obj_test {
protected:
    // A pillar of desc on a surface of that slope at (x, 2, z), steps height steps up.
    pillar_t* place(const bridge_desc_t* desc, sint16 x, sint8 z, slope_t::type slope,
                    bridge_desc_t::img_t kind, int steps) {
        grund_t* gr = set_surface(new boden_t(koord3d(x, 2, z), slope));
        // The last argument is an image offset rather than a number of steps: the load test passes
        // 8 and reads back a y offset of -8.
        pillar_t* p = new pillar_t(gr->get_pos(), nullptr, desc, kind, steps * env_t::pak_tile_height_step);
        gr->obj_add(p);
        return p;
    }
};
} // namespace

TEST_F(pillar_test, slopes_hide_asymmetric_feet_and_lower_symmetric_ones) {
    const bridge_desc_t* edge = add_bridge({.name = "edge", .asymmetric = true});
    const bridge_desc_t* middle = add_bridge({.name = "middle", .snow = true});
    const image_id ns = 100 + bridge_desc_t::NS_Pillar, ow = 100 + bridge_desc_t::OW_Pillar;
    struct case_t {
        const char* what;
        const bridge_desc_t* desc;
        sint8 z;
        slope_t::type slope;
        bridge_desc_t::img_t kind;
        int steps;
        image_id back, front;
    };
    // Slope numbers add up raised corners: 4 is both south corners, 9 the north-east one and 27
    // the north-west one. In the snow rows the pillar stands at 8 and its top two steps higher at
    // 10, just on the snow line, so 510 is shown. Once corner 9 lowers the top, the plain image
    // 110 is expected.
    const case_t cases[] = {
        {"edge pillar, south corners raised", edge, 0, 4, bridge_desc_t::NS_Pillar, 0, IMG_EMPTY, IMG_EMPTY},
        {"edge pillar on flat ground", edge, 0, 0, bridge_desc_t::NS_Pillar, 0, IMG_EMPTY, ns},
        {"edge pillar one step up", edge, 0, 4, bridge_desc_t::NS_Pillar, 2, IMG_EMPTY, ns},
        {"east-west edge pillar, north-west corner", edge, 0, 27, bridge_desc_t::OW_Pillar, 0, IMG_EMPTY, ow},
        // Two steps below the snow line: snowy unless the slope lowers the pillar's top.
        {"north-west corner does not count", middle, SNOWLINE - 2, 27, bridge_desc_t::NS_Pillar, 2, 500 + 10,
         IMG_EMPTY},
        {"north-east corner lowers it", middle, SNOWLINE - 2, 9, bridge_desc_t::NS_Pillar, 2, ns, IMG_EMPTY},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // The row index serves as x, giving each row its own square. This needs c to be a
        // reference, as the address of a copy would not lie in the array.
        const pillar_t* p = place(c.desc, (sint16)(&c - cases), c.z, c.slope, c.kind, c.steps);
        EXPECT_EQ(p->get_image(), c.back);
        EXPECT_EQ(p->get_front_image(), c.front);
    }
}

TEST_F(pillar_test, quarter_turns_swap_the_axis) {
    const bridge_desc_t* desc = add_bridge({});
    for (uint8 kind : {10, 11, 22, 23}) {
        pillar_t p(koord3d(1, 1, 0), nullptr, desc, (bridge_desc_t::img_t)kind, 0);
        p.rotate90();
        // The kinds form pairs that differ in the lowest bit: 10 turns into 11 and 23 into 22.
        EXPECT_EQ(p.get_dir(), kind ^ 1);
        for (int i = 0; i < 3; i++) p.rotate90();
        EXPECT_EQ(p.get_dir(), kind);
    }
}

TEST_F(pillar_test, the_object_list_keeps_only_pillars_with_a_bridge_that_has_pillars) {
    const bridge_desc_t* gone = add_bridge({.name = "GoneRail"});
    const bridge_desc_t* plain = add_bridge({.name = "Plain", .pillars = 1});
    struct case_t {
        const char* what;
        const char* version;
        const bridge_desc_t* saved_desc;
        bool classic_rail; // the pak set has "ClassicRail"
        bool classic_has_pillars;
        const char* loaded_name; // null: discarded
        uint8 dir;
    };
    const case_t cases[] = {
        {"known", "0.120.8", plain, false, true, "Plain", 10},
        {"old, doubled heights", "0.112.6", plain, false, true, "Plain", 22},
        {"unknown rail bridge, replaced", "0.120.8", gone, true, true, "ClassicRail", 10},
        {"unknown rail bridge, no replacement", "0.120.8", gone, false, true, nullptr, 0},
        {"replacement without pillars", "0.120.8", gone, true, false, nullptr, 0},
    };
    const sint8 saved_factor = env_t::pak_height_conversion_factor;
    // Factor 2 holds for all five rows, yet it shows only in the 0.112.6 one, where kind 10 comes
    // back as 22.
    env_t::pak_height_conversion_factor = 2;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        bridge_builder_t::clear_descs();
        bridge_builder_t::register_desc(const_cast<bridge_desc_t*>(plain));
        // The writer has the bridge at hand, the reader must find it by name. GoneRail therefore
        // stays out of the registry in the rows that save it.
        if (c.saved_desc == plain) bridge_builder_t::register_desc(const_cast<bridge_desc_t*>(gone));
        if (c.classic_rail)
            add_bridge({.name = "ClassicRail", .pillars = (uint8)(c.classic_has_pillars ? 2 : 0)});
        const koord3d pos(1, 1, 0);
        log_capture_t log(2);
        objlist_t loaded;
        EXPECT_TRUE(list_round_trip(
            c.version, new pillar_t(pos, nullptr, c.saved_desc, bridge_desc_t::NS_Pillar, 8), pos, loaded));
        if (!c.loaded_name) {
            EXPECT_EQ(loaded.get_top(), 0);
            continue;
        }
        ASSERT_EQ(loaded.get_top(), 1);
        const pillar_t* p = static_cast<const pillar_t*>(loaded.bei(0));
        EXPECT_STREQ(p->get_desc()->get_name(), c.loaded_name);
        EXPECT_EQ(p->get_dir(), c.dir);
        EXPECT_EQ(p->get_yoff(), -8);
        if (c.classic_rail) {
            EXPECT_NE(log.text().find("Unknown bridge GoneRail replaced by ClassicRail"), std::string::npos);
        }
    }
    env_t::pak_height_conversion_factor = saved_factor;
}
