// The building blocks of a script's own route search: the native heap (order of ties, growth,
// the VM's memory limit), the way planner's step test (its company, its descriptor) and the
// bridge end search (its direction in the world's orientation).
#include <gtest/gtest.h>

#include <string>

#include "commands_kit.h"
#include "script/api/script_heap.h"

namespace {

// Runs short script snippets through ev, which gives back the result as text or "raised: " with
// the error, and compares them with fixed answers. Tests on pathfinding_test run twice, for a
// scenario VM (true) and a company VM (false); those that depend on one kind use commands_kit
// directly and choose it in start. One test drives the native heap without any VM. Script state
// set by run, such as ::p and ::h, lasts through a test, so the order of the calls inside it
// matters.
class pathfinding_test : public commands_kit, public ::testing::WithParamInterface<bool> {};

TEST_P(pathfinding_test, heap_orders_by_weight_and_takes_the_newest_of_a_tie) {
    start(GetParam());
    run("function drain(h) { local s = \"\"; while (!h.is_empty()) { local n = h.pop(); "
        "s += n.weight + \":\" + n.value + \" \" } return s }\n");
    // The newest of a tie comes out first, but the rest need not follow in reverse order: three
    // nodes of weight 7 leave as 99, 97, 98, the codes of 'c', 'a' and 'b'. In the last row 15 is
    // the summed length of the keys weight, value and mark: 6 + 5 + 4.
    const struct {
        const char* code;
        const char* result;
    } table[] = {
        {"local h = simple_heap_x(); h.insert(5, 1); h.insert(5, 2); return drain(h)", "5:2 5:1 "},
        {"local h = simple_heap_x(); h.insert(7, 'a'); h.insert(7, 'b'); h.insert(7, 'c'); return drain(h)",
         "7:99 7:97 7:98 "},
        {"local h = simple_heap_x(); h.insert(3, 0); h.insert(-4, 1); h.insert(0, 2); return drain(h)",
         "-4:1 0:2 3:0 "},
        // beyond 32 bits only the low 32 count: 2^32 + 1 weighs 1, 2^31 is negative
        {"local h = simple_heap_x(); h.insert(2, 0); h.insert(4294967297, 1); h.insert(2147483648, 2); "
         "return drain(h)",
         "-2147483648:2 1:1 2:0 "},
        {"local h = simple_heap_x(); h.insert(1, 1); h.insert(2, 2); h.clear(); return h.len() + \" \" + "
         "h.is_empty()",
         "0 true"},
        {"local h = simple_heap_x(); h.insert(1, 1); h.clear(); return h.pop()",
         "raised: Called pop() on empty heap"},
        {"return simple_heap_x().pop()", "raised: Called pop() on empty heap"},
        {"return simple_heap_x.pop.call(way_planner_x(player_x(3)))", "raised: Not a heap instance"},
        {"return simple_heap_x.len.call(way_planner_x(player_x(3)))",
         "raised: Expected instance of class simple_heap_x."},
        {"return simple_heap_x.insert.call(simple_heap_x.instance(), 1, 1)",
         "raised: Expected instance of class simple_heap_x."},
        {"local h = simple_heap_x(); h.insert(1, 1); h.constructor(); return h.len()", "0"},
        // a popped node is a plain table of its own: it takes new slots and walks its two keys
        {"local h = simple_heap_x(); h.insert(6, 9); local n = h.pop(); n.mark <- 1; n.value = 8; "
         "local k = 0; foreach (key, v in n) k += key.len(); return n.len() + \" \" + k + \" \" + n.value + "
         "\" \" + (n.getdelegate() == null)",
         "3 15 8 true"},
    };
    for (const auto& c : table) EXPECT_EQ(ev(c.code), c.result) << c.code;
}

TEST_P(pathfinding_test, five_thousand_nodes_come_out_in_order) {
    start(GetParam());
    // 7919 shares no factor with 5000, so the weights are the numbers 0 to 4999, each once, in
    // scrambled order: 0, 2919, 838 and so on. With no ties the run is about order alone, and 5000
    // nodes also take the heap past its first growth at 4096.
    EXPECT_EQ(
        ev("local h = simple_heap_x(); for (local i = 0; i < 5000; i++) h.insert((i * 7919) % 5000, i)\n"
           "local last = -1, n = 0\n"
           "while (!h.is_empty()) { local w = h.pop().weight; if (w < last) return \"out of order\"; "
           "last = w; n++ }\n"
           "return n"),
        "5000");
}

TEST(script_heap, grows_at_the_4096th_insert_and_keeps_its_storage_on_clear) {
    script_heap_t* heap = script_heap_t::create(nullptr);
    ASSERT_NE(heap, nullptr);
    // The weights fall with every insert, so each new node is the smallest so far and has to rise
    // to the top.
    for (int i = 1; i < 4096; i++) ASSERT_TRUE(heap->insert(-i, i));
    EXPECT_EQ(heap->get_size(), 4096u);
    // Only 4095 nodes are stored at this point, so the storage doubles one insert before the nodes
    // would fill it.
    ASSERT_TRUE(heap->insert(0, 0));
    EXPECT_EQ(heap->get_size(), 8192u);
    EXPECT_EQ(heap->get_count(), 4096u);
    // The smallest weight went in before the growth, so this also shows that the nodes survived
    // the move to larger storage.
    EXPECT_EQ(heap->pop().weight, -4095);
    heap->clear();
    EXPECT_TRUE(heap->is_empty());
    EXPECT_EQ(heap->get_size(), 8192u);
    // The heap was created without a VM, so the test owns it and frees it.
    delete heap;
}

TEST_F(commands_kit, heap_storage_counts_against_the_memory_limit) {
    start(false);
    run("::h <- simple_heap_x()\n");
    // Measured with the new heap already in place, so the limit below has to leave room only for
    // what growth adds.
    const SQInteger with_heap = sq_getmemoryused(vm());
    // room for the heap's first doubling but not for its second
    sq_setmemorylimit(vm(), with_heap + 64 * 1024 + 16 * 1024);
    EXPECT_EQ(ev("for (local i = 0; i < 20000; i++) h.insert(i, i)"),
              "raised: not enough memory (131072 bytes)");
    // The storage holds 8192 slots after the first doubling and grows again at the 8192nd insert.
    // That growth to 16384 slots needs 131072 bytes, 8 for each, and is refused, which leaves 8191
    // nodes.
    EXPECT_EQ(ev("return h.len()"), "8191") << "the nodes before the refused growth stay";
    EXPECT_EQ(ev("return h.pop().weight"), "0");
    sq_setmemorylimit(vm(), SQ_DEFAULT_HOST_MEMORY_LIMIT);
    // With the limit lifted the same heap goes on working: 8191 nodes less the one popped are
    // 8190, and 20000 more make 28190.
    EXPECT_EQ(ev("for (local i = 0; i < 20000; i++) h.insert(i, i); return h.len()"), "28190");
    // a released heap gives its bytes back
    run("::h <- null\n");
    sq_collectgarbage(vm());
    // with_heap included the heap's first storage, so falling below it shows that this was given
    // back too, not just the later growth.
    EXPECT_LT(sq_getmemoryused(vm()), with_heap);
}

TEST_P(pathfinding_test, the_planner_needs_a_way_and_answers_for_its_descriptor) {
    start(GetParam());
    run("::p <- way_planner_x(player_x(3))\n"
        "function step(x1, y1, x2, y2) { return p.is_allowed_step(tile_x(x1, y1, 2), tile_x(x2, y2, 2)) }\n");
    // The rows share ::p and must run in this order. A bridge descriptor or a plain table leaves
    // the planner without a way, and the road set in the fourth row stays for the two after it, so
    // their false comes from the tile that lies off the map.
    const struct {
        const char* code;
        const char* result;
    } table[] = {
        {"return step(7, 3, 8, 3)", "false"}, // no way yet: nothing is read
        {"p.set_build_types(bridge_desc_x(\"road_bridge\")); return step(7, 3, 8, 3)", "false"},
        {"p.set_build_types({}); return step(7, 3, 8, 3)", "false"},
        {"p.set_build_types(way_desc_x(\"road\")); return step(7, 3, 8, 3)", "true"},
        {"return p.is_allowed_step(tile_x(7, 3, 2), tile_x(70, 3, 2))", "false"},
        {"return p.is_allowed_step(tile_x(-1, 3, 2), tile_x(0, 3, 2))", "false"},
        {"return way_planner_x.is_allowed_step.call({}, tile_x(7, 3, 2), tile_x(8, 3, 2))",
         "raised: Expected instance of class way_planner_x."},
    };
    for (const auto& c : table) EXPECT_EQ(ev(c.code), c.result) << c.code;
}

INSTANTIATE_TEST_SUITE_P(vms, pathfinding_test, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "scenario" : "company"; });

