// A city: its town hall and buildings (weighted by level + 1), the area they cover, its name,
// citizens and histories, the destinations its passengers and mail choose from, its savegame
// record, and the city rules of the pak set. Founding draws game random numbers (the town-hall kind and the
// name); registering a building walks its footprint, and ordered registration is a binary search.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "dataobj/koord.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/sparse_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class building_desc_t;
class fabrik_t;
class goods_desc_t;
class gebaeude_t;
class loadsave_t;
class player_t;
class tabfileobj_t;

// Columns of the city histories.
enum city_cost {
    HIST_CITICENS = 0,
    HIST_GROWTH,
    HIST_BUILDING,
    HIST_CITYCARS,
    HIST_PAS_TRANSPORTED,
    HIST_PAS_WALKED,
    HIST_PAS_GENERATED,
    HIST_MAIL_TRANSPORTED,
    HIST_MAIL_WALKED,
    HIST_MAIL_GENERATED,
    HIST_GOODS_RECEIVED,
    HIST_GOODS_NEEDED,
    HIST_POWER_RECEIVED,
    MAX_CITY_HISTORY
};
constexpr int MAX_CITY_HISTORY_YEARS = 12;
constexpr int MAX_CITY_HISTORY_MONTHS = 12;

class stadt_t {
public:
    // Where a trip's return goes: none within the city, else back from a factory, an attraction
    // or another city.
    enum pax_return_type { no_return = 0, factory_return = 1, tourist_return = 2, city_return = 3 };

    // Demand and supply totals last used by the growth rate.
    struct city_growth_factor_t {
        sint64 demand = 0;
        sint64 supplied = 0;
    };

    // Best site of a building rule search.
    struct best_t {
        sint32 best_wert = 0;
        koord best_pos = koord(0, 0);
        void reset(koord pos) {
            best_wert = 0;
            best_pos = pos;
        }
        // Takes pos only for a strictly greater score: the first of equal scores stays.
        void check(koord pos, sint32 wert) {
            if (wert > best_wert) {
                best_wert = wert;
                best_pos = pos;
            }
        }
    };

    // One factory that takes the city's passengers (or mail): its announced demand (4 fraction
    // bits), this month's quota and what of it is not yet sent.
    struct factory_entry_t {
        // Between loading and resolve_factory the entry holds the factory's position.
        union {
            fabrik_t* factory;
            koord pos;
        };
        sint32 demand = 0;
        sint32 supply = 0;
        sint32 remaining = 0;

        factory_entry_t() : factory(nullptr) {}
        factory_entry_t(fabrik_t* f, sint32 d) : factory(f), demand(d) {}
        // The position form, as read from a savegame.
        explicit factory_entry_t(koord k) : pos(k) {}
        // Position, demand, supply, remaining; writing takes the position from the factory.
        void rdwr(loadsave_t* file);
        // Replaces the stored position by the factory standing there (null when none does).
        void resolve_factory();
    };

    // The factories of one goods kind (passengers or mail) with their quotas, in order of first
    // announcement, and the share of the city's generated amount that goes to them.
    class factory_set_t {
    public:
        const vector_tpl<factory_entry_t>& get_entries() const { return entries; }
        sint32 get_total_demand() const { return total_demand; }
        sint32 get_total_remaining() const { return total_remaining; }
        sint32 get_total_generated() const { return total_generated; }
        uint32 get_generation_ratio() const { return generation_ratio; }
        bool is_ratio_stale() const { return ratio_stale; }

        // The factory's entry, null when it has none.
        const factory_entry_t* get_entry(const fabrik_t* factory) const;
        factory_entry_t* get_entry(const fabrik_t* factory);
        // Adds the factory with its demand or changes the demand of its entry.
        void update_factory(fabrik_t* factory, sint32 demand);
        // Drops the factory's entry with its demand and remaining quota; nothing without one.
        void remove_factory(fabrik_t* factory);
        // A factory entry drawn by remaining quota (game random numbers); null when none is left.
        factory_entry_t* get_random_entry();
        // Sends n of an entry's quota: lowers its and the set's remaining amount.
        void take_remaining(factory_entry_t& entry, sint32 n);
        // Counts n generated for factories this month.
        void add_generated(sint32 n) { total_generated += n; }
        // Clears this month's quotas and count.
        void new_month();
        // The factories' share of generation and every entry's quota, from the city's month
        // history (city_stats: rows of stats_count columns; stat_type: the generated column).
        void recalc_generation_ratio(sint32 default_percent, const sint64* city_stats, sint32 stats_count,
                                     sint32 stat_type);
        // Entry count, entries, the month's generated count; a bad count leaves the set empty.
        void rdwr(loadsave_t* file);
        // Finds the factories at the loaded positions and drops entries without one.
        void resolve_factories();
        // Empties the set (it becomes stale).
        void clear();

