/*
 * Keeps the accounts of one company. Money bookings change account_balance at once and add the raw
 * figure to row 0, the current period, of a monthly and a yearly table for each transport type.
 * Derived figures and the TT_ALL row are computed from the raw ones afterwards, in place by
 * calc_finance_history or on a copy by get_current_figures. new_month closes the books, shifts the
 * rows and enters the maintenance of the new month. Savegames hold these tables with their sizes;
 * older versions go through a flat cost table that is converted both ways.
 */
#include "player/finance.h"

#include <algorithm>
#include <iterator>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "jordebug.h"
#include "jorworld.h"

namespace {

// Sums of figures a savegame supplies wrap instead of overflowing.
sint64 add(sint64 a, sint64 b) {
    return sint64(uint64(a) + uint64(b));
}

sint64 sub(sint64 a, sint64 b) {
    // Unsigned arithmetic is defined to wrap round, while a signed overflow would be undefined
    // behaviour.
    return sint64(uint64(a) - uint64(b));
}

// Operating profit per revenue in hundredths of a percent; 0 without revenue.
sint64 margin(sint64 operating_profit, sint64 revenue) {
    if (revenue == 0) return 0;
    // An operating profit of 250 on a revenue of 1000 gives 2500, which is 25.00 percent. The
    // product is formed in 128 bits, because a large profit times 10000 may not fit in 64. The
    // division cuts towards zero.
    return sint64(__int128(operating_profit) * 10000 / revenue);
}

// Recomputes the derived figures of one row of one transport type.
void calc_derived(sint64 (&row)[ATV_MAX]) {
    // The order matters, as later lines read earlier results: transport revenue and expenditure
    // first, then revenue, operating profit, profit and margin. With revenue 1000, costs -600 and
    // new vehicles -300, the operating profit is 400, the profit 100 and the margin 4000.
    row[ATV_REVENUE_TRANSPORT] =
        add(add(row[ATV_REVENUE_PASSENGER], row[ATV_REVENUE_MAIL]), row[ATV_REVENUE_GOOD]);
    row[ATV_EXPENDITURE] = add(add(row[ATV_RUNNING_COST], row[ATV_VEHICLE_MAINTENANCE]),
                               add(row[ATV_INFRASTRUCTURE_MAINTENANCE], row[ATV_TOLL_PAID]));
    row[ATV_REVENUE] = add(row[ATV_REVENUE_TRANSPORT], row[ATV_TOLL_RECEIVED]);
    // Added, not subtracted: costs are stored as negative figures throughout.
    row[ATV_OPERATING_PROFIT] = add(row[ATV_REVENUE], row[ATV_EXPENDITURE]);
    row[ATV_PROFIT] = add(add(row[ATV_OPERATING_PROFIT], row[ATV_NEW_VEHICLE]), row[ATV_CONSTRUCTION_COST]);
    // The balance of tolls: 500 received and -200 paid give 300.
    row[ATV_WAY_TOLL] = add(row[ATV_TOLL_RECEIVED], row[ATV_TOLL_PAID]);
    row[ATV_PROFIT_MARGIN] = margin(row[ATV_OPERATING_PROFIT], row[ATV_REVENUE]);
    row[ATV_TRANSPORTED] =
        add(add(row[ATV_TRANSPORTED_PASSENGER], row[ATV_TRANSPORTED_MAIL]), row[ATV_TRANSPORTED_GOOD]);
    row[ATV_DELIVERED] =
        add(add(row[ATV_DELIVERED_PASSENGER], row[ATV_DELIVERED_MAIL]), row[ATV_DELIVERED_GOOD]);
}

// The TT_ALL row from the rows of every type; power lines count from ATV_REVENUE upward.
// row(tt) gives the row of one transport type.
template <class Row>
void calc_total(Row row) {
    for (int type = 0; type < ATV_MAX; type++) {
        sint64 sum = 0;
        for (int tt = TT_ROAD; tt <= TT_OTHER; tt++) sum = add(sum, row(tt)[type]);
        // The comparison depends on the order of the ATV_ values: moving a figure across
        // ATV_REVENUE changes whether power lines count in its total.
        if (type >= ATV_REVENUE) sum = add(sum, row(int(TT_POWERLINE))[type]);
        row(int(TT_ALL))[type] = sum;
    }
    // The loop has also summed the margins, which means nothing for a ratio, so that sum is
    // replaced. Profits of 100 and 300 on revenues of 1000 each have margins 1000 and 3000; the
    // total is 400 of 2000, so 2000 and not 4000.
    row(int(TT_ALL))[ATV_PROFIT_MARGIN] =
        margin(row(int(TT_ALL))[ATV_OPERATING_PROFIT], row(int(TT_ALL))[ATV_REVENUE]);
}

// Index 0 is passengers, 1 is mail and every other index counts as goods: index 5 gives passenger
// + 2. The three figures of each group must therefore follow one another in this order in the
// enum.
int goods_type(int passenger, sint32 index) {
    return index == 0 ? passenger : index == 1 ? passenger + 1 : passenger + 2;
}

// The year tables are also handled with the month count, in import_row and in the load loop of
// rdwr.
static_assert(MAX_PLAYER_HISTORY_MONTHS == MAX_PLAYER_HISTORY_YEARS, "the helpers share one row count");

} // namespace

