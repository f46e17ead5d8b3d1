// The settings of one game: map, landscape, cities, factories, traffic, routing, costs,
// timeline and company slots. Plain data, copied member-wise; cheap to copy (no heap beyond two texts).
#pragma once

#include <string>

#include "jortypes.h"

// Pointers and references to these types are all that the declarations below need, so forward
// declarations keep their headers out of the users of this one. Adding a member held by value or
// an inline body that touches their members would require the full definition.
class loadsave_t;
class tabfile_t;
class tabfileobj_t;
class player_t;
class way_desc_t;

// Starting money from a year on; year 0 ends the table.
struct yearmoney {
    // Because zero is the end mark, the table cannot describe a year 0, and an entry placed behind
    // the first zero is out of reach for a scan that honours the mark.
    sint16 year;
    sint64 money;
    // Linear means by elapsed share of the years: between 1000 in 1930 and 2000 in 1940, the year
    // 1935 gets 1500. An entry followed by the end mark has no next amount to move towards.
    bool interpol; // interpolate linearly towards the next entry
};

// Locality factor from a year on; year 0 ends the table.
struct yearly_locality_factor_t {
    sint16 year;
    // Unsigned here, whereas get_locality_factor returns sint32, so usable factors stay at or
    // below 2147483647. Exponential interpolation works on the ratio of two factors: from 100 in
    // 1900 to 400 in 2000, the year 1950 gets 200, where a linear blend would give 250. A ratio
    // also requires factors other than zero.
    uint32 factor;
};

// A road type by date; intro and retire are months, 0 = the way descriptor's own date.
struct road_timeline_t {
    // Fixed buffer for at most 63 characters and the terminating zero. Holding the text instead of
    // a way_desc_t pointer leaves the entry self-contained, so copying a table copies no reference
    // to a descriptor.
    char name[64];
    // Same unit and type as the time argument of the road lookups, so the two can be compared
    // directly. Since 0 means that no date was given, month 0 itself cannot be expressed as an
    // explicit date; the same holds for retire.
    uint16 intro;
    uint16 retire;
};

// The car routing weights bundled for handing over by value. get_citycar_routing_param fills the
// members by position, so their order here is part of its contract: exchanging the first two, both
// uint16, would still build but silently swap the crowded and vacant weights.
struct citycar_routing_param_t {
    uint16 weight_crowded;
    uint16 weight_vacant;
    // Signed, unlike the other two weights, so a negative value can be stored and passed on
    // unchanged.
    sint16 weight_speed;
};

// A new object starts from built-in defaults; parse_jorvconf then overwrites just the keys it
// finds, so applying several configuration files in turn layers them and the later file wins. rdwr
// moves the same state to or from a stream. The inline setters for numbers and flags merely store
// their argument: no range check, no comparison with related fields and no notice to anyone, so
// the caller keeps values consistent.
class settings_t {
public:
    // An unnamed enum gives constants that can serve as array bounds for the members below. Colour
    // indices run from 0 to PLAYER_COLOR_COUNT - 1 = 27, which leaves 255 free as the mark for an
    // unset colour. Changing a table size changes the object layout, so everything that includes
    // this header has to be rebuilt.
    enum { MAX_PLAYER_COUNT = 16, YEARLY_TABLE_SIZE = 10, MAX_ROAD_TYPES = 10, PLAYER_COLOR_COUNT = 28 };
    // Built-in climate borders by climate (water, desert, tropic, mediterran, temperate, tundra, rocky,
    // arctic).
    static const sint16 default_climate_borders[8];

    // Members with an initialiser in the field list receive it before the constructor body runs.
    // just_in_time, way_height_clearance, default_ai_construction_speed and the array members have
    // no initialiser there, so giving them their first values is this constructor's task.
    settings_t();

    // Copies the built-in climate borders into climate_borders.
    void set_default_climates();

    // The settings record of savegames and settings.xml (reads when the stream is loading).
    void rdwr(loadsave_t* file);

    // Applies the next object of a jorvconf.tab file key by key; missing keys leave their targets.
    void parse_jorvconf(tabfile_t& file, sint16& disp_width, sint16& disp_height, sint16& fullscreen,
                        std::string& objfilename);
    // Applies the window colour keys of the next object of a jorvconf.tab file.
    void parse_colours(tabfile_t& file);

    // Fixed starting money, else the yearly table (interpolated where the entry asks for it).
    sint64 get_starting_money(sint16 year) const;
    // Locality factor of a year from the yearly table (exponential interpolation).
    sint32 get_locality_factor(sint16 year) const;

    // Road type for a month (0 = the first known entry); fills missing dates in the table.
    const way_desc_t* get_city_road_type(uint16 time);
    // Works on the intercity table and its own count, through the lookup shared with the city
    // roads. It is not const because missing dates are written back into the table, so it cannot
    // be called through a const settings_t, and even a mere query may modify the object.
    const way_desc_t* get_intercity_road_type(uint16 time);
    // Copies the city road table (count and all entries) from other; the intercity table stays.
    void copy_city_road(const settings_t& other);

    // Colour indices 0..27; 28 and above store 255 (not set); player numbers above 15 are ignored.
    void set_default_player_color(uint8 player_nr, uint8 color1, uint8 color2);
    // Gives a company its default colours, picking unset ones at random (avoiding the colours of
    // the world's other companies) or by slot number.
    void set_player_color_to_default(player_t* player) const;
    // The same against the given companies of the 16 slots (null for an empty slot).
    void set_player_color_to_default(player_t* player, player_t* const slots[MAX_PLAYER_COUNT]) const;

