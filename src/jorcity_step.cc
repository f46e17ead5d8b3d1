// The city's step and month change: the growth clock (one growth interval every 21000 ms), the
// generation clock, the history rows, the growth rate from the served share of passengers, mail
// and goods, and the month's city cars.
#include "bauer/fabrikbauer.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/factory_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorintr.h"
#include "jorworld.h"
#include "utils/jorrandom.h"
#include "vehicle/private_car.h"

// One flag for all cities, so while any city steps, no other can start.
bool stadt_t::stepping = false;

namespace {

// Marks a city as stepping for the life of the guard.
class stepping_guard_t {
public:
    // The destructor clears the flag on every way out of step, including its early return. It
    // writes false rather than the former value, so guards must not be nested; step tests the flag
    // before creating one.
    explicit stepping_guard_t(bool& flag) : flag(flag) { flag = true; }
    ~stepping_guard_t() { flag = false; }
    // A copy would clear the flag when it goes, while the first guard is still at work.
    stepping_guard_t(const stepping_guard_t&) = delete;
    stepping_guard_t& operator=(const stepping_guard_t&) = delete;

private:
    bool& flag;
};

// sum + a x b in 32 bits, wrapping as the growth arithmetic of damaged histories may (never
// undefined).
sint32 wrap_add_product(sint32 sum, sint32 a, sint32 b) {
    // Unsigned arithmetic wraps by definition where signed overflow would be undefined: 0x7FFFFFFF
    // + 1 x 1 becomes -2147483648.
    return (sint32)((uint32)sum + (uint32)a * (uint32)b);
}

// A value out of range is read as the nearer end, -5 as 0 and 140 as 100, with a warning. The
// setting itself is left unchanged.
sint32 clamped_worker_percentage(const settings_t& s) {
    const sint32 p = s.get_factory_worker_percentage();
    if (p >= 0 && p <= 100) return p;
    const sint32 c = p < 0 ? 0 : 100;
    dbg->warning("stadt_t::step()", "factory_worker_percentage %i read as %i", (int)p, (int)c);
    return c;
}

} // namespace

// Does nothing in network mode. Elsewhere it lets other work run between the citizens added in
// step_grow_city.
void stadt_t::city_interrupt_check(const char* caller) {
    if (!env_t::networkmode) interrupt_check(caller);
}

void stadt_t::prefetch_step() const {
    // The clocks, the building count and both factory sets' flags: the object's first lines. The
    // history rows are written only when the citizens or buildings changed, seldom.
    const char* p = reinterpret_cast<const char*>(this);
    // Only a hint to the processor: the two addresses cover the start of the object, 64 bytes
    // apart. Moving the members changes what is gained, not any result.
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
}

