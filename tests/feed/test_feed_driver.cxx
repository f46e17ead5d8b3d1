// Test-build driver for network runs on real processes: switched on by the environment value
// JOR_TEST_FEED="seed,count,report[,extra_random_step]", it issues count seeded random tool
// requests through set_tool and call_work as clicks do (ways, removal, stops, headquarters,
// land, messages, and road convoys: depots built, vehicles bought, schedules given, convoys
// started as the depot and schedule windows send them), and every 50 sync steps appends the
// step, the checklist, a digest of the world and the counts of convoys and of those that left
// their depot to the report file. With extra_random_step the process draws one more game
// random number at that step (to provoke a desync).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "descriptor/building_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorobj.h"
#include "jorsys.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/checklist.h"
#include "network/network_frame_hook.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"

namespace {

struct feed_t {
    uint32 count = 0;
    uint32 issued = 0;
    uint32 extra_random_step = 0;
    std::string report;
    std::mt19937 rng;
    // A way tool's first click waits for its second.
    tool_t* pending_way = nullptr;
};
feed_t* feed = nullptr;

void mix(uint64& h, uint64 v) {
    h ^= v;
    h *= 1099511628211ull;
}

// Grounds, objects, stops, lines, convoys with state, cash.
uint64 world_digest(karte_t* welt) {
    uint64 h = 1469598103934665603ull;
    const koord size = welt->get_size();
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            const grund_t* gr = welt->lookup_kartenboden(koord(x, y));
            if (!gr) continue;
            mix(h, (uint64)(uint8)gr->get_hoehe());
            mix(h, (uint64)gr->get_typ());
            for (uint8 i = 0; i < gr->get_top(); i++) {
                const obj_t* obj = gr->obj_bei(i);
                if (!obj) continue;
                // Cursor and preview markers are local to each machine.
                if (obj->get_typ() == obj_t::zeiger) continue;
                mix(h, (uint64)obj->get_typ());
                mix(h, (uint64)obj->get_player_nr());
            }
        }
    }
    mix(h, haltestelle_t::alle_haltestellen.get_count());
    mix(h, depot_t::get_depot_list().get_count());
    for (const convoihandle_t& cnv : welt->convoys()) {
        if (!cnv.is_bound()) continue;
        const koord3d pos = cnv->get_pos();
        mix(h, (uint64)(uint16)pos.x | ((uint64)(uint16)pos.y << 16) | ((uint64)(uint8)pos.z << 32));
        mix(h, (uint64)cnv->get_state());
        mix(h, (uint64)cnv->get_vehicle_count());
        const schedule_t* schedule = cnv->get_schedule();
        mix(h, schedule ? (uint64)schedule->get_count() : 0xFFFFu);
    }
    for (uint8 i = 0; i < 15; i++) {
        const player_t* player = welt->get_player(i);
        if (!player) continue;
        mix(h, player->jorlinemgmt.get_line_count());
        mix(h, (uint64)player->get_finance()->get_account_balance());
    }
    return h;
}

void write_report(karte_t* welt) {
    FILE* out = fopen(feed->report.c_str(), "a");
    if (!out) return;
    cbuffer_t buf;
    welt->get_checklist_at(welt->get_sync_steps()).print(buf, "");
    // How many convoys there are and how many left their depot, for the run to see they did.
    unsigned convoys = 0, started = 0;
    for (const convoihandle_t& cnv : welt->convoys()) {
        if (!cnv.is_bound()) continue;
        convoys++;
        if (cnv->get_state() != convoi_t::INITIAL) started++;
    }
    fprintf(out, "%u %016" PRIx64 " %s convoys=%u started=%u\n", (unsigned)welt->get_sync_steps(),
            world_digest(welt), buf.get_str(), convoys, started);
    fclose(out);
}

koord3d random_ground(karte_t* welt) {
    const koord size = welt->get_size();
    const koord k((sint16)(feed->rng() % (uint32)size.x), (sint16)(feed->rng() % (uint32)size.y));
    const grund_t* gr = welt->lookup_kartenboden(k);
    return gr ? gr->get_pos() : koord3d::invalid;
}