TEST_F(commands_kit, a_company_planner_plans_for_its_own_company) {
    start(false);
    // Puts track of company 4 on (8, 3), the tile that the steps in row 3 enter.
    lay(8, 3, "rail", ribi_t::eastwest, 4);
    run("::p <- way_planner_x(player_x(4)); p.set_build_types(way_desc_x(\"rail\"))\n");
    // company 3 may not build onto company 4's track, whatever company it named
    EXPECT_EQ(ev("return p.is_allowed_step(tile_x(7, 3, 2), tile_x(8, 3, 2))"), "false");
    // The same step one row further down, where no track of another company lies, is allowed. So
    // the refusal above came from the owner of the track and not from the rail descriptor.
    EXPECT_EQ(ev("return p.is_allowed_step(tile_x(7, 4, 2), tile_x(8, 4, 2))"), "true");
}

TEST_F(commands_kit, a_scenario_planner_keeps_its_company_and_no_other) {
    start(true);
    lay(8, 3, "rail", ribi_t::eastwest, 4);
    EXPECT_EQ(ev("return way_planner_x(player_x(15))"), "raised: Invalid player index 15");
    EXPECT_EQ(ev("return way_planner_x(player_x(6))"), "raised: No company in slot 6");
    run("::p <- way_planner_x(player_x(4)); p.set_build_types(way_desc_x(\"rail\"))\n");
    // A scenario may plan for a company it names: company 4 may step onto its own track, while the
    // planner for company 3 is refused the same step.
    EXPECT_EQ(ev("return p.is_allowed_step(tile_x(7, 3, 2), tile_x(8, 3, 2))"), "true");
    EXPECT_EQ(ev("local q = way_planner_x(player_x(3)); q.set_build_types(way_desc_x(\"rail\")); "
                 "return q.is_allowed_step(tile_x(7, 3, 2), tile_x(8, 3, 2))"),
              "false");
    // the slot emptied, then refilled by a new company: the planner's company is gone for good
    world->set_player(4, nullptr);
    // Asked on row 4, away from the track, so only the missing company can be the reason for the
    // refusal.
    EXPECT_EQ(ev("return p.is_allowed_step(tile_x(7, 4, 2), tile_x(8, 4, 2))"), "false");
    world->set_player(4, new player_t(4));
    // The slot number is the same again but the company is another one, so the old planner stays
    // refused. A planner made now for the same slot works, as the next check shows.
    EXPECT_EQ(ev("return p.is_allowed_step(tile_x(7, 4, 2), tile_x(8, 4, 2))"), "false");
    EXPECT_EQ(ev("local q = way_planner_x(player_x(4)); q.set_build_types(way_desc_x(\"road\")); "
                 "return q.is_allowed_step(tile_x(7, 4, 2), tile_x(8, 4, 2))"),
              "true");
}