void stadt_t::step(uint32 delta_t) {
    // A frame run from inside a city's work steps no city again.
    if (stepping || !karte_t::world) return;
    stepping_guard_t guard(stepping);
    const settings_t& s = karte_t::world->get_settings();
    const sint32 worker_pct = clamped_worker_percentage(s);
    // Changes to a factory set only mark its ratio stale. The quotas are worked out here once,
    // before any passengers are generated, however many factories changed since the last step.
    if (target_factories_pax.is_ratio_stale()) {
        target_factories_pax.recalc_generation_ratio(worker_pct, &city_history_month[0][0], MAX_CITY_HISTORY,
                                                     HIST_PAS_GENERATED);
    }
    if (target_factories_mail.is_ratio_stale()) {
        target_factories_mail.recalc_generation_ratio(worker_pct, &city_history_month[0][0], MAX_CITY_HISTORY,
                                                      HIST_MAIL_GENERATED);
    }
    next_step += delta_t;
    next_growth_step += delta_t;
    // The added 1 keeps the divisor above zero for a city without buildings. With 100 buildings
    // and a factor of 7 the key is 701 and the interval 0x200000 / 701 = 2991. The division is
    // repeated only when the key changes.
    const uint32 key = buildings.get_count() * (uint32)s.get_passenger_factor() + 1u;
    if (key != interval_key) {
        interval_key = key;
        const uint32 interval = 0x200000u / key;
        // An interval of 0 would keep the passenger loop below from ever ending.
        step_interval = interval ? interval : 1;
    }

    // A long delta_t is worked off in several rounds, and what is left stays on the clock for the
    // next call. calc_growth comes first so that its amount can already turn into citizens in the
    // same round.
    while (next_growth_step > city_growth_step) {
        calc_growth();
        step_grow_city(false);
        next_growth_step -= city_growth_step;
    }
    while (next_step > step_interval) {
        step_passagiere();
        step_count++;
        next_step -= step_interval;
    }

    const sint32 e = get_einwohner();
    const uint32 n = buildings.get_count();
    // Mostly nothing changed since the last step: the history lines then stay untouched.
    if (booked_valid && e == booked_citizens && n == booked_buildings) return;
    booked_citizens = e;
    booked_buildings = n;
    // roll_history clears this flag, so the new rows are filled after a month change even if both
    // counts are the same as before.
    booked_valid = true;
    city_history_month[0][HIST_CITICENS] = e;
    city_history_year[0][HIST_CITICENS] = e;
    city_history_month[0][HIST_GROWTH] = e - city_history_month[1][HIST_CITICENS];
    city_history_year[0][HIST_GROWTH] = e - city_history_year[1][HIST_CITICENS];
    city_history_month[0][HIST_BUILDING] = n;
    city_history_year[0][HIST_BUILDING] = n;
}

// A month beyond the history reads the current one. The order passengers, mail, goods must match
// the weights in city_growth_base. Those who walked count as served.
void stadt_t::city_growth_get_factors(city_growth_factor_t (&factors)[3], uint32 month) const {
    const sint64* row = city_history_month[month < MAX_CITY_HISTORY_MONTHS ? month : 0];
    factors[0].demand = row[HIST_PAS_GENERATED];
    factors[0].supplied = row[HIST_PAS_TRANSPORTED] + row[HIST_PAS_WALKED];
    factors[1].demand = row[HIST_MAIL_GENERATED];
    factors[1].supplied = row[HIST_MAIL_TRANSPORTED] + row[HIST_MAIL_WALKED];
    factors[2].demand = row[HIST_GOODS_NEEDED];
    factors[2].supplied = row[HIST_GOODS_RECEIVED];
}

// Must run before roll_history empties the current row. If 500 were generated this month and 480
// of them were already used, the stored value becomes -20. At 10 in the new month the difference
// is then 30, so the last 20 are not lost.
void stadt_t::city_growth_monthly(uint32 month) {
    city_growth_factor_t factors[3];
    city_growth_get_factors(factors, month);
    for (int i = 0; i < 3; i++) {
        city_growth_factor_previous[i].demand -= factors[i].demand;
        city_growth_factor_previous[i].supplied -= factors[i].supplied;
    }
}

