/*
 * Holds the rules of one game and brings them in from built-in defaults, configuration files and
 * savegames. The constructor fills in defaults, parse_jorvconf lays the configured values over
 * them, and rdwr moves the fields to or from a save, where version gates decide which are present.
 * Much of the configuration goes to the shared env_t instead, and both the constructor and rdwr
 * take values back from there. The getters turn the stored tables into answers for a given year or
 * month, with a zero year or the entry count marking where the used part ends.
 */
#include "dataobj/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "descriptor/way_desc.h"
#include "display/palette.h"
#include "jordebug.h"
#include "jorworld.h"
#include "jorsys.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"
#include "vehicle/jorvehicle.h"

const sint16 settings_t::default_climate_borders[8] = {0, -3, -2, 3, 6, 8, 10, 10};

settings_t::settings_t() {
    set_default_climates();

    memset(locality_factor_per_year, 0, sizeof(locality_factor_per_year));
    // A zero year ends the table, so entry 0 does not count as a dated one; get_locality_factor
    // then returns its factor, 100, whatever year is asked.
    locality_factor_per_year[0].year = 0;
    locality_factor_per_year[0].factor = 100;
    // With all years zero, get_starting_money finds no dated entry and falls back to the first
    // amount, 0, unless starting_money is set.
    memset(startingmoneyperyear, 0, sizeof(startingmoneyperyear));
    // Road names stay unset until a table is given; the counts say no entry is used.
    memset(city_roads, 0, sizeof(city_roads));
    memset(intercity_roads, 0, sizeof(intercity_roads));
    strcpy(language_code_names, "en");

    just_in_time = env_t::just_in_time;
    default_ai_construction_speed = env_t::default_ai_construction_speed;
    // The environment's own default settings are built here too: they start at 0.
    if (this == &env_t::default_settings) {
        way_height_clearance = 0;
    } else {
        // Other objects inherit the environment's clearance if it lies in 0 to 2; a value such as
        // 5 becomes 1.
        const sint8 clearance = env_t::default_settings.way_height_clearance;
        way_height_clearance = (clearance >= 0 && clearance <= 2) ? clearance : 1;
    }

    for (int i = 0; i < MAX_PLAYER_COUNT; i++) {
        player_active[i] = false;
        player_type[i] = player_t::EMPTY;
        // 255 marks a colour as not chosen; set_player_color_to_default then derives one from the
        // player number or draws one.
        default_player_color[i][0] = 255;
        default_player_color[i][1] = 255;
    }
    player_active[0] = player_active[1] = player_active[3] = player_active[6] = true;
    player_type[0] = player_type[1] = player_t::HUMAN;
    player_type[3] = player_t::AI_PASSENGER;
    player_type[6] = player_t::AI_GOODS;
}

void settings_t::set_default_climates() {
    memcpy(climate_borders, default_climate_borders, sizeof(climate_borders));
}

void settings_t::set_name_language_iso(const char* iso) {
    // The size of 3 covers two letters and the terminating zero, so a longer code such as "en_GB"
    // is cut to "en". A null pointer is stored as an empty code.
    tstrncpy(language_code_names, iso ? iso : "", 3);
}

// A positive fixed amount wins over the yearly table. Otherwise the last entry not later than year
// counts, and one marked interpol moves in a straight line towards its successor. Years before the
// first entry get the first amount, years after the last entry the last one. The lookup relies on
// ascending years, the order in which parse_jorvconf stores them.
sint64 settings_t::get_starting_money(sint16 const year) const {
    if (starting_money > 0) return starting_money;

    int n = 0;
    while (n < YEARLY_TABLE_SIZE && startingmoneyperyear[n].year != 0) n++;
    // Without dated entries the first amount still answers, so entry 0 with year 0 works as a
    // constant.
    if (n == 0 || year < startingmoneyperyear[0].year) return startingmoneyperyear[0].money;

    // Stops at the last entry whose year has been reached, so a.year <= year < b.year holds below
    // and the divisor b.year - a.year is at least 1.
    int i = 0;
    while (i + 1 < n && startingmoneyperyear[i + 1].year <= year) i++;
    if (i == n - 1) return startingmoneyperyear[i].money;

    const yearmoney& a = startingmoneyperyear[i];
    const yearmoney& b = startingmoneyperyear[i + 1];
    // Without interpol the amount jumps at the entry's year. With it, 1000 in 1900 and 2000 in
    // 1910 give 1000 + 1000 * 5 / 10 = 1500 for 1905.
    if (!a.interpol) return a.money;
    // A savegame may hold any amounts: interpolate wide and clamp so nothing overflows.
    const __int128 v =
        (__int128)a.money + ((__int128)b.money - a.money) * (year - a.year) / (b.year - a.year);
    if (v > INT64_MAX) return INT64_MAX;
    if (v < INT64_MIN) return INT64_MIN;
    return (sint64)v;
}

// Finds the entries around year as get_starting_money does, but between them the factor follows an
// exponential curve: the share of the way is (e^x1 - 1) / (e^x2 - 1), with x counting years in
// units of 20. The change is slow at first and faster towards the next entry.
sint32 settings_t::get_locality_factor(sint16 const year) const {
    int n = 0;
    while (n < YEARLY_TABLE_SIZE && locality_factor_per_year[n].year != 0) n++;
    if (n == 0 || year < locality_factor_per_year[0].year) return (sint32)locality_factor_per_year[0].factor;

    int i = 0;
    while (i + 1 < n && locality_factor_per_year[i + 1].year <= year) i++;
    if (i == n - 1) return (sint32)locality_factor_per_year[i].factor;

    const yearly_locality_factor_t& a = locality_factor_per_year[i];
    const yearly_locality_factor_t& b = locality_factor_per_year[i + 1];
    // a.year <= year < b.year, so the curve's share lies in [0, 1). Years far apart (a savegame
    // may hold any) overflow exp(): then the same share is taken with both sides scaled down.
    const sint32 d = (sint32)(b.factor - a.factor);
    // From 100 in 1900 to 200 in 1920, the year 1910 gives x1 = 0.5 and x2 = 1, a share of 0.6487
    // / 1.7183 = 0.378, a step of 38.25 and a factor of 138.
    const double x1 = (year - a.year) / 20.0;
    const double x2 = (b.year - a.year) / 20.0;
    double step;
    // exp() of a double overflows a little above 709; the limit of 700 keeps clear of that and
    // corresponds to entries 14000 years apart.
    if (x2 < 700.0) {
        step = 0.5 + d * (exp(x1) - 1.0) / (exp(x2) - 1.0);
    } else {
        // The same quotient with both sides multiplied by exp(-x2): no exponent is positive any
        // more, so nothing grows out of range. The result is used only if it lies in 0 to 1, a
        // test that NaN fails as well.
        const double share = exp(x1 - x2) * expm1(-x1) / expm1(-x2);
        step = 0.5 + d * (share >= 0.0 && share <= 1.0 ? share : 0.0);
    }
    // Casting a double outside the sint32 range is undefined in C++, so the value is limited
    // before the cast below.
    step = std::clamp(step, -2147483648.0, 2147483647.0);
    // Factors are unsigned: the sum wraps like them instead of overflowing a signed value.
    return (sint32)(a.factor + (uint32)(sint32)step);
}

