// The depot tool: taking command texts apart, the depot commands run through the world's tool
// call, and the texts it refuses without changing anything.
#include <gtest/gtest.h>
#include <memory>

#include "depot_kit.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"

namespace {

// Opens the dates of a vehicle kind to the tests. Naming a member through this derived struct
// yields a pointer to member of the base, which works even where the base keeps the member
// protected, and that pointer is then applied to a plain vehicle_desc_t. No timeline_dates object
// is made, and a changed kind keeps its new dates for the rest of the test.
struct timeline_dates : vehicle_desc_t {
    static void set(const vehicle_desc_t* d, uint16 intro, uint16 retire) {
        vehicle_desc_t* v = const_cast<vehicle_desc_t*>(d);
        v->*(&timeline_dates::intro_date) = intro;
        v->*(&timeline_dates::retire_date) = retire;
    }
};

// A text is a letter, three coordinates and a convoy id, then an optional argument. Refused rows
// sit just past the ranges: x and y have to fit 16 signed bits, z 8 signed bits, and the id runs
// from 0 to 65535. The argument is everything after the fifth comma, further commas included, and
// a bare fifth comma still counts as an argument, an empty one.
TEST(depot_command_text, is_taken_apart_field_by_field) {
    struct case_t {
        const char* text;
        bool ok;
        // These defaults let a refused row give just its text and false.
        char letter = 0;
        koord3d pos = koord3d::invalid;
        uint16 id = 0;
        bool has_argument = false;
        const char* argument = "";
    } cases[] = {
        {"a,1,2,0,0,Engine", true, 'a', {1, 2, 0}, 0, true, "Engine"},
        {"  b,1,2,0,40000", true, 'b', {1, 2, 0}, 40000, false, ""}, // ids above 32767 stay positive
        {"b,1,2,0,65535", true, 'b', {1, 2, 0}, 65535, false, ""},
        {"r,-3,-4,-1,7,2", true, 'r', {-3, -4, -1}, 7, true, "2"},
        {"l,1,2,0,7,", true, 'l', {1, 2, 0}, 7, true, ""},
        {"a,1,2,0,0,name, with comma", true, 'a', {1, 2, 0}, 0, true, "name, with comma"},
        {"b,1,2,0,65536", false},
        {"b,1,2,0,-1", false},
        {"b,32768,2,0,1", false},
        {"b,1,-32769,0,1", false},
        {"b,1,2,128,1", false},
        {"b,1,2,0,99999999999999999999999", false},
        {"b,1,2,0", false},
        {"b,1,2,0,1x", false},
        {"b,1,,0,1", false},
        {"b1,2,0,1", false},
        {"", false},
        {"   ", false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        tool_change_depot_t::command_t cmd;
        ASSERT_EQ(tool_change_depot_t::parse(c.text, cmd), c.ok);
        // After a refusal the fields of cmd are not looked at, so parse may leave them in any
        // state.
        if (!c.ok) continue;
        EXPECT_EQ(cmd.letter, c.letter);
        EXPECT_EQ(cmd.pos, c.pos);
        EXPECT_EQ(cmd.convoy_id, c.id);
        EXPECT_EQ(cmd.has_argument, c.has_argument);
        EXPECT_EQ(cmd.argument, c.argument);
    }
    tool_change_depot_t::command_t cmd;
    EXPECT_FALSE(tool_change_depot_t::parse(nullptr, cmd));
}

class depot_tool_test : public depot_world {
protected:
    // The base comes first because the map, the kinds and the depot are put into its world. The
    // road in the top row leads from the depot at (0, 0) to (6, 0), the stop used when a convoy is
    // to start; the lower rows leave room for further depots.
    void SetUp() override {
        depot_world::SetUp();
        draw({"D#####A", "D......", "......."});
        engine = kind("Engine", {.power = 100});
        wagon = kind("Wagon", {.power = 0, .price = 3000});
        depot = depot_at(0, 0);
    }
    const vehicle_desc_t* engine = nullptr;
    const vehicle_desc_t* wagon = nullptr;
    depot_t* depot = nullptr;
};

// One convoy is carried through the letters, so each step relies on the counts left by the step
// before. With E for the engine and W for a wagon it grows from E to EW, WEW and WEWW, then
// shrinks to EWW and E, and is EW again when it is copied and started.
TEST_F(depot_tool_test, commands_assemble_take_apart_sell_copy_and_start) {
    const sint64 start_balance = balance();
    // The mark is set by hand so that the check after the command shows it being taken away, not
    // merely found unset.
    depot->set_command_pending();
    ASSERT_FALSE(send(command('a', depot, {}, "Engine")).refused());
    ASSERT_EQ(depot->convoi_count(), 1u);
    convoihandle_t cnv = depot->get_convoi(0);
    // A convoy made by a command is named after its first vehicle, with the handle's id in front:
    // id 7 would give "(7) Engine".
    EXPECT_EQ(std::string(cnv->get_name()), "(" + std::to_string(cnv.get_id()) + ") Engine");
    EXPECT_FALSE(depot->is_command_pending());
    EXPECT_EQ(balance(), start_balance - 10000);

    // Appending at the end and in front, up to the road limit of four.
    ASSERT_FALSE(send(command('a', depot, cnv, "Wagon")).refused());
    ASSERT_FALSE(send(command('i', depot, cnv, "Wagon")).refused());
    ASSERT_FALSE(send(command('a', depot, cnv, "Wagon")).refused());
    ASSERT_EQ(cnv->get_vehicle_count(), 4);
    EXPECT_EQ(cnv->get_vehikel(0)->get_desc(), wagon);
    EXPECT_EQ(cnv->get_vehikel(1)->get_desc(), engine);
    const sint64 full = balance();
    // A full convoy is no refusal: the command is accepted and does nothing, so only the vehicle
    // count and the balance can show that it had no effect.
    EXPECT_FALSE(send(command('a', depot, cnv, "Wagon")).refused());
    EXPECT_EQ(cnv->get_vehicle_count(), 4) << "a fifth vehicle is not coupled";
    EXPECT_EQ(balance(), full) << "nor bought";

    // r takes one vehicle into the store, s sells it, R the rest from a position.
    ASSERT_FALSE(send(command('r', depot, cnv, "0")).refused());
    EXPECT_EQ(cnv->get_vehicle_count(), 3);
    // Position 0 held the wagon inserted in front, so WEWW becomes EWW and the engine leads.
    EXPECT_EQ(cnv->front()->get_desc(), engine);
    ASSERT_EQ(depot->get_vehicle_list().get_count(), 1u);
    ASSERT_FALSE(send(command('s', depot, {}, "Wagon")).refused());
    EXPECT_TRUE(depot->get_vehicle_list().empty());
    ASSERT_FALSE(send(command('R', depot, cnv, "1")).refused());
    // Position 1 and everything behind it goes, so of EWW the engine stays and two wagons are
    // stored.
    EXPECT_EQ(cnv->get_vehicle_count(), 1);
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 2u);
    // A stored vehicle is coupled before a new one is bought.
    const sint64 before = balance();
    ASSERT_FALSE(send(command('a', depot, cnv, "Wagon")).refused());
    EXPECT_EQ(balance(), before);
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 1u);

