// The accounts of convoi_t: the twelve-month history, running costs and way tolls per tile,
// the monthly roll with the waiting checks, the speed-bonus speed and the list colour.
#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "gui/gui_theme.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jorworld.h"
#include "obj/wayobj.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {
// Multiplies by 5/64 and rounds to the nearest whole number, an exact half going down: 1024 gives
// (5120 + 31) / 64 = 80. The product is 64 bits wide so that high speeds cannot overflow.
sint32 to_kmh(sint32 speed) {
    return (sint32)((5 * (sint64)speed + 31) / 64);
}
} // namespace

// Adds to the running month and passes the same amount to the line, whose categories are numbered
// differently. The type is checked first because it is used as an array index.
void convoi_t::book(sint64 amount, int type) {
    if (type < 0 || type >= MAX_CONVOI_COST) {
        dbg->fatal("convoi_t::book()", "cost_type<MAX_CONVOI_COST");
        return;
    }
    financial_history[0][type] += amount;
    if (line.is_bound()) line->book(amount, jorline_t::convoi_to_line_catgory((uint8)type));
}

void convoi_t::init_financial_history() {
    for (auto& month : financial_history)
        for (sint64& cell : month) cell = 0;
}

// Called for each tile travelled. It books the running cost, any toll for a way of another player,
// and the distance and speed sums from which the average speed is made. Running costs are held as
// negative amounts, so they are added to the profit.
void convoi_t::add_running_cost(const weg_t* way) {
    jahresgewinn += sum_running_costs;
    // Asked only when someone books it: the schedule lies far from what the hop reads.
    auto waytype = [this]() {
        return schedule ? schedule->get_waytype() : (anz_vehikel ? fahr[0]->get_waytype() : road_wt);
    };
    const karte_t* welt = karte_t::world;
    player_t* way_owner = way ? way->get_owner() : nullptr;
    // Ways without an owner, and the convoy owner's own ways, cost no toll.
    if (way_owner && way_owner != owner && welt) {
        const waytype_t wt = waytype();
        const settings_t& st = welt->get_settings();
        // The minus sign turns the negative running cost into a positive toll: a cost of -200 at
        // 10 percent gives 20.
        sint64 toll = -((sint64)sum_running_costs * st.get_way_toll_runningcost_percentage()) / 100;
        const sint32 waycost = st.get_way_toll_waycost_percentage();
        if (waycost != 0) {
            // An electric convoy also pays a share of the upkeep of the electrification it uses;
            // others pay for the way alone.
            if (way->is_electrified() && is_electric) {
                const grund_t* gr = welt->lookup(way->get_pos());
                for (uint8 i = 1; gr && i < gr->get_top(); i++) {
                    const obj_t* o = gr->obj_bei(i);
                    if (o && o->get_typ() == obj_t::wayobj) {
                        const wayobj_t* wo = static_cast<const wayobj_t*>(o);
                        // A tile may carry objects for more than one way type. Only the first that
                        // matches this way is charged.
                        if (wo->get_waytype() == way->get_waytype() && wo->get_desc()) {
                            toll += (sint64)wo->get_desc()->get_maintenance() * waycost / 100;
                            break;
                        }
                    }
                }
            }
            if (way->get_desc()) toll += (sint64)way->get_desc()->get_maintenance() * waycost / 100;
        }
        // The toll is positive for the way's owner and negative for the one who pays. In the
        // convoy's history it is booked twice, as toll and as part of the profit.
        way_owner->book_toll_received(toll, wt);
        if (owner) owner->book_toll_paid(-toll, wt);
        book(-toll, CONVOI_WAYTOLL);
        book(-toll, CONVOI_PROFIT);
    }
    if (owner) owner->book_running_costs(sum_running_costs, waytype());
    book(sum_running_costs, CONVOI_OPERATIONS);
    book(sum_running_costs, CONVOI_PROFIT);
    total_distance_traveled++;
    distance_since_last_stop++;
    // Must grow together with distance_since_last_stop, since the average is one divided by the
    // other. Two tiles at 80 and 120 km/h give 200 / 2 = 100. A slow way lowers the sum through
    // speed_limit, a slow vehicle through min_top_speed.
    sum_speed_limit += (uint32)to_kmh(std::min(min_top_speed, speed_limit));
    book(1, CONVOI_DISTANCE);
}

