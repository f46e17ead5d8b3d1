/*
 * Builds the script class player_x, through which scripts read a company's accounts and ask for
 * changes to it. Reads go straight to the player and its finance object. Changes such as renaming,
 * booking money or creating a line touch nothing here: they return a call_tool_init that describes
 * a tool call with its text parameters. The scenario flag decides whether scripts get self or
 * book_cash.
 */
#include "jorline.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_result_values.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "utils/cbuffer.h"

using namespace script_api;

namespace {

// 25 months (or years) of one account in whole units, counts as booked. The current row is read
// as the derived figures would be recomputed, without storing them: a read on one machine of a
// network game must leave the accounts every machine steps with as they are.
const vector_tpl<sint64>& get_player_stat(player_t* player, sint32 index, sint32 ttype, bool monthly) {
    // One static buffer serves all calls, so the returned reference holds its figures only until
    // the next call; a caller that needs them longer must copy them.
    static vector_tpl<sint64> values(MAX_PLAYER_HISTORY_MONTHS);
    values.clear();
    // The transport type selects the set of accounts: a valid one reads the vehicle accounts
    // (ATV), anything else, such as -1, the company-wide ones (ATC). The bound for index follows
    // from that choice.
    const bool vehicles = ttype >= 0 && ttype < TT_MAX;
    // A missing player or an index out of range gives an empty list, not a list of zeros.
    if (!player || index < 0 || index >= (vehicles ? (sint32)ATV_MAX : (sint32)ATC_MAX)) return values;
    const finance_t* finance = player->get_finance();
    sint64 veh[TT_MAX][ATV_MAX];
    sint64 com[ATC_MAX];
    finance->get_current_figures(monthly, veh, com);
    // Transported amounts and the number of convoys are plain counts and must escape the division
    // by 100 below.
    const bool count =
        vehicles ? index >= ATV_TRANSPORTED_PASSENGER && index <= ATV_TRANSPORTED : index == ATC_ALL_CONVOIS;
    for (int h = 0; h < MAX_PLAYER_HISTORY_MONTHS; h++) {
        sint64 v;
        // Row 0 is the running month or year and comes from the figures just computed; older rows
        // are read from the stored history.
        if (h == 0)
            v = vehicles ? veh[ttype][index] : com[index];
        else if (vehicles)
            v = monthly ? finance->get_history_veh_month(ttype, h, index)
                        : finance->get_history_veh_year(ttype, h, index);
        else
            v = monthly ? finance->get_history_com_month(h, index) : finance->get_history_com_year(h, index);
        // Money is kept in hundredths: 249 becomes 2 and 250 becomes 3, while a count of 249 stays
        // 249.
        values.append(count ? v : (v + 50) / 100);
    }
    return values;
}

// Money in hundredths, booked by the public service: a scenario pays or fines a company.
call_tool_init player_book_account(player_t* player, sint32 amount) {
    cbuffer_t buf;
    // Booking 5000 for company 3 gives "$,3,5000". The company has to be named in the text because
    // the public player, not the company, is the one calling the tool.
    buf.printf("$,%i,%i", (int)player->get_player_nr(), (int)amount);
    return call_tool_init((uint16)tool_t::TOOL_CHANGE_PLAYER, buf, 0,
                          karte_t::world ? karte_t::world->get_public_player() : nullptr);
}

call_tool_init player_set_name(player_t* player, const char* name) {
    return command_rename(player, 'p', player->get_player_nr(), name);
}

call_tool_init player_create_line(player_t* player, sint32 waytype) {
    // Numbers outside 0 to 255 never reach the cast; they get MAX_LINE_TYPE, which the next check
    // turns into an error text instead of a tool call.
    const jorline_t::linetype type = waytype >= 0 && waytype <= 255
                                         ? jorline_t::waytype_to_linetype((waytype_t)waytype)
                                         : jorline_t::MAX_LINE_TYPE;
    if (type == jorline_t::MAX_LINE_TYPE) return call_tool_init("Invalid waytype provided");
    cbuffer_t buf;
    // The line type goes in twice, so type 3 gives "c,0,3,0,0|3|".
    buf.printf("c,0,%i,0,0|%i|", (int)type, (int)type);
    return call_tool_init((uint16)((int)tool_t::SIMPLE_TOOL + (int)tool_t::TOOL_CHANGE_LINE), buf, 0, player);
}

sint64 player_get_net_wealth(player_t* player) {
    return player->get_finance()->get_netwealth();
}

// The maintenance of a transport type (11 and above count as power lines) for this month's length.
sint64 player_get_maintenance(player_t* player, uint16 tt) {
    return player->get_finance()->get_maintenance_with_bits(
        (transport_type)(tt > (uint16)TT_POWERLINE ? (uint16)TT_POWERLINE : tt));
}

// The script's own company, or player_x(16) where the VM has none.
SQInteger player_get_my_player(HSQUIRRELVM vm) {
    sq_pushregistrytable(vm);
    const SQInteger nr = get_slot(vm, "my_player_nr", -1, -1);
    // The registry table is popped before the instance is built, leaving only the result on the
    // stack.
    sq_pop(vm, 1);
    // Slots 0 to 14 are passed on as they are, so 3 gives player_x(3); -1, the default for a
    // missing entry, gives player_x(16).
    const SQInteger args[] = {nr >= 0 && nr <= 14 ? nr : 16};
    return push_instance_ints(vm, "player_x", args, 1);
}

SQInteger player_export_line_list(HSQUIRRELVM vm) {
    // Index 1 is the player_x instance the method was called on. If it cannot be converted, the
    // error is already set and -1 passes it on.
    player_t* player = param<player_t*>::get(vm, 1);
    if (!player) return -1;
    if (push_instance_ints(vm, "line_list_x", nullptr, 0) < 0) return -1;
    sq_pushstring(vm, "player_id", -1);
    sq_pushinteger(vm, player->get_player_nr());
    // With key and value on top, the new list sits at -3. sq_set pops both, so the list itself
    // remains as the return value.
    if (SQ_FAILED(sq_set(vm, -3))) return -1;
    return 1;
}

} // namespace