// Without a world the default settings and year 0 supply the starting money. Cash and net wealth
// get it in every row, so the periods before the company's start do not read as zero.
finance_t::finance_t(player_t* p, karte_t* w) : player(p), world(w) {
    const settings_t& s = world ? world->get_settings() : env_t::default_settings;
    starting_money = s.get_starting_money(sint16(world ? world->get_last_year() : 0));
    account_balance = starting_money;
    for (int i = 0; i < MAX_PLAYER_HISTORY_YEARS; i++) {
        com_year[i][ATC_CASH] = com_year[i][ATC_NETWEALTH] = starting_money;
        com_year[i][ATC_ALL_CONVOIS] = com_year[i][ATC_SCENARIO_COMPLETED] = 0;
        com_month[i][ATC_CASH] = com_month[i][ATC_NETWEALTH] = starting_money;
        com_month[i][ATC_ALL_CONVOIS] = com_month[i][ATC_SCENARIO_COMPLETED] = 0;
    }
}

transport_type finance_t::translate_waytype_to_tt(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return TT_ROAD;
    case track_wt:
        return TT_RAILWAY;
    case water_wt:
        return TT_SHIP;
    case monorail_wt:
        return TT_MONORAIL;
    case maglev_wt:
        return TT_MAGLEV;
    case tram_wt:
        return TT_TRAM;
    case narrowgauge_wt:
        return TT_NARROWGAUGE;
    case air_wt:
        return TT_AIR;
    case powerline_wt:
        return TT_POWERLINE;
    // Every way type not named above shares one account, so no booking is lost.
    default:
        return TT_OTHER;
    }
}

// Changes the current month and year only. The balance is left to the callers, since not every
// figure is money, and the derived figures stay old until they are recomputed. tt and type are
// used as indexes unchecked.
void finance_t::book(transport_type tt, int type, sint64 amount) {
    // Loaded figures may be anything: sums wrap rather than overflow.
    veh_month[tt][0][type] = add(veh_month[tt][0][type], amount);
    veh_year[tt][0][type] = add(veh_year[tt][0][type], amount);
}

void finance_t::book_revenue(sint64 amount, waytype_t wt, sint32 index) {
    book(translate_waytype_to_tt(wt), goods_type(ATV_REVENUE_PASSENGER, index), amount);
    account_balance = add(account_balance, amount);
}

// The amount is added as it stands, so a cost has to come in negative, like the tolls paid and the
// construction costs below.
void finance_t::book_running_costs(sint64 amount, waytype_t wt) {
    book(translate_waytype_to_tt(wt), ATV_RUNNING_COST, amount);
    account_balance = add(account_balance, amount);
}

void finance_t::book_toll_paid(sint64 amount, waytype_t wt) {
    book(translate_waytype_to_tt(wt), ATV_TOLL_PAID, amount);
    account_balance = add(account_balance, amount);
}

void finance_t::book_toll_received(sint64 amount, waytype_t wt) {
    book(translate_waytype_to_tt(wt), ATV_TOLL_RECEIVED, amount);
    account_balance = add(account_balance, amount);
}