// Returns the road of a table that suits a month, or null if none does. Months are counted as year
// * 12, the unit parse_road_table stores. Entries whose name has no descriptor are passed over.
// The table is not const, as missing dates are filled in on the way.
const way_desc_t* settings_t::get_road_type(road_timeline_t* table, uint16 count, uint16 time) {
    if (count == 0) return nullptr;
    if (count > MAX_ROAD_TYPES) count = MAX_ROAD_TYPES;

    // Time 0 asks without a date: the first entry with a known descriptor wins, and the table's
    // dates are neither checked nor filled in.
    if (time == 0) {
        for (uint16 i = 0; i < count; i++) {
            if (const way_desc_t* desc = way_builder_t::get_desc(table[i].name, 0)) return desc;
        }
        return nullptr;
    }

    // Among the entries valid at time, the one whose descriptor was introduced last wins; on a tie
    // the earlier entry stays. This ranking uses the descriptor's date, while validity uses the
    // dates in the table.
    const way_desc_t* best = nullptr;
    for (uint16 i = 0; i < count; i++) {
        const way_desc_t* desc = way_builder_t::get_desc(table[i].name, 0);
        if (!desc) continue;
        // Missing dates come from the descriptor and stay in the table.
        if (table[i].intro == 0) table[i].intro = desc->get_intro_year_month();
        // 65535 is the largest uint16 month and stands for no retirement; storing it in place of 0
        // also saves asking the descriptor again next time.
        if (table[i].retire == 0) {
            table[i].retire = desc->get_retire_year_month() ? desc->get_retire_year_month() : 65535;
        }
        // The retirement month itself no longer counts: an entry from 22800 (1900) to 23400 (1950)
        // is valid up to month 23399.
        if (table[i].intro <= time && time < table[i].retire) {
            if (!best || best->get_intro_year_month() < desc->get_intro_year_month()) best = desc;
        }
    }
    return best;
}

const way_desc_t* settings_t::get_city_road_type(uint16 time) {
    return get_road_type(city_roads, num_city_roads, time);
}

// Yields null while num_intercity_roads is 0, as after rdwr has loaded a file that holds just one
// city road.
const way_desc_t* settings_t::get_intercity_road_type(uint16 time) {
    return get_road_type(intercity_roads, num_intercity_roads, time);
}

// Count and array go together, as the count alone says which entries are in use. Dates already
// filled in by get_road_type come along.
void settings_t::copy_city_road(const settings_t& other) {
    num_city_roads = other.num_city_roads;
    memcpy(city_roads, other.city_roads, sizeof(city_roads));
}

// An unknown slot is ignored. A colour index beyond the last one is stored as 255, the mark for
// unset, so it turns into a default later instead of an invalid colour.
void settings_t::set_default_player_color(uint8 player_nr, uint8 color1, uint8 color2) {
    if (player_nr >= MAX_PLAYER_COUNT) return;
    default_player_color[player_nr][0] = color1 < PLAYER_COLOR_COUNT ? color1 : 255;
    default_player_color[player_nr][1] = color2 < PLAYER_COLOR_COUNT ? color2 : 255;
}

// Sets both colours from the defaults of the player's slot. slots lists the companies whose
// colours a random pick must avoid; it may be null, and then only the slot defaults count. The
// player holds a colour index times 8, which is why pick divides by 8 when it reads another
// company's colours.
void settings_t::set_player_color_to_default(player_t* player,
                                             player_t* const slots[MAX_PLAYER_COUNT]) const {
    const uint8 n = player->get_player_nr();
    const bool random = default_player_color_random;

    // Picks uniformly among the indices 0..27 that no other company (or unset slot default) uses.
    auto pick = [&](int which, int also_taken) -> uint8 {
        // At most 17 of the 28 colours can be taken, one for each of the 16 slots plus also_taken,
        // so at least 11 remain and the draw below has something to choose from.
        bool taken[PLAYER_COLOR_COUNT] = {};
        if (also_taken >= 0 && also_taken < PLAYER_COLOR_COUNT) taken[also_taken] = true;
        for (int s = 0; s < MAX_PLAYER_COUNT; s++) {
            const player_t* other = slots ? slots[s] : nullptr;
            int c;
            // The player itself is judged by its slot default, not by its present colour, so its
            // old colour does not block the choice.
            if (other && other != player) {
                c = (which == 0 ? other->get_player_color1() : other->get_player_color2()) / 8;
            } else {
                // An empty slot reserves the colour preset for it; 255 is above the range and
                // reserves nothing.
                c = default_player_color[s][which];
            }
            if (c < PLAYER_COLOR_COUNT) taken[c] = true;
        }
        uint8 free_colors[PLAYER_COLOR_COUNT];
        uint32 count = 0;
        for (int c = 0; c < PLAYER_COLOR_COUNT; c++) {
            if (!taken[c]) free_colors[count++] = (uint8)c;
        }
        return free_colors[jorrand(count)];
    };

    // Without the random option an unset colour follows from the slot number: player 2 gets the
    // indices 2 and 5, stored as 16 and 40.
    uint8 c1 = default_player_color[n][0];
    if (c1 == 255) c1 = random ? pick(0, -1) : n;
    uint8 c2 = default_player_color[n][1];
    // c1 is passed along so that a random second colour differs from the first.
    if (c2 == 255) c2 = random ? pick(1, c1) : (uint8)(n + 3);
    player->set_player_color((uint8)(c1 * 8), (uint8)(c2 * 8));
}

// Gathers the companies of the running world; while there is no world, all slots stay null and the
// defaults alone decide.
void settings_t::set_player_color_to_default(player_t* player) const {
    player_t* slots[MAX_PLAYER_COUNT] = {};
    if (karte_t::world) {
        for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) slots[i] = karte_t::world->get_player(i);
    }
    set_player_color_to_default(player, slots);
}

// In a network game the language code kept with the settings decides, which rdwr carries along
// with the other fields. A code that gives -1 falls through to the program's own language.
int settings_t::get_name_language_id() const {
    if (env_t::networkmode) {
        const int lang = translator::get_language(language_code_names);
        if (lang != -1) return lang;
    }
    return translator::get_language();
}