sint32 convoi_t::get_speedbonus_kmh() const {
    // No distance yet means no average, and the test also prevents a division by zero. Aircraft
    // keep their calculated speed whatever limits they met on the way.
    if (distance_since_last_stop != 0 && anz_vehikel && fahr[0] && fahr[0]->get_waytype() != air_wt) {
        const sint32 avg = (sint32)(sum_speed_limit / distance_since_last_stop);
        // The average can lower the bonus speed but never raise it above what the convoy was rated
        // for.
        return std::min(speedbonus_kmh, avg);
    }
    return speedbonus_kmh;
}

uint32 convoi_t::get_average_kmh() const {
    // Unlike the bonus speed this is neither capped nor different for aircraft. Before the first
    // tile it falls back on the calculated speed.
    return distance_since_last_stop ? sum_speed_limit / distance_since_last_stop : (uint32)speedbonus_kmh;
}

// Works out two speeds from the engine power: the bonus speed for the weight in full, and
// max_power_speed for the weight as loaded now.
void convoi_t::calc_speedbonus_kmh() {
    // Stands as the result for aircraft and wherever no weight can be added up below.
    speedbonus_kmh = to_kmh(min_top_speed);
    if (anz_vehikel == 0 || !fahr[0] || fahr[0]->get_waytype() == air_wt) return;
    uint64 full = 0, current = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        const vehicle_t* v = fahr[i];
        const vehicle_desc_t* d = v->get_desc();
        if (!d) continue;
        full += d->get_weight();
        current += v->get_total_weight();
        const goods_desc_t* g = d->get_freight_type();
        if (g && g != goods_manager_t::none) {
            // Goods of category 0 count at full capacity even when the vehicle runs empty: 20
            // units of weight 100 add 2000. For other categories the load actually on board is
            // taken.
            full += g->get_catg() == 0 ? (uint64)d->get_capacity() * g->get_weight_per_unit()
                                       : v->get_cargo_weight();
        }
    }
    if (current > 0) speedbonus_kmh = to_kmh(calc_max_speed((uint64)sum_gear_and_power, full, min_top_speed));
    // What the power gives at the present load decides whether the convoy may overtake.
    if (current > 0) max_power_speed = calc_max_speed((uint64)sum_gear_and_power, current, min_top_speed);
}