void finance_t::book_new_vehicle(sint64 amount, waytype_t wt) {
    const transport_type tt = translate_waytype_to_tt(wt);
    book(tt, ATV_NEW_VEHICLE, amount);
    // A purchase turns cash into assets: an amount of -5000 lowers the balance by 5000 and raises
    // the assets by 5000, so net wealth is unchanged once the TT_ALL row has been recomputed. A
    // sale with a positive amount works the other way.
    book(tt, ATV_NON_FINANCIAL_ASSETS, -amount);
    account_balance = add(account_balance, amount);
}

void finance_t::book_construction_costs(sint64 amount, waytype_t wt) {
    book(translate_waytype_to_tt(wt), ATV_CONSTRUCTION_COST, amount);
    account_balance = add(account_balance, amount);
}

// A quantity, not money, so the balance is not touched; the same holds for book_delivered.
void finance_t::book_transported(sint64 amount, waytype_t wt, sint32 index) {
    book(translate_waytype_to_tt(wt), goods_type(ATV_TRANSPORTED_PASSENGER, index), amount);
}

void finance_t::book_delivered(sint64 amount, waytype_t wt, sint32 index) {
    book(translate_waytype_to_tt(wt), goods_type(ATV_DELIVERED_PASSENGER, index), amount);
}

// count is a change, negative when convoys go. The figure is a running stock, which is why the
// rolling of the months and years leaves it in row 0.
void finance_t::book_convoi_number(sint32 count) {
    com_month[0][ATC_ALL_CONVOIS] = add(com_month[0][ATC_ALL_CONVOIS], count);
    com_year[0][ATC_ALL_CONVOIS] = add(com_year[0][ATC_ALL_CONVOIS], count);
}

// Only notes the change in the monthly rate, for the type and for the total. Nothing is paid here;
// new_month reads the rate. The new rate of the type is returned.
sint64 finance_t::book_maintenance(sint64 change, waytype_t wt) {
    const transport_type tt = translate_waytype_to_tt(wt);
    maintenance[tt] += change;
    maintenance[TT_ALL] += change;
    return maintenance[tt];
}

// Replaces the current asset figures instead of adding to them. The TT_ALL entry must already hold
// the total, because net wealth is taken from it directly.
void finance_t::set_assets(const sint64 (&assets)[TT_MAX]) {
    for (int tt = 0; tt < TT_MAX; tt++) {
        veh_month[tt][0][ATV_NON_FINANCIAL_ASSETS] = assets[tt];
        veh_year[tt][0][ATV_NON_FINANCIAL_ASSETS] = assets[tt];
    }
    com_month[0][ATC_NETWEALTH] = com_year[0][ATC_NETWEALTH] = add(assets[TT_ALL], account_balance);
}

void finance_t::update_assets(sint64 delta, waytype_t wt) {
    book(translate_waytype_to_tt(wt), ATV_NON_FINANCIAL_ASSETS, delta);
    // Booked in the total as well, unlike the other bookings, because get_netwealth reads the
    // TT_ALL row without recomputing it.
    book(TT_ALL, ATV_NON_FINANCIAL_ASSETS, delta);
    com_month[0][ATC_NETWEALTH] = add(com_month[0][ATC_NETWEALTH], delta);
    com_year[0][ATC_NETWEALTH] = add(com_year[0][ATC_NETWEALTH], delta);
}

// The rows of the types must be finished before the totals are summed from them. The loop starts
// at TT_ROAD to leave out TT_ALL, which has no raw figures of its own to derive from.
void finance_t::calc_finance_history() {
    for (int tt = TT_ROAD; tt < TT_MAX; tt++) {
        calc_derived(veh_month[tt][0]);
        calc_derived(veh_year[tt][0]);
    }
    // The lambda returns a reference to the row, so calc_total reads from and writes to the table
    // itself.
    calc_total([this](int tt) -> sint64(&)[ATV_MAX] { return veh_month[tt][0]; });
    calc_total([this](int tt) -> sint64(&)[ATV_MAX] { return veh_year[tt][0]; });
    com_month[0][ATC_CASH] = com_year[0][ATC_CASH] = account_balance;
    com_month[0][ATC_NETWEALTH] = add(account_balance, veh_month[TT_ALL][0][ATV_NON_FINANCIAL_ASSETS]);
    com_year[0][ATC_NETWEALTH] = add(account_balance, veh_year[TT_ALL][0][ATV_NON_FINANCIAL_ASSETS]);
}

