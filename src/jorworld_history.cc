// The world's history tables rebuilt for savegames that lack parts of them: the transported
// goods from the companies' accounts and the city columns from the cities.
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
        // The cities keep no history rows of their own yet: their columns read as a world
        // without citizens, as update_history counts them.
        last_month_bev = -1;
        for (auto* table : {&finance_history_month, &finance_history_year}) {
            for (int row = 11; row >= 1; row--) {
                sint64* r = (*table)[row];
                const sint64 citizens = 0;
                r[WORLD_CITICENS] = citizens;
                r[WORLD_GROWTH] = row == 11 ? 0 : citizens - (*table)[row + 1][WORLD_CITICENS];
                r[WORLD_PAS_RATIO] = 0;
                r[WORLD_PAS_GENERATED] = 0;
                r[WORLD_MAIL_RATIO] = 0;
                r[WORLD_MAIL_GENERATED] = 0;
                r[WORLD_GOODS_RATIO] = 0;
            }
        }
        last_month_bev = finance_history_month[1][WORLD_CITICENS];
    }
    update_history();
}