    // Returns a snapshot: setter calls made afterwards do not reach a copy the caller still holds.
    // With the built-in defaults the result is {20, 100, 0}.
    citycar_routing_param_t get_citycar_routing_param() const {
        return {citycar_route_weight_crowded, citycar_route_weight_vacant, citycar_route_weight_speed};
    }
    // Language number for generated names: in network games the one of language_code_names if loaded.
    int get_name_language_id() const;

    // Accessors.
    sint32 get_size_x() const { return size_x; }
    // Records the number and nothing else. The other dimension, the city and factory counts and
    // any existing map stay as they are, so whoever changes the size must adapt those separately.
    void set_size_x(sint32 v) { size_x = v; }
    sint32 get_size_y() const { return size_y; }
    void set_size_y(sint32 v) { size_y = v; }
    sint32 get_map_number() const { return map_number; }
    void set_map_number(sint32 v) { map_number = v; }
    sint32 get_factory_count() const { return factory_count; }
    void set_factory_count(sint32 v) { factory_count = v; }
    sint32 get_electric_promille() const { return electric_promille; }
    void set_electric_promille(sint32 v) { electric_promille = v; }
    sint32 get_tourist_attractions() const { return tourist_attractions; }
    void set_tourist_attractions(sint32 v) { tourist_attractions = v; }
    sint32 get_city_count() const { return city_count; }
    void set_city_count(sint32 v) { city_count = v; }
    sint32 get_mean_citizen_count() const { return mean_citizen_count; }
    void set_mean_citizen_count(sint32 v) { mean_citizen_count = v; }
    sint32 get_passenger_multiplier() const { return passenger_multiplier; }
    void set_passenger_multiplier(sint32 v) { passenger_multiplier = v; }
    sint32 get_mail_multiplier() const { return mail_multiplier; }
    void set_mail_multiplier(sint32 v) { mail_multiplier = v; }
    sint32 get_goods_multiplier() const { return goods_multiplier; }
    void set_goods_multiplier(sint32 v) { goods_multiplier = v; }
    sint32 get_electricity_multiplier() const { return electricity_multiplier; }
    void set_electricity_multiplier(sint32 v) { electricity_multiplier = v; }
    sint32 get_growthfactor_small() const { return growthfactor_small; }
    void set_growthfactor_small(sint32 v) { growthfactor_small = v; }
    sint32 get_growthfactor_medium() const { return growthfactor_medium; }
    void set_growthfactor_medium(sint32 v) { growthfactor_medium = v; }
    sint32 get_growthfactor_large() const { return growthfactor_large; }
    void set_growthfactor_large(sint32 v) { growthfactor_large = v; }
    sint16 get_special_building_distance() const { return special_building_distance; }
    void set_special_building_distance(sint16 v) { special_building_distance = v; }
    uint32 get_minimum_city_distance() const { return minimum_city_distance; }
    void set_minimum_city_distance(uint32 v) { minimum_city_distance = v; }
    // The backing field is called industry_increase, without the suffix of the accessor; search
    // for both names when tracing its use.
    uint32 get_industry_increase_every() const { return industry_increase; }
    void set_industry_increase_every(uint32 v) { industry_increase = v; }
    sint16 get_factory_worker_percentage() const { return factory_worker_percentage; }
    void set_factory_worker_percentage(sint16 v) { factory_worker_percentage = v; }
    sint16 get_tourist_percentage() const { return tourist_percentage; }
    // Stored without a cap and without regard to factory_worker_percentage. The defaults 33 and 16
    // add up to 49, but 80 and 40 would be stored just as readily and add up to 120.
    void set_tourist_percentage(sint16 v) { tourist_percentage = v; }
    sint16 get_factory_worker_radius() const { return factory_worker_radius; }
    void set_factory_worker_radius(sint16 v) { factory_worker_radius = v; }
    sint32 get_factory_worker_minimum_towns() const { return factory_worker_minimum_towns; }
    // The minimum and the maximum are set independently and never compared here, so the caller has
    // to keep the minimum no larger than the maximum, also while changing both one after the
    // other.
    void set_factory_worker_minimum_towns(sint32 v) { factory_worker_minimum_towns = v; }
    sint32 get_factory_worker_maximum_towns() const { return factory_worker_maximum_towns; }
    void set_factory_worker_maximum_towns(sint32 v) { factory_worker_maximum_towns = v; }
    uint16 get_factory_arrival_periods() const { return factory_arrival_periods; }
    void set_factory_arrival_periods(uint16 v) { factory_arrival_periods = v; }
    bool is_factory_enforce_demand() const { return factory_enforce_demand; }
    void set_factory_enforce_demand(bool v) { factory_enforce_demand = v; }
    // Backed by station_coverage_size.
    uint16 get_station_coverage() const { return station_coverage_size; }
    void set_station_coverage(uint16 v) { station_coverage_size = v; }
    uint8 get_max_rail_convoi_length() const { return max_rail_convoi_length; }
    // The parameter is a uint8, so a wider value is reduced modulo 256 before the setter sees it:
    // 300 arrives as 44. Limit input to 0..255 before calling; this applies to the other three
    // length setters as well.
    void set_max_rail_convoi_length(uint8 v) { max_rail_convoi_length = v; }
    uint8 get_max_road_convoi_length() const { return max_road_convoi_length; }
    void set_max_road_convoi_length(uint8 v) { max_road_convoi_length = v; }
    uint8 get_max_ship_convoi_length() const { return max_ship_convoi_length; }
    void set_max_ship_convoi_length(uint8 v) { max_ship_convoi_length = v; }
    uint8 get_max_air_convoi_length() const { return max_air_convoi_length; }
    void set_max_air_convoi_length(uint8 v) { max_air_convoi_length = v; }
    sint32 get_traffic_level() const { return traffic_level; }
    void set_traffic_level(sint32 v) { traffic_level = v; }
    sint32 get_show_pax() const { return show_pax; }
    void set_show_pax(sint32 v) { show_pax = v; }
    sint8 get_world_maximum_height() const { return world_maximum_height; }
    // As sint8 the limit can lie between -128 and 127. The order of maximum and minimum is not
    // checked, so a caller that moves both has to leave them in the right order.
    void set_world_maximum_height(sint8 v) { world_maximum_height = v; }
    sint8 get_world_minimum_height() const { return world_minimum_height; }
    void set_world_minimum_height(sint8 v) { world_minimum_height = v; }
    sint16 get_groundwater() const { return groundwater; }
    // Wider than the sint8 world limits, so it can hold levels that those limits cannot express.
    // Nothing here clamps it to the range between them.
    void set_groundwater(sint16 v) { groundwater = v; }
    sint16 get_winter_snowline() const { return winter_snowline; }
    void set_winter_snowline(sint16 v) { winter_snowline = v; }
    double get_max_mountain_height() const { return max_mountain_height; }
    void set_max_mountain_height(double v) { max_mountain_height = v; }
    double get_map_roughness() const { return map_roughness; }
    void set_map_roughness(double v) { map_roughness = v; }
    sint16 get_river_number() const { return river_number; }
    void set_river_number(sint16 v) { river_number = v; }
    sint16 get_min_river_length() const { return min_river_length; }
    // Independent of max_river_length. Code that draws a length between the two relies on the
    // caller having kept them in order.
    void set_min_river_length(sint16 v) { min_river_length = v; }
    sint16 get_max_river_length() const { return max_river_length; }
    void set_max_river_length(sint16 v) { max_river_length = v; }
    uint8 get_forest_base_size() const { return forest_base_size; }
    void set_forest_base_size(uint8 v) { forest_base_size = v; }
    uint8 get_forest_map_size_divisor() const { return forest_map_size_divisor; }
    // Zero is stored like any other value, so code that divides by this setting or by
    // forest_count_divisor depends on the caller passing at least 1.
    void set_forest_map_size_divisor(uint8 v) { forest_map_size_divisor = v; }
    uint8 get_forest_count_divisor() const { return forest_count_divisor; }
    void set_forest_count_divisor(uint8 v) { forest_count_divisor = v; }
    uint16 get_forest_inverse_spare_tree_density() const { return forest_inverse_spare_tree_density; }
    void set_forest_inverse_spare_tree_density(uint16 v) { forest_inverse_spare_tree_density = v; }
    uint8 get_max_no_of_trees_on_square() const { return max_no_of_trees_on_square; }
    void set_max_no_of_trees_on_square(uint8 v) { max_no_of_trees_on_square = v; }
    uint16 get_tree_climates() const { return tree_climates; }
    void set_tree_climates(uint16 v) { tree_climates = v; }
    uint16 get_no_tree_climates() const { return no_tree_climates; }
    void set_no_tree_climates(uint16 v) { no_tree_climates = v; }
    bool is_no_trees() const { return no_trees; }
    void set_no_trees(bool v) { no_trees = v; }
    bool is_lake() const { return lake; }
    void set_lake(bool v) { lake = v; }
    uint8 get_allow_player_change() const { return allow_player_change; }
    void set_allow_player_change(uint8 v) { allow_player_change = v; }
    // Not a plain flag although it reads like one: the built-in value is 2. Testing it for
    // non-zero treats 1 and 2 alike, so compare with the exact value where they differ.
    uint8 get_use_timeline() const { return use_timeline; }
    void set_use_timeline(uint8 v) { use_timeline = v; }
    sint16 get_starting_year() const { return starting_year; }
    void set_starting_year(sint16 v) { starting_year = v; }
    sint16 get_starting_month() const { return starting_month; }
    void set_starting_month(sint16 v) { starting_month = v; }
    sint16 get_bits_per_month() const { return bits_per_month; }
    void set_bits_per_month(sint16 v) { bits_per_month = v; }
    bool is_beginner_mode() const { return beginner_mode; }
    void set_beginner_mode(bool v) { beginner_mode = v; }
    sint32 get_beginner_price_factor() const { return beginner_price_factor; }
    void set_beginner_price_factor(sint32 v) { beginner_price_factor = v; }
    uint8 get_just_in_time() const { return just_in_time; }
    void set_just_in_time(uint8 v) { just_in_time = v; }
    uint8 get_rotation() const { return rotation; }
    void set_rotation(uint8 v) { rotation = v; }
    sint16 get_origin_x() const { return origin_x; }
    // The origin is sint16 while the map sizes are sint32, so it covers -32768..32767 only. A
    // larger sint32 coordinate is narrowed on the way in and loses its upper bits.
    void set_origin_x(sint16 v) { origin_x = v; }
    sint16 get_origin_y() const { return origin_y; }
    void set_origin_y(sint16 v) { origin_y = v; }
    sint32 get_passenger_factor() const { return passenger_factor; }
    void set_passenger_factor(sint32 v) { passenger_factor = v; }
    sint16 get_min_factory_spacing() const { return min_factory_spacing; }
    // Stored without comparison with max_factory_spacing. The defaults are 6 and 40; when raising
    // the minimum past the current maximum, raise the maximum too.
    void set_min_factory_spacing(sint16 v) { min_factory_spacing = v; }
    sint16 get_max_factory_spacing() const { return max_factory_spacing; }
    void set_max_factory_spacing(sint16 v) { max_factory_spacing = v; }
    sint16 get_max_factory_spacing_percentage() const { return max_factory_spacing_percentage; }
    void set_max_factory_spacing_percentage(sint16 v) { max_factory_spacing_percentage = v; }
    uint16 get_factory_maximum_intransit_percentage() const { return factory_maximum_intransit_percentage; }
    void set_factory_maximum_intransit_percentage(uint16 v) { factory_maximum_intransit_percentage = v; }
    bool is_crossconnect_factories() const { return crossconnect_factories; }
    void set_crossconnect_factories(bool v) { crossconnect_factories = v; }
    // Kept apart from the on/off flag, so the factor survives while crossconnect_factories is
    // false and is still there when the flag is set again.
    sint16 get_crossconnect_factor() const { return crossconnect_factor; }
    void set_crossconnect_factor(sint16 v) { crossconnect_factor = v; }
    bool is_random_pedestrians() const { return random_pedestrians; }
    void set_random_pedestrians(bool v) { random_pedestrians = v; }
    sint32 get_stadtauto_duration() const { return stadtauto_duration; }
    void set_stadtauto_duration(sint32 v) { stadtauto_duration = v; }
    bool is_freeplay() const { return freeplay; }
    void set_freeplay(bool v) { freeplay = v; }
    // Returns the fixed amount as stored. The overload with a year is the one that also consults
    // the yearly table, so dropping the argument by mistake still builds but ignores that table.
    sint64 get_starting_money() const { return starting_money; }
    void set_starting_money(sint64 v) { starting_money = v; }
    bool is_numbered_stations() const { return numbered_stations; }
    void set_numbered_stations(bool v) { numbered_stations = v; }
    sint32 get_max_route_steps() const { return max_route_steps; }
    void set_max_route_steps(sint32 v) { max_route_steps = v; }
    sint32 get_max_choose_route_steps() const { return max_choose_route_steps; }
    void set_max_choose_route_steps(sint32 v) { max_choose_route_steps = v; }
    sint32 get_max_hops() const { return max_hops; }
    void set_max_hops(sint32 v) { max_hops = v; }
    sint32 get_max_transfers() const { return max_transfers; }
    void set_max_transfers(sint32 v) { max_transfers = v; }
    uint16 get_pak_diagonal_multiplier() const { return pak_diagonal_multiplier; }
    void set_pak_diagonal_multiplier(uint16 v) { pak_diagonal_multiplier = v; }
    bool is_separate_halt_capacities() const { return separate_halt_capacities; }
    void set_separate_halt_capacities(bool v) { separate_halt_capacities = v; }
    // A uint8 rather than a bool, so it can tell more than two modes apart; do not reduce it to
    // true or false when copying it elsewhere.
    uint8 get_pay_for_total_distance() const { return pay_for_total_distance; }
    void set_pay_for_total_distance(uint8 v) { pay_for_total_distance = v; }
    bool is_avoid_overcrowding() const { return avoid_overcrowding; }
    void set_avoid_overcrowding(bool v) { avoid_overcrowding = v; }
    bool is_no_routing_over_overcrowding() const { return no_routing_over_overcrowding; }
    void set_no_routing_over_overcrowding(bool v) { no_routing_over_overcrowding = v; }
    sint32 get_bonus_basefactor() const { return bonus_basefactor; }
    void set_bonus_basefactor(sint32 v) { bonus_basefactor = v; }
    bool is_with_private_paks() const { return with_private_paks; }
    void set_with_private_paks(bool v) { with_private_paks = v; }
    sint8 get_way_height_clearance() const { return way_height_clearance; }
    void set_way_height_clearance(sint8 v) { way_height_clearance = v; }
    bool is_allow_buying_obsolete_vehicles() const { return allow_buying_obsolete_vehicles; }
    void set_allow_buying_obsolete_vehicles(bool v) { allow_buying_obsolete_vehicles = v; }
    sint16 get_used_vehicle_reduction() const { return used_vehicle_reduction; }
    void set_used_vehicle_reduction(sint16 v) { used_vehicle_reduction = v; }
    uint32 get_random_counter() const { return random_counter; }
    void set_random_counter(uint32 v) { random_counter = v; }
    uint32 get_frames_per_second() const { return frames_per_second; }
    void set_frames_per_second(uint32 v) { frames_per_second = v; }
    // Counts frames, not time. With the defaults of 20 frames per second and 4 frames per step, a
    // step falls due every 200 ms, which is 5 steps per second. Raising only the frame rate to 40
    // would double that to 10.
    uint32 get_frames_per_step() const { return frames_per_step; }
    void set_frames_per_step(uint32 v) { frames_per_step = v; }
    uint32 get_server_frames_ahead() const { return server_frames_ahead; }
    void set_server_frames_ahead(uint32 v) { server_frames_ahead = v; }
    bool is_drive_on_left() const { return drive_on_left; }
    void set_drive_on_left(bool v) { drive_on_left = v; }
    bool is_signals_on_left() const { return signals_on_left; }
    // Separate from drive_on_left: changing one side leaves the other alone, so a caller that
    // wants both to match must set both.
    void set_signals_on_left(bool v) { signals_on_left = v; }
    sint32 get_way_toll_runningcost_percentage() const { return way_toll_runningcost_percentage; }
    void set_way_toll_runningcost_percentage(sint32 v) { way_toll_runningcost_percentage = v; }
    sint32 get_way_toll_waycost_percentage() const { return way_toll_waycost_percentage; }
    void set_way_toll_waycost_percentage(sint32 v) { way_toll_waycost_percentage = v; }
    bool is_allow_underground_transformers() const { return allow_underground_transformers; }
    void set_allow_underground_transformers(bool v) { allow_underground_transformers = v; }
    bool is_disable_make_way_public() const { return disable_make_way_public; }
    void set_disable_make_way_public(bool v) { disable_make_way_public = v; }
    bool is_stop_at_intersection_without_traffic_light() const {
        return stop_at_intersection_without_traffic_light;
    }
    void set_stop_at_intersection_without_traffic_light(bool v) {
        stop_at_intersection_without_traffic_light = v;
    }
    uint16 get_citycar_max_look_forward() const { return citycar_max_look_forward; }
    void set_citycar_max_look_forward(uint16 v) { citycar_max_look_forward = v; }
    uint16 get_citycar_route_weight_crowded() const { return citycar_route_weight_crowded; }
    void set_citycar_route_weight_crowded(uint16 v) { citycar_route_weight_crowded = v; }
    uint16 get_citycar_route_weight_vacant() const { return citycar_route_weight_vacant; }
    void set_citycar_route_weight_vacant(uint16 v) { citycar_route_weight_vacant = v; }
    sint16 get_citycar_route_weight_speed() const { return citycar_route_weight_speed; }
    void set_citycar_route_weight_speed(sint16 v) { citycar_route_weight_speed = v; }
    bool is_advance_to_end() const { return advance_to_end; }
    void set_advance_to_end(bool v) { advance_to_end = v; }
    sint32 get_maint_building() const { return maint_building; }
    void set_maint_building(sint32 v) { maint_building = v; }
    sint64 get_cst_multiply_dock() const { return cst_multiply_dock; }
    void set_cst_multiply_dock(sint64 v) { cst_multiply_dock = v; }
    sint64 get_cst_multiply_station() const { return cst_multiply_station; }
    void set_cst_multiply_station(sint64 v) { cst_multiply_station = v; }
    sint64 get_cst_multiply_roadstop() const { return cst_multiply_roadstop; }
    void set_cst_multiply_roadstop(sint64 v) { cst_multiply_roadstop = v; }
    sint64 get_cst_multiply_airterminal() const { return cst_multiply_airterminal; }
    void set_cst_multiply_airterminal(sint64 v) { cst_multiply_airterminal = v; }
    sint64 get_cst_multiply_post() const { return cst_multiply_post; }
    void set_cst_multiply_post(sint64 v) { cst_multiply_post = v; }
    sint64 get_cst_multiply_headquarter() const { return cst_multiply_headquarter; }
    void set_cst_multiply_headquarter(sint64 v) { cst_multiply_headquarter = v; }
    sint64 get_cst_depot_rail() const { return cst_depot_rail; }
    void set_cst_depot_rail(sint64 v) { cst_depot_rail = v; }
    sint64 get_cst_depot_road() const { return cst_depot_road; }
    void set_cst_depot_road(sint64 v) { cst_depot_road = v; }
    sint64 get_cst_depot_ship() const { return cst_depot_ship; }
    void set_cst_depot_ship(sint64 v) { cst_depot_ship = v; }
    sint64 get_cst_depot_air() const { return cst_depot_air; }
    void set_cst_depot_air(sint64 v) { cst_depot_air = v; }
    // A number and not a switch, despite the name: the built-in value is 2.
    uint32 get_allow_merge_distant_halt() const { return allow_merge_distant_halt; }
    void set_allow_merge_distant_halt(uint32 v) { allow_merge_distant_halt = v; }
    sint64 get_cst_multiply_merge_halt() const { return cst_multiply_merge_halt; }
    void set_cst_multiply_merge_halt(sint64 v) { cst_multiply_merge_halt = v; }
    sint64 get_cst_buy_land() const { return cst_buy_land; }
    void set_cst_buy_land(sint64 v) { cst_buy_land = v; }
    sint64 get_cst_alter_land() const { return cst_alter_land; }
    void set_cst_alter_land(sint64 v) { cst_alter_land = v; }
    sint64 get_cst_alter_climate() const { return cst_alter_climate; }
    void set_cst_alter_climate(sint64 v) { cst_alter_climate = v; }
    sint64 get_cst_set_slope() const { return cst_set_slope; }
    void set_cst_set_slope(sint64 v) { cst_set_slope = v; }
    sint64 get_cst_found_city() const { return cst_found_city; }
    void set_cst_found_city(sint64 v) { cst_found_city = v; }
    sint64 get_cst_multiply_found_industry() const { return cst_multiply_found_industry; }
    void set_cst_multiply_found_industry(sint64 v) { cst_multiply_found_industry = v; }
    sint64 get_cst_remove_tree() const { return cst_remove_tree; }
    void set_cst_remove_tree(sint64 v) { cst_remove_tree = v; }
    sint64 get_cst_multiply_remove_haus() const { return cst_multiply_remove_haus; }
    void set_cst_multiply_remove_haus(sint64 v) { cst_multiply_remove_haus = v; }
    sint64 get_cst_multiply_remove_field() const { return cst_multiply_remove_field; }
    void set_cst_multiply_remove_field(sint64 v) { cst_multiply_remove_field = v; }
    sint64 get_cst_transformer() const { return cst_transformer; }
    void set_cst_transformer(sint64 v) { cst_transformer = v; }
    sint64 get_cst_maintain_transformer() const { return cst_maintain_transformer; }
    void set_cst_maintain_transformer(sint64 v) { cst_maintain_transformer = v; }
    sint64 get_cst_make_public_months() const { return cst_make_public_months; }
    void set_cst_make_public_months(sint64 v) { cst_make_public_months = v; }
    sint32 get_way_count_straight() const { return way_count_straight; }
    void set_way_count_straight(sint32 v) { way_count_straight = v; }
    sint32 get_way_count_curve() const { return way_count_curve; }
    void set_way_count_curve(sint32 v) { way_count_curve = v; }
    sint32 get_way_count_double_curve() const { return way_count_double_curve; }
    void set_way_count_double_curve(sint32 v) { way_count_double_curve = v; }
    sint32 get_way_count_90_curve() const { return way_count_90_curve; }
    void set_way_count_90_curve(sint32 v) { way_count_90_curve = v; }
    sint32 get_way_count_slope() const { return way_count_slope; }
    void set_way_count_slope(sint32 v) { way_count_slope = v; }
    sint32 get_way_count_tunnel() const { return way_count_tunnel; }
    void set_way_count_tunnel(sint32 v) { way_count_tunnel = v; }
    uint32 get_way_max_bridge_len() const { return way_max_bridge_len; }
    void set_way_max_bridge_len(uint32 v) { way_max_bridge_len = v; }
    sint32 get_way_count_leaving_road() const { return way_count_leaving_road; }
    void set_way_count_leaving_road(sint32 v) { way_count_leaving_road = v; }
    uint32 get_default_ai_construction_speed() const { return default_ai_construction_speed; }
    void set_default_ai_construction_speed(uint32 v) { default_ai_construction_speed = v; }
    bool is_default_player_color_random() const { return default_player_color_random; }
    void set_default_player_color_random(bool v) { default_player_color_random = v; }
    uint16 get_remove_dummy_player_months() const { return remove_dummy_player_months; }
    void set_remove_dummy_player_months(uint16 v) { remove_dummy_player_months = v; }
    uint16 get_unprotect_abandoned_player_months() const { return unprotect_abandoned_player_months; }
    void set_unprotect_abandoned_player_months(uint16 v) { unprotect_abandoned_player_months = v; }