// Gives the same figures as calc_finance_history but works on the caller's arrays, so the stored
// tables stay as they are and the method can be const.
void finance_t::get_current_figures(bool monthly, sint64 (&veh)[TT_MAX][ATV_MAX],
                                    sint64 (&com)[ATC_MAX]) const {
    for (int tt = 0; tt < TT_MAX; tt++) {
        const sint64(&row)[ATV_MAX] = monthly ? veh_month[tt][0] : veh_year[tt][0];
        std::copy(std::begin(row), std::end(row), veh[tt]);
        // The copied TT_ALL row may be out of date; calc_total overwrites it below.
        if (tt != TT_ALL) calc_derived(veh[tt]);
    }
    calc_total([&veh](int tt) -> sint64(&)[ATV_MAX] { return veh[tt]; });
    const sint64(&common)[ATC_MAX] = monthly ? com_month[0] : com_year[0];
    std::copy(std::begin(common), std::end(common), com);
    com[ATC_CASH] = account_balance;
    com[ATC_NETWEALTH] = add(account_balance, veh[TT_ALL][ATV_NON_FINANCIAL_ASSETS]);
}

void finance_t::roll_history_month() {
    // From the oldest row down to row 1. The other way round, row 0 would be copied into every
    // row.
    for (int i = MAX_PLAYER_HISTORY_MONTHS - 1; i > 0; i--) {
        for (int t = 0; t < ATC_MAX; t++) com_month[i][t] = com_month[i - 1][t];
    }
    // Only cash and net wealth are cleared. The number of convoys and the scenario figure are
    // states, not sums over a period, and carry on into the new month.
    com_month[0][ATC_CASH] = com_month[0][ATC_NETWEALTH] = 0;
    for (auto& table : veh_month) {
        for (int i = MAX_PLAYER_HISTORY_MONTHS - 1; i > 0; i--) {
            for (int t = 0; t < ATV_MAX; t++) table[i][t] = table[i - 1][t];
        }
        // The asset figure goes to 0 with the rest. Until it is set or booked again, get_netwealth
        // counts the balance alone.
        for (sint64& v : table[0]) v = 0;
    }
}

void finance_t::roll_history_year() {
    for (int i = MAX_PLAYER_HISTORY_YEARS - 1; i > 0; i--) {
        for (int t = 0; t < ATC_MAX; t++) com_year[i][t] = com_year[i - 1][t];
    }
    com_year[0][ATC_CASH] = com_year[0][ATC_NETWEALTH] = 0;
    for (auto& table : veh_year) {
        for (int i = MAX_PLAYER_HISTORY_YEARS - 1; i > 0; i--) {
            for (int t = 0; t < ATV_MAX; t++) table[i][t] = table[i - 1][t];
        }
        for (sint64& v : table[0]) v = 0;
    }
}

void finance_t::new_month() {
    // The closing month must have its derived figures before its row moves into the history.
    calc_finance_history();
    roll_history_month();
    // Month 0 is the first of the year, so the year rolls together with the month. This comes
    // before the maintenance is entered, so that the charge of the first month falls in the new
    // year.
    if (world && world->get_last_month() == 0) roll_history_year();
    // Enters the cost in the new rows, as a negative figure, for every type and for TT_ALL, which
    // has its own rate. The balance is not changed here; charge_maintenance does that.
    for (int tt = 0; tt < TT_MAX; tt++) {
        const sint64 m = get_maintenance_with_bits(transport_type(tt));
        veh_month[tt][0][ATV_INFRASTRUCTURE_MAINTENANCE] =
            sub(veh_month[tt][0][ATV_INFRASTRUCTURE_MAINTENANCE], m);
        veh_year[tt][0][ATV_INFRASTRUCTURE_MAINTENANCE] =
            sub(veh_year[tt][0][ATV_INFRASTRUCTURE_MAINTENANCE], m);
    }
}

// m is a positive cost. Cash and net wealth of the current rows are brought in line at once,
// without a full recomputation.
void finance_t::charge_maintenance(sint64 m) {
    account_balance = sub(account_balance, m);
    com_month[0][ATC_NETWEALTH] = sub(com_month[0][ATC_NETWEALTH], m);
    com_year[0][ATC_NETWEALTH] = sub(com_year[0][ATC_NETWEALTH], m);
    com_month[0][ATC_CASH] = com_year[0][ATC_CASH] = account_balance;
}