// Takes the weighted mean of the served shares since the last call, with cprec fraction bits,
// multiplies it by the sum of all weights and returns it with rprec bits. With weights 40, 20, 20
// and everything served, calc_growth's (6, 16) gives 65536 x 80 >> 10 = 5120, which is 80 with six
// fraction bits. Each call moves the stored previous values on, so a second call in a row sees no
// new demand.
sint32 stadt_t::city_growth_base(uint32 rprec, uint32 cprec) {
    const settings_t& s = karte_t::world->get_settings();
    const sint32 weights[3] = {s.get_passenger_multiplier(), s.get_mail_multiplier(),
                               s.get_goods_multiplier()};
    const sint32 total = weights[0] + weights[1] + weights[2];
    city_growth_factor_t current[3];
    city_growth_get_factors(current, 0);
    sint32 sum = 0;
    sint32 used = 0;
    for (int i = 0; i < 3; i++) {
        const sint64 delta_demand = current[i].demand - city_growth_factor_previous[i].demand;
        const sint64 delta_supplied = current[i].supplied - city_growth_factor_previous[i].supplied;
        city_growth_factor_previous[i] = current[i];
        // A kind without new demand adds neither share nor weight, so it does not pull the mean
        // down.
        if (delta_demand != 0) {
            sum = wrap_add_product(sum, weights[i], (sint32)((delta_supplied << cprec) / delta_demand));
            used += weights[i];
        }
    }
    // With no new demand of any kind, the whole of last month stands in; if that is empty as well,
    // the city does not grow.
    if (used == 0) {
        city_growth_factor_t last[3];
        city_growth_get_factors(last, 1);
        for (int i = 0; i < 3; i++) {
            if (last[i].demand != 0) {
                sum =
                    wrap_add_product(sum, weights[i], (sint32)((last[i].supplied << cprec) / last[i].demand));
                used += weights[i];
            }
        }
        if (used == 0) return 0;
    }
    // Dividing the smallest 32-bit number by -1 would overflow.
    if (used == -1 && sum == (sint32)0x80000000) return 0;
    return (sint32)((uint32)(sum / used) * (uint32)total) >> (cprec - rprec);
}

// First books how well the final consumers among the city's factories are supplied, then adds this
// interval's growth to unsupplied_city_growth, which counts citizens with 32 fraction bits.
void stadt_t::calc_growth() {
    for (const factory_entry_t& entry : target_factories_pax.get_entries()) {
        const fabrik_t* fab = entry.factory;
        if (!fab || !fab->get_lieferziele().empty() || fab->get_suppliers().empty() || !fab->get_desc())
            continue;
        const factory_desc_t* fd = fab->get_desc();
        for (uint16 i = 0; i < fd->get_supplier_count(); i++) {
            const factory_supplier_desc_t* input = fd->get_supplier(i);
            if (!input) continue;
            city_history_month[0][HIST_GOODS_NEEDED]++;
            city_history_year[0][HIST_GOODS_NEEDED]++;
            // Each input counts as one needed per growth interval and as one received if any of it
            // is in stock, whatever the amount. Three inputs with two in stock add 3 and 2.
            if (fab->input_vorrat_an(input->get_input_type()) > 0) {
                city_history_month[0][HIST_GOODS_RECEIVED]++;
                city_history_year[0][HIST_GOODS_RECEIVED]++;
            }
        }
    }
    // Growth that was saved up is dropped too, so none of it appears when growth is allowed again.
    // The goods counts above are booked either way.
    if (!allow_citygrowth) {
        unsupplied_city_growth = 0;
        return;
    }
    const sint32 g = city_growth_base(6, 16);
    const settings_t& s = karte_t::world->get_settings();
    // Medium covers 1000 to 9999 citizens. The factor is a divisor, so a larger one means slower
    // growth.
    const sint32 w = bev < 1000   ? s.get_growthfactor_small()
                     : bev > 9999 ? s.get_growthfactor_large()
                                  : s.get_growthfactor_medium();
    // The quotient is cut to a whole number before the shift, so g below w adds nothing. With g =
    // 5120, w = 400 and a month shift of 18 this gives 12 << 28, or 0.75 citizens; a month shift
    // of 20 leaves a quarter of that.
    sint64 add = w > 0 ? (sint64)(g / w) << 28 : 0;
    const sint32 shift = (sint32)karte_t::world->get_ticks_per_world_month_shift() - 18;
    if (shift >= 0) {
        add >>= shift;
    } else {
        add <<= -shift;
    }
    unsupplied_city_growth += add;
}