    private:
        // First, so that the city step's one read of the set lies beside the city's clocks.
        bool ratio_stale = true;
        vector_tpl<factory_entry_t> entries;
        sint32 total_demand = 0;
        sint32 total_remaining = 0;
        sint32 total_generated = 0;
        uint32 generation_ratio = 0;
    };

private:
    // What every step reads, first in the object and within its first two cache lines: the
    // hundreds of cities are stepped one after another between far larger work, so that each
    // step meets them cold.
    weighted_vector_tpl<gebaeude_t*> buildings;
    uint32 step_count = 0;
    uint32 step_interval = 1;
    uint32 next_step = 0;
    uint32 next_growth_step = 0;
    sint32 bev = 0;
    sint32 arb = 0;
    sint32 won = 0;
    // Building count x passenger factor + 1 that step_interval was last worked out for.
    uint32 interval_key = 0;
    // The citizens and buildings last booked into the current rows, and whether those cells (and
    // the citizens of the rows before) still hold what that booking left there.
    sint32 booked_citizens = 0;
    uint32 booked_buildings = 0;
    bool booked_valid = false;
    factory_set_t target_factories_pax;
    factory_set_t target_factories_mail;

public:
    // Weight factor of city buildings within a matching cluster (city rules, at least 1).
    static uint32 cluster_factor;
    // Growth interval in milliseconds.
    static constexpr uint32 city_growth_step = 21000;
    // Density in percent at or below which a city area carries no margin (city rules).
    static uint32 get_min_building_density();
    static void set_min_building_density(uint32 percent);

    // At most count town-hall positions among the free 5 x 5 places of the town-hall climates
    // outside the old rectangle, at least the settings' minimum city distance apart. A new
    // list that the caller deletes; empty without town halls.
    static vector_tpl<koord>* random_place(sint32 count, sint16 old_x, sint16 old_y);

    stadt_t();
    // A bare city at pos with the given name and no buildings (map editor and tests).
    stadt_t(koord pos, const char* name);
    // Founds a city at pos with a name of the city name list not yet taken (game random
    // numbers), a town hall that fits the climate there and a road in front of it. When nothing
    // can be built the city has no buildings and no citizens and is to be deleted.
    stadt_t(player_t* player, koord pos, sint32 citizens);
    // Closes its window and, unless the world is torn down, removes its buildings from the map;
    // a headquarters among them joins the nearest other city instead.
    ~stadt_t();
    stadt_t(const stadt_t&) = delete;
    stadt_t& operator=(const stadt_t&) = delete;
    // Cities are cut from shared chunks on cache-line bounds, so that the heads that every step
    // reads lie on few pages.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // Completes a loaded or founded city: name, town hall, step interval, area, the town hall's
    // road square and the factories of its sets.
    void finish_rd();
    // Adds delta citizens (new_town on the first call of a newly founded city).
    void change_size(sint64 delta, bool new_town);