sint64 finance_t::get_maintenance(transport_type tt) const {
    if (tt < 0 || tt >= TT_MAX) dbg->fatal("finance_t::get_maintenance()", "tt<TT_MAX");
    return maintenance[tt];
}

sint64 finance_t::get_maintenance_with_bits(transport_type tt) const {
    if (tt < 0 || tt >= TT_MAX) dbg->fatal("finance_t::get_maintenance_with_bits()", "tt<TT_MAX");
    // The rate is meant for a month shift of 18, and each step doubles or halves it. With a rate
    // of 100, a shift of 20 gives s = 2 and 400, a shift of 16 gives s = -2 and 25. The clamp
    // keeps the shift below the 64 bits of the value, where it would be undefined.
    const int s = std::clamp(int(world ? world->get_ticks_per_world_month_shift() : 18) - 18, -63, 63);
    return s >= 0 ? maintenance[tt] << s : maintenance[tt] >> -s;
}

sint64 finance_t::get_netwealth() const {
    // Takes the assets from the stored total, so it is as recent as the last set_assets,
    // update_assets or recomputation.
    return add(account_balance, veh_month[TT_ALL][0][ATV_NON_FINANCIAL_ASSETS]);
}

// All four must hold: no wealth left, no infrastructure cost in the year so far, no maintenance
// rate and no convoys. A company in debt that still owns a maintained way or a convoy is not
// bankrupt.
bool finance_t::is_bancrupted() const {
    return get_netwealth() <= 0 && veh_year[TT_ALL][0][ATV_INFRASTRUCTURE_MAINTENANCE] == 0 &&
           maintenance[TT_ALL] == 0 && com_year[0][ATC_ALL_CONVOIS] == 0;
}

void finance_t::set_scenario_completed(sint64 value) {
    com_month[0][ATC_SCENARIO_COMPLETED] = com_year[0][ATC_SCENARIO_COMPLETED] = value;
}

// Indexes outside the table give 0 instead of an error, as in the three getters that follow.
sint64 finance_t::get_history_com_month(int month, int type) const {
    return month >= 0 && month < MAX_PLAYER_HISTORY_MONTHS && type >= 0 && type < ATC_MAX
               ? com_month[month][type]
               : 0;
}

sint64 finance_t::get_history_com_year(int year, int type) const {
    return year >= 0 && year < MAX_PLAYER_HISTORY_YEARS && type >= 0 && type < ATC_MAX ? com_year[year][type]
                                                                                       : 0;
}

sint64 finance_t::get_history_veh_month(int tt, int month, int type) const {
    return tt >= 0 && tt < TT_MAX && month >= 0 && month < MAX_PLAYER_HISTORY_MONTHS && type >= 0 &&
                   type < ATV_MAX
               ? veh_month[tt][month][type]
               : 0;
}

sint64 finance_t::get_history_veh_year(int tt, int year, int type) const {
    return tt >= 0 && tt < TT_MAX && year >= 0 && year < MAX_PLAYER_HISTORY_YEARS && type >= 0 &&
                   type < ATV_MAX
               ? veh_year[tt][year][type]
               : 0;
}

// Writes one stored figure and ignores indexes outside the table. Figures derived from it are not
// recomputed.
void finance_t::set_history_veh_month(int tt, int month, int type, sint64 value) {
    if (tt >= 0 && tt < TT_MAX && month >= 0 && month < MAX_PLAYER_HISTORY_MONTHS && type >= 0 &&
        type < ATV_MAX) {
        veh_month[tt][month][type] = value;
    }
}

