// What a way search records as read: besides the squares it expands, the whole reach of the
// bridge end search it makes in front of water, which looks far past the landing it takes. And
// a recorded way search gives up when the record's rule says so.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "ascii_terrain.h"
#include "bauer/wegbauer.h"
#include "dataobj/search_reads.h"
#include "dataobj/settings.h"

namespace {

class way_search_reads : public infra_obj_test {
protected:
    koord3d at(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y))->get_pos(); }
};

TEST_F(way_search_reads, a_bridge_offer_records_the_reach_of_its_end_search) {
    // Water at x = 3 and 4 on a shore 40 squares long; the target just past the water.
    std::string row = "0. 0. 0. 0~ 0~";
    for (int x = 5; x < 40; x++) row += " 0.";
    ascii_terrain::lay_out(*world, {row, row, row});
    public_player = world->get_player(1);
    company = new player_t(COMPANY);
    world->set_player(COMPANY, company);
    const bridge_desc_t* bridge = add_bridge({.name = "road bridge", .wt = road_wt});
    const sint32 reach = (sint32)world->get_settings().get_way_max_bridge_len() + 2;
    ASSERT_LT(2 + reach, 24) << "the reach must end before the last chunks of the map";

    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road, nullptr, bridge);
    search_reads_t reads;
    reads.reset(world->get_size());
    search_reads_t::record_into(&reads);
    b.calc_route(at(0, 1), at(7, 1));
    search_reads_t::record_into(nullptr);
    ASSERT_GT(b.get_count(), 0u);
    // The search expands no square past the target, but the end search from x = 2 may look as
    // far as its reach.
    for (sint16 x = 0; x <= 2 + reach; x++) EXPECT_TRUE(reads.has(koord(x, 1))) << x;
    EXPECT_FALSE(reads.has(koord(39, 1)));
}

TEST_F(way_search_reads, a_way_search_gives_up_when_its_rule_says_so_in_both_directions) {
    std::string row;
    for (int x = 0; x < 20; x++) row += " 0.";
    ascii_terrain::lay_out(*world, {row, row, row});
    public_player = world->get_player(1);
    company = new player_t(COMPANY);
    world->set_player(COMPANY, company);
    struct count_t {
        int questions = 0;
        bool stop = false;
        static bool rule(const void* context) {
            auto& c = *const_cast<count_t*>(static_cast<const count_t*>(context));
            c.questions++;
            return c.stop;
        }
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        way_builder_t b(company);
        b.init_builder(way_builder_t::strasse, road, nullptr, nullptr);
        count_t count{0, stop};
        search_reads_t reads;
        reads.reset(world->get_size());
        reads.stop_when(&count_t::rule, &count);
        search_reads_t::record_into(&reads);
        b.calc_route(at(0, 1), at(15, 1));
        search_reads_t::record_into(nullptr);
        EXPECT_EQ(reads.was_stopped(), stop);
        EXPECT_EQ(b.get_count(), stop ? 0u : 16u);
        // The rule is asked at the first expansion; stopped there, the search backwards stops
        // too without asking again.
        if (stop) {
            EXPECT_EQ(count.questions, 1);
        } else {
            EXPECT_GE(count.questions, 1);
        }
    }
}

} // namespace