    const char* get_name() const { return name.c_str(); }
    // Renames the city (null changes nothing); an open city window refreshes.
    void set_name(const char* n);
    koord get_pos() const { return pos; }
    // The square in front of the town hall, where the city's roads start.
    koord get_townhall_road() const { return townhall_road; }
    // North-west and south-east corners of the area, both inside it.
    koord get_linksoben() const { return lo; }
    koord get_rechtsunten() const { return ur; }
    void set_area(koord l, koord u) {
        lo = l;
        ur = u;
    }
    // Halves truncated on their own: not (lo + ur) / 2.
    koord get_center() const { return koord(sint16(lo.x / 2 + ur.x / 2), sint16(lo.y / 2 + ur.y / 2)); }
    // 6 x the buildings' total weight + (2 x citizens - jobs - homes) >> 1.
    sint32 get_einwohner() const;
    // The growth of this and the two previous months weighted 5, 4 and 1, in tenths.
    sint32 get_wachstum() const;
    // Citizens without a job; none when the jobs outnumber them.
    sint32 get_unemployed() const { return bev > arb ? bev - arb : 0; }
    // Citizens without a home; none when the homes outnumber them (a new house before its people).
    sint32 get_homeless() const { return bev > won ? bev - won : 0; }
    player_t* get_owner() const { return owner; }
    bool get_citygrowth() const { return allow_citygrowth; }
    void set_citygrowth(bool on) { allow_citygrowth = on; }
    bool get_has_low_density() const { return has_low_density; }
    bool get_has_townhall() const { return has_townhall; }
    uint32 get_stadtinfo_options() const { return stadtinfo_options; }
    void set_stadtinfo_options(uint32 o) { stadtinfo_options = o; }

    // Histories: row 0 the current year or month; columns by city_cost. A caller that writes
    // through the open forms must ask for them again after a step, which books anew then.
    sint64* get_city_history_year() {
        booked_valid = false;
        return &city_history_year[0][0];
    }
    sint64* get_city_history_month() {
        booked_valid = false;
        return &city_history_month[0][0];
    }
    // The citizens in the current month row, read without touching the history.
    sint64 get_month_citizens() const {
        return booked_valid ? booked_citizens : city_history_month[0][HIST_CITICENS];
    }
    const sint64* get_city_history_year() const { return &city_history_year[0][0]; }
    const sint64* get_city_history_month() const { return &city_history_month[0][0]; }
    const sparse_tpl<uint16>* get_pax_destinations_old() const { return &pax_destinations_old; }
    const sparse_tpl<uint16>* get_pax_destinations_new() const { return &pax_destinations_new; }
    uint32 get_pax_destinations_new_change() const { return pax_destinations_new_change; }

    // Enters every tile of the building gb belongs to (with ordered: sorted by position) and
    // links them to this city; null is ignored, footprint tiles off the map are skipped.
    void add_gebaeude_to_stadt(const gebaeude_t* gb, bool ordered = false);
    // Forgets the tile, unlinks it and recomputes the area.
    void remove_gebaeude_from_stadt(gebaeude_t* gb);
    // Moves the tile to the end of the list with the weight of its current descriptor.
    void update_gebaeude_from_stadt(gebaeude_t* gb);
    const weighted_vector_tpl<gebaeude_t*>& get_buildings() const { return buildings; }
    // Recomputes the area corners and the margin from all buildings.
    void recalc_city_size();
    // Widens the area for a new building corner at k.
    void pruefe_grenzen(koord k);
    // A building tile drawn by weight (game random numbers); (0, 0) without buildings.
    koord get_zufallspunkt();
    // Opens the city's information window.
    void open_info_window();

    // ---- destinations of passengers and mail
    // Appends the city, weighted by its inhabitants and its distance from this city's centre.
    void add_target_city(stadt_t* city);
    // Drops the city from the destinations (it is being removed).
    void remove_target_city(stadt_t* city) { target_cities.remove(city); }
    // Rebuilds the destination cities from the world's list, this city included.
    void recalc_target_cities();
    // Appends the attraction (never null), weighted by its passenger level and distance.
    void add_target_attraction(gebaeude_t* attraction);
    void remove_target_attraction(gebaeude_t* attraction) { target_attractions.remove(attraction); }
    // Rebuilds the destination attractions from the world's list.
    void recalc_target_attractions();
    const weighted_vector_tpl<stadt_t*>& get_target_cities() const { return target_cities; }
    const weighted_vector_tpl<gebaeude_t*>& get_target_attractions() const { return target_attractions; }
    factory_set_t& get_target_factories_for_pax() { return target_factories_pax; }
    factory_set_t& get_target_factories_for_mail() { return target_factories_mail; }
    const factory_set_t& get_target_factories_for_pax() const { return target_factories_pax; }
    const factory_set_t& get_target_factories_for_mail() const { return target_factories_mail; }
    // Offers the city to the factories within the workers' radius (both sets must be empty).
    void verbinde_fabriken();
    koord get_last_center() const { return last_center; }