void finance_t::rdwr(loadsave_t* file) {
    if (file->get_version_int() < 112005) {
        rdwr_compatibility(file);
        return;
    }
    // The derived figures are stored too, so they have to be up to date before they are written.
    if (file->is_saving()) calc_finance_history();
    file->rdwr_longlong(account_balance);
    file->rdwr_long(account_overdrawn);
    file->rdwr_longlong(starting_money);
    // The table sizes go into the file ahead of the tables. On loading these variables take the
    // sizes of the file, and the loops below run by them.
    sint8 years = MAX_PLAYER_HISTORY_YEARS, months = MAX_PLAYER_HISTORY_MONTHS, tts = TT_MAX, coms = ATC_MAX,
          vehs = ATV_MAX;
    file->rdwr_byte(years);
    file->rdwr_byte(months);
    file->rdwr_byte(tts);
    file->rdwr_byte(coms);
    file->rdwr_byte(vehs);
    if (file->is_error()) return;
    // Negative sizes would make the loops skip data that is there, so the file is refused before a
    // table is touched.
    if (years < 0 || months < 0 || tts < 0 || coms < 0 || vehs < 0) {
        file->set_error("finance_t::rdwr()",
                        "broken accounts: %i years, %i months, %i transport types, %i and %i figures", years,
                        months, tts, coms, vehs);
        return;
    }
    // Values beyond this program's tables (a later layout) are read and dropped; values the
    // file lacks keep their initial ones.
    sint64 dropped = 0;
    // Gives the real cell when it is known, otherwise a scratch value reset to 0. The file is read
    // on either way: with two figures more per row than this program has, those two land in
    // dropped and the next row starts in the right place.
    auto value = [&](bool known, sint64& v) -> sint64& { return known ? v : (dropped = 0, dropped); };
    for (int y = 0; y < years && !file->is_error(); y++) {
        for (int t = 0; t < coms; t++) {
            // The indexes fall back to 0 for unknown cells, because the reference is formed before
            // value can choose; an index past the end must not occur even there.
            file->rdwr_longlong(value(y < MAX_PLAYER_HISTORY_YEARS && t < ATC_MAX,
                                      com_year[y < MAX_PLAYER_HISTORY_YEARS ? y : 0][t < ATC_MAX ? t : 0]));
        }
    }
    for (int m = 0; m < months && !file->is_error(); m++) {
        for (int t = 0; t < coms; t++) {
            file->rdwr_longlong(value(m < MAX_PLAYER_HISTORY_MONTHS && t < ATC_MAX,
                                      com_month[m < MAX_PLAYER_HISTORY_MONTHS ? m : 0][t < ATC_MAX ? t : 0]));
        }
    }
    // The order of the file: the year table of all types first, then the month table. Only the
    // number of rows differs between them.
    for (auto* table : {&veh_year, &veh_month}) {
        const int rows = table == &veh_year ? years : months;
        for (int tt = 0; tt < tts && !file->is_error(); tt++) {
            for (int r = 0; r < rows && !file->is_error(); r++) {
                for (int t = 0; t < vehs; t++) {
                    const bool known = tt < TT_MAX && r < MAX_PLAYER_HISTORY_MONTHS && t < ATV_MAX;
                    file->rdwr_longlong(value(known, (*table)[known ? tt : 0][known ? r : 0][known ? t : 0]));
                }
            }
        }
    }
}