TEST_P(pathfinding_test, find_end_gives_the_far_ramp_or_the_invalid_position) {
    start(GetParam());
    // Wraps the search so that each row gives just its arguments, and turns the resulting position
    // into text.
    run("::b <- bridge_desc_x(\"road_bridge\")\n"
        "function end_of(pl, x, y, z, dir, br, len) { "
        "return pos_text(bridge_planner_x.find_end(pl, coord3d(x, y, z), dir, br, len)) }\n");
    // The ramps lie at x = 2 and x = 5, and each finds the other when the direction points along
    // the bridge. Inputs that cannot work, such as a wrong height, an unknown bridge, the empty
    // company slot 6 or a start off the map, give -1,-1,-1 and raise no error.
    const struct {
        const char* code;
        const char* result;
    } table[] = {
        {"return end_of(player_x(3), 2, 1, 1, dir.east, b, 0)", "5,1,1"},
        {"return end_of(player_x(3), 5, 1, 1, dir.west, b, 0)", "2,1,1"},
        // no ramp fits a slope facing the other way
        {"return end_of(player_x(3), 2, 1, 1, dir.west, b, 0)", "-1,-1,-1"},
        {"return end_of(player_x(3), 2, 1, 1, dir.east, b, 5)", "-1,-1,-1"},
        {"return end_of(player_x(3), 2, 1, 2, dir.east, b, 0)", "-1,-1,-1"},
        {"return end_of(player_x(3), 2, 1, 1, dir.east, bridge_desc_x(\"nothing\"), 0)", "-1,-1,-1"},
        {"return end_of(player_x(6), 2, 1, 1, dir.east, b, 0)", "-1,-1,-1"},
        {"return end_of(player_x(3), 40, 1, 1, dir.east, b, 0)", "-1,-1,-1"},
    };
    for (const auto& c : table) EXPECT_EQ(ev(c.code), c.result) << c.code;
    // only the four single directions: the others never index the direction tables
    for (int d : {0, 3, 5, 15, 16, 200, 255, -1})
        EXPECT_EQ(ev("return end_of(player_x(3), 2, 1, 1, " + std::to_string(d) + ", b, 0)"), "-1,-1,-1")
            << d;
}

TEST_F(commands_kit, find_end_reads_its_direction_in_the_world_orientation) {
    start(true);
    world->rotate90();
    const uint8 world_east = script_api::coordinate_transform_t::ribi_sq2w(ribi_t::east);
    // If the turn left east unchanged, the two calls at the end would pass the same direction and
    // could not be told apart.
    ASSERT_NE(world_east, ribi_t::east);
    run("function end_of(dir) { return pos_text(bridge_planner_x.find_end(player_x(3), coord3d(2, 1, 1), "
        "dir, "
        "bridge_desc_x(\"road_bridge\"), 0)) }\n");
    // The positions are still the script's own, (2, 1, 1) to (5, 1, 1), although the world has
    // turned, but the direction is not translated. Script code has to pass the world's direction,
    // and its own dir.east finds no ramp here.
    EXPECT_EQ(ev("return end_of(" + std::to_string(world_east) + ")"), "5,1,1");
    EXPECT_EQ(ev("return end_of(dir.east)"), "-1,-1,-1");
}

} // namespace
