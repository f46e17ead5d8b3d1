#include "dataobj/settings.h"

#include <cmath>
#include <cstring>

#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/way_desc.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"

const sint16 settings_t::default_climate_borders[8] = {0, -3, -2, 3, 6, 8, 10, 10};

settings_t::settings_t() {
    set_default_climates();

    memset(locality_factor_per_year, 0, sizeof(locality_factor_per_year));
    locality_factor_per_year[0].year = 0;
    locality_factor_per_year[0].factor = 100;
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
        const sint8 clearance = env_t::default_settings.way_height_clearance;
        way_height_clearance = (clearance >= 0 && clearance <= 2) ? clearance : 1;
    }

    for (int i = 0; i < MAX_PLAYER_COUNT; i++) {
        player_active[i] = false;
        player_type[i] = player_t::EMPTY;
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
    tstrncpy(language_code_names, iso ? iso : "", 3);
}

sint64 settings_t::get_starting_money(sint16 const year) const {
    if (starting_money > 0) return starting_money;

    int n = 0;
    while (n < YEARLY_TABLE_SIZE && startingmoneyperyear[n].year != 0) n++;
    if (n == 0 || year < startingmoneyperyear[0].year) return startingmoneyperyear[0].money;

    int i = 0;
    while (i + 1 < n && startingmoneyperyear[i + 1].year <= year) i++;
    if (i == n - 1) return startingmoneyperyear[i].money;

    const yearmoney& a = startingmoneyperyear[i];
    const yearmoney& b = startingmoneyperyear[i + 1];
    if (!a.interpol) return a.money;
    return a.money + (b.money - a.money) * (sint64)(year - a.year) / (sint64)(b.year - a.year);
}

sint32 settings_t::get_locality_factor(sint16 const year) const {
    int n = 0;
    while (n < YEARLY_TABLE_SIZE && locality_factor_per_year[n].year != 0) n++;
    if (n == 0 || year < locality_factor_per_year[0].year) return (sint32)locality_factor_per_year[0].factor;

    int i = 0;
    while (i + 1 < n && locality_factor_per_year[i + 1].year <= year) i++;
    if (i == n - 1) return (sint32)locality_factor_per_year[i].factor;

    const yearly_locality_factor_t& a = locality_factor_per_year[i];
    const yearly_locality_factor_t& b = locality_factor_per_year[i + 1];
    const sint32 d = (sint32)b.factor - (sint32)a.factor;
    const double e1 = exp((year - a.year) / 20.0);
    const double e2 = exp((b.year - a.year) / 20.0);
    return (sint32)a.factor + (sint32)(0.5 + d * (e1 - 1.0) / (e2 - 1.0));
}

const way_desc_t* settings_t::get_road_type(road_timeline_t* table, uint16 count, uint16 time) {
    if (count == 0) return nullptr;
    if (count > MAX_ROAD_TYPES) count = MAX_ROAD_TYPES;

    if (time == 0) {
        for (uint16 i = 0; i < count; i++) {
            if (const way_desc_t* desc = way_builder_t::get_desc(table[i].name, 0)) return desc;
        }
        return nullptr;
    }

    const way_desc_t* best = nullptr;
    for (uint16 i = 0; i < count; i++) {
        const way_desc_t* desc = way_builder_t::get_desc(table[i].name, 0);
        if (!desc) continue;
        // Missing dates come from the descriptor and stay in the table.
        if (table[i].intro == 0) table[i].intro = desc->get_intro_year_month();
        if (table[i].retire == 0) {
            table[i].retire = desc->get_retire_year_month() ? desc->get_retire_year_month() : 65535;
        }
        if (table[i].intro <= time && time < table[i].retire) {
            if (!best || best->get_intro_year_month() < desc->get_intro_year_month()) best = desc;
        }
    }
    return best;
}

const way_desc_t* settings_t::get_city_road_type(uint16 time) {
    return get_road_type(city_roads, num_city_roads, time);
}

const way_desc_t* settings_t::get_intercity_road_type(uint16 time) {
    return get_road_type(intercity_roads, num_intercity_roads, time);
}

void settings_t::copy_city_road(const settings_t& other) {
    num_city_roads = other.num_city_roads;
    memcpy(city_roads, other.city_roads, sizeof(city_roads));
}

void settings_t::set_default_player_color(uint8 player_nr, uint8 color1, uint8 color2) {
    if (player_nr >= MAX_PLAYER_COUNT) return;
    default_player_color[player_nr][0] = color1 < PLAYER_COLOR_COUNT ? color1 : 255;
    default_player_color[player_nr][1] = color2 < PLAYER_COLOR_COUNT ? color2 : 255;
}

void settings_t::set_player_color_to_default(player_t* player,
                                             player_t* const slots[MAX_PLAYER_COUNT]) const {
    const uint8 n = player->get_player_nr();
    const bool random = default_player_color_random;

    // Picks uniformly among the indices 0..27 that no other company (or unset slot default) uses.
    auto pick = [&](int which, int also_taken) -> uint8 {
        bool taken[PLAYER_COLOR_COUNT] = {};
        if (also_taken >= 0 && also_taken < PLAYER_COLOR_COUNT) taken[also_taken] = true;
        for (int s = 0; s < MAX_PLAYER_COUNT; s++) {
            const player_t* other = slots ? slots[s] : nullptr;
            int c;
            if (other && other != player) {
                c = (which == 0 ? other->get_player_color1() : other->get_player_color2()) / 8;
            } else {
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

    uint8 c1 = default_player_color[n][0];
    if (c1 == 255) c1 = random ? pick(0, -1) : n;
    uint8 c2 = default_player_color[n][1];
    if (c2 == 255) c2 = random ? pick(1, c1) : (uint8)(n + 3);
    player->set_player_color((uint8)(c1 * 8), (uint8)(c2 * 8));
}

int settings_t::get_name_language_id() const {
    if (env_t::networkmode) {
        const int lang = translator::get_language(language_code_names);
        if (lang != -1) return lang;
    }
    return translator::get_language();
}
