// The ground's quick look-ups against their plain forms: the building look-up that stops at the
// first tree finds what a full search of the object list finds, whatever the order of adding.
#include <algorithm>
#include <string>
#include <vector>

#include "ground_fixture.h"

namespace {

using ground_lookup = ground_fixture;

TEST_F(ground_lookup, building_lookup_matches_a_full_search_in_any_adding_order) {
    struct case_t {
        const char* name;
        std::vector<obj_t::typ> objects;
    };
    const std::vector<case_t> cases = {
        {"empty", {}},
        {"trees only", {obj_t::baum, obj_t::baum, obj_t::baum}},
        {"building only", {obj_t::gebaeude}},
        {"building and trees", {obj_t::baum, obj_t::gebaeude, obj_t::baum}},
        {"building, field, label, line", {obj_t::leitung, obj_t::label, obj_t::field, obj_t::gebaeude}},
        {"no building, others", {obj_t::pillar, obj_t::baum, obj_t::leitung, obj_t::label}},
        {"two buildings and a tree", {obj_t::baum, obj_t::gebaeude, obj_t::gebaeude}},
    };
    grund_t* gr = land(1, 1, 0);
    for (const case_t& c : cases) {
        std::vector<obj_t::typ> order = c.objects;
        std::sort(order.begin(), order.end());
        // Every order of adding the same objects.
        do {
            for (size_t i = 0; i < order.size(); i++) add(gr, new tagged_obj_t(order[i], (int)i));
            const obj_t* found = gr->find_building();
            EXPECT_EQ(found, gr->suche_obj(obj_t::gebaeude)) << c.name;
            const bool has_building = std::find(order.begin(), order.end(), obj_t::gebaeude) != order.end();
            EXPECT_EQ(found != nullptr, has_building) << c.name;
            gr->obj_loesche_alle(nullptr);
            ASSERT_EQ(gr->obj_count(), 0);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

} // namespace
