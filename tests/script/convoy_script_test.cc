// Convoys as scripts see them: convoy_x readers, statistics and commands, convoy_list_x and its
// selection, the speed helpers, and the rule that a company's script commands only its own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../demo_pakset.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/schedule.h"
#include "descriptor/reader/obj_reader.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorline.h"
#include "utils/log_capture.h"
#include "demo_world_script_kit.h"

namespace {

// Puts convoys into depots from C++, drives them by id from script text and compares what the
// script reports with the convoy objects. Each test calls start() first, with true for a
// scenario's VM and false for company 3's. eval() gives the text of a result and error_of() the
// text of a raised error, so tables of script expressions can be checked in a loop. Since a script
// names a convoy by its id, the same text can be evaluated again after the convoy has changed or
// gone.
class convoy_script_test : public demo_world_script_kit {
protected:
    void start(bool scenario) { demo_world_script_kit::start(scenario); }

    // Company 3's depot from the kit's fixtures; convoys added here belong to that company.
    depot_t* own_depot() { return ground(fixtures["depot"])->get_depot(); }

    // A second road depot, of company 4.
    depot_t* foreign_depot() {
        // The fixture entry doubles as the mark that the depot exists, so repeated calls return
        // the same depot instead of building another.
        if (!fixtures.count("depot4")) {
            const koord3d pos = find_flat(1, 1);
            ground(pos)->obj_add(new strassendepot_t(pos, world->get_player(4), nullptr));
            fixtures["depot4"] = pos;
            // The script's fixture table gets the same position, so that script texts can write
            // fixture.depot4.
            run("::fixture.depot4 <- coord3d(" + std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " +
                std::to_string(pos.z) + ")");
        }
        return ground(fixtures["depot4"])->get_depot();
    }

    // A convoy of n buses standing in the depot.
    convoihandle_t buses(depot_t* depot, int n = 1) {
        // The convoy starts without vehicles and the buses are bought and appended one by one, so
        // n = 0 would leave it empty.
        convoihandle_t cnv = depot->add_convoi(false);
        const vehicle_desc_t* bus = vehicle_builder_t::get_info("Bus");
        EXPECT_NE(bus, nullptr);
        // EXPECT_NE does not leave the function, so the loop tests bus again and a missing
        // descriptor gives an empty convoy, not a null access.
        for (int i = 0; bus && i < n; i++) depot->append_vehicle(cnv, depot->buy_vehicle(bus), false, false);
        return cnv;
    }