    // ---- City rules: the rules file, its savegame record and matching a rule on the map.
    // One condition of a rule: a square of the 7 x 7 frame around the tested square (3, 3)
    // and its letter, one of "SsnHhTtUu".
    struct rule_entry_t {
        uint8 x = 0;
        uint8 y = 0;
        char flag = '.';
    };
    // A rule: how seldom it is tried, and its conditions in the order of the rule text. Its
    // conditions change only through its methods, which count every edit: the matcher's
    // compiled form of a rule is remade when that count moved.
    struct rule_t {
        sint16 chance = 0;
        const vector_tpl<rule_entry_t>& entries() const { return rule; }
        void append(const rule_entry_t& e) {
            rule.append(e);
            changes++;
        }
        // Replaces condition i (below the entry count).
        void set_entry(uint32 i, const rule_entry_t& e) {
            rule[i] = e;
            changes++;
        }
        // How many edits the conditions had since the rule was made.
        uint32 get_changes() const { return changes; }

    private:
        vector_tpl<rule_entry_t> rule;
        uint32 changes = 0;
    };
    // Reads cityrules.tab from the user folder, else pak_folder + "config/cityrules.tab", and
    // replaces the rule set; a missing or malformed file ends the program. Always true.
    static bool cityrules_init(const std::string& pak_folder);
    // The same for a reload while the game runs: false with the reason in error, and the
    // rules in force kept, when no file can be read or it is malformed.
    static bool cityrules_reload(const std::string& pak_folder, std::string& error);
    // Replaces the rule set with the one in contents; false with the reason in error (the
    // rules in force kept) when a rule text is malformed.
    static bool cityrules_read(tabfileobj_t& contents, std::string& error);
    // Writes or reads the whole rule set; a broken record is refused with an error on the
    // file and leaves the rules in force.
    static void cityrules_rdwr(loadsave_t* file);
    // True when every condition of regel holds at pos turned by rotation (0, 90, 180, 270).
    static bool bewerte_loc(koord pos, const rule_t& regel, int rotation);
    // 1 when regel holds at pos in one of the four rotations, else 0.
    static sint32 bewerte_pos(koord pos, const rule_t& regel);
    // When jorrand(rd) is 0, offers the score of regel at pos to best_strasse / best_haus.
    void bewerte_strasse(koord pos, int rd, const rule_t& regel);
    void bewerte_haus(koord pos, int rd, const rule_t& regel);
    static const vector_tpl<rule_t*>& get_house_rules();
    static const vector_tpl<rule_t*>& get_road_rules();
    static uint32 get_renovation_percentage();
    // Start scores and neighbour scores (per residential, commercial, industrial neighbour)
    // of the three kinds of city building.
    static sint16 get_res_start_score();
    static sint16 get_com_start_score();
    static sint16 get_ind_start_score();
    static const sint16* get_res_neighbour_score();
    static const sint16* get_com_neighbour_score();
    static const sint16* get_ind_neighbour_score();
    // Back to the values before any file was read, with no rules (tests).
    static void cityrules_reset();
    // The best house and road sites found by the current rule searches.
    const best_t& get_best_haus() const { return best_haus; }
    const best_t& get_best_strasse() const { return best_strasse; }