void stadt_t::step_grow_city(bool new_town) {
    // Whole citizens are taken out and the fraction waits: 2.75 adds two citizens and keeps 0.75.
    const sint64 n = unsupplied_city_growth / (1LL << 32);
    if (n < 1) return;
    unsupplied_city_growth %= (1LL << 32);
    for (sint64 i = 0; i < n; i++) {
        if (bev < 0x7FFFFFFF) bev++;
        const int max_builds = new_town ? 1000 : 30;
        // Builds while twice the citizens exceed arb + won + 100: 300 citizens with 200 and 250
        // give 600 > 550, so another house is tried. The limit on tries ends the loop when build()
        // changes nothing.
        for (int b = 0; b < max_builds && 2 * (sint64)bev > (sint64)arb + won + 100; b++) {
            growth_attempts++;
            build();
        }
        // These checks run after every single citizen because they act on exact counts, which a
        // larger jump could miss.
        check_bau_spezial(new_town);
        check_bau_townhall(new_town);
        check_bau_factory(new_town);
        city_interrupt_check("stadt_t::step_grow_city");
    }
}

// Added citizens go through the same store as normal growth, so the saved fraction is kept and all
// building checks run. Removal changes bev directly and stops at 1: 100 citizens less 150 leave 1.
void stadt_t::change_size(sint64 delta_citizen, bool new_town) {
    dbg->message("stadt_t::change_size()", "%i + %i", (int)bev, (int)delta_citizen);
    if (delta_citizen > 0) {
        // More than a 32-bit count of citizens cannot be held (and would overflow the remainder).
        const sint64 d = delta_citizen < 0x7FFFFFFF ? delta_citizen : 0x7FFFFFFF;
        unsupplied_city_growth += d * (1LL << 32);
        step_grow_city(new_town);
    } else if (delta_citizen < 0) {
        const sint64 n = (sint64)bev + delta_citizen;
        bev = n > 0 ? (sint32)n : 1;
        step_grow_city(new_town);
    }
    dbg->message("stadt_t::change_size()", "%i+%i", (int)bev, (int)delta_citizen);
}

// New industry comes at every x 1, 2, 4 and so on up to 128. With every = 2000 that is at 2000,
// 4000 and 8000 citizens, but not at 6000, where times is 3. An interval of 0 switches it off.
void stadt_t::check_bau_factory(bool new_town) {
    const uint32 every = karte_t::world->get_settings().get_industry_increase_every();
    if (new_town || every == 0 || bev <= 0 || (uint32)bev % every != 0) return;
    const uint32 times = (uint32)bev / every;
    for (uint32 k = 1; k <= 128; k <<= 1) {
        if (times == k) {
            dbg->message("stadt_t::check_bau_factory", "adding new industry at %i inhabitants.",
                         (int)get_einwohner());
            factory_builder_t::increase_industry_density(true);
            return;
        }
    }
}

void stadt_t::roll_history() {
    booked_valid = false;
    // Copies from the oldest row backwards, so that no row is overwritten before it has been
    // passed on.
    for (int row = MAX_CITY_HISTORY_MONTHS - 1; row > 0; row--) {
        for (int col = 0; col < MAX_CITY_HISTORY; col++)
            city_history_month[row][col] = city_history_month[row - 1][col];
    }
    for (int col = 0; col < MAX_CITY_HISTORY; col++) city_history_month[0][col] = 0;
    // Citizens and buildings are present counts, not sums over the month, so they are entered
    // again after the row is zeroed.
    city_history_month[0][HIST_CITICENS] = get_einwohner();
    city_history_month[0][HIST_BUILDING] = buildings.get_count();
    if (karte_t::world->get_last_month() == 0) {
        for (int row = MAX_CITY_HISTORY_YEARS - 1; row > 0; row--) {
            for (int col = 0; col < MAX_CITY_HISTORY; col++)
                city_history_year[row][col] = city_history_year[row - 1][col];
        }
        for (int col = 0; col < MAX_CITY_HISTORY; col++) city_history_year[0][col] = 0;
        city_history_year[0][HIST_CITICENS] = get_einwohner();
        city_history_year[0][HIST_BUILDING] = buildings.get_count();
    }
}

