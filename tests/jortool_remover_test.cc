// The remover: a stop tile goes first, then the way under it; other companies' ways and missing
// objects are refused with their texts; the fixed order of kinds, Shift repeats, Ctrl areas and
// the kind parameter.
#include <gtest/gtest.h>

#include "city_kit.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "jorhalt.h"
#include "jortool_remover.h"
#include "obj/label.h"
#include "obj/signal.h"
#include "obj/wayobj.h"
#include "obj/zeiger.h"
#include "player/ai_kit.h"

namespace {

// Builds roads, tracks, stops and labels, lets companies click them away and checks what is left
// on the ground. remove() makes a plain click with an optional kind, while click() also sets the
// Shift or Ctrl flags on the shared tool and clears them afterwards. A null result means something
// was removed; an empty text is a refusal without a message. The order of clicks matters in most
// tests, since one click takes one thing and uncovers the next.
class remover_tool_test : public ai_tools_test {
protected:
    void TearDown() override {
        // The sign registry is static, so a signal registered by one test would still be listed in
        // the next.
        roadsign_t::clear_descs();
        ai_tools_test::TearDown();
    }
    const char* remove(player_t* p, koord3d pos, const char* param = "") {
        return work(tool_t::TOOL_REMOVER, p, pos, param);
    }
    // A click with the given flags on the table's remover.
    const char* click(player_t* p, koord3d pos, uint8 flags, const char* param = "") {
        tool_t* tool = general(tool_t::TOOL_REMOVER);
        tool->flags = flags;
        tool->set_default_param(param);
        const char* err = tool->work(p, pos);
        tool->set_default_param(nullptr);
        // Flags and parameter are cleared, but an area begun with Ctrl stays open inside the tool.
        // That is why a later click with flags 0 can finish it.
        tool->flags = 0;
        return err;
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }

    // A rail track from (2, 2) to (5, 2) with an overhead wire and a signal on (3, 2).
    void track_with_signal_and_wire() {
        terrain(flat(8, 6));
        for (sint16 x = 2; x <= 5; x++) {
            // The end tiles connect only inwards, east at x = 2 and west at x = 5, while those
            // between connect both ways.
            build_on(surface(x, 2), rail,
                     x == 2   ? ribi_t::east
                     : x == 5 ? ribi_t::west
                              : ribi_t::eastwest,
                     ai);
        }
        wire_spec_t w;
        const way_obj_desc_t* wire = add_wire(w);
        for (sint16 x = 2; x <= 5; x++) wayobj_t::extend_wayobj(at(x, 2), ai, ribi_t::eastwest, wire, false);
        // The reader takes the fields by position, so their order and widths must fit the version
        // written first.
        pak_bytes_t b;
        b.version(5)
            .u16(0)
            .s32(500)
            .u16(roadsign_desc_t::SIGN_SIGNAL)
            .s8(0)
            .u8((uint8)track_wt)
            .u16(0)
            .u16(65535);
        signal_desc = infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        std::vector<image_id> ids;
        for (int i = 0; i < 16; i++) ids.push_back((image_id)(100 + i));
        // The children are found by position too, so the null in the middle must stay to keep the
        // image list third.
        infra_test::set_children(signal_desc,
                                 {infra_test::text("signal"), nullptr, infra_test::image_list(ids)});
        keep(signal_desc);
        roadsign_t::register_desc(signal_desc);
        auto* s = new signal_t(ai, at(3, 2), ribi_t::east, signal_desc);
        surface(3, 2)->obj_add(s);
        s->finish_rd();
    }
    roadsign_desc_t* signal_desc = nullptr;
};

TEST_F(remover_tool_test, a_stop_tile_goes_first_then_the_way) {
    terrain(flat(8, 8));
    build_on(surface(2, 3), road, ribi_t::eastwest, ai);
    build_on(surface(3, 3), road, ribi_t::eastwest, ai);
    ASSERT_EQ(work(tool_t::TOOL_BUILD_STATION, ai, at(2, 3), "BusStop"), nullptr);
    ASSERT_EQ(work(tool_t::TOOL_BUILD_STATION, ai, at(3, 3), "BusStop"), nullptr);
    // A handle is kept and not a pointer: it can still be asked with is_bound() after the stop is
    // gone.
    const halthandle_t halt = surface(2, 3)->get_halt();
    ASSERT_TRUE(halt.is_bound());

    // This takes the route computer players use, with a flat position and a bool as result, unlike
    // remove().
    ASSERT_TRUE(ai->call_general_tool(tool_t::TOOL_REMOVER, koord(2, 3), ""));
    EXPECT_FALSE(surface(2, 3)->is_halt());
    EXPECT_EQ(surface(2, 3)->suche_obj(obj_t::gebaeude), nullptr);
    EXPECT_TRUE(surface(2, 3)->hat_weg(road_wt)) << "the way stays for the next click";
    EXPECT_TRUE(halt.is_bound()) << "the stop keeps its other tile";

    // The balance is read only after the stop tile is gone, so the difference covers just the
    // road, whose removal costs its price.
    const sint64 before = cash();
    EXPECT_EQ(remove(ai, at(2, 3)), nullptr);
    EXPECT_FALSE(surface(2, 3)->hat_weg(road_wt));
    EXPECT_EQ(cash(), before - road->get_price());
    // The stop's last tile takes the stop with it.
    EXPECT_EQ(remove(ai, at(3, 3)), nullptr);
    EXPECT_FALSE(halt.is_bound());
}

TEST_F(remover_tool_test, refusals_name_their_reason) {
    terrain(flat(8, 8));
    build_on(surface(4, 4), road, ribi_t::eastwest, other_company());
    // The tile at (4, 4) holds only another company's road. When a kind is asked for, the remover
    // reports that it is missing and does not fall back to the road, so the owner's refusal
    // appears only without a kind.
    struct row_t {
        const char* what;
        koord3d pos;
        const char* param;
        const char* err;
    } rows[] = {
        {"nothing there", at(1, 1), "", ""},
        {"another company's road", at(4, 4), "", "Der Besitzer erlaubt das Entfernen nicht"},
        {"no building where one is asked for", at(4, 4), "7", "Requested object not found."},
        {"a city car's kind finds nothing of its own", at(4, 4), "65", "Requested object not found."},
        {"a kind no object has", at(4, 4), "150", "Requested object not found."},
        {"no signal where one is asked for", at(4, 4), "8", "Requested object not found."},
        {"off the map", koord3d::invalid, "", ""},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        const char* err = remove(ai, r.pos, r.param);
        ASSERT_NE(err, nullptr);
        EXPECT_STREQ(err, r.err);
    }
    EXPECT_TRUE(surface(4, 4)->hat_weg(road_wt));
    // The computer players' call turns a refusal into false.
    EXPECT_FALSE(ai->call_general_tool(tool_t::TOOL_REMOVER, koord(4, 4), ""));
}

TEST_F(remover_tool_test, kind_parameters_read_as_numbers) {
    // -1 stands for no kind asked for. Kinds from 1 to 200 pass, so 200 is kept while 0 and 201
    // become -1. The whole text must be a number, which rules out "12x". Passing here does not
    // mean that such an object exists: 150 is in range and is refused only by the search.
    struct row_t {
        const char* param;
        sint16 kind;
    } rows[] = {{"", -1},     {"27", 27},  {"0", -1},   {"-1", -1},  {"-2", -1},
                {"200", 200}, {"201", -1}, {"abc", -1}, {"12x", -1}, {"99999999999999999999", -1},
                {"66", 66}};
    for (const row_t& r : rows) EXPECT_EQ(tool_remover_t::requested_kind(r.param), r.kind) << r.param;
}

TEST_F(remover_tool_test, one_click_takes_the_signal_then_the_wire_then_the_track) {
    track_with_signal_and_wire();
    grund_t* gr = surface(3, 2);
    EXPECT_EQ(remove(ai, at(3, 2)), nullptr);
    EXPECT_EQ(gr->suche_obj(obj_t::signal), nullptr);
    EXPECT_NE(gr->suche_obj(obj_t::wayobj), nullptr);
    EXPECT_EQ(remove(ai, at(3, 2)), nullptr);
    EXPECT_EQ(gr->suche_obj(obj_t::wayobj), nullptr);
    EXPECT_TRUE(gr->hat_weg(track_wt));
    EXPECT_EQ(remove(ai, at(3, 2)), nullptr);
    EXPECT_FALSE(gr->hat_weg(track_wt));
    // The fourth click finds an empty tile and gives the silent refusal.
    EXPECT_STREQ(remove(ai, at(3, 2)), "");
}

TEST_F(remover_tool_test, shift_repeats_until_the_ground_is_empty) {
    track_with_signal_and_wire();
    // Shift clicks on until a pass finds nothing more, so the result is that last pass's empty
    // text although three things were removed. An empty text here does not mean that nothing
    // happened.
    const char* err = click(ai, at(3, 2), tool_t::WFL_SHIFT);
    ASSERT_NE(err, nullptr);
    EXPECT_STREQ(err, "");
    EXPECT_EQ(surface(3, 2)->get_top(), 0);
    EXPECT_TRUE(surface(4, 2)->hat_weg(track_wt)) << "neighbours keep theirs";

    // A ground whose only object is one the remover leaves in place: the repeat still ends.
    auto* cursor = new zeiger_t(at(6, 4), nullptr);
    // A repeat that waited for an empty ground would never end here. It has to stop when a pass
    // removes nothing.
    surface(6, 4)->obj_add(cursor);
    EXPECT_STREQ(click(ai, at(6, 4), tool_t::WFL_SHIFT), "");
    EXPECT_TRUE(surface(6, 4)->obj_ist_da(cursor));
    // The remover left the marker alone, so it still belongs to the test.
    delete cursor;
}

TEST_F(remover_tool_test, labels_yield_to_the_way_unless_asked_for) {
    terrain(flat(6, 6));
    build_on(surface(2, 2), road, ribi_t::eastwest, ai);
    player_t* other = other_company();
    surface(2, 2)->obj_add(new label_t(at(2, 2), other, "theirs"));
    // Kind 27 asks for the label itself, which belongs to the other company, so this is refused
    // with a message. The plain click below passes over the label and takes the road.
    const char* err = remove(ai, at(2, 2), "27");
    ASSERT_NE(err, nullptr);
    EXPECT_STRNE(err, "");
    EXPECT_NE(surface(2, 2)->suche_obj(obj_t::label), nullptr);
    EXPECT_EQ(remove(ai, at(2, 2)), nullptr);
    EXPECT_FALSE(surface(2, 2)->hat_weg(road_wt));
    EXPECT_NE(surface(2, 2)->suche_obj(obj_t::label), nullptr);
    // The owner removes it with a plain click.
    EXPECT_EQ(remove(other, at(2, 2)), nullptr);
    EXPECT_EQ(surface(2, 2)->suche_obj(obj_t::label), nullptr);
}

TEST_F(remover_tool_test, ctrl_clicks_remove_over_a_rectangle) {
    terrain(flat(8, 6));
    for (sint16 x = 1; x <= 6; x++) build_on(surface(x, 3), road, ribi_t::eastwest, ai);
    // Ctrl turns this click into the first corner of an area.
    EXPECT_EQ(click(ai, at(2, 3), tool_t::WFL_CTRL), nullptr);
    EXPECT_TRUE(surface(2, 3)->hat_weg(road_wt)) << "the first click only starts the area";
    auto* tool = static_cast<tool_remover_t*>(general(tool_t::TOOL_REMOVER));
    // This counts tiles with a marker, not markers. The start tile counts once even with a preview
    // marker on it, so the 3 x 2 area gives 6 and not 7.
    auto markers = [&] {
        int n = 0;
        for (sint16 y = 0; y < 6; y++)
            for (sint16 x = 0; x < 8; x++) n += surface(x, y)->suche_obj(obj_t::zeiger) ? 1 : 0;
        return n;
    };
    tool->mark_tiles(ai, at(2, 3), at(4, 4));
    EXPECT_EQ(markers(), 6) << "the preview over the start marker";
    // The row y = 4 has no road. Empty tiles within the area do not turn the result into a
    // refusal.
    EXPECT_EQ(click(ai, at(4, 4), 0), nullptr);
    EXPECT_EQ(markers(), 0);
    // The road runs from x = 1 to 6 and loses 2, 3 and 4, so it must remain exactly where x < 2 or
    // x > 4.
    for (sint16 x = 1; x <= 6; x++) EXPECT_EQ(surface(x, 3)->hat_weg(road_wt), x < 2 || x > 4) << x;
    // The tool acts at once again.
    EXPECT_EQ(click(ai, at(6, 3), 0), nullptr);
    EXPECT_FALSE(surface(6, 3)->hat_weg(road_wt));
}

TEST_F(remover_tool_test, buildings_that_cannot_turn) {
    // A building of 2 x 1 tiles with a single layout cannot turn. With sx = 1 it becomes square
    // and can, even with one layout. The description is reused, so sy and layouts carry over to
    // the second case.
    building_def_t d;
    d.name = "LongHouse";
    d.sx = 2;
    d.sy = 1;
    d.layouts = 1;
    EXPECT_FALSE(tool_remover_t::can_rotate(add(d)));
    d.name = "SquareHouse";
    d.sx = 1;
    EXPECT_TRUE(tool_remover_t::can_rotate(add(d)));
    // A missing description counts as one that cannot turn.
    EXPECT_FALSE(tool_remover_t::can_rotate(nullptr));
}

} // namespace

namespace {

// GoogleTest wants one fixture class per suite, so the city test gets its own, based on the city
// kit and not on the computer player tools.
class remover_city_test : public city_kit_test {};

TEST_F(remover_city_test, a_town_hall_takes_its_city_with_it) {
    two_cities();
    world.init_new_player(1, player_t::HUMAN);
    // The position is copied first, because the city nordby points to is removed by the click.
    const koord hall_at = nordby->get_pos();
    tool_remover_t remover;
    remover.init(world.get_player(1));
    EXPECT_EQ(remover.work(world.get_player(1), ground(hall_at.x, hall_at.y)->get_pos()), nullptr);
    // The count is an ASSERT because the next line reads entry 0.
    ASSERT_EQ(world.get_cities().get_count(), 1u);
    EXPECT_EQ(world.get_cities()[0], sudvik);
    EXPECT_EQ(tile_at(hall_at.x, hall_at.y), nullptr);
}

} // namespace