    // Points into this object, to eight values in the order of default_climate_borders. The
    // pointer shows later changes and must not outlive the settings object; copy the values to
    // keep them.
    const sint16* get_climate_borders() const { return climate_borders; }
    // The index is not checked and must lie in 0..7, since it goes straight into an array of
    // eight.
    sint16 get_climate_border(int climate) const { return climate_borders[climate]; }
    // Needs the same index range as the getter. The neighbouring borders are not looked at, so any
    // order among them that a user depends on is up to the caller.
    void set_climate_border(int climate, sint16 h) { climate_borders[climate] = h; }

    // The pointer belongs to the string member. It goes stale with the next set_filename, with an
    // assignment to this object or with its destruction, so callers that keep the name must copy
    // it.
    const char* get_filename() const { return filename.c_str(); }
    // Null is turned into an empty text, because assigning a null char pointer to a std::string is
    // undefined behaviour. Afterwards null and an empty name can no longer be told apart.
    void set_filename(const char* n) { filename = n ? n : ""; }
    const char* get_heightfield() const { return heightfield.c_str(); }
    // Accepts null in the same way as set_filename, and likewise invalidates a pointer obtained
    // earlier from get_heightfield.
    void set_heightfield(const char* n) { heightfield = n ? n : ""; }

    const char* get_name_language_iso() const { return language_code_names; }
    // The code stored here is the one get_name_language_id turns into a language number in network
    // games, so changing it can change the language of generated names there. The target holds
    // four bytes including the terminator.
    void set_name_language_iso(const char* iso);