    // c copies, d breaks the copy up into the store, v sells a convoy.
    ASSERT_FALSE(send(command('c', depot, cnv)).refused());
    ASSERT_EQ(depot->convoi_count(), 2u);
    convoihandle_t copy = depot->get_convoi(1);
    EXPECT_EQ(copy->get_vehicle_count(), 2);
    ASSERT_FALSE(send(command('d', depot, copy)).refused());
    EXPECT_FALSE(copy.is_bound());
    // The store held one wagon before the copy was made. The copy of EW takes that wagon and buys
    // only an engine, so breaking it up stores two vehicles; a copy bought entirely new would
    // leave three here.
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 2u);
    ASSERT_FALSE(send(command('c', depot, cnv)).refused());
    copy = depot->get_convoi(1);
    const sint64 before_sale = balance();
    ASSERT_FALSE(send(command('v', depot, copy)).refused());
    EXPECT_FALSE(copy.is_bound());
    // Only a rise is asked for, so the test does not depend on how a used vehicle is valued.
    EXPECT_GT(balance(), before_sale);

    // b starts a convoy with a schedule.
    schedule_t* s = new truck_schedule_t();
    s->append(world->lookup(at(6, 0)));
    s->finish_editing();
    cnv->set_schedule(s);
    ASSERT_FALSE(send(command('b', depot, cnv)).refused());
    EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
    EXPECT_EQ(depot->convoi_count(), 0u);
    // The depot no longer lists a started convoy, so it is entered in the fixture's list of
    // convoys instead.
    made.push_back(cnv);
}

