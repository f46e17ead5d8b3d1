// The accounts of one company: cash, overdraft months, starting capital, monthly maintenance
// per transport type and 25 months and 25 years of history. Bookings only touch row 0.
#pragma once

#include "jortypes.h"

class karte_t;
class loadsave_t;
class player_t;

// Transport types: the first index of the vehicle-related histories.
enum transport_type {
    TT_ALL = 0,
    TT_ROAD,
    TT_RAILWAY,
    TT_SHIP,
    TT_MONORAIL,
    TT_MAGLEV,
    TT_TRAM,
    TT_NARROWGAUGE,
    TT_AIR,
    TT_OTHER,
    TT_MAX_VEH = TT_OTHER,
    TT_POWERLINE,
    TT_MAX
};

// Company-wide figures.
enum accounting_type_common { ATC_CASH = 0, ATC_NETWEALTH, ATC_ALL_CONVOIS, ATC_SCENARIO_COMPLETED, ATC_MAX };

// Figures per transport type; the derived ones are recomputed by calc_finance_history().
enum accounting_type_vehicles {
    ATV_REVENUE_PASSENGER = 0,
    ATV_REVENUE_MAIL,
    ATV_REVENUE_GOOD,
    ATV_REVENUE_TRANSPORT,
    ATV_TOLL_RECEIVED,
    ATV_REVENUE,
    ATV_RUNNING_COST,
    ATV_VEHICLE_MAINTENANCE,
    ATV_INFRASTRUCTURE_MAINTENANCE,
    ATV_TOLL_PAID,
    ATV_EXPENDITURE,
    ATV_OPERATING_PROFIT,
    ATV_NEW_VEHICLE,
    ATV_CONSTRUCTION_COST,
    ATV_PROFIT,
    ATV_WAY_TOLL,
    ATV_NON_FINANCIAL_ASSETS,
    ATV_PROFIT_MARGIN,
    ATV_TRANSPORTED_PASSENGER,
    ATV_TRANSPORTED_MAIL,
    ATV_TRANSPORTED_GOOD,
    ATV_TRANSPORTED,
    ATV_DELIVERED_PASSENGER,
    ATV_DELIVERED_MAIL,
    ATV_DELIVERED_GOOD,
    ATV_DELIVERED,
    ATV_MAX
};

// The figures of savegames up to 112004: 12 rows of 19 values each.
enum player_cost {
    COST_CONSTRUCTION = 0,
    COST_VEHICLE_RUN,
    COST_NEW_VEHICLE,
    COST_INCOME,
    COST_MAINTENANCE,
    COST_ASSETS,
    COST_CASH,
    COST_NETWEALTH,
    COST_PROFIT,
    COST_OPERATING_PROFIT,
    COST_MARGIN,
    COST_ALL_TRANSPORTED,
    COST_POWERLINES,
    COST_TRANSPORTED_PAS,
    COST_TRANSPORTED_MAIL,
    COST_TRANSPORTED_GOOD,
    COST_ALL_CONVOIS,
    COST_SCENARIO_COMPLETED,
    COST_WAY_TOLLS,
    MAX_PLAYER_COST
};

constexpr int MAX_PLAYER_HISTORY_YEARS = 25;
constexpr int MAX_PLAYER_HISTORY_MONTHS = 25;
// Rows of the old savegame layout.
constexpr int OLD_HISTORY_ROWS = 12;

class finance_t {
public:
    // Cash and net wealth of every row start at the settings' starting money of the world's
    // year (the default settings without a world).
    finance_t(player_t* player, karte_t* world);

    static transport_type translate_waytype_to_tt(waytype_t wt);