    // ---- city step, growth rate and passenger and mail generation
    // The city's work for one game step of delta_t ms: growth intervals, generation steps and
    // the current history rows. A call made while a city steps (from a frame run inside it)
    // does nothing.
    void step(uint32 delta_t);
    // Asks the cache for the lines a step reads; reads nothing itself. Called a city ahead.
    void prefetch_step() const;
    // The month change; recalc_destinations when the locality factor changed at a new year.
    void new_month(bool recalc_destinations);
    // Books the goods supply and adds one growth interval to the growth remainder.
    void calc_growth();
    // The weighted supply ratio times the sum of the weights, rprec fraction bits; ratios
    // computed with cprec fraction bits.
    sint32 city_growth_base(uint32 rprec = 6, uint32 cprec = 16);
    // The passenger, mail and goods demand and supply of month row month.
    void city_growth_get_factors(city_growth_factor_t (&factors)[3], uint32 month) const;
    // Subtracts the factors of month row month from the previous factors.
    void city_growth_monthly(uint32 month);
    // Turns whole citizens of the growth remainder into citizens and buildings.
    void step_grow_city(bool new_town);
    // Moves the month rows down (and the year rows in January) and starts new current rows.
    void roll_history();
    // One generation step: one building tile sends passengers or mail.
    void step_passagiere();
    // The destination of one group of the kind whose factory set is given; generated is this
    // month's generated count of the kind. Sets the return type, the chosen factory entry (left
    // as it is when no factory is chosen) and the city that books the return trip.
    koord find_destination(factory_set_t& target_factories, sint64 generated, pax_return_type* will_return,
                           factory_entry_t*& factory_entry, stadt_t*& dest_city);
    // Marks a destination on this month's destination map in a display colour.
    void merke_passagier_ziel(koord k, uint16 colour);
    // Empties both destination maps.
    void init_pax_destinations();
    // At the citizen counts 1, 2, 4 ... 128 x industry_increase (never for a new town) asks the
    // factory builder for a new industry chain.
    void check_bau_factory(bool new_town);
    uint32 get_step_interval() const { return step_interval; }
    uint32 get_step_count() const { return step_count; }
    void set_step_count(uint32 n) { step_count = n; }
    uint32 get_next_step() const { return next_step; }
    uint32 get_next_growth_step() const { return next_growth_step; }
    sint64 get_unsupplied_city_growth() const { return unsupplied_city_growth; }
    void set_unsupplied_city_growth(sint64 g) { unsupplied_city_growth = g; }
    sint32 get_bev() const { return bev; }
    sint32 get_arb() const { return arb; }
    sint32 get_won() const { return won; }
    const city_growth_factor_t* get_city_growth_factor_previous() const {
        return city_growth_factor_previous;
    }
    // Whether some city is stepping or generating now (a frame run from inside must not step
    // cities or start another generation).
    static bool is_stepping() { return stepping; }

private:
    // Places up to count city cars around p; the number placed.
    uint32 place_city_cars(koord p, uint32 count);
    // A monument or attraction when the city is due one.
    void check_bau_spezial(bool new_town);
    // A bigger town hall when the city has outgrown its own.
    void check_bau_townhall(bool new_town);
    // Lets the frame clock run, outside network games only (a frame there would make the
    // world depend on the machine's wall clock).
    static void city_interrupt_check(const char* caller);
    // Routes one group and its return; the case of no usable start stop.
    void book_without_start_stop(gebaeude_t* gb, const goods_desc_t* wtyp, sint32 amount, bool is_mail);
    static bool stepping;
    static vector_tpl<halthandle_t> start_halts;

public:
    // ---- city roads
    // Builds or extends a city road at k for player_ (forced: the tile's checks suffice); true
    // when a road was built or extended.
    bool build_road(koord k, player_t* player_, bool forced);

private:
    // One road tile at k, as build_road; a bridge built from its road end sets far_bank to the
    // tile beyond the bridge, where the road goes on.
    bool lay_city_road(koord k, player_t* player_, bool forced, koord& far_bank);
    // Puts a city building beside the road laid on a far bank, at most one.
    void settle_far_bank(koord bank);

public:
    // ---- growth by building, orientation and renovation
    // One growth attempt: at a random site in or just around the area, a road or a city building
    // where a rule holds, else now and then a renovation. Draws game random numbers.
    void build();
    // Offsets south, east, north, west, then the diagonals (1, 1), (1, -1), (-1, 1), (-1, -1);
    // a mask over the first four has bit 0 for south up to bit 3 for west.
    static const koord neighbors[8];
    // Far corners of the rectangles from a site that a bigger building may cover, in the
    // order they are tried.
    static const koord area3x3[7];
    // The site scores of the three kinds of city building at pos, from the start scores and
    // the city buildings of the 5 x 5 square around it.
    static void bewerte_res_com_ind(koord pos, int& ind_score, int& com_score, int& res_score);
    // Puts a new city building of the kind the site and the city's needs ask for at k, facing
    // its streets; k must have a top ground. Draws game random numbers.
    void build_city_building(koord k);
    // The layout for the building h at site k, facing the streets and fitting maxarea; -1 when
    // it cannot stand there. Some larger buildings draw their layout at random; with
    // draw_random false (a display) the first of those layouts is taken and nothing is drawn.
    static int orient_city_building(koord k, const building_desc_t* h, koord maxarea,
                                    bool draw_random = true);
    // Replaces the city building gb belongs to by a better one of the same or another kind,
    // perhaps absorbing small city buildings beside it; anything else is left alone.
    void renovate_city_building(gebaeude_t* gb);
    // The building standing on the foundation at k (its first object), null when none.
    static gebaeude_t* building_on_foundation(koord k);
    // Adds delta to a count of jobs or homes, saturating at the 32-bit range.
    static void add_count(sint32& count, sint64 delta);

