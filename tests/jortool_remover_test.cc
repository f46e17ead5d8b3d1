// The remover as the computer players call it: a stop tile goes first, then the way under it;
// other companies' ways and missing objects are refused with their texts.
#include <gtest/gtest.h>

#include "jorhalt.h"
#include "player/ai_kit.h"

namespace {

class remover_tool_test : public ai_tools_test {
protected:
    const char* remove(player_t* p, koord3d pos, const char* param = "") {
        return work(tool_t::TOOL_REMOVER, p, pos, param);
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }
};

TEST_F(remover_tool_test, a_stop_tile_goes_first_then_the_way) {
    terrain(flat(8, 8));
    build_on(surface(2, 3), road, ribi_t::eastwest, ai);
    build_on(surface(3, 3), road, ribi_t::eastwest, ai);
    ASSERT_EQ(work(tool_t::TOOL_BUILD_STATION, ai, at(2, 3), "BusStop"), nullptr);
    ASSERT_EQ(work(tool_t::TOOL_BUILD_STATION, ai, at(3, 3), "BusStop"), nullptr);
    const halthandle_t halt = surface(2, 3)->get_halt();
    ASSERT_TRUE(halt.is_bound());

    ASSERT_TRUE(ai->call_general_tool(tool_t::TOOL_REMOVER, koord(2, 3), ""));
    EXPECT_FALSE(surface(2, 3)->is_halt());
    EXPECT_EQ(surface(2, 3)->suche_obj(obj_t::gebaeude), nullptr);
    EXPECT_TRUE(surface(2, 3)->hat_weg(road_wt)) << "the way stays for the next click";
    EXPECT_TRUE(halt.is_bound()) << "the stop keeps its other tile";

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
    struct row_t {
        const char* what;
        koord3d pos;
        const char* param;
        const char* err;
    } rows[] = {
        {"nothing there", at(1, 1), "", ""},
        {"another company's road", at(4, 4), "", "Der Besitzer erlaubt das Entfernen nicht"},
        {"no building where one is asked for", at(4, 4), "7", "Requested object not found."},
        {"off the map", koord3d::invalid, "", ""},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        const char* err = remove(ai, r.pos, r.param);
        ASSERT_NE(err, nullptr);
        EXPECT_STREQ(err, r.err);
    }
    EXPECT_TRUE(surface(4, 4)->hat_weg(road_wt));
    EXPECT_FALSE(ai->call_general_tool(tool_t::TOOL_REMOVER, koord(4, 4), ""));
}

} // namespace
