// Trees, ways, labels and signs for scripts: ways.nut in both VMs over fixtures of real signs (a
// one-way sign, a private-road gate of company 3, a rail signal) and trees of known birth months,
// and what a script cannot see alone: gone ways, removed texts, rotation, foreign labels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../demo_pakset.h"
#include "../descriptor/reader/infra_node_util.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tree_desc.h"
#include "obj/baum.h"
#include "obj/roadsign.h"
#include "obj/signal.h"
#include "utils/log_capture.h"
#include "demo_world_script_kit.h"

namespace {

class ways_script_test : public demo_world_script_kit {
protected:
    // Built by the first call of gate() and owned by the fixture, which frees it in TearDown.
    roadsign_desc_t* gate_desc = nullptr;

    void TearDown() override {
        world_script_kit::TearDown();
        // the gate type is not registered: only its signs point at it, and they went with the world
        infra_test::free_tree(gate_desc);
        gate_desc = nullptr;
    }

    // A private-road sign type known to no registry.
    const roadsign_desc_t* gate() {
        if (gate_desc) return gate_desc;
        // The reader takes these fields by position, so their order and widths have to match what
        // it reads for the version given first.
        pak_bytes_t b;
        b.version(5)
            .u16(0)
            .s32(500)
            .u16(roadsign_desc_t::PRIVATE_ROAD)
            .s8(0)
            .u8((uint8)road_wt)
            .u16(0)
            .u16(65535);
        gate_desc = infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        // The children go by position as well: the name comes first, and the null keeps the second
        // place empty so that the images stay third.
        infra_test::set_children(gate_desc, {infra_test::text("test_gate"), nullptr,
                                             infra_test::image_list({100, 101, 102, 103})});
        return gate_desc;
    }

    // Adds a fixture after the start: to the C++ side by name, and to the script's fixture table
    // as a coord3d. The VM must be running, since the second half is a script. A name used again
    // replaces the earlier position in the script's table.
    void fixture_now(const char* name, koord3d pos) {
        add_fixture(name, pos);
        run(std::string("::fixture.") + name + " <- coord3d(" + std::to_string(pos.x) + ", " +
            std::to_string(pos.y) + ", " + std::to_string(pos.z) + ")");
    }

    // The sign stands on the ground at its own position before finish_rd completes it. The way
    // under it has to be laid earlier. The template hands the sign back in its own type.
    template <class S>
    S* put_sign(S* sign) {
        ground(sign->get_pos())->obj_add(sign);
        sign->finish_rd();
        return sign;
    }

    // The list may hold null entries, which are skipped; null comes back if there is no tree at
    // all, and start_with_signs asserts against that.
    const tree_desc_t* first_tree() {
        for (const tree_desc_t* d : baum_t::get_tree_list())
            if (d) return d;
        return nullptr;
    }

    baum_t* plant(const char* name, sint32 months_ago) {
        const koord3d pos = find_flat(1, 1);
        baum_t* tree = new baum_t(pos, first_tree());
        // The difference is taken in signed numbers and then cut to the 16 bits of a birth month.
        // A negative months_ago puts the birth in the future: at month 1200, 17 gives 1183 and -10
        // gives 1210.
        tree->set_birth((uint16)(sint32(world->get_current_month()) - months_ago));
        ground(pos)->obj_add(tree);
        fixture_now(name, pos);
        return tree;
    }

    // The fixtures of ways.nut beside those of the kit.
    void start_with_signs(bool scenario) {
        start(scenario);
        ASSERT_NE(first_tree(), nullptr);
        plant("tree", 17);
        plant("young", -10);
        // The name comes from the loaded tree, so ways.nut can refer to it without knowing the
        // pakset.
        run(std::string("::fixture_tree_name <- \"") + first_tree()->get_name() + "\"");

        const roadsign_desc_t* oneway = roadsign_t::find_desc("one_way_sign");
        const roadsign_desc_t* rail_signal = roadsign_t::find_desc("rail_signal");
        ASSERT_NE(oneway, nullptr);
        ASSERT_NE(rail_signal, nullptr);
        const koord3d o = find_flat(1, 1), g = find_flat(1, 1), s = find_flat(1, 1);
        lay(o, road_wt, ribi_t::northsouth);
        put_sign(new roadsign_t(world->get_player(1), o, ribi_t::north, oneway));
        lay(g, road_wt, ribi_t::northsouth);
        // The gate belongs to player 3, the company whose script runs in the company tests; the
        // one-way sign and the signal belong to player 1.
        put_sign(new roadsign_t(world->get_player(3), g, ribi_t::north, gate()));
        lay(s, track_wt, ribi_t::northsouth);
        put_sign(new signal_t(world->get_player(1), s, ribi_t::north, rail_signal));
        fixture_now("oneway", o);
        fixture_now("gate", g);
        fixture_now("signal", s);
        fixture_now("high", find_flat(1, 1));
    }
};

class ways_nut_test : public ways_script_test, public ::testing::WithParamInterface<bool> {};

TEST_P(ways_nut_test, output_matches) {
    // One expected text serves both VMs, so ways.nut must print the same in a scenario and for a
    // company.
    const std::string expected = read_text(JOR_TEST_DATA_DIR "/../tests/script/ways.out");
    start_with_signs(GetParam());
    EXPECT_EQ(run_file("ways"), expected);
}

INSTANTIATE_TEST_SUITE_P(vms, ways_nut_test, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "scenario" : "company"); });