    // ---- town halls, attractions and monuments
    // Growth attempts of all cities since the start (the founding benchmark reports their rate).
    static uint64 growth_attempts;

private:
    // Builds the town hall in the layout at origin and adds it to the city; a new town's name
    // goes on it, else the news tells of it at corner, the found corner of its area. False when
    // nothing could be built.
    bool place_townhall(const building_desc_t* desc, int layout, koord origin, koord corner, bool new_town);
    // Moves pos, and the name label with it, to origin.
    void move_name_to(koord origin);

public:
    // ---- lifecycle and savegame record
    // The name of a city whose record has none, or when every listed name is taken.
    static constexpr const char* FALLBACK_NAME = "jorcity";
    // Reads a city from a savegame; the world completes it (finish_rd) once the map is read.
    explicit stadt_t(loadsave_t* file);
    // Reads or writes the city's record. Reading refuses a position off the map and recomputes
    // the area, so corners off the map are clipped.
    void rdwr(loadsave_t* file);
    // Turns the city a quarter turn with the map; y_size is the largest y before the turn.
    void rotate90(sint16 y_size);

    // The name a new city takes: the first listed name from a random start, stepping by a prime
    // that does not divide the list's length, that no city of the world bears; the fallback when
    // all are taken or the list is empty (which still draws one number).
    static std::string choose_name();

private:
    // ---- lifecycle and savegame record
    // Rotates both destination maps a quarter turn.
    void rotate_pax_destinations();

private:
    // Inserts the tile sorted by row, then column, behind tiles of the same position.
    void insert_ordered(gebaeude_t* gb, uint32 weight);
    // Lowers lo and ur into the map.
    void clip_area();

    player_t* owner = nullptr;
    std::string name;
    sparse_tpl<uint16> pax_destinations_old{koord(256, 256)};
    sparse_tpl<uint16> pax_destinations_new{koord(256, 256)};
    uint32 pax_destinations_new_change = 0;
    koord pos = koord(0, 0);
    koord townhall_road = koord::invalid;
    koord lo = koord(0, 0);
    koord ur = koord(0, 0);
    koord last_center = koord(0, 0);
    bool has_low_density = false;
    bool allow_citygrowth = true;
    bool has_townhall = false;
    sint64 unsupplied_city_growth = 0;
    // The histories lie apart from the object, which stays small: the cities' heads then share
    // pages, and a step that books nothing touches none of the histories' lines.
    struct histories_t {
        sint64 year[MAX_CITY_HISTORY_YEARS][MAX_CITY_HISTORY] = {};
        sint64 month[MAX_CITY_HISTORY_MONTHS][MAX_CITY_HISTORY] = {};
    };
    std::unique_ptr<histories_t> histories = std::make_unique<histories_t>();
    sint64 (*const city_history_year)[MAX_CITY_HISTORY] = histories->year;
    sint64 (*const city_history_month)[MAX_CITY_HISTORY] = histories->month;
    city_growth_factor_t city_growth_factor_previous[3];
    uint32 stadtinfo_options = 3;
    sint32 best_haus_wert = 0;
    sint32 best_strasse_wert = 0;
    best_t best_haus;
    best_t best_strasse;
    weighted_vector_tpl<stadt_t*> target_cities;
    weighted_vector_tpl<gebaeude_t*> target_attractions;
};

// ---- growth by building, orientation and renovation
// Turns the first road beside pos (in the order of stadt_t::neighbors) that lacks a sidewalk
// or the world's city road type into an ownerless city road; true when one changed.
bool update_city_street(koord pos);
