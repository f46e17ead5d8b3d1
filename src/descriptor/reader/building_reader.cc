/*
 * Turns building nodes of versions 0 to 9 into descriptors that share one set of conventions.
 * read_node reads the layout of the version, checks the tile children against the size, and
 * adjusts level, capacity and type for older versions. register_obj then needs the name, so it
 * settles there what depends on it: stop and depot types, way type, legal layout counts and
 * underground use. Values such as enables 128 and allow_underground 255 are markers that the first
 * step leaves for the second. Last, the building goes to the registry and, unless it is a factory,
 * into the pak set checksums.
 */
#include "descriptor/reader/building_reader.h"

#include <cstring>

#include "bauer/hausbauer.h"
#include "descriptor/building_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

constinit building_reader_t building_reader_t::the_instance;

namespace {

// The length test keeps the comparison from starting before the name. For "CityBusStop" and
// "BusStop" it starts at 11 - 7 = 4 and matches.
bool ends_with(const char* name, const char* end) {
    const size_t n = strlen(name), e = strlen(end);
    return n >= e && strcmp(name + n - e, end) == 0;
}

// Way types of the old stop and extension types 8 to 32.
waytype_t old_type_waytype(uint8 t) {
    // Entry 0 belongs to type 8 and entry 14 to type 22; types 23 to 32 have no entry and give
    // ignore_wt.
    static const waytype_t table[] = {track_wt, road_wt,     road_wt,   water_wt, water_wt,
                                      air_wt,   monorail_wt, ignore_wt, track_wt, road_wt,
                                      road_wt,  ignore_wt,   water_wt,  air_wt,   monorail_wt};
    return t >= 8 && t <= 22 ? table[t - 8] : ignore_wt;
}

} // namespace