// Works on two flat tables without transport types. Saving exports the accounts into them, writes
// and returns; loading reads them, completes the derived figures and imports the result.
void finance_t::rdwr_compatibility(loadsave_t* file) {
    const uint32 v = file->get_version_int();
    sint64 cost_year[OLD_HISTORY_ROWS][MAX_PLAYER_COST];
    sint64 cost_month[OLD_HISTORY_ROWS][MAX_PLAYER_COST];
    if (file->is_saving()) {
        calc_finance_history();
        export_to_cost_month(cost_month);
        export_to_cost_year(cost_year);
    } else {
        for (int r = 0; r < OLD_HISTORY_ROWS; r++) {
            for (int t = 0; t < MAX_PLAYER_COST; t++) {
                // Values that the file does not hold keep these: the starting money for cash and
                // net wealth, 0 for the rest.
                const bool money = t == COST_CASH || t == COST_NETWEALTH;
                cost_year[r][t] = cost_month[r][t] = money ? starting_money : 0;
            }
        }
    }
    // Values per row by version; from 102003 on the derived 7 to 10 are not stored.
    int count = 19;
    // Files up to version 84007 have no month table; its presets are imported instead.
    bool years_only = false;
    if (v < 84007) {
        count = 9;
        years_only = true;
    } else if (v == 84007) {
        count = 10;
        years_only = true;
    } else if (v <= 85999) {
        count = 10;
    } else if (v <= 99010) {
        count = 12;
    } else if (v <= 99016) {
        count = 13;
    } else if (v <= 110006) {
        count = 18;
    }
    const bool skip_derived = v >= 102003;
    auto rows = [&](sint64(&table)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) {
        for (int r = 0; r < OLD_HISTORY_ROWS && !file->is_error(); r++) {
            for (int t = 0; t < count; t++) {
                // Skipped in the file but still counted in t, so the later values keep their
                // places. Version 102003 has a count of 18 less these four, so 14 values per row
                // are stored.
                if (skip_derived && t >= COST_NETWEALTH && t <= COST_MARGIN) continue;
                file->rdwr_longlong(table[r][t]);
            }
        }
    };
    rows(cost_year);
    if (!years_only) rows(cost_month);
    if (v >= 102003) file->rdwr_longlong(starting_money);
    if (file->is_saving() || file->is_error()) return;

    if (v <= 99017) {
        const sint64 m = cost_month[1][COST_MAINTENANCE];
        cost_month[0][COST_MAINTENANCE] = sub(cost_month[0][COST_MAINTENANCE], m);
        cost_year[0][COST_MAINTENANCE] = sub(cost_year[0][COST_MAINTENANCE], m);
        account_balance = sub(account_balance, m);
    }
    // Computed for every version, whether or not the file held the values. The operating profit
    // comes first, as profit and margin are based on it.
    for (auto* table : {&cost_year, &cost_month}) {
        for (auto& row : *table) {
            row[COST_NETWEALTH] = add(row[COST_CASH], row[COST_ASSETS]);
            row[COST_OPERATING_PROFIT] =
                add(add(add(row[COST_INCOME], row[COST_VEHICLE_RUN]), row[COST_MAINTENANCE]),
                    add(row[COST_POWERLINES], row[COST_WAY_TOLLS]));
            row[COST_PROFIT] =
                add(add(row[COST_OPERATING_PROFIT], row[COST_CONSTRUCTION]), row[COST_NEW_VEHICLE]);
            row[COST_MARGIN] = margin(row[COST_OPERATING_PROFIT], row[COST_INCOME]);
        }
    }
    import_from_cost_month(cost_month);
    import_from_cost_year(cost_year);
}

