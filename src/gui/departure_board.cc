/*
 * Collects the convoys standing at a stop or heading for it and shows them as two tables,
 * departures and arrivals. update_departures fills both lists, the loading convoys first and the
 * travelling ones sorted in by estimated tick, and then rebuilds the rows from them. The previous
 * arrival list smooths the new estimates as long as the tick within the month, shared by all
 * boards, has not gone back. A row is three cells wide, and the row-building methods depend on
 * that.
 */
#include "gui/departure_board.h"

#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/vehicle_desc.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorline.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"

namespace {
// Holds the month tick of the latest rebuild by any board. It starts at 0, so the first rebuild
// passes the comparison in update_departures.
uint32& last_ticks() {
    static uint32 ticks = 0;
    return ticks;
}
} // namespace

void gui_departure_board_t::reset_last_ticks() {
    last_ticks() = 0;
}

// Example: 10 tiles at 100 km/h give k = 90000 >> 10 = 87. Two tiles are swapped for 4914 ticks,
// the divisor is 5568 / 5 = 1113, and the other 8 tiles take 8388608 / 1113 = 7536, together 12450
// ticks. A standing convoy gets 25 * 87 = 2175 more.
uint32 gui_departure_board_t::estimate_ticks(sint32 tiles, uint32 average_kmh, bool driving) {
    uint32 k = (average_kmh * 900u) >> 10;
    // Below 2 km/h the divisor would be zero: such a convoy counts as crawling at the least speed.
    if (k == 0) k = 1;
    uint32 extra = 0;
    // Above k = 25 the last one, two or three tiles are charged as a fixed number of ticks instead
    // of at average speed. The tests on tiles see to it that at least one tile is left for the
    // division below.
    if (tiles > 1 && k > 25) {
        if (tiles == 2 || k <= 50) {
            tiles -= 1;
            extra = 3276;
        } else if (tiles == 3 || k <= 100) {
            tiles -= 2;
            extra = 4914;
        } else {
            tiles -= 3;
            extra = 5733;
        }
    }
    if (!driving) extra += 25 * k;
    uint32 divisor = (64 * k) / 5;
    if (divisor == 0) divisor = 1;
    // The shift is done in 64 bits because 2048 tiles would already overflow a signed 32-bit
    // value.
    return extra + (uint32)(((sint64)tiles << 20) / (sint64)divisor);
}

// The tiles left are the route's length less the front vehicle's index on it; a convoy without a
// front vehicle is charged the whole route.
uint32 gui_departure_board_t::calc_ticks_until_arrival(convoihandle_t cnv) {
    const vehicle_t* front = cnv->front();
    const sint32 tiles = (sint32)cnv->get_route()->get_count() - (front ? (sint32)front->route_index : 0);
    return estimate_ticks(tiles, cnv->get_average_kmh(), cnv->get_state() == convoi_t::DRIVING);
}

// Binary search for the first entry that is not earlier, so the list must already be in ascending
// order. Among equals the new entry goes first: 20 put into 10, 20, 30 lands at index 1, ahead of
// the old 20.
void gui_departure_board_t::insert_sorted(vector_tpl<dest_info_t>& list, const dest_info_t& entry) {
    uint32 lo = 0, hi = list.get_count();
    while (lo < hi) {
        const uint32 mid = (lo + hi) / 2;
        if (list[mid].delta_ticks < entry.delta_ticks)
            lo = mid + 1;
        else
            hi = mid;
    }
    list.insert_at(lo, entry);
}