TEST_F(ways_script_test, a_gone_way_has_no_directions_but_its_flags_fail) {
    start_with_signs(true);
    // Kept in the root table so that the same object can be asked again after its way is gone.
    run("::w <- way_x(fixture.road.x, fixture.road.y, fixture.road.z)");
    // 5 is north (1) plus south (4).
    EXPECT_EQ(eval("w.get_dirs()"), "5");
    grund_t* gr = ground(fixtures["road"]);
    weg_t* way = gr->get_weg(road_wt);
    ASSERT_NE(way, nullptr);
    // Taken off the ground before it is deleted, so that the tile holds no pointer to freed memory
    // when the script asks again.
    gr->obj_remove(way);
    delete way;
    EXPECT_EQ(eval("w.get_dirs()"), "0");
    EXPECT_EQ(eval("w.get_dirs_masked()"), "0");
    // rfind with position 0 matches only at the start, so this checks that the answer begins with
    // "error".
    EXPECT_EQ(eval("w.has_sign()").rfind("error", 0), 0u);
    EXPECT_EQ(eval("w.get_desc()").rfind("error", 0), 0u);
    EXPECT_EQ(eval("w.is_valid()"), "false");
}

TEST_F(ways_script_test, masked_directions_drop_the_blocked_ones_and_turn_with_the_map) {
    start_with_signs(true);
    weg_t* way = ground(fixtures["road"])->get_weg(road_wt);
    ASSERT_NE(way, nullptr);
    run("::w <- way_x(fixture.road.x, fixture.road.y, fixture.road.z)");
    // The mask names the blocked directions: 5 without south (4) leaves 1, and 5 without north (1)
    // leaves 4.
    way->set_ribi_maske(ribi_t::south);
    EXPECT_EQ(eval("w.get_dirs() + \" \" + w.get_dirs_masked()"), "5 1");
    way->set_ribi_maske(0);
    EXPECT_EQ(eval("w.get_dirs() + \" \" + w.get_dirs_masked()"), "5 5");
    way->set_ribi_maske(ribi_t::north);
    // Turn 0 is the unrotated map, the others follow one to three quarter turns. The way itself
    // turns with the map, but the script must go on seeing north and south, with north blocked.
    for (int turn = 0; turn < 4; turn++) {
        EXPECT_EQ(eval("w.get_dirs() + \" \" + w.get_dirs_masked()"), "5 4") << "turn " << turn;
        world->rotate90();
    }
}

TEST_F(ways_script_test, a_label_without_text_reads_null) {
    start_with_signs(true);
    run("::l <- label_x(fixture.label.x, fixture.label.y, fixture.label.z)");
    EXPECT_EQ(eval("l.get_text()"), "Fixture label");
    // The label object stays on the tile and just its text goes, so the reader has to answer null
    // instead of failing.
    ground(fixtures["label"])->set_text(nullptr);
    EXPECT_EQ(eval("l.get_text() == null"), "true");
}

TEST_F(ways_script_test, a_company_changes_only_its_own_labels) {
    start_with_signs(false);
    struct {
        // -1 stands for a label without owner, which a company may change like its own; player 3
        // is the company itself.
        int owner;
        bool changed;
    } const cases[] = {{3, true}, {-1, true}, {4, false}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        const koord3d pos = find_flat(1, 1);
        player_t* owner = c.owner < 0 ? nullptr : world->get_player((uint8)c.owner);
        ground(pos)->obj_add(new label_t(pos, owner, "Before"));
        fixture_now("mine", pos);
        const std::string result =
            eval("label_x(fixture.mine.x, fixture.mine.y, fixture.mine.z).set_text(\"After\")");
        // Both sides are checked: the script's answer must be an error exactly when the change is
        // refused, and the ground must then still show the old text.
        EXPECT_EQ(result.rfind("error", 0) != 0, c.changed) << "owner " << c.owner << ": " << result;
        EXPECT_STREQ(ground(pos)->get_text(), c.changed ? "After" : "Before") << "owner " << c.owner;
    }
}

TEST_F(ways_script_test, a_scenario_changes_every_label) {
    start_with_signs(true);
    const koord3d pos = find_flat(1, 1);
    // The owner is player 4, the same one whose label a company is refused above.
    ground(pos)->obj_add(new label_t(pos, world->get_player(4), "Before"));
    fixture_now("theirs", pos);
    EXPECT_EQ(eval("label_x(fixture.theirs.x, fixture.theirs.y, fixture.theirs.z).set_text(\"After\")"),
              "true");
    EXPECT_STREQ(ground(pos)->get_text(), "After");
}

TEST_F(ways_script_test, a_company_labels_as_itself_whatever_player_it_names) {
    start_with_signs(false);
    // create answers null on success, so the comparison tells it from an error text.
    EXPECT_EQ(eval("label_x.create(coord(fixture.empty.x, fixture.empty.y), player_x(4), \"Mine\") == null"),
              "true");
    const obj_t* label = ground(fixtures["empty"])->suche_obj(obj_t::label);
    ASSERT_NE(label, nullptr);
    // The script named player 4, but the label goes to player 3, the company that runs it.
    EXPECT_EQ(label->get_owner(), world->get_player(3));
}

} // namespace