void export_player(HSQUIRRELVM vm, bool scenario) {
    begin_class(vm, "player_x", "extend_get,ingame_object");
    register_function(vm, &is_ptr_valid<player_t*>, "is_valid", 1, "t|x|y");
    // Raw functions take just the VM, so their script signature cannot be derived from C++ types
    // and is given by hand.
    log_squirrel_type("player_x", "is_valid", "bool()");
    if (!scenario) {
        register_function(vm, &player_get_my_player, "self", 0, nullptr, true);
        log_squirrel_type("player_x", "self", "player_x()");
    }
    register_method(vm, &player_t::get_headquarter_level, "get_headquarter_level");
    register_method(vm, &player_t::get_headquarter_pos, "get_headquarter_pos");
    register_method(vm, &player_t::get_name, "get_name");
    register_method(vm, &player_set_name, "set_name", true);
    // Each row pairs an index with the account set it belongs to: ATV indices need a transport
    // type, ATC indices need -1. A wrong pairing would read a different account without any error.
    const struct {
        const char* name;
        sint32 index;
        sint32 ttype;
    } stats[] = {{"get_construction", ATV_CONSTRUCTION_COST, TT_ALL},
                 {"get_vehicle_maint", ATV_RUNNING_COST, TT_ALL},
                 {"get_new_vehicles", ATV_NEW_VEHICLE, TT_ALL},
                 {"get_income", ATV_REVENUE_TRANSPORT, TT_ALL},
                 {"get_maintenance", ATV_INFRASTRUCTURE_MAINTENANCE, TT_ALL},
                 {"get_assets", ATV_NON_FINANCIAL_ASSETS, TT_ALL},
                 {"get_cash", ATC_CASH, -1},
                 {"get_net_wealth", ATC_NETWEALTH, -1},
                 {"get_profit", ATV_PROFIT, TT_ALL},
                 {"get_operating_profit", ATV_OPERATING_PROFIT, TT_ALL},
                 {"get_margin", ATV_PROFIT_MARGIN, TT_ALL},
                 {"get_transported", ATV_TRANSPORTED, TT_ALL},
                 {"get_powerline", ATV_REVENUE, TT_POWERLINE},
                 {"get_transported_pax", ATV_TRANSPORTED_PASSENGER, TT_ALL},
                 {"get_transported_mail", ATV_TRANSPORTED_MAIL, TT_ALL},
                 {"get_transported_goods", ATV_TRANSPORTED_GOOD, TT_ALL},
                 {"get_convoys", ATC_ALL_CONVOIS, -1},
                 {"get_way_tolls", ATV_WAY_TOLL, TT_ALL}};
    // Index, transport type and the monthly flag are bound to each method, so scripts call it
    // without arguments. The flag is true throughout, which makes all these lists monthly.
    for (const auto& s : stats)
        register_method_fv(vm, &get_player_stat, s.name,
                           freevariable3<sint32, sint32, bool>(s.index, s.ttype, true), true);
    // Only scenario scripts may book money; for other scripts the method does not exist.
    if (scenario) register_method(vm, &player_book_account, "book_cash", true);
    register_method(vm, &player_t::get_account_balance_as_double, "get_current_cash");
    register_method(vm, &player_get_net_wealth, "get_current_net_wealth", true);
    // The transport type is bound to TT_ALL, so a script cannot ask for a single type here.
    register_method_fv(vm, &player_get_maintenance, "get_current_maintenance", freevariable<uint16>(TT_ALL),
                       true);
    register_function(vm, &player_export_line_list, "get_line_list", 1, "t|x|y");
    log_squirrel_type("player_x", "get_line_list", "line_list_x()");
    register_method(vm, &player_create_line, "create_line", true);
    end_class(vm);
}