// Windows hand their depot commands to the world as a tool to select; the command runs in the
// tool's init and the tool is not kept, whichever way it is handed over.
TEST_F(depot_tool_test, a_command_handed_to_the_world_acts_and_is_not_kept) {
    // The lambdas capture nothing, which lets them be stored as plain function pointers; the
    // world, depot and player therefore come in as arguments.
    const struct {
        const char* how;
        void (*hand)(karte_t&, depot_t*, player_t*);
    } ways[] = {
        {"the world's set_tool",
         [](karte_t& w, depot_t* d, player_t* p) {
             // The tool belongs to this pointer and is gone when the lambda returns. A world that
             // kept it as the player's tool would be left with a dangling pointer, which is why
             // the loop compares the selected tool before and after.
             std::unique_ptr<tool_t> tool(create_tool(tool_change_depot_t::TOOL_CHANGE_DEPOT));
             tool->set_default_param(command('a', d, {}, "Engine").c_str());
             w.set_tool(tool.get(), p);
         }},
        {"the depot's own call",
         [](karte_t&, depot_t* d, player_t*) { d->call_depot_tool('a', {}, "Engine"); }},
    };
    for (const auto& way : ways) {
        // The way tried before leaves its convoy in the depot. It is taken apart first, so that
        // the single convoy counted below is the work of this way alone.
        SCOPED_TRACE(way.how);
        while (depot->convoi_count()) depot->disassemble_convoi(depot->get_convoi(0), true);
        tool_t* kept = world->get_tool(owner->get_player_nr());
        way.hand(*world, depot, owner);
        ASSERT_EQ(depot->convoi_count(), 1u);
        EXPECT_EQ(depot->get_convoi(0)->get_vehicle_count(), 1);
        EXPECT_EQ(world->get_tool(owner->get_player_nr()), kept);
    }
}

// The letter sent is the capital R. From position 0 it takes every vehicle, and the convoy itself
// goes too instead of staying in the depot empty, so its handle becomes unbound.
TEST_F(depot_tool_test, r_at_the_front_of_a_whole_convoy_breaks_it_up) {
    ASSERT_FALSE(send(command('a', depot, {}, "Engine")).refused());
    convoihandle_t cnv = depot->get_convoi(0);
    ASSERT_FALSE(send(command('R', depot, cnv, "0")).refused());
    EXPECT_FALSE(cnv.is_bound());
    EXPECT_EQ(depot->convoi_count(), 0u);
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 1u) << "kept, not sold";
}

TEST_F(depot_tool_test, B_starts_every_convoy_that_can) {
    // Without a convoy in the text, each a command makes a new one, which gives two convoys of one
    // engine.
    for (int i = 0; i < 2; i++) ASSERT_FALSE(send(command('a', depot, {}, "Engine")).refused());
    for (unsigned i = 0; i < 2; i++) {
        schedule_t* s = new truck_schedule_t();
        s->append(world->lookup(at(6, 0)));
        s->finish_editing();
        depot->get_convoi(i)->set_schedule(s);
        // Recorded before the start, because afterwards the depot's index no longer leads to the
        // convoy.
        made.push_back(depot->get_convoi(i));
    }
    ASSERT_FALSE(send(command('B', depot)).refused());
    EXPECT_EQ(depot->convoi_count(), 0u);
}

// A kind that must run with fixed partners: a locomotive with its tender.
// Kinds coupled to fixed partners (the kit's coupled and link).
using depot_coupling_test = depot_tool_test;