// The accounts are closed before the state is looked at, so whatever is booked later in this call
// falls into the new month.
void convoi_t::new_month() {
    wake_drive_if_asleep();
    if (anz_vehikel == 0) {
        dbg->message("convoi_t::new_month()", "no vehicles => self destruct!");
        // The convoy may already be destroyed when this returns, so the method must end here.
        self_destruct();
        return;
    }
    // Without speed samples this month the bonus speed is entered instead, or 0 if the convoy has
    // not moved since its last stop. It has to come before the shift, so that it lands in the
    // month just ending.
    if (maxspeed_average_count == 0) {
        financial_history[0][CONVOI_MAXSPEED] = distance_since_last_stop ? get_speedbonus_kmh() : 0;
    }
    maxspeed_average_count = 0;
    // Runs from the oldest month to the newest. The other way round, the current month would be
    // copied into every older one.
    for (int m = MAX_MONTHS - 1; m > 0; m--)
        for (int t = 0; t < MAX_CONVOI_COST; t++) financial_history[m][t] = financial_history[m - 1][t];
    for (int t = 0; t < MAX_CONVOI_COST; t++) financial_history[0][t] = 0;

    auto report = [this](koord3d where) {
        if (owner) owner->report_vehicle_problem(self, where);
    };
    switch (state) {
    case NO_ROUTE:
        report(get_pos());
        break;
    case WAITING_FOR_CLEARANCE: {
        state = WAITING_FOR_CLEARANCE_ONE_MONTH;
        // Stays -1 unless can_enter_tile sets a speed; 0 is a real value and is applied.
        sint32 restart_speed = -1;
        // After the first month the way ahead is tried again, and if it is free the convoy drives
        // on instead of counting as stuck.
        if (fahr[0]->can_enter_tile(restart_speed, 0)) state = DRIVING;
        if (restart_speed >= 0) akt_speed = restart_speed;
        break;
    }
    // The problem is reported at this step only. The state after it has no case here, so a convoy
    // that stays stuck is not reported again each month.
    case WAITING_FOR_CLEARANCE_ONE_MONTH: {
        state = WAITING_FOR_CLEARANCE_TWO_MONTHS;
        // An empty convoy held up behind one of its line that waits for load is no problem.
        bool waits_for_load = false;
        // Being held up is normal for an empty convoy if another of its line is still loading
        // below its limit.
        if (line.is_bound() && loading_level == 0) {
            for (const convoihandle_t& other : line->get_convoys()) {
                if (other.is_bound() && other->get_state() == LOADING &&
                    other->get_loading_level() < other->get_loading_limit()) {
                    waits_for_load = true;
                    break;
                }
            }
        }
        if (!waits_for_load) report(koord3d::invalid);
        break;
    }
    case CAN_START:
        state = CAN_START_ONE_MONTH;
        break;
    // The first month passes silently; from the second on, the convoy is reported every month
    // until it starts.
    case CAN_START_ONE_MONTH:
    case CAN_START_TWO_MONTHS:
        report(koord3d::invalid);
        state = CAN_START_TWO_MONTHS;
        break;
    default:
        break;
    }
    const karte_t* welt = karte_t::world;
    // Once set, the mark is not worked out again here, and without the timeline no vehicle counts
    // as obsolete.
    if (!has_obsolete && welt && welt->get_settings().get_use_timeline()) {
        for (uint8 i = 0; i < anz_vehikel; i++) {
            const vehicle_desc_t* d = fahr[i]->get_desc();
            if (d && d->is_retired((uint16)welt->get_current_month())) has_obsolete = true;
        }
    }
}

// The first match wins, so the order is the ranking: a stuck convoy that also loses money shows
// the colour for stuck.
uint16 convoi_t::get_status_color() const {
    if (state == INITIAL) return gui_theme_t::gui_color_text_highlight;
    if (state == WAITING_FOR_CLEARANCE_ONE_MONTH || state == CAN_START_ONE_MONTH || state == NO_ROUTE)
        return color_idx_to_rgb(155);
    // This month and the last are added together, so the colour does not depend on the few
    // bookings of a month just begun.
    if (financial_history[0][CONVOI_PROFIT] + financial_history[1][CONVOI_PROFIT] < 0)
        return gui_theme_t::gui_color_text_minus;
    // A moving convoy books running costs for each tile, so none in two months is taken as
    // standing idle.
    if (financial_history[0][CONVOI_OPERATIONS] == 0 && financial_history[1][CONVOI_OPERATIONS] == 0)
        return gui_theme_t::gui_color_text_unused;
    if (has_obsolete) return color_idx_to_rgb(147);
    return gui_theme_t::gui_color_text;
}

// Money is kept in hundredths and shown in whole units, with 50 added for rounding: 1249 gives 12
// and 1250 gives 13. Other figures, such as distance, are returned unchanged.
sint64 convoi_t::get_stat_converted(int month, int type) const {
    const sint64 v = get_finance_history(month, type);
    switch (type) {
    case CONVOI_REVENUE:
    case CONVOI_OPERATIONS:
    case CONVOI_PROFIT:
    case CONVOI_WAYTOLL:
        return (v + 50) / 100;
    default:
        return v;
    }
}