    // The table length does not travel with the pointer. A reader stops at the first entry with
    // year 0 or after YEARLY_TABLE_SIZE entries, whichever comes first, because a completely
    // filled table has no room for an end mark.
    const yearmoney* get_starting_money_table() const { return startingmoneyperyear; }
    // Gives direct write access to the member, with no checks in between. Whoever fills fewer than
    // ten entries must set the year behind the last one to 0, or old entries stay in force;
    // ascending years are needed for interpolation towards the next entry to make sense.
    yearmoney* access_starting_money_table() { return startingmoneyperyear; }
    const yearly_locality_factor_t* get_locality_factor_table() const { return locality_factor_per_year; }
    // The same duties as with the money table apply: at most ten entries, ascending years and a
    // zero year behind the last one in use.
    yearly_locality_factor_t* access_locality_factor_table() { return locality_factor_per_year; }

    // The number of entries in use, not the capacity, which is MAX_ROAD_TYPES. A count of 0 means
    // that no entry may be read through get_city_road.
    uint16 get_num_city_roads() const { return num_city_roads; }
    // The index must be at least 0 and below get_num_city_roads(); it is not checked. The
    // reference leads into the table, so a later get_city_road_type call, which may fill in dates,
    // can change what it shows.
    const road_timeline_t& get_city_road(int i) const { return city_roads[i]; }
    uint16 get_num_intercity_roads() const { return num_intercity_roads; }
    // Use get_num_intercity_roads() as the bound here. The two tables are counted separately, and
    // the city count says nothing about this one.
    const road_timeline_t& get_intercity_road(int i) const { return intercity_roads[i]; }