// Partners are looked for in the direction in which the convoy grows: behind the named vehicle
// when appending, ahead of it when inserting. The links are set on both kinds, since each letter
// starts from a different end of the pair.
TEST_F(depot_coupling_test, a_vehicle_comes_with_its_fixed_partners) {
    vehicle_desc_t* loco = coupled("Loco", 0, 1);
    vehicle_desc_t* tender = coupled("Tender", 1, 0);
    link(loco, 0, tender);
    link(tender, 0, loco);
    // Writes a convoy from front to rear as the first letters of its kinds, so a locomotive with
    // its tender reads "LT".
    auto kinds_of = [](convoihandle_t c) {
        std::string k;
        for (uint8 i = 0; i < c->get_vehicle_count(); i++) k += c->get_vehikel(i)->get_desc()->get_name()[0];
        return k;
    };

    ASSERT_FALSE(send(command('a', depot, {}, "Loco")).refused());
    convoihandle_t cnv = depot->get_convoi(0);
    EXPECT_EQ(kinds_of(cnv), "LT") << "appending a locomotive brings its tender";
    // The tender goes in front of LT, giving TLT, and its locomotive in front of that, giving
    // LTLT.
    ASSERT_FALSE(send(command('i', depot, cnv, "Tender")).refused());
    EXPECT_EQ(kinds_of(cnv), "LTLT") << "inserting a tender brings its locomotive first";
    ASSERT_FALSE(send(command('i', depot, {}, "Loco")).refused());
    EXPECT_EQ(kinds_of(depot->get_convoi(1)), "L") << "inserting stops at the named vehicle";

    // r takes the locomotive with its tender; s sells both from the store.
    ASSERT_FALSE(send(command('r', depot, cnv, "0")).refused());
    EXPECT_EQ(kinds_of(cnv), "LT");
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 2u);
    ASSERT_FALSE(send(command('s', depot, {}, "Tender")).refused());
    EXPECT_TRUE(depot->get_vehicle_list().empty());
}

TEST_F(depot_tool_test, l_makes_a_line_of_the_depot_type) {
    // The list is fetched anew on each call, so the counts below reflect the commands sent in
    // between.
    auto lines = [&] {
        vector_tpl<linehandle_t> l;
        owner->jorlinemgmt.get_lines(jorline_t::truckline, &l);
        return l;
    };
    // The empty argument is a valid wish for a line without stops, unlike the unreadable text
    // further down, which is refused.
    ASSERT_FALSE(send(command('l', depot, {}, "")).refused());
    ASSERT_EQ(lines().get_count(), 1u);
    EXPECT_EQ(lines()[0]->get_linetype(), jorline_t::truckline);
    EXPECT_TRUE(lines()[0]->get_schedule()->empty());

    // This schedule is not given to any line; it only serves to write the text that the command
    // reads back.
    truck_schedule_t s;
    s.append(world->lookup(at(6, 0)));
    s.append(world->lookup(at(3, 0)));
    cbuffer_t text;
    s.sprintf_schedule(text);
    ASSERT_FALSE(send(command('l', depot, {}, text.get_str())).refused());
    ASSERT_EQ(lines().get_count(), 2u);
    // Both lines are searched, so the test does not rely on the order in which the list holds
    // them.
    bool found = false;
    for (linehandle_t l : lines()) found |= l->get_schedule()->get_count() == 2;
    EXPECT_TRUE(found) << "the second line follows the text's schedule";

    const tool_dispatch_t::result_t r = send(command('l', depot, {}, "not a schedule"));
    EXPECT_TRUE(r.refused());
    EXPECT_NE(r.log.find("no schedule in"), std::string::npos) << r.log;
    EXPECT_EQ(lines().get_count(), 2u) << "no line is left behind";
}