// The order matters: the growth counters are rebased while the ending month is still in row 0,
// then the history moves on, and only then can the quotas read the finished months from row 1
// onwards.
void stadt_t::new_month(bool recalc_destinations) {
    karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();

    pax_destinations_old.clear();
    for (uint32 i = 0; i < pax_destinations_new.get_data_count(); i++) {
        koord k;
        uint16 colour = 0;
        pax_destinations_new.get_nonzero(i, k, colour);
        pax_destinations_old.set(k, colour);
    }
    pax_destinations_new.clear();
    pax_destinations_new_change = 0;

    city_growth_monthly(0);
    roll_history();

    const sint32 worker_pct = clamped_worker_percentage(s);
    // Clears the used quotas first, so that the ratio call after it hands out the whole new
    // month's quota.
    target_factories_pax.new_month();
    target_factories_mail.new_month();
    target_factories_pax.recalc_generation_ratio(worker_pct, &city_history_month[0][0], MAX_CITY_HISTORY,
                                                 HIST_PAS_GENERATED);
    target_factories_mail.recalc_generation_ratio(worker_pct, &city_history_month[0][0], MAX_CITY_HISTORY,
                                                  HIST_MAIL_GENERATED);
    recalc_target_cities();
    const koord center = get_center();
    // The weights of attractions depend on the distance to the centre, so the list is rebuilt when
    // that has moved or the caller asks. The cities are weighted by their citizens as well and are
    // renewed every month.
    if (recalc_destinations || center != last_center) {
        last_center = center;
        recalc_target_attractions();
    }

    if (private_car_t::list_empty() || s.get_traffic_level() <= 0) return;
    // Counts beyond 2^30 (only in a damaged savegame) are read as 2^30, so that no product
    // below can overflow.
    const auto count = [this](int col) {
        const sint64 v = city_history_month[1][col];
        return v > (1LL << 30) ? (1LL << 30) : v < -(1LL << 30) ? -(1LL << 30) : v;
    };
    // The history has already moved on, so row 1 is the month just ended. Adding 1 to each demand
    // keeps it above zero for a month without any.
    const sint64 pt = count(HIST_PAS_TRANSPORTED), pg = count(HIST_PAS_GENERATED) + 1;
    const sint64 mt = count(HIST_MAIL_TRANSPORTED), mg = count(HIST_MAIL_GENERATED) + 1;
    const sint64 gr = count(HIST_GOODS_RECEIVED), gn = count(HIST_GOODS_NEEDED) + 1;
    const sint64 c = count(HIST_CITICENS);
    // A history read from a damaged savegame may hold negative counts: no divisor below 1.
    const sint64 pd = pg > 0 ? pg : 1, md = mg > 0 ? mg : 1, gd = gn > 0 ? gn : 1;
    sint64 factor;
    // Shares are compared by cross multiplication, without rounding: pt * mg > mt * pg means pt /
    // pg > mt / mg. The factor is the citizens times the unserved share: 1000 citizens with pt 300
    // and pg 400 give 250.
    if (pt * mg > mt * pg) {
        factor = gr * pg > pt * gn ? c * (gn - gr) / gd : c * (pg - pt) / pd;
    } else {
        factor = c * (mg - mt) / md;
    }
    const uint32 bound = log10((uint32)factor) * (uint32)s.get_traffic_level();
    // The shift divides the draw by 16, so a draw of 100 means 6 cars.
    const uint16 cars = (uint16)(jorrand(bound) >> 4);
    city_history_month[0][HIST_CITYCARS] = cars;
    city_history_year[0][HIST_CITYCARS] += cars;
    const koord p = get_zufallspunkt();
    // The planned cars are booked first and those that found no place are taken off again: 6
    // planned and 4 placed leave 4 in both rows.
    const uint32 unplaced = cars - place_city_cars(p, cars);
    city_history_month[0][HIST_CITYCARS] -= unplaced;
    city_history_year[0][HIST_CITYCARS] -= unplaced;
}
