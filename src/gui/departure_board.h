// The departure board page of a stop window: convoys leaving for and arriving from other stops,
// with a time estimated from each convoy's average speed. Rebuilt on every sixth call only.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/gui_aligned_container.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class gui_departure_board_t : public gui_aligned_container_t {
public:
    struct dest_info_t {
        halthandle_t halt;
        sint32 delta_ticks = 0;
        convoihandle_t cnv;
        dest_info_t() = default;
        dest_info_t(halthandle_t h, sint32 t, convoihandle_t c) : halt(h), delta_ticks(t), cnv(c) {}
        bool operator==(const dest_info_t& o) const { return cnv == o.cnv; }
    };

    gui_departure_board_t() : gui_aligned_container_t(3, 0) {}

    // Rebuilds the lists and rows when the refresh counter runs out (every sixth call).
    void update_departures(halthandle_t halt);
    // Makes the next update_departures rebuild.
    void reset_refresh() { next_refresh = -1; }
    // Ticks until the convoy reaches the end of its current route.
    static uint32 calc_ticks_until_arrival(convoihandle_t cnv);
    // The estimate for tiles left on the route at an average speed, driving or standing.
    static uint32 estimate_ticks(sint32 tiles, uint32 average_kmh, bool driving);
    scr_size get_max_size() const override { return get_min_size(); }

    const vector_tpl<dest_info_t>& get_destinations() const { return destinations; }
    const vector_tpl<dest_info_t>& get_origins() const { return origins; }
    // Forgets the month tick of the last rebuild, shared by all boards (tests).
    static void reset_last_ticks();

private:
    // Adds one cell with the symbol of the convoy's way.
    void insert_image(convoihandle_t cnv);
    // The rows of one list under its heading; in sort mode 2 each stop once.
    void insert_rows(const char* heading, const vector_tpl<dest_info_t>& list);
    static void insert_sorted(vector_tpl<dest_info_t>& list, const dest_info_t& entry);

    vector_tpl<dest_info_t> destinations;
    vector_tpl<dest_info_t> origins;
    sint8 next_refresh = -1;
};
