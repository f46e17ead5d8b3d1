// Test-build driver for network runs on real processes: switched on by the environment value
// JOR_TEST_FEED="seed,count,report[,extra_random_step]", it issues count seeded random tool
// requests through set_tool and call_work as clicks do, and every 50 sync steps appends the
// step, the checklist and a digest of the world to the report file. With extra_random_step
// the process draws one more game random number at that step (to provoke a desync).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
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
    for (const convoihandle_t& cnv : welt->convoys()) {
        if (!cnv.is_bound()) continue;
        const koord3d pos = cnv->get_pos();
        mix(h, (uint64)(uint16)pos.x | ((uint64)(uint16)pos.y << 16) | ((uint64)(uint8)pos.z << 32));
        mix(h, (uint64)cnv->get_state());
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
    fprintf(out, "%u %016" PRIx64 " %s\n", (unsigned)welt->get_sync_steps(), world_digest(welt),
            buf.get_str());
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
    switch (feed->rng() % 6) {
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