// Reads or writes by the mode of the file, so the order of the calls is the file format. A new
// field needs a gate of its own, otherwise all that follows it in older files is read from the
// wrong place. Where a gate is closed, the field keeps its value or an else branch supplies one.
void settings_t::rdwr(loadsave_t* file) {
    const bool loading = file->is_loading();
    // Version gates: above V is version > V, up to V is version <= V.
    const uint32 v = file->get_version_int();
    // A second version number beside v: some later fields are gated by it alone, others by either
    // of the two.
    const uint8 edition = file->get_QELT_version();
    auto above = [v](uint32 gate) { return v > gate; };

    file->start_tag("einstellungen_t");

    if (!above(85999)) {
        // The oldest form; only ever read.
        file->rdwr_long(size_x);
        size_y = size_x;
        file->rdwr_long(map_number);
        // Takes numbers that have no field here; they must still be read to reach the next value.
        sint32 dummy = 0;
        file->rdwr_long(dummy);
        factory_count = 12;
        tourist_attractions = 12;
        mean_citizen_count = 1600;
        sint32 cities = city_count;
        file->rdwr_long(cities);
        // Keeps the low seven bits, so the count ends up in 0 to 127. From 64 on a warning is
        // given, but the count is still taken over.
        cities &= 0x7f;
        if (cities > 63) {
            dbg->warning("settings_t::rdwr()",
                         "This game was saved with too many cities! (%i of maximum 63). Jorvalund may crash!",
                         cities);
        }
        city_count = cities;
        file->rdwr_long(dummy);
        file->rdwr_long(traffic_level);
        file->rdwr_long(show_pax);
        sint32 water = groundwater;
        file->rdwr_long(water);
        // The file counts in units of 16: -32 >> 4 gives -2.
        if (loading) groundwater = (sint16)(water >> 4);
        file->rdwr_double(max_mountain_height);
        file->rdwr_double(map_roughness);
        beginner_mode = false;
        rotation = 0;
        station_coverage_size = 3;
        file->end_tag("einstellungen_t");
        return;
    }

    // 1 to 7
    file->rdwr_long(size_x);
    file->rdwr_long(map_number);
    file->rdwr_long(factory_count);
    // Files up to 99017 have a number without a field in this place. Files above 100999 hold
    // electric_promille twice, here and after the multipliers, and the later one prevails.
    if (!above(99017)) {
        sint32 dummy = 0;
        file->rdwr_long(dummy);
    } else {
        file->rdwr_long(electric_promille);
    }
    file->rdwr_long(tourist_attractions);
    file->rdwr_long(mean_citizen_count);
    file->rdwr_long(city_count);
    if (!above(100999)) {
        sint32 dummy = 0;
        file->rdwr_long(dummy);
    }
    file->rdwr_long(traffic_level);
    file->rdwr_long(show_pax);
    // The file holds 32 bits while the field has 16, hence the detour through a local. Files up to
    // 99004 count in units of 16, so -32 loads as -2.
    sint32 water = groundwater;
    file->rdwr_long(water);
    if (loading) groundwater = above(99004) ? (sint16)water : (sint16)(water / 16);
    file->rdwr_double(max_mountain_height);
    file->rdwr_double(map_roughness);

    // 8 to 14
    if (above(86002)) {
        sint32 coverage = station_coverage_size;
        file->rdwr_long(coverage);
        station_coverage_size = (uint16)coverage;
        if (above(86005)) {
            file->rdwr_long(size_y);
        } else {
            size_y = size_x;
        }
    } else {
        size_y = size_x;
    }
    if (above(86010)) {
        file->rdwr_byte(allow_player_change);
        file->rdwr_byte(use_timeline);
        file->rdwr_short(starting_year);
    } else {
        // Fixed values for files that do not store them. starting_year is needed again further
        // down, where the starting money may be derived from it.
        allow_player_change = 1;
        use_timeline = 1;
        starting_year = 1930;
    }
    if (above(88004)) {
        file->rdwr_short(bits_per_month);
    } else {
        bits_per_month = 18;
    }
    if (above(89002)) {
        file->rdwr_bool(beginner_mode);
    } else {
        beginner_mode = false;
    }
    if (above(120000)) {
        file->rdwr_byte(just_in_time);
    } else if (above(89003)) {
        // These versions store just on or off. On becomes the environment's mode, or 1 if that is
        // 0: with env_t::just_in_time at 2, a stored true loads as 2.
        bool jit = just_in_time != 0;
        file->rdwr_bool(jit);
        if (loading) just_in_time = jit ? (env_t::just_in_time ? env_t::just_in_time : 1) : 0;
    }
    if (above(99014)) {
        file->rdwr_byte(rotation);
    } else {
        rotation = 0;
    }
    if (loading) filename.clear();

    // 15 and 16: climates, and heights of files before the height conversion factor
    if (v >= 91000) {
        // Files up to 120005 hold the last border relative to the groundwater. It is converted
        // before the loop and back after it, so saving leaves the object unchanged: with
        // groundwater -2, a border of 10 is written as 12 and loads as 12 - 2 = 10. The
        // groundwater must therefore have been read by now.
        const bool relative_arctic = !above(120005);
        if (relative_arctic) climate_borders[7] -= groundwater;
        for (sint16& border : climate_borders) file->rdwr_short(border);
        if (relative_arctic) climate_borders[7] += groundwater;
        file->rdwr_short(winter_snowline);
    }
    if (loading && !above(112006)) {
        // Brings the heights of such files to the present scale: with a factor of 2 a groundwater
        // of -2 becomes -4. This must come after border 7 has been made absolute with the unscaled
        // groundwater, or the two would be in different units when added.
        const sint8 f = env_t::pak_height_conversion_factor;
        way_height_clearance = f;
        groundwater = (sint16)(groundwater * f);
        for (sint16& border : climate_borders) border = (sint16)(border * f);
        winter_snowline = (sint16)(winter_snowline * f);
    }

    // 17: the diagonal multiplier of the stored game aligns its vehicles; ours stays.
    if (above(99018)) {
        uint16 stored = pak_diagonal_multiplier;
        file->rdwr_short(stored);
        vehicle_base_t::set_diagonal_multiplier(pak_diagonal_multiplier, stored);
    } else {
        // No multiplier is stored in these files, so 1024 is passed as theirs.
        vehicle_base_t::set_diagonal_multiplier(pak_diagonal_multiplier, 1024);
    }

    // 18
    if (above(100999)) {
        file->rdwr_short(origin_x);
        file->rdwr_short(origin_y);
        file->rdwr_long(passenger_factor);
        if (above(102001)) {
            file->rdwr_long(passenger_multiplier);
            file->rdwr_long(mail_multiplier);
            file->rdwr_long(goods_multiplier);
            file->rdwr_long(electricity_multiplier);
            file->rdwr_long(growthfactor_small);
            file->rdwr_long(growthfactor_medium);
            file->rdwr_long(growthfactor_large);
            file->rdwr_short(factory_worker_percentage);
            file->rdwr_short(tourist_percentage);
            file->rdwr_short(factory_worker_radius);
        }
        file->rdwr_long(electric_promille);
        file->rdwr_short(min_factory_spacing);
        file->rdwr_bool(crossconnect_factories);
        file->rdwr_short(crossconnect_factor);
        file->rdwr_bool(random_pedestrians);
        file->rdwr_long(stadtauto_duration);
        file->rdwr_bool(numbered_stations);

        if (above(102002)) {
            rdwr_road_table(file, city_roads, num_city_roads, "Too many (%i) city roads!");
            rdwr_road_table(file, intercity_roads, num_intercity_roads, "Too many (%i) intercity roads!");
        } else {
            if (loading) {
                // These files hold one city road by name. Zero dates make get_road_type take them
                // from the descriptor, and the counts are set because the file does not give them.
                city_roads[0].intro = 0;
                city_roads[0].retire = 0;
                num_city_roads = 1;
                num_intercity_roads = 0;
            }
            file->rdwr_str(city_roads[0].name, lengthof(city_roads[0].name));
        }

        file->rdwr_long(max_route_steps);
        file->rdwr_long(max_transfers);
        file->rdwr_long(max_hops);
        file->rdwr_long(beginner_price_factor);
        file->rdwr_str(language_code_names, lengthof(language_code_names));

        // Slot 15 is not stored.
        for (int i = 0; i < MAX_PLAYER_COUNT - 1; i++) {
            file->rdwr_bool(player_active[i]);
            file->rdwr_byte(player_type[i]);
            if (!above(102002)) {
                // Files up to 102002 have one more string per player; it goes through a scratch
                // buffer and is dropped, so that the next player lines up.
                char dummy[2] = {0, 0};
                file->rdwr_str(dummy, lengthof(dummy));
            }
        }
        file->rdwr_bool(freeplay);

        if (above(102002)) {
            file->rdwr_longlong(starting_money);
            // The whole table is stored, used entries or not, so changing YEARLY_TABLE_SIZE would
            // change the file format.
            for (yearmoney& entry : startingmoneyperyear) {
                file->rdwr_short(entry.year);
                file->rdwr_longlong(entry.money);
                file->rdwr_bool(entry.interpol);
            }
        } else {
            // One amount; zero stands for the money of the starting year.
            auto fallback = [this]() {
                // Asks the environment's default settings, which have a table of their own, for
                // the year read above, and takes 20000000 if they yield zero.
                sint64 money = env_t::default_settings.get_starting_money(starting_year);
                return money ? money : (sint64)20000000;
            };
            sint64 money = starting_money;
            // When saving, zero means that the yearly table is in use, which this form cannot
            // hold; the amount for the starting year is written instead. The field itself stays
            // zero.
            if (!loading && money == 0) {
                money = get_starting_money(starting_year);
                if (money == 0) money = fallback();
            }
            file->rdwr_longlong(money);
            if (loading) starting_money = money ? money : fallback();
        }

        file->rdwr_long(maint_building);
        file->rdwr_longlong(cst_multiply_dock);
        file->rdwr_longlong(cst_multiply_station);
        file->rdwr_longlong(cst_multiply_roadstop);
        file->rdwr_longlong(cst_multiply_airterminal);
        file->rdwr_longlong(cst_multiply_post);
        file->rdwr_longlong(cst_multiply_headquarter);
        file->rdwr_longlong(cst_depot_rail);
        file->rdwr_longlong(cst_depot_road);
        file->rdwr_longlong(cst_depot_ship);
        file->rdwr_longlong(cst_depot_air);
        if (!above(102001)) {
            // Three amounts without a field here; they are written as 100000 and ignored on
            // reading.
            for (int i = 0; i < 3; i++) {
                sint64 dummy = 100000;
                file->rdwr_longlong(dummy);
            }
        }
        file->rdwr_longlong(cst_buy_land);
        file->rdwr_longlong(cst_alter_land);
        file->rdwr_longlong(cst_set_slope);
        file->rdwr_longlong(cst_found_city);
        file->rdwr_longlong(cst_multiply_found_industry);
        file->rdwr_longlong(cst_remove_tree);
        file->rdwr_longlong(cst_multiply_remove_haus);
        file->rdwr_longlong(cst_multiply_remove_field);
        file->rdwr_longlong(cst_transformer);
        file->rdwr_longlong(cst_maintain_transformer);
        if (above(120002)) file->rdwr_longlong(cst_make_public_months);
        // Either number opens this gate: a file of version 120008 or lower still holds the cost if
        // its edition is above 20.
        if (above(120008) || edition > 20) file->rdwr_longlong(cst_multiply_merge_halt);

        file->rdwr_long(way_count_straight);
        file->rdwr_long(way_count_curve);
        file->rdwr_long(way_count_double_curve);
        file->rdwr_long(way_count_90_curve);
        file->rdwr_long(way_count_slope);
        file->rdwr_long(way_count_tunnel);
        file->rdwr_long(way_max_bridge_len);
        file->rdwr_long(way_count_leaving_road);
    } else if (loading) {
        // Files up to 100999 hold neither language nor players. The code comes from the
        // environment, or is "en" if that is null, cut to two letters.
        tstrncpy(language_code_names, env_t::language_iso ? env_t::language_iso : "en", 3);
        // Rebuilds the whole slot layout with all slots inactive: 0 and 1 human, 3 a passenger AI,
        // 2 and 4 to 7 goods AIs, the others empty. This differs from the constructor's layout, so
        // nothing of that may be left over.
        for (int i = 0; i < MAX_PLAYER_COUNT; i++) {
            player_active[i] = false;
            player_type[i] = player_t::EMPTY;
        }
        player_type[0] = player_type[1] = player_t::HUMAN;
        player_type[3] = player_t::AI_PASSENGER;
        player_type[2] = player_t::AI_GOODS;
        for (int i = 4; i <= 7; i++) player_type[i] = player_t::AI_GOODS;
    }

    // 19
    if (above(101000)) {
        file->rdwr_bool(separate_halt_capacities);
        file->rdwr_byte(pay_for_total_distance);
        file->rdwr_short(starting_month);
        file->rdwr_short(river_number);
        file->rdwr_short(min_river_length);
        file->rdwr_short(max_river_length);
        if (above(102000)) file->rdwr_bool(avoid_overcrowding);
        if (above(102001)) {
            file->rdwr_bool(no_routing_over_overcrowding);
            file->rdwr_bool(with_private_paks);
        }
        if (above(102002)) {
            // When saving, the present seed goes into the file. When loading, the stored number
            // replaces it in the field; the generator itself is not set here.
            random_counter = get_random_seed();
            file->rdwr_long(random_counter);
            // Only a network client keeps the stored frame rates.
            const bool keep_local = !env_t::networkmode || env_t::server;
            if (keep_local) {
                // The value written is limited to 5 to 100, whereas the object gets the unlimited
                // env_t::fps back afterwards: a setting of 200 is stored as 100 and remains 200
                // here.
                frames_per_second = std::clamp<uint32>(env_t::fps, 5, 100);
                frames_per_step = (uint32)env_t::network_frames_per_step;
            }
            file->rdwr_long(frames_per_second);
            file->rdwr_long(frames_per_step);
            if (keep_local) {
                // After loading, this discards the file's rates on a server or in a local game; a
                // network client skips it and keeps what it read.
                frames_per_second = env_t::fps;
                frames_per_step = (uint32)env_t::network_frames_per_step;
            }
            file->rdwr_bool(allow_buying_obsolete_vehicles);
            file->rdwr_long(factory_worker_minimum_towns);
            file->rdwr_long(factory_worker_maximum_towns);
            file->rdwr_byte(forest_base_size);
            file->rdwr_byte(forest_map_size_divisor);
            file->rdwr_byte(forest_count_divisor);
            file->rdwr_short(forest_inverse_spare_tree_density);
            file->rdwr_byte(max_no_of_trees_on_square);
            file->rdwr_short(tree_climates);
            file->rdwr_short(no_tree_climates);
            file->rdwr_bool(no_trees);
            file->rdwr_long(minimum_city_distance);
            file->rdwr_long(industry_increase);
        }
        if (above(109999)) {
            const bool keep_local = !env_t::networkmode || env_t::server;
            // Handled like the frame rates: the local value is written and put back after reading,
            // unless this is a network client.
            if (keep_local) server_frames_ahead = (uint32)env_t::server_frames_ahead;
            file->rdwr_long(server_frames_ahead);
            if (keep_local) server_frames_ahead = (uint32)env_t::server_frames_ahead;
            file->rdwr_short(used_vehicle_reduction);
        }
        if (above(110000)) {
            file->rdwr_bool(default_player_color_random);
            for (auto& colors : default_player_color) {
                file->rdwr_byte(colors[0]);
                file->rdwr_byte(colors[1]);
            }
        } else if (loading) {
            // Versions 101001 to 110000 store no colours; filling the array with 255 marks each
            // one as unset.
            default_player_color_random = false;
            memset(default_player_color, 255, sizeof(default_player_color));
        }
    }

    // 20
    if (above(110004)) {
        file->rdwr_short(factory_arrival_periods);
        file->rdwr_bool(factory_enforce_demand);
        if (above(110006)) {
            // All entries are stored, also the unused ones with year 0, so reading needs no count.
            for (yearly_locality_factor_t& entry : locality_factor_per_year) {
                file->rdwr_short(entry.year);
                file->rdwr_long(entry.factor);
            }
            file->rdwr_bool(drive_on_left);
            file->rdwr_bool(signals_on_left);
            file->rdwr_long(way_toll_runningcost_percentage);
            file->rdwr_long(way_toll_waycost_percentage);
        }
    }
    if (above(111001)) {
        file->rdwr_long(bonus_basefactor);
    } else if (loading) {
        bonus_basefactor = 125;
    }

    // 21
    if (above(111003)) file->rdwr_bool(allow_underground_transformers);
    if (above(111004)) file->rdwr_short(special_building_distance);
    if (above(112000)) file->rdwr_short(factory_maximum_intransit_percentage);
    if (above(112001)) {
        file->rdwr_short(remove_dummy_player_months);
        file->rdwr_short(unprotect_abandoned_player_months);
    }
    if (above(112002)) {
        file->rdwr_short(max_factory_spacing);
        file->rdwr_short(max_factory_spacing_percentage);
    }
    if (above(112007)) {
        // The clearance is read only from files above 112007; for those up to 112006 it was set
        // from the height conversion factor above.
        file->rdwr_longlong(cst_alter_climate);
        file->rdwr_byte(way_height_clearance);
    }
    if (above(120001)) {
        file->rdwr_long(default_ai_construction_speed);
    } else if (loading) {
        default_ai_construction_speed = env_t::default_ai_construction_speed;
    }

    // 22
    if (above(120001)) {
        file->rdwr_bool(lake);
        // Versions above 102002 also store this flag further up; the value read here comes last
        // and prevails.
        file->rdwr_bool(no_trees);
        file->rdwr_long(max_choose_route_steps);
    }
    if (above(120003)) file->rdwr_bool(disable_make_way_public);
    if (above(120005)) {
        file->rdwr_byte(max_rail_convoi_length);
        file->rdwr_byte(max_road_convoi_length);
        file->rdwr_byte(max_ship_convoi_length);
        file->rdwr_byte(max_air_convoi_length);
    }

    // 23
    if (edition > 13) file->rdwr_bool(stop_at_intersection_without_traffic_light);
    if (edition > 15) {
        file->rdwr_short(citycar_max_look_forward);
        file->rdwr_short(citycar_route_weight_crowded);
        file->rdwr_short(citycar_route_weight_vacant);
        file->rdwr_short(citycar_route_weight_speed);
    }

    // 24 and 25
    bool with_advance_to_end = edition > 18;
    if (above(120006)) {
        file->rdwr_byte(world_maximum_height);
        file->rdwr_byte(world_minimum_height);
    } else if (edition > 14) {
        // Such a file holds no world heights: the maximum is set to 64 and the minimum keeps its
        // value.
        if (loading) world_maximum_height = 64;
    } else {
        with_advance_to_end = false;
    }
    if (with_advance_to_end) file->rdwr_bool(advance_to_end);

    // 26
    if (above(120008)) {
        file->rdwr_long(allow_merge_distant_halt);
    } else if (edition > 20) {
        // This form knows only yes or no, so the distance itself is lost: 500 is written as true
        // and loads as 10000, while 0 stays 0.
        bool merge = allow_merge_distant_halt != 0;
        file->rdwr_bool(merge);
        if (loading) allow_merge_distant_halt = merge ? 10000 : 0;
    }

    file->end_tag("einstellungen_t");
}