// One click of tool at pos for the active company, as the map does.
void click(karte_t* welt, tool_t* tool, koord3d pos) {
    bool suspended = false;
    welt->call_work(tool, welt->get_active_player(), pos, suspended);
}

// The first road tile from a random start (row by row) that pass accepts, or null.
template <class Pass>
grund_t* find_road(karte_t* welt, Pass pass) {
    const koord size = welt->get_size();
    const uint32 tiles = (uint32)size.x * (uint32)size.y;
    const uint32 start = feed->rng() % tiles;
    for (uint32 i = 0; i < tiles; i++) {
        const uint32 at = (start + i) % tiles;
        grund_t* gr =
            welt->lookup_kartenboden(koord((sint16)(at % (uint32)size.x), (sint16)(at / (uint32)size.x)));
        if (gr && gr->hat_weg(road_wt) && !gr->ist_bruecke() && pass(gr)) return gr;
    }
    return nullptr;
}

// A road depot of player, picked at random, or null.
depot_t* own_depot(player_t* player) {
    std::vector<depot_t*> own;
    for (depot_t* d : depot_t::get_depot_list()) {
        if (d->get_owner() == player && d->get_typ() == obj_t::strassendepot) own.push_back(d);
    }
    return own.empty() ? nullptr : own[feed->rng() % own.size()];
}

// A depot on a road's dead end; where there is none, a road tile is led one square on into
// open land to make one.
void build_depot(karte_t* welt, player_t* player) {
    grund_t* end = find_road(welt, [&](grund_t* gr) {
        return ribi_t::is_single(gr->get_weg_ribi_unmasked(road_wt)) && gr->get_weg_hang() == slope_t::flat &&
               !gr->is_halt() && !gr->get_depot() && !gr->has_two_ways() &&
               !gr->kann_alle_obj_entfernen(player);
    });
    if (end) {
        static tool_t* depot = nullptr;
        if (!depot) {
            depot = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_DEPOT));
            depot->set_default_param("CarDepot");
        }
        welt->set_tool(depot, player);
        click(welt, depot, end->get_pos());
        return;
    }
    koord3d from = koord3d::invalid, to = koord3d::invalid;
    find_road(welt, [&](grund_t* gr) {
        for (const koord& d : koord::nsew) {
            const grund_t* next = welt->lookup_kartenboden(gr->get_pos().get_2d() + d);
            if (next && next->ist_natur() && next->get_grund_hang() == slope_t::flat &&
                next->get_hoehe() == gr->get_hoehe()) {
                from = gr->get_pos();
                to = next->get_pos();
                return true;
            }
        }
        return false;
    });
    if (from == koord3d::invalid) return;
    static tool_t* way = nullptr;
    if (!way) {
        way = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_WAY));
        if (const way_desc_t* road = way_builder_t::get_earliest_way(road_wt))
            way->set_default_param(road->get_name());
    }
    welt->set_tool(way, player);
    click(welt, way, from);
    click(welt, way, to);
}

// The first powered road vehicle kind, or null.
const vehicle_desc_t* road_engine(karte_t* welt) {
    for (const vehicle_desc_t* desc : vehicle_builder_t::get_info(road_wt, 0)) {
        if (desc->get_power() > 0 && !desc->is_future(welt->get_timeline_year_month())) return desc;
    }
    return nullptr;
}

// A schedule between two random road tiles, as the schedule window sends it.
bool schedule_text(karte_t* welt, cbuffer_t& buf) {
    truck_schedule_t schedule;
    for (int i = 0; i < 2; i++) {
        const grund_t* gr = find_road(welt, [](grund_t* g) { return !g->get_depot(); });
        if (!gr || !schedule.append(gr)) return false;
    }
    schedule.sprintf_schedule(buf);
    return true;
}