namespace {

// One row of the old layout into the accounts of one period.
void import_row(const sint64 (&cost)[MAX_PLAYER_COST], sint64 (&com)[ATC_MAX],
                sint64 (&veh)[TT_MAX][MAX_PLAYER_HISTORY_MONTHS][ATV_MAX], int row, bool yearly) {
    // The old layout does not know the transport type, so a figure goes to TT_OTHER as well as to
    // the total. With TT_ALL alone it would be lost at the next calc_total, which builds the total
    // from the types.
    auto both = [&](int type, sint64 value) {
        veh[TT_ALL][row][type] = value;
        veh[TT_OTHER][row][type] = value;
    };
    both(ATV_CONSTRUCTION_COST, cost[COST_CONSTRUCTION]);
    both(ATV_RUNNING_COST, cost[COST_VEHICLE_RUN]);
    both(ATV_NEW_VEHICLE, cost[COST_NEW_VEHICLE]);
    // Income is not split by goods either. Entered as goods revenue, it survives calc_derived,
    // which forms the transport revenue again from its three parts.
    both(ATV_REVENUE_GOOD, cost[COST_INCOME]);
    both(ATV_REVENUE_TRANSPORT, cost[COST_INCOME]);
    both(ATV_INFRASTRUCTURE_MAINTENANCE, cost[COST_MAINTENANCE]);
    both(ATV_NON_FINANCIAL_ASSETS, cost[COST_ASSETS]);
    com[ATC_CASH] = cost[COST_CASH];
    com[ATC_NETWEALTH] = cost[COST_NETWEALTH];
    both(ATV_PROFIT, cost[COST_PROFIT]);
    both(ATV_OPERATING_PROFIT, cost[COST_OPERATING_PROFIT]);
    veh[TT_ALL][row][ATV_PROFIT_MARGIN] = cost[COST_MARGIN];
    both(ATV_TRANSPORTED, cost[COST_ALL_TRANSPORTED]);
    if (yearly) both(ATV_TRANSPORTED_GOOD, cost[COST_ALL_TRANSPORTED]);
    veh[TT_POWERLINE][row][ATV_REVENUE] = cost[COST_POWERLINES];
    both(ATV_DELIVERED_PASSENGER, cost[COST_TRANSPORTED_PAS]);
    both(ATV_DELIVERED_MAIL, cost[COST_TRANSPORTED_MAIL]);
    both(ATV_DELIVERED_GOOD, cost[COST_TRANSPORTED_GOOD]);
    com[ATC_ALL_CONVOIS] = cost[COST_ALL_CONVOIS];
    com[ATC_SCENARIO_COMPLETED] = cost[COST_SCENARIO_COMPLETED];
    both(ATV_WAY_TOLL, cost[COST_WAY_TOLLS]);
    // The old value is one net sum, and its sign picks the side: 300 is entered as received, -300
    // as paid. Received plus paid then gives the same toll balance again.
    both(cost[COST_WAY_TOLLS] > 0 ? ATV_TOLL_RECEIVED : ATV_TOLL_PAID, cost[COST_WAY_TOLLS]);
}

void export_row(sint64 (&cost)[MAX_PLAYER_COST], const sint64 (&com)[ATC_MAX], const sint64 (&all)[ATV_MAX],
                const sint64 (&power)[ATV_MAX]) {
    cost[COST_CONSTRUCTION] = all[ATV_CONSTRUCTION_COST];
    // The old layout has one place for both costs. Loaded again, the sum comes back as running
    // cost alone.
    cost[COST_VEHICLE_RUN] = add(all[ATV_RUNNING_COST], all[ATV_VEHICLE_MAINTENANCE]);
    cost[COST_NEW_VEHICLE] = all[ATV_NEW_VEHICLE];
    cost[COST_INCOME] = all[ATV_REVENUE_TRANSPORT];
    cost[COST_MAINTENANCE] = all[ATV_INFRASTRUCTURE_MAINTENANCE];
    cost[COST_ASSETS] = all[ATV_NON_FINANCIAL_ASSETS];
    cost[COST_CASH] = com[ATC_CASH];
    cost[COST_NETWEALTH] = com[ATC_NETWEALTH];
    cost[COST_PROFIT] = all[ATV_PROFIT];
    cost[COST_OPERATING_PROFIT] = all[ATV_OPERATING_PROFIT];
    cost[COST_MARGIN] = all[ATV_PROFIT_MARGIN];
    cost[COST_ALL_TRANSPORTED] = all[ATV_TRANSPORTED];
    cost[COST_POWERLINES] = power[ATV_REVENUE];
    cost[COST_TRANSPORTED_PAS] = all[ATV_DELIVERED_PASSENGER];
    cost[COST_TRANSPORTED_MAIL] = all[ATV_DELIVERED_MAIL];
    cost[COST_TRANSPORTED_GOOD] = all[ATV_DELIVERED_GOOD];
    cost[COST_ALL_CONVOIS] = com[ATC_ALL_CONVOIS];
    cost[COST_SCENARIO_COMPLETED] = com[ATC_SCENARIO_COMPLETED];
    cost[COST_WAY_TOLLS] = all[ATV_WAY_TOLL];
}

} // namespace

void finance_t::import_from_cost_month(const sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) {
    // Row r of the old table becomes row r here, so OLD_HISTORY_ROWS must not be larger than the
    // number of history rows.
    for (int r = 0; r < OLD_HISTORY_ROWS; r++) import_row(cost[r], com_month[r], veh_month, r, false);
}

void finance_t::import_from_cost_year(const sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) {
    for (int r = 0; r < OLD_HISTORY_ROWS; r++) import_row(cost[r], com_year[r], veh_year, r, true);
}

// Needs calc_finance_history first, because most values come from the TT_ALL row. Only the power
// line income is read from its own row.
void finance_t::export_to_cost_month(sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) const {
    for (int r = 0; r < OLD_HISTORY_ROWS; r++)
        export_row(cost[r], com_month[r], veh_month[TT_ALL][r], veh_month[TT_POWERLINE][r]);
}

void finance_t::export_to_cost_year(sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) const {
    for (int r = 0; r < OLD_HISTORY_ROWS; r++)
        export_row(cost[r], com_year[r], veh_year[TT_ALL][r], veh_year[TT_POWERLINE][r]);
}
