// A kind of building (city house, attraction, monument, town hall, headquarters, factory
// building, stop, depot, dock, extension): size, layouts, level, timeline, costs and its
// tiles. Read-only once registered; tile lookups index the children directly.
#pragma once

#include "dataobj/koord.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/obj_desc_timelined.h"

class settings_t;
class skin_desc_t;
class tool_t;

class building_desc_t : public obj_desc_timelined_t {
    friend class building_reader_t;

public:
    enum btype : uint8 {
        unknown = 0,
        attraction_city = 1,
        attraction_land = 2,
        monument = 3,
        factory = 4,
        townhall = 5,
        others = 6,
        headquarters = 7,
        dock = 11,
        depot = 33,
        generic_stop = 34,
        generic_extension = 35,
        flat_dock = 36,
        city_res = 37,
        city_com = 38,
        city_ind = 39
    };
    enum flag_t : uint8 {
        FLAG_NULL = 0,
        FLAG_NO_INFO = 1,
        FLAG_NO_PIT = 2,
        FLAG_NEED_GROUND = 4,
        FLAG_HAS_CURSOR = 8
    };
    // Price or maintenance not given by the pak: derived from the settings.
    static constexpr sint32 PRICE_MAGIC = 0x7FFFFFFF;

    btype get_type() const { return type; }
    bool is_type(btype t) const { return type == t; }
    uint16 get_animation_time() const { return animation_time; }
    uint32 get_extra() const { return extra_data; }
    // Width and depth of layout 0 (odd layouts swap them).
    koord get_size() const { return size; }
    koord get_size(int layout) const { return layout & 1 ? koord(size.y, size.x) : size; }
    uint8 get_flags() const { return flags; }
    uint16 get_level() const { return level; }
    uint8 get_all_layouts() const { return layouts; }
    uint8 get_enabled() const { return enables; }
    uint8 get_distribution_weight() const { return distribution_weight; }
    uint16 get_capacity() const { return capacity; }
    uint16 get_allowed_climate_bits() const { return allowed_climates; }
    bool is_allowed_climate(int climate) const { return (allowed_climates >> climate) & 1; }
    uint8 get_allow_underground() const { return allow_underground; }
    tool_t* get_builder() const { return builder; }
    void set_builder(tool_t* tool) { builder = tool; }

    // Number of tile children: layouts * width * depth.
    uint32 get_tile_count() const { return uint32(layouts) * uint32(size.x) * uint32(size.y); }
    // The tile of a layout (adjusted first) and position; a request outside the building is fatal.
    const building_tile_desc_t* get_tile(int layout, int x, int y) const;
    // Tile child i (0 .. get_tile_count() - 1), or null.
    const building_tile_desc_t* get_tile(uint32 i) const {
        return i < get_tile_count() ? find_child<building_tile_desc_t>(int(2 + i), obj_tile) : nullptr;
    }
    // Maps a layout number onto the layouts this building has.
    int adjust_layout(int layout) const;
    // The cursor skin when the building carries one, else null.
    const skin_desc_t* get_cursor() const;

    // Price and maintenance, derived from the settings where the pak gives none.
    sint64 get_price(const settings_t& settings) const;
    sint64 get_maintenance(const settings_t& settings) const;
    // The way type whose account pays for the building.
    waytype_t get_finance_waytype() const;
    uint16 get_mail_level() const;
    bool is_connected_with_town() const;
    bool is_city_building() const { return type >= city_res && type <= city_ind; }
    bool is_transport_building() const { return type > headquarters && type <= flat_dock; }
    bool is_factory() const { return type == factory; }

    void calc_checksum(checksum_t* chk) const;

private:
    btype type = unknown;
    uint16 animation_time = 300;
    uint32 extra_data = 0;
    koord size = koord(0, 0);
    uint8 flags = 0;
    uint16 level = 0;
    uint8 layouts = 0;
    uint8 enables = 0;
    uint8 distribution_weight = 0;
    sint32 price = 0;
    sint32 maintenance = 0;
    uint16 capacity = 0;
    uint16 allowed_climates = 0;
    uint8 allow_underground = 255;
    tool_t* builder = nullptr;
};
