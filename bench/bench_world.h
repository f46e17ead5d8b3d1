// World-building pieces the benchmarks share: the demo pak set, a flat map, a line of stops
// served by a convoy that never drives, and emptying the stops' stores. Setup only; not timed.
#pragma once

#include <string>
#include <vector>

#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace bench_world {

// Loads the demo set the build generates, once for the whole program; false when it is missing.
inline bool load_demo_set() {
    // Another benchmark of this program may have loaded the pak set already.
    static const bool loaded =
        ground_desc_t::outside ||
        // The demo theme's interface skins first, as the program reads them (the set's check wants them).
        (obj_reader_t::read_file(JOR_BUILD_DIR "/themes/jorvalund-skins.pak"),
         obj_reader_t::load((std::string(JOR_BUILD_DIR) + "/pak/").c_str(), "Loading the demo set") &&
             obj_reader_t::finish_loading());
    return loaded;
}

// Gives every square of a w x h world (tiles made by init_tiles) flat open ground of the
// temperate climate.
inline void flat_ground(karte_t& world, sint16 w, sint16 h) {
    for (sint16 y = 0; y < h; y++) {
        for (sint16 x = 0; x < w; x++) {
            planquadrat_t* pl = world.access(koord(x, y));
            pl->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            pl->set_climate(temperate_climate);
        }
    }
}

// A line through members carrying the goods categories catgs: a convoy with that schedule,
// registered at every member, so that route searches see the connections. It never drives.
inline void add_line(karte_t& world, const std::vector<halthandle_t>& members,
                     const std::vector<uint8>& catgs) {
    convoi_t* cnv = new convoi_t(nullptr, "line");
    schedule_t* sch = new truck_schedule_t();
    for (halthandle_t h : members) {
        schedule_entry_t e;
        e.pos = h->get_basis_pos3d();
        sch->get_entries().append(e);
    }
    cnv->set_schedule(sch);
    for (uint8 c : catgs) cnv->add_goods_catg_index(c);
    convoihandle_t handle(cnv);
    world.add_convoi(handle);
    for (halthandle_t h : members) h->register_convoy(handle);
}

// Takes every waiting packet of the goods categories catgs back out of every stop, as convoys
// would carry them away, so that the stores keep a steady size over a long run. With deliver,
// goods bound for a factory are handed to it as an unloading vehicle would.
inline void drain_stops(const std::vector<uint8>& catgs, bool deliver = false) {
    std::vector<ware_t> copy;
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        for (uint8 c : catgs) {
            const vector_tpl<ware_t>* stored = h->get_warray(c);
            if (!stored) continue;
            copy.assign(stored->begin(), stored->end());
            for (ware_t& w : copy) {
                if (w.get_amount() == 0 || !h->recall_ware(w, w.get_amount())) continue;
                fabrik_t* fab = deliver && w.is_to_factory() ? fabrik_t::get_fab(w.get_zielpos()) : nullptr;
                if (!fab) continue;
                // Taking it back took it out of transit; the delivery takes it out once more.
                fabrik_t::update_transit(&w, true);
                fab->liefere_an(w.get_desc(), (sint32)w.get_amount());
            }
        }
    }
}

// The program settings the generated benchmark worlds change (one thread, no rivers, no autosave,
// long intercity roads), put back when the scope ends.
struct generated_world_settings_t {
    const uint8 threads = env_t::num_threads, rivers = env_t::river_types;
    const sint32 road_length = env_t::intercity_road_length, autosave = env_t::autosave;
    generated_world_settings_t() {
        env_t::autosave = 0;
        env_t::num_threads = 1;
        env_t::river_types = 0;
        env_t::intercity_road_length = 200;
    }
    ~generated_world_settings_t() {
        env_t::num_threads = threads;
        env_t::river_types = rivers;
        env_t::intercity_road_length = road_length;
        env_t::autosave = autosave;
    }
};

// Generates the computer players' benchmark world into world: size x size, map number and
// random seed 4711, 100 towns, 500 factories, no attractions, no timeline.
inline void init_player_world(karte_t& world, sint16 size) {
    settings_t s;
    s.set_default_climates();
    s.set_size_x(size);
    s.set_size_y(size);
    s.set_map_number(4711);
    s.set_city_count(100);
    s.set_factory_count(500);
    s.set_tourist_attractions(0);
    s.set_use_timeline(0);
    setjorrand(4711, 0xFFFFFFFFu);
    world.init(&s, nullptr);
}

} // namespace bench_world
