// A city's savegame record with its version gates, the reading constructor, and the quarter
// turn with the map. The building list is not stored: the buildings register themselves after
// loading.
#include <vector>

#include "dataobj/loadsave.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorworld.h"
#include "utils/plainstring.h"

namespace {

constexpr const char* RDWR_WHO = "stadt_t::rdwr()";

// The history columns of savegames from 99016 to 120000: both walked columns are missing.
constexpr int MIDDLE_COLUMNS[] = {HIST_CITICENS,         HIST_GROWTH,          HIST_BUILDING,
                                  HIST_CITYCARS,         HIST_PAS_TRANSPORTED, HIST_PAS_GENERATED,
                                  HIST_MAIL_TRANSPORTED, HIST_MAIL_GENERATED,  HIST_GOODS_RECEIVED,
                                  HIST_GOODS_NEEDED,     HIST_POWER_RECEIVED};
// The history columns of savegames before 99016.
constexpr int OLD_COLUMNS[] = {HIST_CITICENS, HIST_GROWTH, HIST_PAS_TRANSPORTED, HIST_PAS_WALKED};

// Writes, or reads and drops, n 32-bit zeros.
void rdwr_zeros(loadsave_t* file, int n) {
    for (int i = 0; i < n; i++) {
        sint32 zero = 0;
        file->rdwr_long(zero);
    }
}

// The 32-bit form of a coordinate; reading keeps the low 16 bits.
void rdwr_coordinate(loadsave_t* file, sint16& c) {
    sint32 wide = c;
    file->rdwr_long(wide);
    if (file->is_loading()) c = (sint16)wide;
}

} // namespace

stadt_t::stadt_t(loadsave_t* file)
    : buildings(16), pos(0, 0), townhall_road(0, 0), lo(0, 0), ur(0, 0), last_center(0, 0) {
    rdwr(file);
}

void stadt_t::rdwr(loadsave_t* file) {
    const uint32 v = file->get_version_int();

    plainstring text(name.c_str());
    // The stream reads at most its own bound of a string, and no further than the file holds.
    file->rdwr_str(text);
    if (file->is_loading()) name = text.c_str() ? text.c_str() : "";
    pos.rdwr(file);
    rdwr_coordinate(file, lo.x);
    rdwr_coordinate(file, lo.y);
    rdwr_coordinate(file, ur.x);
    rdwr_coordinate(file, ur.y);

    sint32 owner_n = 0;
    if (file->is_saving()) owner_n = karte_t::world ? (sint32)karte_t::world->sp2num(owner) : 15;
    file->rdwr_long(owner_n);
    if (file->is_loading()) {
        owner = karte_t::world ? karte_t::world->get_player((uint8)(owner_n & 15)) : nullptr;
    }
    file->rdwr_long(bev);
    file->rdwr_long(arb);
    file->rdwr_long(won);

    if (v > 112008) {
        file->rdwr_longlong(unsupplied_city_growth);
        // Every growth step leaves less than one whole citizen behind, so more is a broken record;
        // taken as it stands it would make the next growth step add billions of citizens.
        if (file->is_loading() && unsupplied_city_growth >= (1LL << 32)) {
            dbg->warning(RDWR_WHO, "city growth remainder %lld cut to below one citizen",
                         (long long)unsupplied_city_growth);
            unsupplied_city_growth = (1LL << 32) - 1;
        }
    } else if (file->is_loading()) {
        unsupplied_city_growth = 0;
    }
    if (v < 99018) rdwr_zeros(file, 2);

    if (file->is_loading()) {
        booked_valid = false;
        *histories = histories_t();
        city_history_year[0][HIST_CITICENS] = get_einwohner();
    }
    if (v >= 86000) {
        auto rdwr_rows = [&](sint64(*table)[MAX_CITY_HISTORY], int rows, const int* columns, int count) {
            for (int row = 0; row < rows; row++)
                for (int i = 0; i < count; i++) file->rdwr_longlong(table[row][columns[i]]);
        };
        if (v < 99016) {
            rdwr_rows(city_history_year, MAX_CITY_HISTORY_YEARS, OLD_COLUMNS, 4);
            rdwr_rows(city_history_month, MAX_CITY_HISTORY_MONTHS, OLD_COLUMNS, 4);
            rdwr_zeros(file, 4);
        } else {
            static constexpr int ALL_COLUMNS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            const bool all = v >= 120001;
            const int* columns = all ? ALL_COLUMNS : MIDDLE_COLUMNS;
            const int count = all ? MAX_CITY_HISTORY : (int)(sizeof(MIDDLE_COLUMNS) / sizeof(int));
            rdwr_rows(city_history_year, MAX_CITY_HISTORY_YEARS, columns, count);
            rdwr_rows(city_history_month, MAX_CITY_HISTORY_MONTHS, columns, count);
            file->rdwr_long(stadtinfo_options);
        }
    } else if (file->is_loading()) {
        dbg->message(RDWR_WHO, "is old version: No history!");
    }

    if (v >= 120001) {
        for (city_growth_factor_t& f : city_growth_factor_previous) {
            file->rdwr_longlong(f.demand);
            file->rdwr_longlong(f.supplied);
        }
    } else if (file->is_loading()) {
        // Older games kept no previous factors: this month's row stands for them.
        city_growth_get_factors(city_growth_factor_previous, 0);
    }
    if (v == 99015) rdwr_zeros(file, 2);
    if (v >= 102002) {
        file->rdwr_bool(allow_citygrowth);
    } else if (file->is_loading()) {
        allow_citygrowth = true;
    }
    if (v >= 102003) {
        townhall_road.rdwr(file);
    } else if (file->is_loading()) {
        townhall_road = koord::invalid;
    }
    // Both sets know their own version gate.
    target_factories_pax.rdwr(file);
    target_factories_mail.rdwr(file);

    if (file->is_loading() && !file->is_error()) {
        if (!karte_t::world || !karte_t::world->is_within_limits(pos)) {
            file->set_error(RDWR_WHO, "city %s at (%i,%i) lies off the map", name.c_str(), pos.x, pos.y);
            return;
        }
        dbg->message(RDWR_WHO, "borders (%i,%i) -> (%i,%i)", lo.x, lo.y, ur.x, ur.y);
        recalc_city_size();
    }
}

void stadt_t::rotate90(sint16 y_size) {
    pos.rotate90(y_size);
    townhall_road.rotate90(y_size);
    lo.rotate90(y_size);
    ur.rotate90(y_size);
    // The turned corners are north-east and south-west: exchanging x keeps lo the smallest.
    const sint16 x = lo.x;
    lo.x = ur.x;
    ur.x = x;
    best_haus.reset(pos);
    best_strasse.reset(pos);
    rotate_pax_destinations();
    pax_destinations_new_change++;
}

void stadt_t::rotate_pax_destinations() {
    for (sparse_tpl<uint16>* map : {&pax_destinations_old, &pax_destinations_new}) {
        struct mark_t {
            koord at;
            uint16 colour;
        };
        std::vector<mark_t> marks;
        marks.reserve(map->get_data_count());
        for (uint32 i = 0; i < map->get_data_count(); i++) {
            mark_t m;
            map->get_nonzero(i, m.at, m.colour);
            marks.push_back(m);
        }
        map->clear();
        for (const mark_t& m : marks) map->set(koord((sint16)(255 - m.at.y), m.at.x), m.colour);
    }
}