// Reads or writes one table: the count first, then a name and two dates per entry. too_many is a
// format string that must hold exactly one %i, as the stored count is passed to it.
void settings_t::rdwr_road_table(loadsave_t* file, road_timeline_t* table, uint16& count,
                                 const char* too_many) {
    uint16 stored = count;
    file->rdwr_short(stored);
    if (stored > MAX_ROAD_TYPES) {
        // A broken record: keep the first entries and read past the rest, so that the
        // remaining fields still line up and the program does not stop over it.
        dbg->error("settings_t::rdwr()", too_many, (int)stored);
    }
    for (uint16 i = 0; i < stored; i++) {
        road_timeline_t scratch;
        road_timeline_t& entry = i < MAX_ROAD_TYPES ? table[i] : scratch;
        file->rdwr_str(entry.name, lengthof(entry.name));
        file->rdwr_short(entry.intro);
        file->rdwr_short(entry.retire);
    }
    // Limited to the array, so that users of the count do not run past the entries kept.
    count = stored > MAX_ROAD_TYPES ? (uint16)MAX_ROAD_TYPES : stored;
}

namespace {

// Leading blanks removed.
std::string without_leading_blanks(const char* text) {
    while (*text == ' ') text++;
    // Strips spaces only, not tabs. The result is a copy, independent of the text passed in.
    return text;
}

// A bool key: any non-zero value is true; a missing key leaves the target.
void read_bool(tabfileobj_t& contents, const char* key, bool& target) {
    target = contents.get_int(key, target) != 0;
}

// The present value is passed as the default, so a missing key changes nothing. The result is cast
// to T, not limited; keys with a fixed range call get_int with std::clamp instead, as "threads"
// does.
template <class T>
void read_int(tabfileobj_t& contents, const char* key, T& target) {
    target = (T)contents.get_int(key, (int)target);
}

// A server text: taken only when not empty.
void read_text(tabfileobj_t& contents, const char* key, std::string& target) {
    const std::string value = without_leading_blanks(contents.get(key));
    if (!value.empty()) target = value;
}

// Savegame mode words; -1 for anything else.
int save_mode_of(const char* value) {
    // The whole word must match exactly, so case matters and a trailing blank prevents a match.
    const std::string word = without_leading_blanks(value);
    static const struct {
        const char* word;
        int mode;
    } modes[] = {{"binary", loadsave_t::binary}, {"zipped", loadsave_t::zipped},
                 {"xml", loadsave_t::xml},       {"xml_zipped", loadsave_t::xml_zipped},
                 {"bzip2", loadsave_t::bzip2},   {"xml_bzip2", loadsave_t::xml_bzip2}};
    for (const auto& m : modes) {
        if (word == m.word) return m.mode;
    }
    // Callers must test for this before casting to loadsave_t::mode_t.
    return -1;
}

} // namespace