// One step towards running convoys: a depot, a vehicle bought, a schedule given, a start; now
// and then another vehicle coupled, a running convoy rerouted, or a convoy sold.
void issue_convoy(karte_t* welt, player_t* player) {
    depot_t* depot = own_depot(player);
    if (!depot || feed->rng() % 10 == 0) {
        build_depot(welt, player);
        return;
    }
    const vehicle_desc_t* engine = road_engine(welt);
    if (!engine) return;
    if (depot->convoi_count() == 0) {
        depot->call_depot_tool('a', convoihandle_t(), engine->get_name());
        return;
    }
    convoihandle_t cnv = depot->get_convoi(feed->rng() % depot->convoi_count());
    const uint32 pick = feed->rng() % 10;
    if (pick == 0) {
        depot->call_depot_tool('a', cnv, engine->get_name());
    } else if (pick == 1) {
        depot->call_depot_tool('v', cnv, nullptr);
    } else if (pick == 2) {
        // A running convoy of the company gets a new schedule.
        std::vector<convoihandle_t> running;
        for (const convoihandle_t& c : welt->convoys()) {
            if (c.is_bound() && c->get_owner() == player && c->get_state() != convoi_t::INITIAL)
                running.push_back(c);
        }
        cbuffer_t buf;
        if (!running.empty() && schedule_text(welt, buf)) {
            running[feed->rng() % running.size()]->call_convoi_tool('g', buf.get_str());
        }
    } else if (!cnv->get_schedule() || cnv->get_schedule()->empty()) {
        cbuffer_t buf;
        if (schedule_text(welt, buf)) cnv->call_convoi_tool('g', buf.get_str());
    } else {
        depot->call_depot_tool('b', cnv, nullptr);
    }
}

void issue(karte_t* welt) {
    player_t* player = welt->get_active_player();
    if (!player) return;
    const koord3d pos = random_ground(welt);
    if (pos == koord3d::invalid) return;
    feed->issued++;
    if (feed->pending_way) {
        // The second click of a way: a few tiles along one axis.
        const koord3d end = random_ground(welt);
        click(welt, feed->pending_way, end);
        feed->pending_way = nullptr;
        return;
    }
    switch (feed->rng() % 8) {
    case 0: {
        static tool_t* way = nullptr;
        if (!way) {
            way = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_WAY));
            if (const way_desc_t* road = way_builder_t::get_earliest_way(road_wt))
                way->set_default_param(road->get_name());
        }
        welt->set_tool(way, player);
        click(welt, way, pos);
        feed->pending_way = way;
        break;
    }
    case 1: {
        static tool_t* remover = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_REMOVER));
        click(welt, remover, pos);
        break;
    }
    case 2: {
        static tool_t* stop = nullptr;
        if (!stop) {
            stop = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_STATION));
            if (const auto* list = hausbauer_t::get_list(building_desc_t::generic_stop)) {
                if (!list->empty()) stop->set_default_param((*list)[0]->get_name());
            }
        }
        click(welt, stop, pos);
        break;
    }
    case 3: {
        static tool_t* hq = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_HEADQUARTER));
        click(welt, hq, pos);
        break;
    }
    case 4: {
        static tool_t* raise = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_RAISE_LAND));
        click(welt, raise, pos);
        break;
    }
    case 5:
    case 6:
        issue_convoy(welt, player);
        break;
    default: {
        tool_t* message = create_tool(tool_t::TOOL_ADD_MESSAGE);
        char text[64];
        snprintf(text, sizeof(text), "%d,feed %u", 0, (unsigned)feed->issued);
        message->set_default_param(text);
        welt->set_tool(message, player);
        delete message;
        break;
    }
    }
}

void on_frame(karte_t* welt) {
    const uint32 step = welt->get_sync_steps();
    if (step % 50 == 0) write_report(welt);
    if (feed->extra_random_step && step == feed->extra_random_step) jorrand(100);
    // About one request every five steps.
    if (feed->issued < feed->count && feed->rng() % 5 == 0) issue(welt);
}

struct install_t {
    install_t() {
        const char* value = getenv("JOR_TEST_FEED");
        if (!value || !*value) return;
        unsigned seed = 0, count = 0, extra = 0;
        char report[4096] = {};
        if (sscanf(value, "%u,%u,%4095[^,],%u", &seed, &count, report, &extra) < 3) return;
        feed = new feed_t();
        feed->rng.seed(seed);
        feed->count = count;
        feed->report = report;
        feed->extra_random_step = extra;
        network_frame_hook = on_frame;
    }
} install;

} // namespace