void gui_departure_board_t::update_departures(halthandle_t halt) {
    if (!halt.is_bound()) return;
    // A rebuild sets the counter to 5, the next five calls count it down to 0 and return, and the
    // sixth reaches -1 and rebuilds. An unbound stop returns earlier and uses up no count.
    if (--next_refresh >= 0) return;
    const karte_t* welt = karte_t::world;
    if (!welt) return;

    // Copied before the clearing, since the smoothing further down needs the earlier estimates.
    vector_tpl<dest_info_t> old_origins(origins);
    destinations.clear();
    origins.clear();

    // A month length of zero is replaced by 1, as the modulo below would otherwise divide by zero.
    const uint32 month_ticks = welt->ticks_per_world_month() ? welt->ticks_per_world_month() : 1;
    const uint32 now = welt->get_ticks() % month_ticks;
    // A smaller tick than last time means that a new month has begun; the old estimates count from
    // the former month's start and must not be mixed with new ones.
    const bool use_old = now >= last_ticks();
    last_ticks() = now;

    // Loading convoys are entered with tick 0 before the travelling ones, so both lists are in
    // order when insert_sorted starts searching them.
    for (convoihandle_t cnv : halt->get_loading_convois()) {
        if (!cnv.is_bound() || !cnv->get_schedule()) continue;
        const halthandle_t next = cnv->get_schedule()->get_next_halt(cnv->get_owner(), halt);
        if (!next.is_bound()) continue;
        destinations.append_unique(dest_info_t(next, 0, cnv));
        const vehicle_t* front = cnv->front();
        const grund_t* gr = front ? welt->lookup(front->last_stop_pos) : nullptr;
        if (gr && gr->get_halt().is_bound() && gr->get_halt() != halt)
            origins.append_unique(dest_info_t(gr->get_halt(), 0, cnv));
    }

    // Takes in a convoy only if its current schedule entry belongs to this stop. The empty
    // schedule is ruled out first because it has no current entry to read.
    auto add_driving = [&](convoihandle_t cnv) {
        if (!cnv.is_bound() || !cnv->get_schedule() || cnv->get_schedule()->empty()) return;
        // On the road: driving, or waiting for a clearance or to start.
        if (cnv->get_state() != convoi_t::DRIVING && !cnv->is_waiting()) return;
        const koord3d target = cnv->get_schedule()->get_current_entry().pos;
        if (haltestelle_t::get_halt(target, cnv->get_owner()) != halt) return;
        const vehicle_t* front = cnv->front();
        const halthandle_t prev =
            front ? haltestelle_t::get_halt(front->last_stop_pos, cnv->get_owner()) : halthandle_t();
        // Despite the field's name, the value stored is a tick within the month plus the estimate,
        // not the time remaining.
        sint32 t = (sint32)(now + calc_ticks_until_arrival(cnv));
        if (prev.is_bound()) {
            if (use_old) {
                for (const dest_info_t& o : old_origins) {
                    if (o.cnv == cnv) {
                        // The old estimate weighs three quarters, which keeps the shown time from
                        // jumping: 8000 before and 12000 now give 9000.
                        t = (t + 3 * o.delta_ticks) / 4;
                        break;
                    }
                }
            }
            insert_sorted(origins, dest_info_t(prev, t, cnv));
        }
        const halthandle_t next = cnv->get_schedule()->get_next_halt(cnv->get_owner(), halt);
        if (next.is_bound()) {
            // The departure is entered 2000 ticks after the arrival and builds on the smoothed
            // value if there was one.
            t += 2000;
            insert_sorted(destinations, dest_info_t(next, t, cnv));
        }
    };
    for (linehandle_t line : halt->get_registered_lines()) {
        if (!line.is_bound()) continue;
        for (uint32 i = 0; i < line->count_convoys(); i++) add_driving(line->get_convoy(i));
    }
    for (convoihandle_t cnv : halt->get_registered_convoys()) add_driving(cnv);

    remove_all();
    set_table_layout(3, 0);
    insert_rows("Departures to\n", destinations);
    insert_rows("Arrivals from\n", origins);
    set_size(get_min_size());
    next_refresh = 5;
}

void gui_departure_board_t::insert_rows(const char* heading, const vector_tpl<dest_info_t>& list) {
    if (list.empty()) return;
    new_component_span<gui_label_t>(3, heading);
    vector_tpl<halthandle_t> listed;
    for (const dest_info_t& d : list) {
        // In this mode the first entry of a stop wins, which is its earliest because the list is
        // sorted by tick.
        if (env_t::default_sortmode == 2) {
            if (listed.is_contained(d.halt)) continue;
            listed.append(d.halt);
        }
        gui_label_buf_t* time =
            new_component<gui_label_buf_t>(gui_label_t::default_color(), gui_label_t::right);
        time->buf().append(tick_to_string((uint32)d.delta_ticks, false));
        time->update();
        insert_image(d.cnv);
        // A copy: a rename frees the stop's old name while the board goes on drawing it.
        gui_label_buf_t* name = new_component<gui_label_buf_t>();
        name->buf().append(d.halt->get_name());
        name->update();
    }
}

// Must add exactly one cell in every case, with an empty one standing in for a lacking symbol;
// otherwise the stop's name would slide into the wrong column.
void gui_departure_board_t::insert_image(convoihandle_t cnv) {
    const vehicle_t* front = cnv.is_bound() ? cnv->front() : nullptr;
    const skin_desc_t* symbol = nullptr;
    if (front) {
        switch (front->get_waytype()) {
        case road_wt:
            symbol = front->get_desc() && front->get_desc()->get_freight_type() == goods_manager_t::passengers
                         ? skinverwaltung_t::bushaltsymbol
                         : skinverwaltung_t::autohaltsymbol;
            break;
        case track_wt:
            // Trams are told apart by the descriptor's way type inside the track case, as tram_wt
            // has no case of its own here.
            symbol = front->get_desc() && front->get_desc()->get_waytype() == tram_wt
                         ? skinverwaltung_t::tramhaltsymbol
                         : skinverwaltung_t::zughaltsymbol;
            break;
        case water_wt:
            symbol = skinverwaltung_t::schiffshaltsymbol;
            break;
        case monorail_wt:
            symbol = skinverwaltung_t::monorailhaltsymbol;
            break;
        case maglev_wt:
            symbol = skinverwaltung_t::maglevhaltsymbol;
            break;
        case narrowgauge_wt:
            symbol = skinverwaltung_t::narrowgaugehaltsymbol;
            break;
        case air_wt:
            symbol = skinverwaltung_t::airhaltsymbol;
            break;
        default:
            break;
        }
    }
    if (symbol)
        new_component<gui_image_t>()->set_image(symbol->get_image_id(0), true);
    else
        new_component<gui_empty_t>();
}