// Fills a road table in one of two ways: one name under single_key, or numbered entries under
// list_key. The list is read second and restarts the count, so it wins if both are given. With
// neither, a table filled earlier stays, and an empty one gets the fallback road.
void settings_t::parse_road_table(tabfileobj_t& contents, const char* single_key, const char* list_key,
                                  road_timeline_t* table, uint16& count, const char* fallback) {
    const std::string single = without_leading_blanks(contents.get(single_key));
    if (!single.empty()) {
        count = 1;
        tstrncpy(table[0].name, single.c_str(), lengthof(table[0].name));
        rtrim(table[0].name);
        // These dates cover the months 1 to 65534, and as neither is 0, get_road_type does not
        // replace them with the descriptor's.
        table[0].intro = 1;
        table[0].retire = 65535;
    }
    char key[64];
    snprintf(key, sizeof(key), "%s[0]", list_key);
    // Entry 0 acts as the switch: without it the other numbers are not looked at.
    if (*contents.get(key)) {
        count = 0;
        for (int i = 0; i < MAX_ROAD_TYPES; i++) {
            snprintf(key, sizeof(key), "%s[%i]", list_key, i);
            const char* value = contents.get(key);
            if (!*value) continue;
            // count advances only for entries found, so gaps close: keys [0] and [2] fill the
            // table entries 0 and 1.
            road_timeline_t& entry = table[count++];
            const char* comma = strchr(value, ',');
            const size_t len = comma ? (size_t)(comma - value) : strlen(value);
            // len + 1 makes room for the terminating zero; a name longer than the field is cut.
            tstrncpy(entry.name, value, std::min(len + 1, lengthof(entry.name)));
            // Zero means not given; get_road_type fills in the descriptor's dates later.
            entry.intro = 0;
            entry.retire = 0;
            if (comma) {
                // Years become months: "asphalt_road,1930,1960" gives 23160 and 23520, comparable
                // with the time passed to get_road_type. atoi stops at the next comma.
                entry.intro = (uint16)(12 * atoi(comma + 1));
                comma = strchr(comma + 1, ',');
                if (comma) entry.retire = (uint16)(12 * atoi(comma + 1));
            }
        }
    }
    if (count == 0) {
        count = 1;
        tstrncpy(table[0].name, fallback, lengthof(table[0].name));
        table[0].intro = 1;
        table[0].retire = 65535;
    }
}

