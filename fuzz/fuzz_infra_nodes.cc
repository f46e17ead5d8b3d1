// Reads the input as one pak file and then asks every way, way-object, bridge, tunnel,
// crossing and sign descriptor it registered for all its images and choices, so that broken
// children (missing, short or of the wrong kind) are looked up, never read out of bounds.
// The pak set is unloaded after each input, so memory stays flat and the leak check covers
// every descriptor.
#include <cstddef>
#include <cstdint>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/environment.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "display/image_store.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"

namespace {

// Loads each input as a pak file from memory, resolves the references between its nodes, asks
// whatever the builders' searches then find, and unloads everything. ask_everything reaches
// descriptors only through those searches, by way type and speed, and passes ways on to ask_way.
// This empty function is installed as the reader's fatal hook, so it returns without ending the
// run.
void note_fatal(const char*) {}

// Sums image numbers so the lookups cannot be optimised away.
volatile uint32 sink;

// Called for ways found by search and for the way a tunnel brings along, so w must not be null.
void ask_way(const way_desc_t* w) {
    for (uint8 ribi = 0; ribi < 16; ribi++) {
        for (bool snow : {false, true}) {
            for (bool front : {false, true}) {
                sink = sink + w->get_image_id(ribi, snow, front) +
                       w->get_diagonal_image_id(ribi, snow, front) +
                       w->get_switch_image_id(ribi, snow, ribi & 1, front);
            }
        }
    }
    // The two low bits of s drive the two flags, so any four slopes in a row cover all their
    // combinations: 0 sets neither, 1 the first, 2 the second, 3 both.
    for (int s = 0; s < 81; s++) sink = sink + w->get_slope_image_id(slope_t::type(s), s & 1, s & 2);
    sink = sink + w->has_switch_image() + w->has_diagonal_image() + w->has_double_slopes() +
           (w->get_cursor() != nullptr);
}

void ask_everything() {
    for (waytype_t wt : {road_wt, track_wt, water_wt, monorail_wt, maglev_wt, tram_wt, narrowgauge_wt, air_wt,
                         powerline_wt}) {
        // A search may pick another descriptor for another speed, or find none, hence the null
        // test on each result.
        for (sint32 speed : {0, 50, 1000}) {
            if (const way_desc_t* w = way_builder_t::weg_search(wt, speed, 0, type_all)) ask_way(w);
            if (const bridge_desc_t* b = bridge_builder_t::find_bridge(wt, speed, 0)) {
                // Starts at -1 so that a piece number below the first is asked for as well.
                for (int piece = -1; piece < 26; piece++) {
                    sink = sink + b->get_background(bridge_desc_t::img_t(piece), 1) +
                           b->get_foreground(bridge_desc_t::img_t(piece), 0);
                }
                for (int s = 0; s < 81; s++) {
                    // The masks keep the direction within 0 to 15 and the last argument within 0
                    // to 3: s = 79 asks for 15 and 3, s = 80 for 0 and 0.
                    sink = sink + b->get_start(slope_t::type(s)) + b->get_ramp(slope_t::type(s)) +
                           b->get_straight(ribi_t::ribi(s & 15), uint8(s & 3));
                }
                // Reads the first character, so the name must be a real string and not just a
                // pointer.
                sink = sink + (b->get_name()[0]);
            }
            if (const tunnel_desc_t* t = tunnel_builder_t::get_tunnel_desc(wt, speed, 0)) {
                // Goes one step beyond both ends of the 0 to 80 slopes asked of ways and bridges.
                for (int s = -1; s < 82; s++) {
                    for (uint8 type = 0; type < 4; type++) {
                        sink = sink + t->get_background_id(slope_t::type(s), type & 1, type) +
                               t->get_foreground_id(slope_t::type(s), 1, type);
                    }
                }
                // This way hangs on the tunnel itself, so weg_search need not have returned it.
                if (const way_desc_t* w = t->get_way_desc()) ask_way(w);
                sink = sink + t->get_finance_waytype();
            }
            if (const way_obj_desc_t* o = wayobj_t::get_overhead_line(wt, 0)) {
                // Runs past 15, the highest direction value asked of ways, so larger numbers are
                // looked up too.
                for (uint16 i = 0; i < 30; i++) {
                    sink = sink + o->get_front_image_id(ribi_t::ribi(i)) +
                           o->get_back_image_id(ribi_t::ribi(i)) + o->get_front_slope_image_id(i) +
                           o->get_back_diagonal_image_id(i);
                }
            }
            for (waytype_t other : {road_wt, track_wt, tram_wt}) {
                if (const crossing_desc_t* c = crossing_logic_t::get_crossing(wt, other, speed, speed, 0)) {
                    for (uint8 ns = 0; ns < 3; ns++) {
                        // The result of get_background goes on untested, so get_image_id has to
                        // cope with whatever a crossing lacking that child returns.
                        sink = sink + crossing_desc_t::get_image_id(c->get_background(ns, ns & 1), true) +
                               crossing_desc_t::get_image_id(c->get_foreground(ns, true), false);
                    }
                }
            }
            for (uint16 flag : {0, 1, 2, 8, 24}) {
                if (const roadsign_desc_t* s = roadsign_t::roadsign_search(flag, wt, 0)) {
                    // Asks for 20 images whatever get_count says, so a sign with fewer is also
                    // asked beyond its last.
                    for (uint16 i = 0; i < 20; i++) sink = sink + s->get_image_id(i);
                    sink = sink + s->get_count() + (s->get_cursor() != nullptr);
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = false;
    if (!once) {
        once = true;
        env_t::verbose_debug = 0;
        obj_reader_t::fatal_hook = note_fatal;
    }
    // Taken before reading, so that the clean-up frees just the images this input added.
    const image_id images_before = get_image_count();
    obj_reader_t::read_memory("fuzz.pak", data, size);
    // Must follow the reading and precede the questions, which may follow references from one
    // descriptor to another.
    obj_reader_t::resolve_xrefs();
    ask_everything();
    display_free_all_images_above(images_before);
    // Without this, the next input's searches could still find these descriptors, and its result
    // would depend on the inputs before it.
    obj_reader_t::unload_all();
    return 0;
}
