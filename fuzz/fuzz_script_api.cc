// Calls the map's script classes with receivers and arguments chosen by the input from pools of
// valid, stale and absurd values, as a company's script under the budget of a forced call: each
// call returns or raises, the host stays usable, and the world keeps its shape and comes back
// from a save unchanged. The world has the demo set (read once a process): two stops on a road
// with passengers and goods waiting, and a chain of three factories.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/brueckenboden.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/building_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/way_desc.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "network/checklist.h"
#include "obj/gebaeude.h"
#include "obj/label.h"
#include "offscreen_screen.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/api/script_marks.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/script.h"
#include "utils/jorrandom.h"

namespace {

// Script expressions a call can start from, one picked by the first byte of each statement. The
// capitals A to D mark places that statement() fills from coords, so tile_x(A, B, C) can become
// tile_x(4, 4, 0). The names with a leading :: are slots which the setup text of the test puts
// into the root table before the calls run; an entry added here needs its slot there as well.
const char* const receivers[] = {"tile_x(A, B, C)",
                                 "square_x(A, B)",
                                 "map_object_x(A, B, C, D)",
                                 "label_x(A, B, C)",
                                 "way_x(A, B, C)",
                                 "sign_x(A, B, C)",
                                 "building_x(A, B, C)",
                                 "depot_x(A, B, C)",
                                 "city_x(A, B)",
                                 "world",
                                 "city_list_x()",
                                 "world.get_attraction_list()",
                                 "tile_x(A, B, C).get_objects()",
                                 "::stale",
                                 "::good_label",
                                 "::good_tile",
                                 "tile_object_list_x(A, B, C)",
                                 "map_object_x",
                                 "simple_heap_x()",
                                 "::heap",
                                 "way_planner_x(player_x(A))",
                                 "::planner",
                                 "bridge_planner_x",
                                 "command_x",
                                 "way_desc_x(\"road\")",
                                 "bridge_desc_x(\"a\")",
                                 "sign_desc_x(\"a\")",
                                 "tunnel_desc_x(\"a\")",
                                 "building_desc_x(\"a\")",
                                 "tree_desc_x(\"a\")",
                                 "vehicle_desc_x(\"a\")",
                                 "good_desc_x.passenger",
                                 "way_desc_x",
                                 "building_desc_x",
                                 "obj_desc_time_x",
                                 "sign_desc_x",
                                 "halt_list_x()",
                                 "halt_x(A)",
                                 "factory_list_x()",
                                 "factory_x(A, B)",
                                 "factory_production_x(A, B, \"x\", C)",
                                 "settings",
                                 "settings()",
                                 "tree_x(A, B, C)",
                                 "label_x",
                                 "vehicle_desc_x(\"Bus\")",
                                 "vehicle_desc_x",
                                 "good_desc_x(\"Post\")",
                                 "good_desc_list_x()",
                                 "convoy_x(A)",
                                 "convoy_x",
                                 "convoy_list_x()",
                                 "world.get_convoy_list()",
                                 "depot_x(A, B, C).get_convoy_list()",
                                 "player_x(A)",
                                 "player_x(3).get_line_list()",
                                 "line_list_x()",
                                 "line_x(A)",
                                 "::good_line",
                                 "schedule_x(A, [])",
                                 "::good_schedule",
                                 "schedule_entry_x(coord3d(A, B, C), D, 0)",
                                 "::good_halt",
                                 "::other_halt",
                                 "::good_factory",
                                 "::supplier",
                                 "::good_factory.input.Stahl",
                                 "::good_factory.output.Moebel",
                                 "::supplier.output.Stahl",
                                 "halt_x(A).get_factory_list()",
                                 "factory_x(A, B).get_halt_list()"};

// A method name and the number of values that statement() reads from the input and writes between
// the brackets. The same name may stand in the table with several counts, as get_size does with 0
// and 1, to reach different forms of the call.
struct method_t {
    const char* name;
    int args;
};
// Methods are picked without regard to the receiver, so many pairs do not fit together; such a
// call raises inside the statement's own try and the next statement goes on. A name listed twice
// is simply picked more often.
const method_t methods[] = {{"is_valid", 0},
                            {"get_owner", 0},
                            {"get_name", 0},
                            {"get_waytype", 0},
                            {"get_pos", 0},
                            {"is_removable", 1},
                            {"get_type", 0},
                            {"mark", 0},
                            {"unmark", 0},
                            {"is_marked", 0},
                            {"find_object", 1},
                            {"remove_object", 2},
                            {"get_halt", 0},
                            {"is_water", 0},
                            {"is_bridge", 0},
                            {"is_tunnel", 0},
                            {"is_empty", 0},
                            {"is_ground", 0},
                            {"get_slope", 0},
                            {"get_text", 0},
                            {"has_way", 1},
                            {"has_ways", 0},
                            {"has_two_ways", 0},
                            {"get_way_dirs", 1},
                            {"get_way_dirs_masked", 1},
                            {"get_canal_ribi", 0},
                            {"get_neighbour", 2},
                            {"can_remove_all_objects", 1},
                            {"_nexti", 1},
                            {"_get", 1},
                            {"get_count", 0},
                            {"get_player_halt", 1},
                            {"get_tile_at_height", 1},
                            {"get_ground_tile", 0},
                            {"get_halt_list", 0},
                            {"get_climate", 0},
                            {"is_coord_valid", 1},
                            {"find_nearest_city", 1},
                            {"get_season", 0},
                            {"remove_player", 1},
                            {"get_player", 1},
                            {"get_time", 0},
                            {"get_citizens", 0},
                            {"get_year_transported_goods", 0},
                            {"use_timeline", 0},
                            {"get_convoy_list", 0},
                            {"get_size", 0},
                            {"set_name", 1},
                            {"get_growth", 0},
                            {"get_citygrowth_enabled", 0},
                            {"get_pos_nw", 0},
                            {"get_pos_se", 0},
                            {"change_size", 1},
                            {"set_citygrowth_enabled", 1},
                            {"constructor", 4},
                            {"clear", 0},
                            {"len", 0},
                            {"insert", 2},
                            {"pop", 0},
                            {"set_build_types", 1},
                            {"is_allowed_step", 2},
                            {"find_end", 5},
                            {"build_way", 5},
                            {"build_depot", 3},
                            {"build_station", 3},
                            {"build_bridge", 4},
                            {"build_bridge_at", 3},
                            {"set_slope", 3},
                            {"restore_slope", 2},
                            {"build_sign_at", 3},
                            {"is_equal", 1},
                            {"get_intro_date", 0},
                            {"get_retire_date", 0},
                            {"is_future", 1},
                            {"is_retired", 1},
                            {"is_available", 1},
                            {"get_maintenance", 0},
                            {"get_cost", 0},
                            {"get_topspeed", 0},
                            {"has_double_slopes", 0},
                            {"get_system_type", 0},
                            {"get_available_ways", 2},
                            {"get_available_tunnels", 1},
                            {"has_double_ramp", 0},
                            {"get_max_length", 0},
                            {"get_available_bridges", 1},
                            {"is_traffic_light", 0},
                            {"is_one_way", 0},
                            {"get_available_signs", 1},
                            {"get_size", 1},
                            {"is_terminus", 0},
                            {"get_headquarter_level", 0},
                            {"get_building_list", 1},
                            {"get_available_stations", 3},
                            {"_cmp", 1},
                            {"is_connected", 2},
                            {"accepts_good", 1},
                            {"get_arrived", 0},
                            {"get_walked", 0},
                            {"get_line_list", 0},
                            {"get_tile_list", 0},
                            {"get_factory_list", 0},
                            {"get_freight_to_dest", 2},
                            {"get_freight_to_halt", 2},
                            {"get_capacity", 1},
                            {"get_consumers", 0},
                            {"get_suppliers", 0},
                            {"get_power", 0},
                            {"get_boost_mail", 0},
                            {"get_storage", 0},
                            {"get_in_transit", 0},
                            {"get_base_production", 0},
                            {"get_consumption_factor", 0},
                            {"get_production_factor", 0},
                            {"get_industry_increase_every", 0},
                            {"set_industry_increase_every", 1},
                            {"set_traffic_level", 1},
                            {"get_start_time", 0},
                            {"get_factory_worker_radius", 0},
                            {"separate_halt_capacities", 0},
                            {"get_age", 0},
                            {"get_desc", 0},
                            {"has_sidewalk", 0},
                            {"is_electrified", 0},
                            {"has_sign", 0},
                            {"has_signal", 0},
                            {"has_wayobj", 0},
                            {"is_crossing", 0},
                            {"get_dirs", 0},
                            {"get_dirs_masked", 0},
                            {"create", 3},
                            {"set_text", 1},
                            {"can_pass", 1},
                            {"can_be_first", 0},
                            {"can_be_last", 0},
                            {"get_successors", 0},
                            {"get_predecessors", 0},
                            {"get_available_vehicles", 1},
                            {"get_power", 0},
                            {"get_freight", 0},
                            {"get_capacity", 0},
                            {"get_running_cost", 0},
                            {"get_weight", 0},
                            {"get_length", 0},
                            {"is_coupling_allowed", 2},
                            {"get_catg_index", 0},
                            {"is_interchangeable", 1},
                            {"get_weight_per_unit", 0},
                            {"calc_revenue", 2},
                            {"append_vehicle", 3},
                            {"start_convoy", 2},
                            {"start_all_convoys", 1},
                            {"is_same_building", 1},
                            {"get_passenger_level", 0},
                            {"get_mail_level", 0},
                            {"get_desc", 0},
                            {"get_factory", 0},
                            {"get_city", 0},
                            {"toggle_withdraw", 1},
                            {"destroy", 1},
                            {"set_line", 2},
                            {"get_line", 0},
                            {"get_revenue", 0},
                            {"get_vehicles", 0},
                            {"calc_max_speed", 3},
                            {"speed_to_tiles_per_month", 1},
                            {"self", 0},
                            {"get_headquarter_pos", 0},
                            {"get_cash", 0},
                            {"get_margin", 0},
                            {"get_current_cash", 0},
                            {"get_current_net_wealth", 0},
                            {"get_current_maintenance", 0},
                            {"get_line_list", 0},
                            {"create_line", 1},
                            {"get_schedule", 0},
                            {"get_goods_catg_index", 0},
                            {"get_profit", 0},
                            {"change_schedule", 2},
                            {"destroy", 1},
                            {"get_waiting", 0},
                            {"get_departed", 0},
                            {"get_happy", 0},
                            {"get_unhappy", 0},
                            {"get_noroute", 0},
                            {"get_convoys", 0},
                            {"get_production", 0},
                            {"get_received", 0},
                            {"get_consumed", 0},
                            {"get_delivered", 0},
                            {"get_produced", 0},
                            {"get_base_consumption", 0},
                            {"get_pax_generated", 0},
                            {"get_mail_arrived", 0}};

// Arguments as script source, not as data: numbers at and beyond the limits of small integer
// types, wrong types, tables with missing fields, and objects of the prepared world. Each entry
// has to be a complete expression, because it is pasted between commas as it stands.
const char* const values[] = {"0",
                              "1",
                              "2",
                              "3",
                              "-1",
                              "15",
                              "16",
                              "255",
                              "256",
                              "300",
                              "-32768",
                              "2147483647",
                              "null",
                              "\"a\"",
                              "1.5",
                              "{x = 2}",
                              "{x = 2, y = 3, z = 0}",
                              "player_x(3)",
                              "player_x(1)",
                              "player_x(15)",
                              "player_x(-1)",
                              "coord(2, 2)",
                              "coord3d(4, 4, 0)",
                              "::stale",
                              "[]",
                              "true",
                              "tile_x",
                              "mo_label",
                              "wt_road",
                              "way_desc_x(\"road\")",
                              "bridge_desc_x(\"road_bridge\")",
                              "building_desc_x(\"x\")",
                              "simple_heap_x()",
                              "::heap",
                              "4294967297",
                              "tile_x(2, 2, 0)",
                              "good_desc_x.mail",
                              "{raw = 12}",
                              "halt_x(1)",
                              "halt_x(65535)",
                              "halt_x(2)",
                              "wt_all",
                              "wt_power",
                              "vehicle_desc_x(\"Bus\")",
                              "good_desc_x(\"Post\")",
                              "coord(4, 4)",
                              "convoy_x(1)",
                              "convoy_x(65535)",
                              "line_x(1)",
                              "vehicle_desc_x(\"Bus\")",
                              "building_x(4, 4, 0)",
                              "::good_schedule",
                              "schedule_x(wt_rail, [coord3d(4, 4, 0)])",
                              "[schedule_entry_x(coord3d(4, 4, 0), 300, 200)]",
                              "::good_halt",
                              "::other_halt",
                              "::good_factory",
                              "good_desc_x(\"Stahl\")",
                              "good_desc_x(\"Moebel\")",
                              "good_desc_x.passenger",
                              "::factory_pos",
                              "::stop_pos"};

// Numbers for the receivers' places. The map has 24 squares a side, so 23 is the last valid
// coordinate and 24 the first outside. 4 meets the label, 5 the square of the deleted label, 2 the
// square with a second ground above it, 12 the road and 14 two of the factories.
const char* const coords[] = {"0",   "1",    "2",    "4",  "5",  "15", "16", "-1",
                              "300", "-300", "null", "12", "14", "23", "24"};

// Maps a byte to a table entry by remainder. With the 71 receivers, byte 0 and byte 71 both give
// the first one. A table has to stay at 256 entries or fewer, or its tail can't be reached; the
// longest, methods, has 194. Changing a table's length also changes what a stored input means.
template <class T, size_t N>
const T& pick(const T (&table)[N], uint8 byte) {
    return table[byte % N];
}

// Turns the next bytes into one line of script: receiver, its coordinates, method, arguments, in
// that order. The bytes 0, 3, 3, 0, 0 give tile_x(4, 4, 0) and is_valid, so the line reads try {
// local r = tile_x(4, 4, 0); r.is_valid() } catch (e) {}. The data pointer is taken by reference,
// so the following call goes on where this one stopped.
std::string statement(const uint8_t*& data, const uint8_t* end) {
    // Past the end it yields 0 instead of reading on, so a statement begun with the last byte is
    // still completed, from the first entries of the tables.
    auto next = [&]() -> uint8 { return data < end ? *data++ : 0; };
    std::string recv = pick(receivers, next());
    const char* names[] = {"A", "B", "C", "D"};
    // The letters are filled in the order A to D, and a letter that does not occur takes no byte.
    // The receiver "world" therefore uses one byte in all, while map_object_x(A, B, C, D) uses
    // five.
    for (const char* n : names) {
        const size_t at = recv.find(n);
        // Replaces a single occurrence, so a receiver can use each letter once.
        if (at != std::string::npos) recv.replace(at, 1, pick(coords, next()));
    }
    const method_t& m = pick(methods, next());
    // The receiver is evaluated inside the try too, because building it from absurd coordinates
    // may already raise. The braces of the try keep r local to this statement, so many of them can
    // stand in one function.
    std::string call = "try { local r = " + recv + "; r." + m.name + "(";
    // The separator is written before each argument but the first, which leaves the brackets empty
    // for a method without arguments.
    for (int i = 0; i < m.args; i++) call += std::string(i ? ", " : "") + pick(values, next());
    // The call's return value is dropped; what counts is that the call comes back and what it did
    // to the world.
    return call + ") } catch (e) {}\n";
}

// Side of the square map; valid coordinates are 0 to 23. The fixed squares used below, up to x =
// 19 and y = 12, have to stay inside it.
const sint16 W = 24;

// Puts a building on the ground of square k without going through a building tool, so neither cost
// nor permission comes into it. It uses the first tile of the description only, which suits
// buildings of one square. It does not join the building to a stop: build_stops_and_factories()
// does that afterwards with add_grund().
gebaeude_t* place(karte_t& world, koord k, const char* name, player_t* owner) {
    const building_desc_t* desc = hausbauer_t::get_desc(name);
    // A missing description means that the demo set is not the one these names were chosen for,
    // and going on would test a different world.
    if (!desc) abort();
    grund_t* gr = world.lookup_kartenboden(k);
    gebaeude_t* gb = new gebaeude_t(gr->get_pos(), owner, desc->get_tile(0u));
    // From here on the ground holds the building, and no caller has to keep the returned pointer.
    gr->obj_add(gb);
    return gb;
}

// Leaves an amount of one goods type waiting at a stop. dest is the square the goods are bound
// for, and to is the stop they leave the network at.
void put(halthandle_t at, const goods_desc_t* good, uint32 amount, koord dest, halthandle_t to) {
    ware_t w(good);
    w.set_amount(amount);
    w.set_zielpos(dest);
    w.set_ziel(to);
    // The next stop and the last stop are the same one, so the goods count as travelling directly,
    // without a change on the way and without a route search here.
    w.set_zwischenziel(to);
    at->add_ware_to_halt(w);
}

// Builds a factory with its position at the ground of k, owned by the public player. parent points
// to the position of the factory that the new one is to supply and is null for the head of a
// chain.
fabrik_t* factory(karte_t& world, koord3d* parent, const char* name, koord k) {
    const factory_desc_t* desc = factory_builder_t::get_desc(name);
    if (!desc) abort();
    fabrik_t* fab = factory_builder_t::build_factory(
        parent, desc, 100, 0, world.lookup_kartenboden(k)->get_pos(), world.get_public_player());
    // Later steps use the positions of these factories and the setup text expects their links, so
    // a refused factory ends the run at once.
    if (!fab) abort();
    return fab;
}

// A road x = 12, y = 2 .. 6 with stop A of company 3 (a bus and a truck stop) on its first two
// tiles and public stop B on its last, passengers, mail and goods waiting at A; the furniture
// factory east of A, supplied by a steel works that an ore mine supplies. The setup text names
// them for the script.
std::string build_stops_and_factories(karte_t& world) {
    const way_desc_t* road = nullptr;
    // Keeps the first road in the list; the remaining ones are passed over by the test in the loop
    // body.
    for (const way_desc_t* d : way_builder_t::get_way_list(road_wt, type_flat))
        if (!road) road = d;
    if (!road) abort();
    for (sint16 y = 2; y <= 6; y++) {
        weg_t* w = weg_t::alloc(road_wt);
        w->set_desc(road);
        // Each tile is joined to its neighbours on the road and to nothing beyond its ends: y = 2
        // gets south only, y = 3 to 5 get both directions, y = 6 gets north only.
        const ribi_t::ribi r = (ribi_t::ribi)((y > 2 ? ribi_t::north : 0) | (y < 6 ? ribi_t::south : 0));
        // The road belongs to company 3, the one the script acts for, so its calls that change or
        // remove ways meet property of their own.
        world.lookup_kartenboden(koord(12, y))->neuen_weg_bauen(w, r, world.get_player(3));
    }
    // The chain is built from the consumer back to the mine, because each supplier needs the
    // position of the factory it delivers to. The order of these three calls can't be swapped.
    fabrik_t* furniture = factory(world, nullptr, "Moebelfabrik", koord(14, 2));
    // The position is read back from the factory instead of being assumed to be (14, 2), as the
    // goods' destination and the setup text have to name the same square.
    koord3d furniture_pos = furniture->get_pos();
    fabrik_t* steel = factory(world, &furniture_pos, "Stahlwerk", koord(14, 12));
    koord3d steel_pos = steel->get_pos();
    factory(world, &steel_pos, "Eisenerzmine", koord(19, 12));
    player_t* me = world.get_player(3);
    // The stop buildings go onto the road before the stops are created, so the grounds that join a
    // stop below already carry them.
    place(world, koord(12, 2), "BusStop", me);
    place(world, koord(12, 3), "TruckStop", me);
    place(world, koord(12, 6), "BusStop", world.get_public_player());
    // Creating a stop gives it an owner and a first position; the tiles are joined one by one.
    // This stop gets two, so lists of tiles have more than one element.
    halthandle_t a = haltestelle_t::create(koord(12, 2), me);
    a->add_grund(world.lookup_kartenboden(koord(12, 2)));
    a->add_grund(world.lookup_kartenboden(koord(12, 3)));
    // This stop belongs to the public player, which gives the script a stop that is not its own
    // company's.
    halthandle_t b = haltestelle_t::create(koord(12, 6), world.get_public_player());
    b->add_grund(world.lookup_kartenboden(koord(12, 6)));
    const koord to_b(12, 6), to_fab = furniture_pos.get_2d();
    // The amount 12 is checked again by the setup text through get_freight_to_halt(), so both have
    // to be changed together.
    put(a, goods_manager_t::passengers, 12, to_b, b);
    put(a, goods_manager_t::mail, 3, to_b, b);
    // These goods are bound for the factory's square but leave at stop B, so the destination
    // square and the stop are different places, unlike for the passengers and mail above.
    put(a, goods_manager_t::get_info("Moebel"), 10, to_fab, b);
    put(a, goods_manager_t::get_info("Stahl"), 4, to_fab, b);
    // Gives the stop a passenger statistic that is not zero.
    a->add_pax_happy(5);
    auto pos = [](koord3d p) {
        return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    };
    // The height comes from the ground itself, so the script's coordinate matches the real tile.
    const koord3d stop = world.lookup_kartenboden(koord(12, 2))->get_pos();
    // Each line makes a root slot with <-, which creates it if it is new. Ids and positions are
    // taken from the objects just built, so the text stays right whatever ids the stops received:
    // a stop with id 7 would give ::good_halt <- halt_x(7).
    return "::good_halt <- halt_x(" + std::to_string(a.get_id()) + ")\n::other_halt <- halt_x(" +
           std::to_string(b.get_id()) + ")\n::good_factory <- factory_x(" + std::to_string(to_fab.x) + ", " +
           std::to_string(to_fab.y) + ")\n::supplier <- factory_x(" + std::to_string(steel_pos.x) + ", " +
           std::to_string(steel_pos.y) + ")\n::factory_pos <- coord3d(" + pos(furniture_pos) +
           ")\n::stop_pos <- coord3d(" + pos(stop) + ")\n";
}

// Each stop's id and the amounts of every goods type waiting there.
std::string stops_of() {
    std::string text;
    // The stops are written in the order of the global list. The results of two calls are compared
    // as whole strings, so that order counts as well as the amounts.
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        text += std::to_string(h.get_id()) + ":";
        // Goods with nothing waiting are written as 0, which keeps each amount in a fixed column.
        // If 12 passengers came back as 11, or as mail, the text would differ.
        for (uint16 i = 0; i < goods_manager_t::get_count(); i++)
            text += " " + std::to_string(h->get_ware_summe(goods_manager_t::get_info(i)));
        text += "\n";
    }
    return text;
}

} // namespace