obj_desc_t* building_reader_t::read_node(obj_node_data_t& data) {
    building_desc_t* desc = new building_desc_t();
    const uint16 first = data.read_uint16();
    uint16 version = (first & 0x8000) ? (first & 0x7FFF) : 0;
    // Version numbers from 10 on are read in the version 0 layout.
    if (version >= 10) version = 0;
    uint32 old_class = 0;
    if (version == 0) {
        // Version 0 has no version word: the two bytes just read belong to the 32-bit class, so
        // reading starts again at 0.
        data.set_pos(0);
        old_class = data.read_uint32();
        desc->type = building_desc_t::btype(uint8(data.read_uint32()));
        desc->level = uint16(data.read_uint32());
        desc->extra_data = data.read_uint32();
        desc->size.x = data.read_sint16();
        desc->size.y = data.read_sint16();
        desc->layouts = uint8(data.read_uint32());
        desc->flags = uint8(data.read_uint32());
        desc->intro_date = 1900 * 12;
        desc->retire_date = 3000 * 12;
        desc->enables = 128;
        desc->distribution_weight = 100;
    } else {
        old_class = data.read_uint8();
        desc->type = building_desc_t::btype(data.read_uint8());
        desc->level = data.read_uint16();
        desc->extra_data = data.read_uint32();
        desc->size.x = data.read_sint16();
        desc->size.y = data.read_sint16();
        desc->layouts = data.read_uint8();
        // From here on fields depend on the version, and skipping or adding one read would shift
        // all later ones. Versions 1 and 2 have no enables byte and get the marker 128.
        if (version >= 4) desc->allowed_climates = data.read_uint16();
        desc->enables = version >= 3 ? data.read_uint8() : 128;
        desc->flags = data.read_uint8();
        desc->distribution_weight = data.read_uint8();
        if (version == 1) {
            desc->intro_date = 1900 * 12;
            desc->retire_date = 3000 * 12;
        } else {
            desc->intro_date = data.read_uint16();
            desc->retire_date = data.read_uint16();
        }
        if (version >= 5) desc->animation_time = data.read_uint16();
        // Version 7 stores this byte directly after the animation time, later versions only after
        // capacity, maintenance and price.
        if (version == 7) desc->allow_underground = data.read_uint8();
        if (version >= 8) {
            desc->capacity = data.read_uint16();
            desc->maintenance = data.read_sint32();
            desc->price = data.read_sint32();
            desc->allow_underground = data.read_uint8();
        }
    }
    // Sets every bit except bit 0 for versions that store no climates.
    if (version <= 3) desc->allowed_climates = 0xFFFE;
    if (data.is_overrun()) {
        delete desc;
        return data.refuse("building_reader_t::read_node()", "too short for its version");
    }
    // Sizes are bounded by the children present, so nothing below loops over a huge building.
    const uint64 tiles = uint64(desc->layouts) * uint64(desc->size.x < 0 ? 0 : desc->size.x) *
                         uint64(desc->size.y < 0 ? 0 : desc->size.y);
    if (desc->size.x < 0 || desc->size.y < 0 || tiles + 2 > data.get_info().children) {
        delete desc;
        return data.refuse("building_reader_t::read_node()", "fewer tile children than its layouts and size");
    }
    // A child beyond the two texts and the tiles is taken as the cursor, so the flag follows from
    // the count and not from the stored flags.
    if (desc->get_tile_count() + 2 < data.get_info().children)
        desc->flags |= building_desc_t::FLAG_HAS_CURSOR;

    const bool old_station = desc->type == building_desc_t::factory || desc->type == building_desc_t::depot ||
                             desc->type > building_desc_t::headquarters;
    const bool raise = desc->type == building_desc_t::factory || desc->type == building_desc_t::depot;
    bool set_level_4 = false;
    // Up to version 3, level 0 becomes 4 with the matching capacity 4 * 32 = 128, while a factory
    // or depot with a level goes up by one, say 2 to 3. Versions 4 and 5 raise factories and
    // depots only, including those at level 0.
    if (version <= 3 && old_station) {
        if (desc->level == 0) {
            dbg->message("building_reader_t::read_node()", "old station building -> set level to 4");
            desc->level = 4;
            desc->capacity = 128;
            desc->allow_underground = 255;
            desc->price = desc->maintenance = building_desc_t::PRICE_MAGIC;
            set_level_4 = true;
        } else if (raise) {
            desc->level++;
            dbg->message("building_reader_t::read_node()",
                         "old station building -> increment level by one to %i", desc->level);
        }
    } else if ((version == 4 || version == 5) && raise) {
        desc->level++;
        dbg->message("building_reader_t::read_node()", "old station building -> increment level by one to %i",
                     desc->level);
    }
    // The level 4 case has already set all of these values. For the others, versions up to 7
    // derive capacity from the raised level, so this must come after the increment: level 3 gives
    // 96.
    if (!set_level_4) {
        if (version <= 7) {
            // Version 7 keeps the byte it read; 255 leaves the choice to register_obj, where the
            // final type is known.
            if (version <= 6) desc->allow_underground = 255;
            desc->capacity = uint16(desc->level * 32);
            desc->price = desc->maintenance = building_desc_t::PRICE_MAGIC;
        }
        if (desc->level == 65535) {
            dbg->warning("building_reader_t::read_node()",
                         "level was 65535, intended was probably 0 => changed.");
            desc->level = 0;
        }
    }
    // Classes 0 to 2 override the stored type with a city type; other classes keep it. This comes
    // after the level rules, which test the type as stored. Version 9 still reads the class byte
    // but ignores it.
    if (version <= 8) {
        if (old_class == 0) desc->type = building_desc_t::city_res;
        if (old_class == 1) desc->type = building_desc_t::city_com;
        if (old_class == 2) desc->type = building_desc_t::city_ind;
    }
    dbg->debug(
        "building_reader_t::read_node()",
        "version=%d, btyp=%d, type=%d, price=%d, maintenance=%d, capacity=%d, level=%d, extra_data=%d, "
        "size.x=%d, size.y=%d, layouts=%d, enables=%x, flags=%d, chance=%d, climates=%X, metro=%d, anim=%d, "
        "intro=%d/%d, retire=%d/%d,",
        version, int(old_class), desc->type, desc->price, desc->maintenance, desc->capacity, desc->level,
        int(desc->extra_data), desc->size.x, desc->size.y, desc->layouts, desc->enables, desc->flags,
        desc->distribution_weight, desc->allowed_climates, desc->allow_underground, desc->animation_time,
        desc->intro_date % 12 + 1, desc->intro_date / 12, desc->retire_date % 12 + 1, desc->retire_date / 12);
    return desc;
}

