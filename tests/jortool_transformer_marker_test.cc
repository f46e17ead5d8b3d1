// Transformers beside and below a factory, and markers under the owner rule.
#include "jortool_marker.h"
#include "jortool_transformer.h"
#include "land_tool_kit.h"

namespace {

// The first refusal is about distance. The last is not: (2,3) touches the factory just as (3,4)
// does, so only the transformer already standing there can be the reason.
TEST_F(land_tool_test, one_transformer_next_to_a_factory) {
    terrain(flat(8, 8));
    fabrik_t* f = factory(3, 3);
    EXPECT_STREQ(use(tool_t::TOOL_TRANSFORMER, ai, at(6, 6)), "Transformer only next to factory!");
    EXPECT_EQ(use(tool_t::TOOL_TRANSFORMER, ai, at(3, 4)), nullptr);
    EXPECT_NE(surface(3, 4)->suche_obj(obj_t::senke), nullptr);
    EXPECT_NE(f->get_transformer(), nullptr);
    EXPECT_STREQ(use(tool_t::TOOL_TRANSFORMER, ai, at(2, 3)), "Only one transformer per factory!");
}

TEST_F(land_tool_test, a_transformer_at_the_clearance_below_a_factory) {
    terrain(flat(8, 8));
    fabrik_t* f = factory(3, 3);
    world->get_settings().set_way_height_clearance(1);
    world->get_settings().set_allow_underground_transformers(true);
    // With a clearance of 1 the only fitting depth is one level below the factory; two levels
    // below counts as not next to it.
    const koord3d below = at(3, 3) - koord3d(0, 0, 1);
    // Underground transformers are allowed by the setting, but the tool also needs a tunnel type
    // for power lines. The same text answers both cases.
    EXPECT_STREQ(use(tool_t::TOOL_TRANSFORMER, ai, below),
                 "Cannot built this station/building\nin underground mode here.")
        << "no power line tunnel";
    add_tunnel("wire tunnel", powerline_wt, 0, false, 40);
    EXPECT_STREQ(use(tool_t::TOOL_TRANSFORMER, ai, below - koord3d(0, 0, 1)),
                 "Transformer only next to factory!");
    const sint64 maintenance = ai->get_maintenance(powerline_wt);
    EXPECT_EQ(use(tool_t::TOOL_TRANSFORMER, ai, below), nullptr);
    grund_t* cell = world->lookup(below);
    ASSERT_NE(cell, nullptr);
    // No ground existed at this depth. The tool makes the tunnel ground itself, with a tunnel
    // object and the transformer in it, and the maintenance of power lines rises.
    EXPECT_TRUE(cell->ist_tunnel());
    EXPECT_NE(cell->suche_obj(obj_t::tunnel), nullptr);
    EXPECT_NE(cell->suche_obj(obj_t::senke), nullptr);
    EXPECT_NE(f->get_transformer(), nullptr);
    EXPECT_GT(ai->get_maintenance(powerline_wt), maintenance);
    world->get_settings().set_allow_underground_transformers(false);
    // The factory already has its transformer, yet the answer is about the underground, so the
    // setting is checked before the rule of one per factory.
    EXPECT_STREQ(use(tool_t::TOOL_TRANSFORMER, ai, below),
                 "Cannot built this station/building\nin underground mode here.");
}

TEST_F(land_tool_test, markers_follow_the_owner_rule_and_cut_long_texts) {
    terrain(flat(6, 6));
    build_on(surface(2, 2), road, ribi_t::eastwest, other_company());
    EXPECT_STREQ(use(tool_t::TOOL_MARKER, ai, at(2, 2), "mine"), "Das Feld gehoert\neinem anderen Spieler\n");
    // The public player may mark another company's tile, but this does not open the tile to
    // others, as the next attempt shows.
    EXPECT_EQ(use(tool_t::TOOL_MARKER, public_player, at(2, 2), "public"), nullptr);
    EXPECT_STREQ(use(tool_t::TOOL_MARKER, ai, at(2, 2), "again"),
                 "Das Feld gehoert\neinem anderen Spieler\n");
    std::string long_text(tool_marker_t::MAX_TEXT - 1, 'a');
    // Adds two letters of two bytes each across the length limit. The cut has to drop a letter
    // that does not fit as a whole; keeping one of its bytes would leave broken UTF-8.
    long_text += "\xc3\xa4\xc3\xa4";
    EXPECT_EQ(use(tool_t::TOOL_MARKER, ai, at(3, 3), long_text.c_str()), nullptr);
    EXPECT_EQ(std::string(surface(3, 3)->get_text()), std::string(tool_marker_t::MAX_TEXT - 1, 'a'));
    // A position off the map gets the same answer as a tile of another owner.
    EXPECT_STREQ(use(tool_t::TOOL_MARKER, ai, koord3d(30, 30, 1), "x"),
                 "Das Feld gehoert\neinem anderen Spieler\n");
}

} // namespace