    void book_revenue(sint64 amount, waytype_t wt, sint32 index);
    void book_running_costs(sint64 amount, waytype_t wt);
    void book_toll_paid(sint64 amount, waytype_t wt);
    void book_toll_received(sint64 amount, waytype_t wt);
    // A purchase (negative) or sale: the price leaves the assets as it enters the account.
    void book_new_vehicle(sint64 amount, waytype_t wt);
    void book_construction_costs(sint64 amount, waytype_t wt);
    void book_transported(sint64 amount, waytype_t wt, sint32 index);
    void book_delivered(sint64 amount, waytype_t wt, sint32 index);
    void book_convoi_number(sint32 count);
    // Changes the monthly maintenance of the type and of the total; returns the type's entry.
    sint64 book_maintenance(sint64 change, waytype_t wt);
    void book_account(sint64 amount) { account_balance += amount; }
    // Money given by the public service: the balance grows, this month's and year's cash become
    // the balance and their net wealth grows alike.
    void book_gift(sint64 amount) {
        account_balance += amount;
        com_month[0][ATC_CASH] = com_year[0][ATC_CASH] = account_balance;
        com_month[0][ATC_NETWEALTH] += amount;
        com_year[0][ATC_NETWEALTH] += amount;
    }
    // The month's maintenance leaves the cash and the net wealth of month 0 and year 0.
    void charge_maintenance(sint64 m);

    // Non-financial assets of month 0 and year 0 per transport type, and the net wealth.
    void set_assets(const sint64 (&assets)[TT_MAX]);
    void update_assets(sint64 delta, waytype_t wt);

    // Recomputes the derived figures of month 0 and year 0 and the TT_ALL sums.
    void calc_finance_history();
    // The figures calc_finance_history() would give row 0 of the monthly (or yearly) tables,
    // written to veh and com; the accounts stay as they are, so readers change nothing.
    void get_current_figures(bool monthly, sint64 (&veh)[TT_MAX][ATV_MAX], sint64 (&com)[ATC_MAX]) const;
    // Histories rolled (years too in January), maintenance booked into the accounts.
    void new_month();
    void roll_history_month();
    void roll_history_year();

    // The monthly maintenance as stored, for a month of 2^18 ticks.
    sint64 get_maintenance(transport_type tt) const;
    // The maintenance scaled to the world's month length.
    sint64 get_maintenance_with_bits(transport_type tt) const;

    sint64 get_netwealth() const;
    bool has_money_or_assets() const { return get_netwealth() > 0; }
    bool has_convoi() const { return com_year[0][ATC_ALL_CONVOIS] > 0; }
    // Nothing left that costs or earns, and no wealth.
    bool is_bancrupted() const;

    sint64 get_scenario_completed() const { return com_month[0][ATC_SCENARIO_COMPLETED]; }
    void set_scenario_completed(sint64 value);

    sint64 get_account_balance() const { return account_balance; }
    void set_account_balance(sint64 v) { account_balance = v; }
    sint32 get_account_overdrawn() const { return account_overdrawn; }
    void set_account_overdrawn(sint32 v) { account_overdrawn = v; }
    void increase_account_overdrawn() {
        if (account_overdrawn < 0x7FFFFFFF) account_overdrawn++;
    }
    sint64 get_starting_money() const { return starting_money; }
    void set_starting_money(sint64 v) { starting_money = v; }

    // History readers; 0 outside the tables.
    sint64 get_history_com_month(int month, int type) const;
    sint64 get_history_com_year(int year, int type) const;
    sint64 get_history_veh_month(int tt, int month, int type) const;
    sint64 get_history_veh_year(int tt, int year, int type) const;
    // Sets a history value (tests and the world's history repair); nothing outside the tables.
    void set_history_veh_month(int tt, int month, int type, sint64 value);

    // The accounts record; versions below 112005 use the old 12-row layout.
    void rdwr(loadsave_t* file);

private:
    void rdwr_compatibility(loadsave_t* file);
    void import_from_cost_month(const sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]);
    void import_from_cost_year(const sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]);
    void export_to_cost_month(sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) const;
    void export_to_cost_year(sint64 (&cost)[OLD_HISTORY_ROWS][MAX_PLAYER_COST]) const;
    // Adds to the month 0 and year 0 entry of a type.
    void book(transport_type tt, int type, sint64 amount);

    player_t* player;
    karte_t* world;
    sint64 account_balance;
    sint32 account_overdrawn = 0;
    sint64 starting_money;
    sint64 com_year[MAX_PLAYER_HISTORY_YEARS][ATC_MAX];
    sint64 com_month[MAX_PLAYER_HISTORY_MONTHS][ATC_MAX];
    sint64 veh_year[TT_MAX][MAX_PLAYER_HISTORY_YEARS][ATV_MAX] = {};
    sint64 veh_month[TT_MAX][MAX_PLAYER_HISTORY_MONTHS][ATV_MAX] = {};
    sint64 maintenance[TT_MAX] = {};
};