// The steps run in a fixed order: the name may change the type, the type number then gives the way
// type, and the layout and underground rules use the result.
void building_reader_t::register_obj(obj_desc_t*& data) {
    building_desc_t* desc = static_cast<building_desc_t*>(data);
    const char* name = desc->get_name();
    if (desc->type == building_desc_t::factory && desc->enables == 0) {
        if (strcmp(name, "Oelbohrinsel") == 0) desc->enables = 7;
        if (strcmp(name, "fish_swarm") == 0) desc->enables = 4;
    }
    if (desc->type == building_desc_t::others) {
        // One row per recognised name: the text to match, then the type, way type and enables
        // value to assign. For these types extra_data holds the way type.
        struct rename_t {
            const char* end;
            building_desc_t::btype type;
            waytype_t wt;
            uint8 enables;
        };
        static const rename_t stops[] = {
            {"BusStop", building_desc_t::generic_stop, road_wt, 1},
            {"CarStop", building_desc_t::generic_stop, road_wt, 4},
            {"TrainStop", building_desc_t::generic_stop, track_wt, 5},
            {"ShipStop", building_desc_t::dock, water_wt, 5},
            {"ChannelStop", building_desc_t::generic_stop, water_wt, 5},
            {"PostOffice", building_desc_t::generic_extension, ignore_wt, 2},
            {"StationBlg", building_desc_t::generic_extension, ignore_wt, 5},
        };
        static const rename_t depots[] = {
            {"TrainDepot", building_desc_t::depot, track_wt, 0},
            {"TramDepot", building_desc_t::depot, tram_wt, 0},
            {"MonorailDepot", building_desc_t::depot, monorail_wt, 0},
            {"CarDepot", building_desc_t::depot, road_wt, 0},
            {"ShipDepot", building_desc_t::depot, water_wt, 0},
        };
        // 128 means the node stored no enables value. It is cleared first, so a building whose
        // name matches no stop ends with 0.
        if (desc->enables == 128) {
            desc->enables = 0;
            for (const rename_t& r : stops) {
                if (ends_with(name, r.end)) {
                    desc->type = r.type;
                    desc->extra_data = uint32(r.wt);
                    desc->enables = r.enables;
                    break;
                }
            }
        } else if (ends_with(name, "AirDepot")) {
            desc->type = building_desc_t::depot;
            desc->extra_data = air_wt;
        } else {
            // Unlike AirDepot, which may have a prefix, these names must match in full: "CarDepot"
            // becomes a depot, "OldCarDepot" does not.
            for (const rename_t& r : depots) {
                if (strcmp(name, r.end) == 0) {
                    desc->type = r.type;
                    desc->extra_data = uint32(r.wt);
                    break;
                }
            }
        }
    }
    // Folds the old numbered types into the generic ones and keeps their way type in extra_data.
    // Type 17, for example, reads table entry 9, road_wt, and unless it is dock becomes
    // generic_extension.
    if (desc->type >= 8 && desc->type <= 32) {
        desc->extra_data = uint32(old_type_waytype(desc->type));
        if (desc->type != building_desc_t::dock) {
            desc->type =
                desc->type <= 15 ? building_desc_t::generic_stop : building_desc_t::generic_extension;
        }
    }
    // The limit depends on the final type. A value with more than one bit set in the range up to
    // the limit is cut to its highest such bit: 6 layouts become 4, and 12 for a generic stop
    // become 8. The result is never larger than before, so the tile children counted in read_node
    // still suffice.
    const uint32 limit = desc->type == building_desc_t::generic_stop ? 16 : 4;
    const uint32 low = desc->layouts & (limit * 2 - 1);
    if (low & (low - 1)) {
        uint32 highest = limit;
        while (!(low & highest)) highest >>= 1;
        dbg->error("building_reader_t::register_obj()", "Building %s has %i layouts (illegal) => set to %i",
                   name, desc->layouts, int(highest));
        desc->layouts = uint8(highest);
    }
    // Resolves the marker 255 now that old stop types have become generic_stop.
    if (desc->allow_underground == 255)
        desc->allow_underground = desc->type == building_desc_t::generic_stop ? 2 : 0;

    const bool is_factory = desc->type == building_desc_t::factory;
    if (!hausbauer_t::register_desc(desc)) {
        // On refusal the caller's pointer is cleared, so it must not use the descriptor
        // afterwards, and no checksum is added.
        data = nullptr;
        return;
    }
    dbg->debug("building_reader_t::register_obj", "Loaded '%s'", name);
    // Factories add no checksum here; the type was noted before registration.
    if (!is_factory) {
        checksum_t* chk = new checksum_t();
        desc->calc_checksum(chk);
        pakset_info_t::append(name, get_type(), chk);
    }
}

bool building_reader_t::successfully_loaded() {
    return hausbauer_t::successfully_loaded();
}
