/*
 * Builds a way descriptor either from fixed defaults, when the node is empty, or from the fields
 * of versions 1 to 6. Both paths then meet in the conversions that replace old way type and style
 * codes and fill in the axle load. register_obj hands the result to the way builder, makes it
 * known to cross-references and records its checksum.
 */
#include "descriptor/reader/way_reader.h"

#include "bauer/wegbauer.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

constinit way_reader_t way_reader_t::the_instance;

obj_desc_t* way_reader_t::read_node(obj_node_data_t& data) {
    way_desc_t* desc = new way_desc_t();
    uint16 version = 0;
    if (data.get_size() == 0) {
        // The oldest form carries no data at all.
        desc->price = 10000;
        // version stays 0 on this path, so the steps after the branch also treat the way as older
        // than version 1.
        desc->maintenance = 800;
        desc->topspeed = 999;
        desc->max_weight = 999;
        desc->wtyp = road_wt;
        desc->styp = type_flat;
        // Dates count months: 1900 * 12 = 22800 and 2999 * 12 = 35988, both within 16 bits.
        desc->intro_date = 1900 * 12;
        desc->retire_date = 2999 * 12;
    } else {
        const uint16 word = data.read_uint16();
        version = (word & 0x8000) ? word & 0x7FFF : 0;
        // Version 0 belongs to the empty node alone; a node with data but no version bit is
        // rejected here.
        if (version < 1 || version > 6) {
            delete desc;
            obj_reader_t::fatal("way_reader_t::read_node()", "Invalid version %d", version);
            return nullptr;
        }
        desc->price = data.read_sint32();
        desc->maintenance = data.read_sint32();
        desc->topspeed = data.read_sint32();
        desc->max_weight = data.read_uint32();
        if (version == 1) {
            const uint32 date = data.read_uint32();
            // Version 1 packs the date as year * 16 + month: 30882 is 1930 * 16 + 2 and becomes
            // 1930 * 12 + 2 = 23162, March 1930.
            desc->intro_date = (uint16)((date / 16) * 12 + date % 16);
            desc->retire_date = 2999 * 12;
        } else {
            desc->intro_date = data.read_uint16();
            desc->retire_date = data.read_uint16();
        }
        // The axle load sits between the dates and the way type, so it must be read here and not
        // with the later additions.
        if (version == 6) desc->axle_load = data.read_uint16();
        desc->wtyp = data.read_uint8();
        desc->styp = data.read_uint8();
        if (version >= 3) desc->draw_as_obj = data.read_uint8();
        if (version >= 4) desc->number_of_seasons = data.read_sint8();
        if (data.is_overrun()) {
            delete desc;
            return data.refuse("way_reader_t::read_node()", "shorter than its version's fields");
        }
    }
    // Version 5 adds no field to the data; the version number alone sets this.
    desc->front_images = version >= 5;

    // Old encodings of tram tracks, monorails and runways.
    if (desc->wtyp == tram_wt) {
        // The tram and monorail conversions apply to every version. The branches exclude each
        // other, so a way rewritten here is not tested again as a track.
        desc->wtyp = track_wt;
        desc->styp = type_tram;
    } else if (desc->wtyp == track_wt && desc->styp == 5) {
        desc->wtyp = monorail_wt;
        desc->styp = type_flat;
    } else if (desc->wtyp != powerline_wt && version <= 2 && desc->wtyp == air_wt && desc->topspeed >= 250) {
        // Versions 1 and 2 mark no runway: an air way with a top speed of 250 or more becomes one,
        // while one with 249 keeps its stored style.
        desc->styp = type_runway;
    }
    // Only version 6 stores an axle load; all others, the empty node included, get this high
    // value.
    if (version != 6) desc->axle_load = 9999;

    dbg->message("way_reader_t::read_node()",
                 "version=%d, price=%d, maintenance=%d, topspeed=%d, max_weight=%d, wtype=%d, styp=%d, "
                 "intro=%i/%i, retire=%i/%i, axle_load=%d, ding=%i, seasons=%i",
                 version, desc->price, desc->maintenance, desc->topspeed, (int)desc->max_weight, desc->wtyp,
                 desc->styp, desc->intro_date % 12 + 1, desc->intro_date / 12, desc->retire_date % 12 + 1,
                 desc->retire_date / 12, desc->axle_load, desc->draw_as_obj, desc->number_of_seasons);
    return desc;
}

void way_reader_t::register_obj(obj_desc_t*& data) {
    way_desc_t* desc = static_cast<way_desc_t*>(data);
    way_builder_t::register_desc(desc);
    obj_for_xref(obj_way, desc->get_name(), desc);
    checksum_t* chk = new checksum_t();
    desc->calc_checksum(chk);
    pakset_info_t::append(desc->get_name(), obj_way, chk);
}

bool way_reader_t::successfully_loaded() {
    return way_builder_t::successfully_loaded();
}