// The set is read here because it stays the same for the whole process, while the world is built
// anew for each input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    offscreen_screen::init("script_api");
    // The demo theme's interface skins first, as the program reads them (the set's check wants them).
    obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak");
    // The second step runs only if the first one succeeded. place() and factory() look up their
    // descriptions by name in what was loaded here.
    if (!obj_reader_t::load(JOR_BUILD_DIR "/pak/", "Loading the demo set") || !obj_reader_t::finish_loading())
        return 1;
    return 0;
}

// Runs in three stages: build a fixed world and name its objects for the script, run the
// statements made from the input as company 3, then save what is left, load it into a second world
// and compare. Any failed check aborts, which the fuzzer reports together with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A statement takes at most 11 bytes (receiver, four coordinates, method, five arguments), so
    // 64 of them read no more than 704; longer inputs only carry unused bytes.
    if (size > 4096) return 0;
    // every input the same world
    setjorrand(4711, 0xFFFFFFFFu);
    // Held by a pointer, as the world has to be destroyed in the middle of the function, before
    // its save is loaded.
    auto world = std::make_unique<karte_t>();
    world->init_tiles(W, W);
    // Each square needs a ground before anything is placed, since the lookups below use the result
    // directly. All grounds are flat and at height 0.
    for (sint16 y = 0; y < W; y++)
        for (sint16 x = 0; x < W; x++)
            world->access(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(koord(x, y), 0), slope_t::flat), true);
    // companies as a new game has them, so the save holds every slot it expects
    world->init_new_player(0, player_t::HUMAN);
    // Slot 2 stays empty, so the setup has both used and unused companies. Company 3 has to exist
    // before the label, the line and the road are made, as it owns them.
    world->init_new_player(1, player_t::HUMAN);
    world->init_new_player(3, player_t::HUMAN);
    // A static value that outlives a single input. Resetting it makes the coordinates written in
    // the setup text mean the same squares as the koord values used here.
    script_api::coordinate_transform_t::rotation = 0;
    grund_t* gr = world->lookup_kartenboden(koord(4, 4));
    gr->obj_add(new label_t(gr->get_pos(), world->get_player(3), "label"));
    grund_t* gone = world->lookup_kartenboden(koord(5, 5));
    // This label exists just long enough to be named by the script as ::stale, and is deleted
    // before the calls run.
    label_t* stale = new label_t(gone->get_pos(), world->get_player(3), "gone");
    gone->obj_add(stale);
    // A second ground one level above the ordinary one, so square (2, 2) has tiles at heights 0
    // and 1 and calls that look through the grounds of a square find more than one.
    world->access(koord(2, 2))
        ->boden_hinzufuegen(
            new brueckenboden_t(world->lookup_kartenboden(koord(2, 2))->get_pos() + koord3d(0, 0, 1), 0, 0));
    world->add_city(new stadt_t(koord(8, 8), "Fuzzby"));
    // Copied now for the setup text, which has to name the label at its real height.
    const koord3d label_pos = gr->get_pos();
    // A line without convoys. Its id goes into the setup text, so ::good_line refers to a line
    // that exists when the calls begin.
    const linehandle_t line = world->get_player(3)->jorlinemgmt.create_line(1, world->get_player(3));
    // Has to run before the script host is set up, because the returned text is part of what the
    // host evaluates.
    const std::string stops_and_factories = build_stops_and_factories(*world);

    {
        // The host lives in a block of its own, so it and the script objects it holds are gone
        // before the world is checked, saved and destroyed.
        script_vm_t host("/nonexistent", nullptr);
        // The constants come first, then the base script, then the classes. The setup text and the
        // statements use all three, so nothing of theirs can be evaluated earlier.
        export_global_constants(host.get_vm());
        // A null result means success here and for eval_string() below; anything else is an error
        // message.
        if (host.call_script(JOR_DATA_DIR "/script/script_base.nut") != nullptr) abort();
        register_export_function(host.get_vm(), false);
        // The calls act as company 3, the owner of the road, stop A, the label and the line, so
        // many of them get past the ownership test and reach the code behind it.
        host.set_my_player(3);
        // The label at (5, 5) is still there at this point, so ::stale is made from a valid object
        // and becomes stale afterwards.
        std::string setup = "::good_label <- label_x(4, 4, " + std::to_string(label_pos.z) +
                            ")\n::good_tile <- tile_x(4, 4, 0)\n::stale <- label_x(5, 5, " +
                            std::to_string(gone->get_pos().z) + ")\n";
        // The heap starts with two entries, one with a negative weight, so that pop and clear have
        // something to work on.
        setup += "::heap <- simple_heap_x(); heap.insert(3, 1); heap.insert(-2, 2)\n"
                 "::planner <- way_planner_x(player_x(3))\n";
        setup += "::good_line <- line_x(" + std::to_string(line.get_id()) +
                 ")\n::good_schedule <- schedule_x(wt_road, [schedule_entry_x(coord3d(4, 4, 0), 50, 3)])\n";
        setup += stops_and_factories;
        // the calls meet a stop with goods waiting and a factory with a supplier
        setup +=
            "if (::good_halt.get_freight_to_halt(good_desc_x.passenger, ::other_halt) != 12 ||\n"
            "    ::good_halt.get_factory_list().len() == 0 || ::good_factory.get_suppliers().len() != 1 ||\n"
            "    ::supplier.get_suppliers().len() != 1) throw \"world\"\n";
        // A raised "world" lands here as well. Without this check a change in the set or in the
        // building code could leave the calls with empty lists, and the test would go on passing
        // while it tested little.
        if (host.eval_string(setup.c_str()) != nullptr) abort();
        // Taken off the ground first and deleted second, so the ground never holds a pointer to
        // freed memory. Both have to come after the setup text and before f is called.
        gone->obj_remove(stale);
        delete stale;

        // All statements form the body of one function, so they are compiled once and run under
        // the budget of a single call.
        std::string text = "function f() {\n";
        const uint8_t* end = data + size;
        // Ends after 64 statements or when the bytes run out. An empty input gives a function that
        // just returns 0, and the world is then saved and compared untouched.
        for (int i = 0; i < 64 && data < end; i++) text += statement(data, end);
        text += "return 0 }\n";
        // This only defines f. As the text is put together from the tables, an error here means
        // that an entry is not valid script, not that a call went wrong; each combination of
        // entries has to compile.
        if (host.eval_string(text.c_str()) != nullptr) abort();
        plainstring result;
        // The outcome is ignored on purpose of the check that follows: a script that uses up its
        // budget is stopped with an error, which is as acceptable as a normal return.
        host.call_function(script_vm_t::FORCE, "f", result);
        // Neither running nor suspended: a forced call has to finish or fail, and may not leave a
        // half-run script waiting to be resumed.
        if (sq_getvmstate(host.get_vm()) != SQ_VMSTATE_IDLE) abort();
    }
    // the world keeps its squares and grounds
    if (world->get_size() != koord(W, W) || !world->lookup_kartenboden(koord(4, 4))) abort();
    // and what the calls left saves and loads into a fresh world alike
    const checklist_t before = world->generate_checklist();
    // A load starts the search for free line and stop handles anew, the lines and stops come back
    // by their ids: they are compared by count, and the stops by what waits there, instead.
    uint32 lines_before[MAX_PLAYER_COUNT] = {};
    // An empty slot keeps the 0 it was initialised with and so compares equal to a company without
    // lines.
    for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++)
        if (const player_t* p = world->get_player(i)) lines_before[i] = p->jorlinemgmt.get_line_count();
    // Taken as text now, because the stops are gone by the time the loaded world can be compared.
    const std::string stops_before = stops_of();
    char path[64];
    int fd = -1;
    // Tries the directory in memory first, which spares the disk a write for each input, and falls
    // back to /tmp.
    for (const char* folder : {"/dev/shm", "/tmp"}) {
        // The name is written again for each folder because mkstemp() replaces the six X in place.
        // After the loop, path holds the name of the file that was created.
        snprintf(path, sizeof(path), "%s/fuzz_script_api_XXXXXX", folder);
        fd = mkstemp(path);
        if (fd >= 0) break;
    }
    if (fd < 0) abort();
    // Only the unique name is wanted: the file stays in place, and save() and load() open it by
    // its path.
    close(fd);
    const bool saved = world->save(path, loadsave_t::binary, env_t::savegame_version_str, true);
    // Windows may refer to objects of the world, so they are closed while it still exists.
    destroy_all_win(true);
    // The old world goes before the new one is made, so the two never exist side by side and the
    // global list of stops holds only loaded ones when stops_of() runs again.
    world.reset();
    // The marks are static and would otherwise carry over from this input to the next, which would
    // make a result depend on the inputs run before it.
    script_marks_t::clear();
    bool loaded = false;
    bool same = false;
    if (saved) {
        auto fresh = std::make_unique<karte_t>();
        loaded = fresh->load(path);
        checklist_t after = fresh->generate_checklist();
        // Copying the two values from before takes them out of the comparison, while the rest of
        // the checklist still has to match.
        after.line_entry = before.line_entry;
        after.halt_entry = before.halt_entry;
        // The order matters: after a failed load the remaining tests are skipped, and same stays
        // false.
        same = loaded && fresh->get_size() == koord(W, W) && after == before && stops_of() == stops_before;
        for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
            const player_t* p = fresh->get_player(i);
            // A company that is missing counts as having no lines, as in lines_before. The leading
            // test of same keeps an earlier difference from being overwritten by a later match.
            same = same && (p ? p->jorlinemgmt.get_line_count() : 0) == lines_before[i];
        }
        // Loading may open windows of its own, which have to go before the fresh world ends with
        // this block.
        destroy_all_win(true);
    }
    // The file is removed before the check, so that an abort leaves nothing behind in the
    // temporary folder.
    std::remove(path);
    if (!saved || !loaded || !same) abort();
    return 0;
}