// All rows run against the same world, so its state has to be the same after each of them. Convoys
// and depots are set up by direct calls, which keeps the commands under test out of the
// preparation.
TEST_F(depot_tool_test, refused_texts_change_nothing) {
    world->init_new_player(2, player_t::HUMAN);
    player_t* rival = world->get_player(2);
    ASSERT_NE(rival, nullptr);
    // The rival's depot with its convoy, and a second depot of the owner with one.
    grund_t* gr = ground(3, 2);
    depot_t* foreign = new strassendepot_t(gr->get_pos(), rival, nullptr);
    gr->obj_add(foreign);
    convoihandle_t theirs = foreign->add_convoi(false);
    foreign->append_vehicle(theirs, foreign->buy_vehicle(engine), false, false);
    depot_t* second = depot_at(0, 1);
    convoihandle_t elsewhere = second->add_convoi(false);
    second->append_vehicle(elsewhere, second->buy_vehicle(engine), false, false);
    convoihandle_t ours = depot->add_convoi(false);
    depot->append_vehicle(ours, depot->buy_vehicle(engine), false, false);
    depot->append_vehicle(ours, depot->buy_vehicle(wagon), false, false);
    // One wagon waits in the store, so a refused command that sold or coupled a stored vehicle
    // would show in the count.
    depot->buy_vehicle(wagon);

    // The kind exists, but on another way type, so a road depot has to answer as if the name were
    // unknown.
    const vehicle_desc_t* train = kind("Train", {.wt = track_wt});
    (void)train;
    // A kind introduced a year from now cannot be bought yet.
    world->get_settings().set_use_timeline(true);
    // The introduction date below is reckoned from this month, so the test stops if the timeline
    // yields none.
    const uint16 month = world->get_timeline_year_month();
    ASSERT_NE(month, 0);
    timeline_dates::set(kind("Future"), (uint16)(month + 12), 65535);
    // The engine is given the widest span of dates, so that no row naming it can be refused for
    // its availability.
    timeline_dates::set(engine, 0, 65535);

    const std::string here = depot->get_pos().get_str();
    const std::string id = std::to_string(ours.get_id());
    // The expected log text ties each row to its reason, so a command refused by the wrong check
    // still fails. For example, the convoy has two vehicles at positions 0 and 1, which makes 2
    // the first position past the end, while "one" is no position at all.
    struct case_t {
        const char* what;
        std::string text;
        const char* logged;
    } cases[] = {
        {"unknown letter", "x," + here + "," + id, "unknown depot command"},
        {"letter outside the table", "e," + here + "," + id, "unknown depot command"},
        {"position off the map", "b,99,99,0," + id, "no depot found"},
        {"no depot on the tile", "b,1,0,0," + id, "no depot found"},
        {"wrong height", "b,0,0,1," + id, "no depot found"},
        {"another company's depot", command('a', foreign, theirs, "Engine"), "belongs to another player"},
        {"unbound convoy", "b," + here + ",999", "is not in the depot"},
        {"foreign convoy", command('d', depot, theirs), "is not in the depot"},
        {"convoy of another depot", command('d', depot, elsewhere), "is not in the depot"},
        {"no convoy to start", "b," + here + ",0", "names no convoy"},
        {"no convoy to take apart", "r," + here + ",0,0", "names no convoy"},
        {"r past the end", command('r', depot, ours, "2"), "past the end"},
        {"R past the end", command('R', depot, ours, "255"), "past the end"},
        {"r without position", command('r', depot, ours), "no vehicle position"},
        {"r position not a number", command('r', depot, ours, "one"), "no vehicle position"},
        {"r position overflows", command('r', depot, ours, "99999999999999999999"), "no vehicle position"},
        {"unknown vehicle", command('a', depot, ours, "Nothing"), "no vehicle 'Nothing'"},
        {"sell unknown vehicle", command('s', depot, {}, "Nothing"), "no vehicle 'Nothing'"},
        {"vehicle of another way type", command('i', depot, ours, "Train"), "no vehicle 'Train'"},
        {"vehicle not yet available", command('a', depot, ours, "Future"), "is not available"},
        {"line with an unreadable schedule", command('l', depot, {}, "1|x|"), "no schedule in"},
        {"coordinate overflows", "b,70000,0,0," + id, "malformed"},
        {"convoy id overflows", "b," + here + ",65536", "malformed"},
        {"fields missing", "b,0,0", "malformed"},
    };
    // Taken after all purchases of the setup, so any later difference comes from a refused
    // command.
    const sint64 money = balance();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        const tool_dispatch_t::result_t r = send(c.text);
        ASSERT_TRUE(r.made);
        EXPECT_TRUE(r.refused());
        EXPECT_NE(r.log.find(c.logged), std::string::npos) << r.log;
        EXPECT_EQ(balance(), money);
        EXPECT_EQ(depot->convoi_count(), 1u);
        EXPECT_EQ(ours->get_vehicle_count(), 2);
        EXPECT_EQ(depot->get_vehicle_list().get_count(), 1u);
        EXPECT_TRUE(theirs.is_bound());
        EXPECT_EQ(theirs->get_vehicle_count(), 1);
        EXPECT_TRUE(elsewhere.is_bound());
    }
    // The same text from another machine is refused alike.
    EXPECT_TRUE(send(command('d', depot, theirs), owner, false).refused());
    EXPECT_TRUE(theirs.is_bound());
}

} // namespace