// Reads a configuration file into this object, env_t and the four output parameters. The helpers
// use the present value as the default, so a missing key normally leaves its target alone and a
// second file changes just what it names. Where two keys set one field, the order of the calls
// decides which one wins.
void settings_t::parse_jorvconf(tabfile_t& file, sint16& disp_width, sint16& disp_height, sint16& fullscreen,
                                std::string& objfilename) {
    tabfileobj_t contents;
    file.read(contents);
    char key[64];

    // Display, windows and view.
    for (int i = 0; i < 15; i++) {
        snprintf(key, sizeof(key), "special_color[%i]", i);
        int* c = contents.get_ints(key);
        // c[0] is the number of values found: three for the day colour and three for the night
        // colour are needed, and shorter lines are ignored. Index 2 fills bytes 6 to 8 of both
        // tables.
        if (c[0] >= 6) {
            for (int k = 0; k < 3; k++) {
                display_day_lights[i * 3 + k] = (uint8)c[1 + k];
                display_night_lights[i * 3 + k] = (uint8)c[4 + k];
            }
        }
        // The array belongs to the caller, so it is released even if it held too few values.
        delete[] c;
    }
    {
        const std::string font = contents.get_string("fontname", env_t::fontname.c_str());
        // The name is taken only if the file can be opened, so a wrong one leaves the old font in
        // place.
        if (FILE* f = dr_fopen(font.c_str(), "r")) {
            fclose(f);
            env_t::fontname = font;
        }
    }
    read_int(contents, "water_animation_ms", env_t::water_animation);
    read_int(contents, "random_grounds_probability", env_t::ground_object_probability);
    read_int(contents, "random_wildlife_probability", env_t::moving_object_probability);
    read_bool(contents, "straight_way_without_control", env_t::straight_way_without_control);
    read_bool(contents, "pedes_and_car_info", env_t::road_user_info);
    read_bool(contents, "tree_info", env_t::tree_info);
    read_bool(contents, "ground_info", env_t::ground_info);
    read_bool(contents, "townhall_info", env_t::townhall_info);
    read_bool(contents, "only_single_info", env_t::single_info);
    read_int(contents, "compass_map_position", env_t::compass_map_position);
    read_int(contents, "compass_screen_position", env_t::compass_screen_position);
    read_int(contents, "window_snap_distance", env_t::window_snap_distance);
    read_bool(contents, "window_buttons_right", env_t::window_buttons_right);
    read_bool(contents, "left_to_right_graphs", env_t::left_to_right_graphs);
    read_bool(contents, "window_frame_active", env_t::window_frame_active);
    read_bool(contents, "second_open_closes_win", env_t::second_open_closes_win);
    read_bool(contents, "remember_window_positions", env_t::remember_window_positions);
    read_bool(contents, "show_tooltips", env_t::show_tooltips);
    read_int(contents, "tooltip_delay", env_t::tooltip_delay);
    read_int(contents, "tooltip_duration", env_t::tooltip_duration);
    read_int(contents, "toolbar_max_width", env_t::toolbar_max_width);
    read_int(contents, "toolbar_max_height", env_t::toolbar_max_height);
    read_bool(contents, "draw_earth_border", env_t::draw_earth_border);
    read_bool(contents, "draw_outside_tile", env_t::draw_outside_tile);
    read_int(contents, "show_names", env_t::show_names);
    read_int(contents, "show_month", env_t::show_month);
    read_int(contents, "fast_forward", env_t::max_acceleration);
    read_int(contents, "frames_per_second", env_t::fps);
    // Limited before the cast, as 300 would otherwise turn into 44 in a uint8 instead of 12.
    env_t::num_threads = (uint8)std::clamp(contents.get_int("threads", env_t::num_threads), 1, 12);
    read_int(contents, "simple_drawing_tile_size", env_t::simple_drawing_default);
    read_bool(contents, "simple_drawing_fast_forward", env_t::simple_drawing_fast_forward);
    read_bool(contents, "visualize_schedule", env_t::visualize_schedule);
    read_int(contents, "show_vehicle_states", env_t::show_vehicle_states);
    read_bool(contents, "hide_rail_return_ticket", env_t::hide_rail_return_ticket);
    read_bool(contents, "show_delete_buttons", env_t::show_delete_buttons);
    read_int(contents, "chat_transparency", env_t::chat_window_transparency);
    read_bool(contents, "hide_keyboard", env_t::hide_keyboard);
    read_bool(contents, "player_finance_display_account", env_t::player_finance_display_account);

    // Network play.
    read_int(contents, "server_frames_ahead", env_t::server_frames_ahead);
    read_int(contents, "additional_client_frames_behind", env_t::additional_client_frames_behind);
    read_int(contents, "server_frames_per_step", env_t::network_frames_per_step);
    read_int(contents, "server_frames_between_checks", env_t::server_sync_steps_between_checks);
    read_bool(contents, "pause_server_no_clients", env_t::pause_server_no_clients);
    read_bool(contents, "server_save_game_on_quit", env_t::server_save_game_on_quit);
    read_bool(contents, "reload_and_save_on_quit", env_t::reload_and_save_on_quit);
    read_int(contents, "announce_server", env_t::server_announce);
    read_int(contents, "server_port", env_t::server_port);
    // Sets the same field as announce_server above; if both keys are given, this one wins.
    read_int(contents, "server_announce", env_t::server_announce);
    {
        // The spelling with the double l serves as the default of the other one, so it counts only
        // when that is missing. The result is limited: 30 becomes 60.
        const int first = contents.get_int("server_announce_intervall", env_t::server_announce_interval);
        const int interval = contents.get_int("server_announce_interval", first);
        env_t::server_announce_interval = std::clamp(interval, 60, 86400);
    }
    read_text(contents, "server_dns", env_t::server_dns);
    read_text(contents, "server_altdns", env_t::server_alt_dns);
    read_text(contents, "server_name", env_t::server_name);
    read_text(contents, "server_comments", env_t::server_comments);
    read_text(contents, "server_email", env_t::server_email);
    read_text(contents, "server_pakurl", env_t::server_pakurl);
    read_text(contents, "server_infurl", env_t::server_infurl);
    read_text(contents, "server_admin_pw", env_t::server_admin_pw);
    read_text(contents, "announce_server_address", env_t::announce_server_address);
    read_text(contents, "external_ip_service", env_t::external_ip_service);
    read_text(contents, "external_ipv4_service", env_t::external_ipv4_service);
    read_text(contents, "nickname", env_t::nickname);
    read_text(contents, "server_motd_filename", env_t::server_motd_filename);
    {
        const char* listen = contents.get("listen");
        if (*listen) {
            // A given list replaces the old one entirely; without the key the old list stays.
            env_t::listen.clear();
            std::string all = listen;
            size_t start = 0;
            while (start <= all.size()) {
                const size_t comma = all.find(',', start);
                // Each part between commas loses its leading blanks: "a, b" gives "a" and "b".
                const std::string part = without_leading_blanks(
                    all.substr(start, comma == std::string::npos ? std::string::npos : comma - start)
                        .c_str());
                env_t::listen.append_unique(part);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }

    // Ways, rivers and road types.
    read_bool(contents, "drive_left", drive_on_left);
    read_bool(contents, "signals_on_left", signals_on_left);
    read_bool(contents, "allow_underground_transformers", allow_underground_transformers);
    read_bool(contents, "disable_make_way_public", disable_make_way_public);
    for (int i = 0; i < 10; i++) {
        snprintf(key, sizeof(key), "river_type[%i]", i);
        const std::string river = without_leading_blanks(contents.get(key));
        if (river.empty()) continue;
        // An index beyond the known types moves to the first free slot, which closes gaps: with 2
        // types known, river_type[5] lands in slot 2 and the number grows to 3. A lower index
        // replaces a known type.
        const int slot = std::min<int>(i, env_t::river_types);
        env_t::river_type[slot] = river.c_str();
        if (slot == env_t::river_types) env_t::river_types++;
    }
    parse_road_table(contents, "city_road_type", "city_road", city_roads, num_city_roads, "city_road");
    parse_road_table(contents, "intercity_road_type", "intercity_road", intercity_roads, num_intercity_roads,
                     "asphalt_road");

    // Economy, routing, cities and factories.
    read_int(contents, "autosave", env_t::autosave);
    read_int(contents, "max_route_steps", max_route_steps);
    read_int(contents, "max_choose_route_steps", max_choose_route_steps);
    read_int(contents, "max_hops", max_hops);
    read_int(contents, "max_transfers", max_transfers);
    read_int(contents, "bonus_basefactor", bonus_basefactor);
    read_int(contents, "special_building_distance", special_building_distance);
    read_int(contents, "minimum_city_distance", minimum_city_distance);
    read_int(contents, "industry_increase_every", industry_increase);
    read_int(contents, "passenger_factor", passenger_factor);
    read_int(contents, "factory_worker_percentage", factory_worker_percentage);
    read_int(contents, "factory_worker_radius", factory_worker_radius);
    read_int(contents, "factory_worker_minimum_towns", factory_worker_minimum_towns);
    read_int(contents, "factory_worker_maximum_towns", factory_worker_maximum_towns);
    // Limited before the cast, so 0 becomes 1 and 20 becomes 16.
    factory_arrival_periods =
        (uint16)std::clamp(contents.get_int("factory_arrival_periods", factory_arrival_periods), 1, 16);
    read_bool(contents, "factory_enforce_demand", factory_enforce_demand);
    read_int(contents, "maximum_intransit_percentage", factory_maximum_intransit_percentage);
    read_int(contents, "tourist_percentage", tourist_percentage);
    // Both spellings work; the second call gets the result of the first as its default and so has
    // the last word.
    read_bool(contents, "seperate_halt_capacities", separate_halt_capacities);
    read_bool(contents, "separate_halt_capacities", separate_halt_capacities);
    read_int(contents, "pay_for_total_distance", pay_for_total_distance);
    read_bool(contents, "avoid_overcrowding", avoid_overcrowding);
    read_bool(contents, "no_routing_over_overcrowded", no_routing_over_overcrowding);
    read_int(contents, "passenger_multiplier", passenger_multiplier);
    read_int(contents, "mail_multiplier", mail_multiplier);
    read_int(contents, "goods_multiplier", goods_multiplier);
    read_int(contents, "electricity_multiplier", electricity_multiplier);
    read_int(contents, "growthfactor_villages", growthfactor_small);
    read_int(contents, "growthfactor_cities", growthfactor_medium);
    read_int(contents, "growthfactor_capitals", growthfactor_large);
    read_bool(contents, "random_pedestrians", random_pedestrians);
    // A non-zero value is stored as 1, whereas read_int would keep the number.
    show_pax = contents.get_int("stop_pedestrians", show_pax) != 0 ? 1 : 0;
    read_int(contents, "citycar_level", traffic_level);
    read_int(contents, "default_citycar_life", stadtauto_duration);
    read_bool(contents, "allow_buying_obsolete_vehicles", allow_buying_obsolete_vehicles);
    used_vehicle_reduction =
        (sint16)std::clamp(contents.get_int("used_vehicle_reduction", used_vehicle_reduction), 0, 1000);
    // A positive amount overrides the yearly table in get_starting_money, unless the block below
    // sets it back to zero.
    starting_money = contents.get_int64("starting_money", starting_money);

    {
        // Yearly starting money: (year, money[, interpolate]) in ascending year order.
        yearmoney accepted[YEARLY_TABLE_SIZE];
        int n = 0;
        for (int i = 0; i < YEARLY_TABLE_SIZE; i++) {
            snprintf(key, sizeof(key), "starting_money[%i]", i);
            sint64* t = contents.get_sint64s(key);
            // t[0] is the number of values. Two of them make the amount jump at that year, a
            // non-zero third one switches interpolation on, and other lengths are ignored.
            if (t[0] == 2 || t[0] == 3) {
                yearmoney entry = {(sint16)t[1], t[2], t[0] == 3 && t[3] != 0};
                // Inserting from the end keeps the list sorted for the lookup: 1950 followed by
                // 1900 is stored as 1900, 1950. Equal years keep the order of their keys, as only
                // strictly later entries move up.
                int at = n;
                while (at > 0 && accepted[at - 1].year > entry.year) {
                    accepted[at] = accepted[at - 1];
                    at--;
                }
                accepted[at] = entry;
                n++;
            }
            delete[] t;
        }
        if (n > 0) {
            for (int i = 0; i < n; i++) startingmoneyperyear[i] = accepted[i];
            if (startingmoneyperyear[0].money > 0) {
                // A fixed amount would take precedence in get_starting_money, so it is cleared for
                // the table to count.
                starting_money = 0;
                // Only a zero year ends the table, so older entries behind the new ones would
                // still be counted as part of it.
                for (int i = n; i < YEARLY_TABLE_SIZE; i++) startingmoneyperyear[i] = {0, 0, false};
            }
        }
    }
    {
        // Yearly locality factor: (year, factor) in ascending year order.
        yearly_locality_factor_t accepted[YEARLY_TABLE_SIZE];
        int n = 0;
        for (int i = 0; i < YEARLY_TABLE_SIZE; i++) {
            snprintf(key, sizeof(key), "locality_factor[%i]", i);
            sint64* t = contents.get_sint64s(key);
            if (t[0] == 2) {
                // The field is unsigned, so a negative factor would turn into a huge one. The
                // entry is dropped with a message and the others still count.
                if (t[2] <= 0) {
                    dbg->error("Parameter in jorvconf.tab wrong!",
                               "locality_factor second value must be larger than zero!");
                } else {
                    yearly_locality_factor_t entry = {(sint16)t[1], (uint32)t[2]};
                    int at = n;
                    while (at > 0 && accepted[at - 1].year > entry.year) {
                        accepted[at] = accepted[at - 1];
                        at--;
                    }
                    accepted[at] = entry;
                    n++;
                }
            }
            delete[] t;
        }
        if (n > 0) {
            // Rewrites all entries, the unused ones with year 0, so that nothing of an earlier,
            // longer table remains.
            for (int i = 0; i < YEARLY_TABLE_SIZE; i++)
                locality_factor_per_year[i] = i < n ? accepted[i] : yearly_locality_factor_t{0, 0};
        } else if (locality_factor_per_year[0].factor == 0) {
            // With no entry given and a first factor of 0, the constant 100 of the constructor is
            // restored.
            for (auto& entry : locality_factor_per_year) entry = {0, 0};
            locality_factor_per_year[0] = {0, 100};
        }
    }

    read_int(contents, "remove_dummy_player_months", remove_dummy_player_months);
    {
        const int first =
            contents.get_int("unprotect_abondoned_player_months", unprotect_abandoned_player_months);
        unprotect_abandoned_player_months =
            (uint16)contents.get_int("unprotect_abandoned_player_months", first);
    }
    read_bool(contents, "random_player_colors", default_player_color_random);
    for (int i = 0; i < MAX_PLAYER_COUNT; i++) {
        snprintf(key, sizeof(key), "player_color[%i]", i);
        int c1, c2;
        // Both numbers must be present, otherwise the slot keeps its colours. %i also accepts
        // hexadecimal numbers with 0x.
        if (sscanf(contents.get(key), "%i,%i", &c1, &c2) == 2) {
            default_player_color[i][0] = (uint8)c1;
            default_player_color[i][1] = (uint8)c2;
        }
    }
    // The default is the environment's value, not this object's, and the result goes back to
    // env_t, so settings built later start with it.
    default_ai_construction_speed =
        (uint32)contents.get_int("ai_construction_speed", (int)env_t::default_ai_construction_speed);
    env_t::default_ai_construction_speed = default_ai_construction_speed;
    read_int(contents, "maintenance_building", maint_building);
    read_bool(contents, "numbered_stations", numbered_stations);
    read_int(contents, "station_coverage", station_coverage_size);
    read_int(contents, "bits_per_month", bits_per_month);
    read_int(contents, "use_timeline", use_timeline);
    read_int(contents, "starting_year", starting_year);
    // The file counts months from 1, the field from 0: January is given as 1 and stored as 0. The
    // 1 added to the default cancels out if the key is missing.
    starting_month = (sint16)(contents.get_int("starting_month", starting_month + 1) - 1);
    read_bool(contents, "new_height_map_conversion", env_t::new_height_map_conversion);
    read_int(contents, "river_number", river_number);
    read_int(contents, "river_min_length", min_river_length);
    read_int(contents, "river_max_length", max_river_length);
    read_int(contents, "forest_base_size", forest_base_size);
    read_int(contents, "forest_map_size_divisor", forest_map_size_divisor);
    read_int(contents, "forest_count_divisor", forest_count_divisor);
    read_int(contents, "forest_inverse_spare_tree_density", forest_inverse_spare_tree_density);
    read_int(contents, "max_no_of_trees_on_square", max_no_of_trees_on_square);
    read_int(contents, "tree_climates", tree_climates);
    read_int(contents, "no_tree_climates", no_tree_climates);
    read_bool(contents, "no_trees", no_trees);
    // The key is the negation of the field, so the default is negated too: without the key lake
    // keeps its value, and no_lakes = 1 sets it to false.
    lake = contents.get_int("no_lakes", !lake) == 0;
    read_int(contents, "diagonal_multiplier", pak_diagonal_multiplier);
    read_int(contents, "tile_height", env_t::pak_tile_height_step);
    read_int(contents, "height_conversion_factor", env_t::pak_height_conversion_factor);
    read_int(contents, "way_height_clearance", way_height_clearance);
    {
        // factory_spacing sets the minimum only if min_factory_spacing is not given.
        const int first = contents.get_int("factory_spacing", min_factory_spacing);
        min_factory_spacing = (sint16)contents.get_int("min_factory_spacing", first);
    }
    read_int(contents, "max_factory_spacing", max_factory_spacing);
    read_int(contents, "max_factory_spacing_percentage", max_factory_spacing_percentage);
    read_bool(contents, "crossconnect_factories", crossconnect_factories);
    read_int(contents, "crossconnect_factories_percentage", crossconnect_factor);
    read_int(contents, "electric_promille", electric_promille);
    {
        // Modes above 2 are taken as 2. The environment gets the mode as well, because the
        // constructor and rdwr look there.
        uint8 jit = (uint8)contents.get_int("just_in_time", env_t::just_in_time);
        if (jit > 2) jit = 2;
        env_t::just_in_time = jit;
        just_in_time = jit;
    }
    read_int(contents, "beginner_price_factor", beginner_price_factor);
    read_bool(contents, "first_beginner", beginner_mode);
    read_int(contents, "toll_runningcost_percentage", way_toll_runningcost_percentage);
    read_int(contents, "toll_waycost_percentage", way_toll_waycost_percentage);

    // Costs in whole currency units, kept as negative hundredths.
    auto cost = [&contents](const char* k, sint64& field) {
        // 500 in the file becomes -50000. Without the key the default undoes the scaling, -50000 /
        // -100 = 500, and the multiplication restores the field.
        field = contents.get_int64(k, field / -100) * -100;
    };
    cost("cost_multiply_dock", cst_multiply_dock);
    cost("cost_multiply_station", cst_multiply_station);
    cost("cost_multiply_roadstop", cst_multiply_roadstop);
    cost("cost_multiply_airterminal", cst_multiply_airterminal);
    cost("cost_multiply_post", cst_multiply_post);
    cost("cost_multiply_headquarter", cst_multiply_headquarter);
    cost("cost_depot_air", cst_depot_air);
    cost("cost_depot_rail", cst_depot_rail);
    cost("cost_depot_road", cst_depot_road);
    cost("cost_depot_ship", cst_depot_ship);
    read_int(contents, "allow_merge_distant_halt", allow_merge_distant_halt);
    cost("cost_multiply_merge_halt", cst_multiply_merge_halt);
    cost("cost_buy_land", cst_buy_land);
    cost("cost_alter_land", cst_alter_land);
    cost("cost_set_slope", cst_set_slope);
    cost("cost_alter_climate", cst_alter_climate);
    cost("cost_found_city", cst_found_city);
    cost("cost_multiply_found_industry", cst_multiply_found_industry);
    cost("cost_remove_tree", cst_remove_tree);
    cost("cost_multiply_remove_haus", cst_multiply_remove_haus);
    cost("cost_multiply_remove_field", cst_multiply_remove_field);
    cost("cost_transformer", cst_transformer);
    cost("cost_maintain_transformer", cst_maintain_transformer);
    // A plain number and not an amount of money, so neither sign nor scale is changed.
    cst_make_public_months = contents.get_int64("cost_make_public_months", cst_make_public_months);

    // Way builder, files, display size and the rest.
    read_int(contents, "way_straight", way_count_straight);
    read_int(contents, "way_curve", way_count_curve);
    read_int(contents, "way_double_curve", way_count_double_curve);
    read_int(contents, "way_90_curve", way_count_90_curve);
    read_int(contents, "way_slope", way_count_slope);
    read_int(contents, "way_tunnel", way_count_tunnel);
    read_int(contents, "way_max_bridge_len", way_max_bridge_len);
    read_int(contents, "way_leaving_road", way_count_leaving_road);
    // An unknown word gives -1 and leaves the present mode in force.
    if (const int mode = save_mode_of(contents.get("saveformat")); mode >= 0) {
        loadsave_t::set_savemode((loadsave_t::mode_t)mode);
    }
    if (const int mode = save_mode_of(contents.get("autosaveformat")); mode >= 0) {
        loadsave_t::set_autosavemode((loadsave_t::mode_t)mode);
    }
    // The caller's variables supply the defaults, so they must be initialised before the call.
    read_int(contents, "display_width", disp_width);
    read_int(contents, "display_height", disp_height);
    read_int(contents, "fullscreen", fullscreen);
    read_bool(contents, "with_private_paks", with_private_paks);
    read_int(contents, "max_rail_convoi_length", max_rail_convoi_length);
    read_int(contents, "max_road_convoi_length", max_road_convoi_length);
    read_int(contents, "max_ship_convoi_length", max_ship_convoi_length);
    read_int(contents, "max_air_convoi_length", max_air_convoi_length);
    read_bool(contents, "stop_at_intersection_without_traffic_light",
              stop_at_intersection_without_traffic_light);
    read_int(contents, "citycar_max_look_forward", citycar_max_look_forward);
    read_int(contents, "citycar_route_weight_crowded", citycar_route_weight_crowded);
    read_int(contents, "citycar_route_weight_vacant", citycar_route_weight_vacant);
    read_int(contents, "citycar_route_weight_speed", citycar_route_weight_speed);
    read_int(contents, "world_maximum_height", world_maximum_height);
    read_int(contents, "world_minimum_height", world_minimum_height);
    // Keeps the minimum below the maximum: with a maximum of 10, a minimum of 12 becomes 9. This
    // has to follow both reads.
    if (world_minimum_height >= world_maximum_height)
        world_minimum_height = (sint8)(world_maximum_height - 1);
    read_bool(contents, "advance_to_end", advance_to_end);
    // Assigned in each case, unlike the texts taken by read_text, so the caller's earlier content
    // does not survive.
    objfilename = without_leading_blanks(contents.get("pak_file_path"));

    printf("Reading jorvconf.tab successful!\n");
}

// Reads the interface colours into env_t; no field of this object changes.
void settings_t::parse_colours(tabfile_t& file) {
    tabfileobj_t contents;
    file.read(contents);
    // Each colour goes into its pixel value and, as 0xRRGGBB, into the _rgb field that is stored.
    auto colour = [&contents](const char* key, PIXVAL& pixel, uint32& rgb) {
        pixel = contents.get_color(key, pixel, &rgb);
    };
    colour("default_window_title_color", env_t::default_window_title_color,
           env_t::default_window_title_color_rgb);
    colour("front_window_text_color", env_t::front_window_text_color, env_t::front_window_text_color_rgb);
    colour("bottom_window_text_color", env_t::bottom_window_text_color, env_t::bottom_window_text_color_rgb);
    // The key text itself contains env_t::, so the file must spell it like that. It is a plain
    // number and not a colour, hence read_int.
    read_int(contents, "env_t::bottom_window_darkness", env_t::bottom_window_darkness);
    colour("tooltip_background_color", env_t::tooltip_color, env_t::tooltip_color_rgb);
    colour("tooltip_text_color", env_t::tooltip_textcolor, env_t::tooltip_textcolor_rgb);
    colour("cursor_overlay_color", env_t::cursor_overlay_color, env_t::cursor_overlay_color_rgb);
    colour("background_color", env_t::background_color, env_t::background_color_rgb);
}