    // Builds the script expression for a convoy from its id. It holds no reference, so it can
    // still be evaluated once the convoy is destroyed, and then names an invalid one.
    static std::string cx(convoihandle_t cnv) { return "convoy_x(" + std::to_string(cnv.get_id()) + ")"; }
};

// The convoy without vehicles is still valid but has nothing to take its kind or place from: its
// way type and its x are both -1, although it was added to the same depot. Ids 0 and 65000 name no
// convoy, and is_valid() says so without raising an error.
TEST_F(convoy_script_test, readers_of_a_bus_in_its_depot_and_of_a_convoy_without_vehicles) {
    start(false);
    const convoihandle_t bus = buses(own_depot(), 2);
    const convoihandle_t bare = own_depot()->add_convoi(false);
    const std::string c = cx(bus), e = cx(bare);
    const koord3d d = fixtures["depot"];
    const struct {
        std::string expr, want;
    } table[] = {
        {c + ".is_valid()", "true"},
        {c + ".get_name()", bus->get_name()},
        {c + ".is_in_depot()", "true"},
        {c + ".get_pos().x == " + std::to_string(d.x) + " && " + c + ".get_pos().y == " + std::to_string(d.y),
         "true"},
        {c + ".get_home_depot().x", std::to_string(d.x)},
        {c + ".get_owner().nr", "3"},
        {c + ".get_waytype()", "1"},
        {c + ".get_vehicles().len()", "2"},
        {c + ".get_vehicles()[1].get_name()", "Bus"},
        {c + ".get_goods_catg_index().len()", "1"},
        {c + ".get_goods_catg_index()[0]", "0"},
        {c + ".get_line() == null", "true"},
        {c + ".is_withdrawn()", "false"},
        {c + ".is_schedule_editor_open()", "false"},
        {c + ".get_speed()", "0"},
        {c + ".get_capacity().len()", "12"},
        {c + ".get_distance_traveled_total()", "0"},
        {e + ".get_waytype()", "-1"},
        {e + ".get_vehicles().len()", "0"},
        {e + ".get_pos().x", "-1"},
        {"convoy_x(0).is_valid()", "false"},
        {"convoy_x(65000).is_valid()", "false"},
    };
    for (const auto& t : table) EXPECT_EQ(eval(t.expr), t.want) << t.expr;
    // 100 * 64 / 5 is 1280 in the convoy's own speed unit, and the script must read that back as
    // 100.
    bus->set_akt_speed(100 * 64 / 5);
    EXPECT_EQ(eval(c + ".get_speed()"), "100");
    // The first call, on the convoy without vehicles, has to succeed: the error text names id 0,
    // so it comes from the second call.
    EXPECT_EQ(error_of(e + ".get_name(); convoy_x(0).get_name()"), "Invalid convoi id 0");
    EXPECT_EQ(error_of("convoy_x(65000).get_name()"), "Invalid convoi id 65000");
}

// Money is booked in hundredths and halves round upwards: 150 gives 2, -150 gives -1 and -250
// gives -2, while 149 gives 1. Capacity, goods and distance are counts and pass unchanged, so 149
// stays 149 and -249 stays -249.
TEST_F(convoy_script_test, statistics_are_twelve_months_with_money_rounded_to_whole_units) {
    start(true);
    const convoihandle_t bus = buses(own_depot());
    const std::string c = cx(bus);
    const struct {
        const char* getter;
        int kind;
        sint64 booked;
        const char* want;
    } table[] = {{"get_revenue", convoi_t::CONVOI_REVENUE, 149, "1"},
                 {"get_cost", convoi_t::CONVOI_OPERATIONS, -250, "-2"},
                 {"get_profit", convoi_t::CONVOI_PROFIT, -150, "-1"},
                 {"get_way_tolls", convoi_t::CONVOI_WAYTOLL, 150, "2"},
                 {"get_capacity", convoi_t::CONVOI_CAPACITY, 149, "149"},
                 {"get_transported_goods", convoi_t::CONVOI_TRANSPORTED_GOODS, -249, "-249"},
                 {"get_traveled_distance", convoi_t::CONVOI_DISTANCE, 7, "7"}};
    for (const auto& t : table) {
        // book() adds to the current month, index 0, of the one kind given. Profit reads -1 from
        // its own -150, although a revenue and a cost were booked before it, so the kinds do not
        // feed each other.
        bus->book(t.booked, t.kind);
        EXPECT_EQ(eval(c + "." + t.getter + "()[0]"), t.want) << t.getter;
        EXPECT_EQ(eval(c + "." + t.getter + "().len()"), "12") << t.getter;
    }
    // 149 - 399 hundredths
    bus->book(-399, convoi_t::CONVOI_REVENUE);
    EXPECT_EQ(eval(c + ".get_revenue()[0]"), "-2");
    // The new month takes index 0 and starts at zero; the old figure moves to index 1.
    bus->new_month();
    EXPECT_EQ(eval(c + ".get_revenue()[0]"), "0");
    EXPECT_EQ(eval(c + ".get_revenue()[1]"), "-2");
}

// The third argument of calc_max_speed is an upper limit: the second row reaches it and gives 80,
// the first stays below 160 with 150. A first argument of zero or less gives 0. The call on
// convoy_x(0) works because the helper needs no real convoy.
TEST_F(convoy_script_test, speed_helpers_work_on_the_class_and_on_any_instance) {
    start(true);
    // the first case's bisection multiplies two differences past 32 bits (41216 by 57600)
    const struct {
        const char* expr;
        const char* want;
    } table[] = {{"convoy_x.calc_max_speed(64000, 100000, 160)", "150"},
                 {"convoy_x.calc_max_speed(6400, 20000, 80)", "80"},
                 {"convoy_x.calc_max_speed(0, 20000, 80)", "0"},
                 {"convoy_x(0).calc_max_speed(64000, 100000, 160)", "150"},
                 // a heavy train: weight times speed passes 32 bits
                 {"convoy_x.calc_max_speed(2000000, 3000000, 300)", "153"},
                 {"convoy_x.calc_max_speed(-5, 20000, 80)", "0"}};
    for (const auto& t : table) EXPECT_EQ(eval(t.expr), t.want) << t.expr;
    // At shift 18 a speed of 100 gives 320 tiles, or 3.2 for each km/h, and the fraction is
    // dropped: 1 gives 3. Each further shift doubles the month, so 20 gives 1280 and 21 gives
    // 2560. A negative speed gives 0.
    const struct {
        uint32 shift;
        int kmh;
        const char* want;
    } tiles[] = {{18, 1, "3"},      {18, 50, "160"},   {18, 100, "320"}, {18, 160, "512"},
                 {20, 100, "1280"}, {21, 100, "2560"}, {18, -4, "0"}};
    for (const auto& t : tiles) {
        // Each row sets its own month length, so the order of the rows does not matter.
        world->set_ticks_per_world_month_shift(t.shift);
        EXPECT_EQ(eval("convoy_x.speed_to_tiles_per_month(" + std::to_string(t.kmh) + ")"), t.want)
            << t.shift << " " << t.kmh;
    }
}

// Convoy b is at the stop and on the line, a is in neither. A result without a therefore shows
// that the stop or the line was chosen although use_world was set too.
TEST_F(convoy_script_test, lists_select_by_stop_then_line_then_world_and_read_afresh) {
    start(false);
    player_t* owner = world->get_player(3);
    const convoihandle_t a = buses(own_depot()), b = buses(own_depot());
    const linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    halthandle_t halt = haltestelle_t::create(koord(fixture_x("road"), fixture_y("road")), owner);
    halt->register_convoy(b);
    b->create_schedule();
    b->set_line(line);
    const std::string h = std::to_string(halt.get_id()), l = std::to_string(line.get_id());
    run("::count <- function(list) { local n = 0; foreach (c in list) n++; return n }\n"
        "::ids <- function(list) { local s = \"\"; foreach (c in list) s += c.id + \";\"; return s }");
    const struct {
        std::string slots, want;
    } table[] = {
        {"halt_id = " + h + "; l.line_id = " + l + "; l.use_world = true", std::to_string(b.get_id()) + ";"},
        {"line_id = " + l + "; l.use_world = true", std::to_string(b.get_id()) + ";"},
        {"halt_id = 0; l.line_id = 60000; l.use_world = true",
         std::to_string(a.get_id()) + ";" + std::to_string(b.get_id()) + ";"},
    };
    for (const auto& t : table) {
        // The row's text starts with a slot name, which the "l." in front completes. A new list
        // for each row keeps slots of the row before from lingering.
        run("::l <- convoy_list_x(); l." + t.slots);
        EXPECT_EQ(eval("ids(l)"), t.want) << t.slots;
    }
    EXPECT_EQ(eval("world.get_convoy_list().get_count()"), "2");
    // An index past the end or below zero raises nothing and gives a convoy with id 0, which is
    // not valid.
    EXPECT_EQ(eval("world.get_convoy_list()[5].id"), "0");
    EXPECT_EQ(eval("world.get_convoy_list()[-1].is_valid()"), "false");
    // A list with no slot set selects nothing, and both walking and counting it must raise the
    // error, not report an empty list.
    EXPECT_EQ(error_of("count(convoy_list_x())"), "Invalid convoy list.");
    EXPECT_EQ(error_of("convoy_list_x().get_count()"), "Invalid convoy list.");
    run("::l <- convoy_list_x(); l.line_id = " + l);
    // The list object stores the selection, not its convoys: the same l counts 1 now and 0 once
    // the line has lost b.
    EXPECT_EQ(eval("l.get_count()"), "1");
    line->remove_convoy(b);
    EXPECT_EQ(eval("l.get_count()"), "0");
    // The stop was created by this test, so it is also removed here.
    haltestelle_t::destroy(halt);
}

TEST_F(convoy_script_test, a_walk_reads_its_selection_and_convoys_at_every_step) {
    start(false);
    player_t* owner = world->get_player(3);
    const convoihandle_t a = buses(own_depot()), b = buses(own_depot()), c = buses(own_depot());
    const linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    // b stays off the line, so index 1 means b in the world's list but c in the line's list. That
    // difference shows which list the walk is reading.
    for (convoihandle_t cnv : {a, c}) {
        cnv->create_schedule();
        cnv->set_line(line);
    }
    const auto id = [](convoihandle_t cnv) { return std::to_string(cnv.get_id()); };
    // each step notes index and convoy, and whether list[i] agrees with what the walk gave
    run("::walk <- function(list, step) { local s = \"\"\n"
        "  foreach (i, c in list) { s += i + \":\" + c.id + (c.id == list[i].id ? \";\" : \"!;\"); step(i, "
        "list) }\n"
        "  return s }\n"
        "::d <- depot_x(fixture.depot.x, fixture.depot.y, fixture.depot.z)\n"
        "::ids <- function(list) { local s = \"\"; foreach (c in list) s += c.id + \";\"; return s }");
    // the selection changed after the first step: the walk goes on in the line's list
    EXPECT_EQ(eval("walk(world.get_convoy_list(), function(i, l) { if (i == 0) l.line_id = " +
                   std::to_string(line.get_id()) + " })"),
              "0:" + id(a) + ";1:" + id(c) + ";");
    // a convoy sold after the first step, one bought after the second
    const std::string walked =
        eval("walk(world.get_convoy_list(), function(i, l) {\n"
             "  if (i == 0) convoy_x(" +
             id(b) +
             ").destroy(player_x(3))\n"
             "  if (i == 1) d.append_vehicle(player_x(3), convoy_x(0), vehicle_desc_x(\"Bus\")) })");
    // The world starts with a, b, c. Selling b after step 0 moves c to index 1, and the bus bought
    // after step 1 forms a new convoy at index 2. The walk's text is stored beforehand because the
    // new convoy's id is known only when the walk is over.
    EXPECT_EQ(walked, "0:" + id(a) + ";1:" + id(c) + ";2:" + id(world->convoys().back()) + ";");
    EXPECT_FALSE(b.is_bound());
    // Three again: one sold, one bought.
    EXPECT_EQ(world->convoys().get_count(), 3u);

    // a list of a derived class keeps the slots where the list has them; another class's go by name
    const std::string l = std::to_string(line.get_id());
    run("class my_list extends convoy_list_x { extra = 0 }\n"
        "class other { line_id = " +
        l +
        "; extra = 1; halt_id = -1 }\n"
        "::ml <- my_list(); ml.line_id = " +
        l);
    EXPECT_EQ(eval("ids(ml)"), id(a) + ";" + id(c) + ";");
    // The unrelated class declares its slots in a different order, has one more and lacks
    // use_world. Its halt_id of -1 names no stop, so the line decides and gives a and c, a count
    // of 2.
    EXPECT_EQ(eval("convoy_list_x.get_count.call(other())"), "2");
}

TEST_F(convoy_script_test, withdraw_destroy_rename_and_line_go_through_the_convoy_tool) {
    start(false);
    player_t* owner = world->get_player(3);
    depot_t* depot = own_depot();
    const convoihandle_t bus = buses(depot);
    const std::string c = cx(bus);
    EXPECT_EQ(eval(c + ".set_name(\"Express\")"), "true");
    // The check searches for the new text within the name and does not ask for an exact match.
    EXPECT_EQ(std::string(bus->get_name()).find("Express") != std::string::npos, true) << bus->get_name();
    // A number is not accepted as a name; it reaches the method as a null string and is refused.
    EXPECT_EQ(error_of(c + ".set_name(7)"), "Supplied string parameter is null");

    // lines: one of the convoy's kind, one of another kind, one gone
    const linehandle_t road = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    const linehandle_t rail = owner->jorlinemgmt.create_line(jorline_t::trainline, owner);
    // The result is true although the rail line does not fit a road convoy, and the convoy stays
    // without a line. So true does not prove that the command took effect; the convoy itself must
    // be checked.
    EXPECT_EQ(eval(c + ".set_line(player_x(3), line_x(" + std::to_string(rail.get_id()) + "))"), "true");
    EXPECT_FALSE(bus->get_line().is_bound());
    EXPECT_EQ(eval(c + ".set_line(player_x(3), line_x(" + std::to_string(road.get_id()) + "))"), "true");
    EXPECT_EQ(bus->get_line(), road);
    EXPECT_EQ(eval(c + ".get_line().id"), std::to_string(road.get_id()));
    // Unlike the line of the wrong kind, an id without a line raises an error.
    EXPECT_EQ(error_of(c + ".set_line(player_x(3), line_x(0))"), "Invalid line handle provided");
    EXPECT_EQ(error_of(c + ".set_line(player_x(3), line_x(65000))"), "Invalid line handle provided");

    // an empty convoy standing in its depot has nothing to withdraw from: both flags stay clear
    const convoihandle_t loaded = buses(depot);
    EXPECT_EQ(eval(cx(loaded) + ".toggle_withdraw(player_x(3))"), "true");
    EXPECT_TRUE(loaded.is_bound());
    EXPECT_FALSE(loaded->get_withdraw());
    EXPECT_FALSE(loaded->get_no_load());
    EXPECT_EQ(eval(cx(loaded) + ".is_withdrawn()"), "false");

    // destroy in the depot takes the convoy apart at once, selling its vehicles
    const uint16 id = loaded.get_id();
    EXPECT_EQ(eval(cx(loaded) + ".destroy(player_x(3))"), "true");
    // A new handle set to the old id shows that the id itself no longer leads to a convoy.
    convoihandle_t gone;
    gone.set_id(id);
    EXPECT_FALSE(gone.is_bound());
    EXPECT_EQ(eval("convoy_x(" + std::to_string(id) + ").is_valid()"), "false");
    // Destroying the same id a second time raises an error and does not return true.
    EXPECT_EQ(error_of("convoy_x(" + std::to_string(id) + ").destroy(player_x(3))"),
              "Invalid convoi id " + std::to_string(id));
}

// Company 3's script against company 4's convoy, line and depot: each command is refused with
// an error and nothing changes; the public service's script may act on all of them.
TEST_F(convoy_script_test, a_company_script_commands_only_its_own_convoys_and_depots) {
    start(false);
    player_t* other = world->get_player(4);
    depot_t* theirs = foreign_depot();
    const convoihandle_t foreign = buses(theirs);
    const convoihandle_t mine = buses(own_depot());
    const linehandle_t their_line = other->jorlinemgmt.create_line(jorline_t::truckline, other);
    // Copied before the commands run, to compare with afterwards.
    const std::string name = foreign->get_name();
    const std::string f = cx(foreign), m = cx(mine),
                      tl = "line_x(" + std::to_string(their_line.get_id()) + ")";
    const std::string dep4 = "depot_x(fixture.depot4.x, fixture.depot4.y, fixture.depot4.z)";
    // The text names the owner of the convoy, depot or line, whichever player the script passes:
    // toggle_withdraw gives the same error for player_x(3) and player_x(4). Company 3's own convoy
    // is refused as well when the line belongs to company 4.
    const char* refused = "Company 3 may not act for company 4";
    const struct {
        std::string statement;
    } table[] = {{f + ".set_name(\"Mine now\")"},
                 {f + ".toggle_withdraw(player_x(3))"},
                 {f + ".toggle_withdraw(player_x(4))"},
                 {f + ".destroy(player_x(3))"},
                 {f + ".set_line(player_x(3), line_x(1))"},
                 {m + ".set_line(player_x(3), " + tl + ")"},
                 {dep4 + ".append_vehicle(player_x(3), convoy_x(0), vehicle_desc_x(\"Bus\"))"},
                 {dep4 + ".append_vehicle(player_x(4), " + f + ", vehicle_desc_x(\"Bus\"))"},
                 {dep4 + ".start_convoy(player_x(3), " + f + ")"},
                 {dep4 + ".start_all_convoys(player_x(4))"}};
    for (const auto& t : table) EXPECT_EQ(error_of(t.statement), refused) << t.statement;
    // The refused commands must leave no trace: the convoy keeps its name and its single bus, the
    // depot still holds one convoy, and company 3's convoy has no line.
    EXPECT_TRUE(foreign.is_bound());
    EXPECT_EQ(foreign->get_name(), name);
    EXPECT_FALSE(foreign->get_withdraw());
    EXPECT_EQ(foreign->get_vehicle_count(), 1);
    EXPECT_FALSE(mine->get_line().is_bound());
    EXPECT_EQ(theirs->get_convoy_list().get_count(), 1u);
    // reading is no command
    EXPECT_EQ(eval(f + ".get_owner().nr"), "4");
}

// The same kinds of command that the company's script was refused succeed here, because
// start(true) gives the scenario's VM.
TEST_F(convoy_script_test, the_public_service_script_acts_on_every_company_convoy) {
    start(true);
    const convoihandle_t foreign = buses(foreign_depot());
    EXPECT_EQ(eval(cx(foreign) + ".set_name(\"Renamed\")"), "true");
    EXPECT_NE(std::string(foreign->get_name()).find("Renamed"), std::string::npos) << foreign->get_name();
    // The convoy's owner is passed as the player, and the unbound handle shows that the command
    // was carried out, beyond merely returning true.
    EXPECT_EQ(eval(cx(foreign) + ".destroy(player_x(4))"), "true");
    EXPECT_FALSE(foreign.is_bound());
}

// Compares the whole output of the convoy script with the stored text in convoy.out, so a change
// to what the script prints needs a matching change there. One bus stands in the depot before the
// script runs.
TEST_F(convoy_script_test, convoy_script_file_output_matches) {
    start(false);
    buses(own_depot());
    const std::string dir = JOR_TEST_DATA_DIR "/../tests/script/";
    EXPECT_EQ(run_file("convoy"), read_text(dir + "convoy.out"));
}

} // namespace