    // Slot numbers must be 0..15. This accessor and the other inline slot accessors index the
    // array directly, unlike set_default_player_color, which ignores numbers above 15.
    bool get_player_active(uint8 nr) const { return player_active[nr]; }
    void set_player_active(uint8 nr, bool on) { player_active[nr] = on; }
    uint8 get_player_type(uint8 nr) const { return player_type[nr]; }
    // Leaves the active flag of the slot untouched, so opening or closing a slot together with a
    // change of type takes two calls.
    void set_player_type(uint8 nr, uint8 type) { player_type[nr] = type; }
    // First (which 0) or second (1) default colour index of a slot; 255 = not set.
    uint8 get_default_player_color(uint8 nr, int which) const { return default_player_color[nr][which]; }

private:
    // The settings editor's tabs show and write the fields row by row.
    friend class settings_general_stats_t;
    // Friendship gives these classes the fields themselves, so their writes can go past the
    // setters. A check added to a setter therefore does not cover the editor, and renaming or
    // retyping a field must be carried through to these classes.
    friend class settings_display_stats_t;
    friend class settings_routing_stats_t;
    friend class settings_economy_stats_t;
    friend class settings_costs_stats_t;
    friend class settings_climates_stats_t;

    // Fields in their declared order, with the built-in defaults.
    sint32 size_x = 256;
    sint32 size_y = 256;
    sint32 map_number = 33;
    sint32 factory_count = 12;
    sint32 electric_promille = 330;
    sint32 tourist_attractions = 16;
    sint32 city_count = 16;
    sint32 mean_citizen_count = 1600;
    sint32 passenger_multiplier = 40;
    sint32 mail_multiplier = 20;
    sint32 goods_multiplier = 20;
    sint32 electricity_multiplier = 0;
    sint32 growthfactor_small = 400;
    sint32 growthfactor_medium = 200;
    sint32 growthfactor_large = 100;
    sint16 special_building_distance = 3;
    uint32 minimum_city_distance = 16;
    uint32 industry_increase = 2000;
    sint16 factory_worker_percentage = 33;
    sint16 tourist_percentage = 16;
    sint16 factory_worker_radius = 77;
    sint32 factory_worker_minimum_towns = 1;
    sint32 factory_worker_maximum_towns = 4;
    uint16 factory_arrival_periods = 4;
    bool factory_enforce_demand = true;
    uint16 station_coverage_size = 2;
    uint8 max_rail_convoi_length = 24;
    uint8 max_road_convoi_length = 4;
    uint8 max_ship_convoi_length = 4;
    uint8 max_air_convoi_length = 1;
    sint32 traffic_level = 5;
    sint32 show_pax = 1;
    sint8 world_maximum_height = 32;
    sint8 world_minimum_height = -12;
    sint16 groundwater = -2;
    sint16 winter_snowline = 7;
    double max_mountain_height = 160.0;
    // A value such as 0.6 has no exact binary representation. Compare this field and
    // max_mountain_height with a tolerance after they have passed through text or arithmetic.
    double map_roughness = 0.6;
    sint16 river_number = 16;
    sint16 min_river_length = 16;
    sint16 max_river_length = 256;
    uint8 forest_base_size = 36;
    uint8 forest_map_size_divisor = 38;
    uint8 forest_count_divisor = 16;
    uint16 forest_inverse_spare_tree_density = 5;
    uint8 max_no_of_trees_on_square = 3;
    uint16 tree_climates = 0;
    uint16 no_tree_climates = 0;
    bool no_trees = false;
    bool lake = true;
    uint8 allow_player_change = 1;
    uint8 use_timeline = 2;
    sint16 starting_year = 1930;
    sint16 starting_month = 0;
    sint16 bits_per_month = 20;
    bool beginner_mode = false;
    sint32 beginner_price_factor = 1500;
    // A new scalar field needs either an initialiser in this list or an assignment in the
    // constructor. Without one of them its value is indeterminate, and copying the settings would
    // hand that value on.
    uint8 just_in_time;
    uint8 rotation = 0;
    sint16 origin_x = 0;
    sint16 origin_y = 0;
    sint32 passenger_factor = 16;
    sint16 min_factory_spacing = 6;
    sint16 max_factory_spacing = 40;
    sint16 max_factory_spacing_percentage = 0;
    uint16 factory_maximum_intransit_percentage = 0;
    bool crossconnect_factories = false;
    sint16 crossconnect_factor = 33;
    bool random_pedestrians = true;
    sint32 stadtauto_duration = 36;
    bool freeplay = false;
    sint64 starting_money = 20000000;
    bool numbered_stations = false;
    sint32 max_route_steps = 1000000;
    sint32 max_choose_route_steps = 200;
    sint32 max_hops = 2000;
    sint32 max_transfers = 9;
    uint16 pak_diagonal_multiplier = 724;
    bool separate_halt_capacities = false;
    uint8 pay_for_total_distance = 0;
    bool avoid_overcrowding = false;
    bool no_routing_over_overcrowding = false;
    sint32 bonus_basefactor = 125;
    bool with_private_paks = true;
    sint8 way_height_clearance;
    bool allow_buying_obsolete_vehicles = true;
    sint16 used_vehicle_reduction = 0;
    uint32 random_counter = 0;
    uint32 frames_per_second = 20;
    uint32 frames_per_step = 4;
    uint32 server_frames_ahead = 4;
    bool drive_on_left = false;
    bool signals_on_left = false;
    sint32 way_toll_runningcost_percentage = 0;
    sint32 way_toll_waycost_percentage = 0;
    bool allow_underground_transformers = true;
    bool disable_make_way_public = false;
    bool stop_at_intersection_without_traffic_light = false;
    uint16 citycar_max_look_forward = 15;
    uint16 citycar_route_weight_crowded = 20;
    uint16 citycar_route_weight_vacant = 100;
    sint16 citycar_route_weight_speed = 0;
    bool advance_to_end = true;
    // Positive, whereas cst_maintain_transformer holds its amount as a negative number. Check the
    // sign before using one in place of the other or adding them up.
    sint32 maint_building = 5000;
    // The money amounts from here on are negative, so adding one to a balance lowers it: 200000
    // plus -50000 leaves 150000. Entering a positive amount would turn the charge into a gain for
    // code that adds.
    sint64 cst_multiply_dock = -50000;
    sint64 cst_multiply_station = -60000;
    sint64 cst_multiply_roadstop = -40000;
    sint64 cst_multiply_airterminal = -300000;
    sint64 cst_multiply_post = -30000;
    sint64 cst_multiply_headquarter = -100000;
    sint64 cst_depot_rail = -100000;
    sint64 cst_depot_road = -130000;
    sint64 cst_depot_ship = -250000;
    sint64 cst_depot_air = -500000;
    uint32 allow_merge_distant_halt = 2;
    sint64 cst_multiply_merge_halt = -50000;
    sint64 cst_buy_land = -10000;
    sint64 cst_alter_land = -100000;
    sint64 cst_alter_climate = -100000;
    sint64 cst_set_slope = -250000;
    // Fits into 32 bits by itself, but five times this amount is -2500000000, below the sint32
    // minimum of -2147483648. Products and sums of these amounts therefore have to stay in sint64.
    sint64 cst_found_city = -500000000;
    sint64 cst_multiply_found_industry = -2000000;
    sint64 cst_remove_tree = -10000;
    sint64 cst_multiply_remove_haus = -100000;
    sint64 cst_multiply_remove_field = -500000;
    sint64 cst_transformer = -250000;
    sint64 cst_maintain_transformer = -2000;
    // An exception among its neighbours: a positive number of months, not a negative amount of
    // money. Sign handling meant for the costs must leave it out.
    sint64 cst_make_public_months = 60;
    sint32 way_count_straight = 1;
    sint32 way_count_curve = 2;
    sint32 way_count_double_curve = 6;
    sint32 way_count_90_curve = 15;
    sint32 way_count_slope = 10;
    sint32 way_count_tunnel = 8;
    // Unsigned, unlike the way_count_ fields around it. In a mixed comparison a negative sint32 is
    // converted to unsigned first, so -1 would count as 4294967295 and appear longer than the
    // limit.
    uint32 way_max_bridge_len = 15;
    sint32 way_count_leaving_road = 25;
    uint32 default_ai_construction_speed;
    bool default_player_color_random = false;
    uint16 remove_dummy_player_months = 6;
    uint16 unprotect_abandoned_player_months = 0;

