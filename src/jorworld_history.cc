// The world's history tables rebuilt for savegames that lack parts of them: the transported
// goods from the companies' accounts and the city columns from the cities.
#include "jorcity.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"

void karte_t::restore_history(bool transported_only) {
    for (player_t* p : players) {
        if (p) p->get_finance()->calc_finance_history();
    }
    // The stored value stays when it is the larger, compared as the older 32-bit figures were.
    auto restore_transported = [&](sint64(&table)[12][MAX_WORLD_COST], bool monthly) {
        for (int row = 11; row >= 1; row--) {
            sint64 sum = 0;
            for (const player_t* p : players) {
                if (!p) continue;
                const finance_t* f = p->get_finance();
                sum += monthly ? f->get_history_veh_month(TT_ALL, row, ATV_TRANSPORTED)
                               : f->get_history_veh_year(TT_ALL, row, ATV_TRANSPORTED);
            }
            sint64& stored = table[row][WORLD_TRANSPORTED_GOODS];
            if ((sint32)sum > (sint32)stored) stored = sum;
        }
    };
    restore_transported(finance_history_month, true);
    restore_transported(finance_history_year, false);
    if (!transported_only) {
        last_month_bev = -1;
        for (bool monthly : {true, false}) {
            auto& table = monthly ? finance_history_month : finance_history_year;
            for (int row = 11; row >= 1; row--) {
                sint64* r = table[row];
                fill_city_history_row(r, row, monthly);
                r[WORLD_GROWTH] = row == 11 ? 0 : r[WORLD_CITICENS] - table[row + 1][WORLD_CITICENS];
            }
        }
        last_month_bev = finance_history_month[1][WORLD_CITICENS];
    }
    update_history();
}

namespace {

// A damaged savegame's city history can hold any value: each is cut to 2^40 in size, so that no
// sum over the cities nor the ratio's product can overflow.
sint64 bounded(sint64 v) {
    constexpr sint64 limit = 1LL << 40;
    return v > limit ? limit : v < -limit ? -limit : v;
}

// part x 10000 / whole, for a whole of at least 1.
sint64 ratio_of(sint64 part, sint64 whole) {
    return (sint64)((__int128)part * 10000 / (whole != 0 ? whole : 1));
}

} // namespace

void karte_t::fill_city_history_row(sint64* r, int row, bool monthly) const {
    // The generated and needed sums start at 1, so that the ratios never divide by 0.
    sint64 citizens = 0, pas_transported = 0, pas_generated = 1, mail_transported = 0, mail_generated = 1,
           goods_received = 0, goods_needed = 1;
    for (const stadt_t* city : stadt) {
        const sint64* h = (monthly ? city->get_city_history_month() : city->get_city_history_year()) +
                          (size_t)row * MAX_CITY_HISTORY;
        citizens += bounded(h[HIST_CITICENS]);
        pas_transported += bounded(h[HIST_PAS_TRANSPORTED]);
        pas_generated += bounded(h[HIST_PAS_GENERATED]);
        mail_transported += bounded(h[HIST_MAIL_TRANSPORTED]);
        mail_generated += bounded(h[HIST_MAIL_GENERATED]);
        goods_received += bounded(h[HIST_GOODS_RECEIVED]);
        goods_needed += bounded(h[HIST_GOODS_NEEDED]);
    }
    r[WORLD_CITICENS] = citizens;
    r[WORLD_PAS_RATIO] = ratio_of(pas_transported, pas_generated);
    r[WORLD_PAS_GENERATED] = pas_generated - 1;
    r[WORLD_MAIL_RATIO] = ratio_of(mail_transported, mail_generated);
    r[WORLD_MAIL_GENERATED] = mail_generated - 1;
    r[WORLD_GOODS_RATIO] = ratio_of(goods_received, goods_needed);
}