    // This game's own copy of the borders. Changing it leaves the constant built-in table alone,
    // which is why set_default_climates can restore the original values at any time.
    sint16 climate_borders[8];
    // Ten entries of which the last may be in use, so a scan needs the array bound as well as the
    // zero year to stop.
    yearly_locality_factor_t locality_factor_per_year[YEARLY_TABLE_SIZE];
    yearmoney startingmoneyperyear[YEARLY_TABLE_SIZE];
    // Valid entries are those at 0..num_city_roads - 1, and the count must not exceed
    // MAX_ROAD_TYPES. Count and table belong together: copy_city_road takes over both, since a
    // count without its entries would expose old ones.
    uint16 num_city_roads = 0;
    // Stored inside the object: ten entries with a 64 byte name and two 16 bit months each come to
    // 680 bytes, and the intercity table takes as much again. That is part of each copy of the
    // settings, however few entries are in use.
    road_timeline_t city_roads[MAX_ROAD_TYPES];
    uint16 num_intercity_roads = 0;
    road_timeline_t intercity_roads[MAX_ROAD_TYPES];
    // Room for three characters and the terminating zero. get_name_language_iso returns this
    // buffer as a C string, so whatever fills it must leave a zero within the four bytes.
    char language_code_names[4];
    bool player_active[MAX_PLAYER_COUNT];
    uint8 player_type[MAX_PLAYER_COUNT];
    // Two colour indices per slot. The unset mark 255 lies outside 0..27, so it must be recognised
    // before an entry is used as an index into anything sized by PLAYER_COLOR_COUNT.
    uint8 default_player_color[MAX_PLAYER_COUNT][2];
    // The two strings make the class non-trivially copyable. Copy settings by assignment or copy
    // construction; a raw memory copy would leave two objects claiming the same text buffer.
    std::string filename;
    std::string heightfield;

    // The road lookup shared by the city and intercity tables.
    static const way_desc_t* get_road_type(road_timeline_t* table, uint16 count, uint16 time);
    // One road table of the record; entries beyond ten are read past and logged with too_many.
    static void rdwr_road_table(loadsave_t* file, road_timeline_t* table, uint16& count,
                                const char* too_many);
    // Parsing helpers of parse_jorvconf (one per key family).
    void parse_road_table(tabfileobj_t& contents, const char* single_key, const char* list_key,
                          road_timeline_t* table, uint16& count, const char* fallback);
};
