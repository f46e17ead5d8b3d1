// Reads one window record of a kind the input chooses through the window restorer, on a small
// world with a stop, a convoy, a town and the demo factories: afterwards the window is open or
// closed again, and the world is as it was. The kinds are the ones the restorer knows when the
// target starts, so every window kind registered there is reached.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "display/jorgraph.h"
#include "factory_load_stream.h"
#include "gui/gui_frame.h"
#include "gui/restorable_windows.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jormenu.h"
#include "jorplan.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "window_records_stream.h"
#include "offscreen_screen.h"

namespace {

std::vector<uint32_t> kinds;
karte_t* world = nullptr;

void init_screen() {
    offscreen_screen::init("window_records");
}

// The demo world, a company with a stop on (5, 5) and a convoy calling there, and two toolbars.
void make_world() {
    world = new karte_t();
    make_factory_record_world(*world);
    world->init_new_player(0, player_t::HUMAN);
    world->init_new_player(2, player_t::HUMAN);
    win_set_world(world);
    player_t* me = world->get_player(0);
    // Land a stop may stand on without a dock.
    world->access(koord(5, 5))->set_climate(temperate_climate);
    halthandle_t stop = haltestelle_t::create(koord(5, 5), me);
    stop->add_grund(world->lookup_kartenboden(koord(5, 5)));
    stop->set_name("Fuzz Stop");
    convoi_t* cnv = new convoi_t(me);
    schedule_t* s = new truck_schedule_t();
    schedule_entry_t e;
    e.pos = koord3d(5, 5, 0);
    s->get_entries().append(e);
    s->finish_editing();
    cnv->set_schedule(s);
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "main", ""));
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL + 1, "one", ""));
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL + 2, "two", ""));
}

// Every saved id the restorer makes a window for, in order.
void find_kinds() {
    for (uint32_t id = 0; id < uint32_t(magic_headquarter_block_end); id++) {
        bool toolbar = false;
        gui_frame_t* frame = create_restorable_window(id, toolbar);
        if (!frame) continue;
        kinds.push_back(id);
        if (!toolbar) delete frame;
    }
}

// What a window may not change: the world's stops, convoys, towns, factories, money and tools.
std::string world_state() {
    std::string s;
    for (const halthandle_t& h : haltestelle_t::alle_haltestellen) {
        s += h->get_name();
        s += h->get_basis_pos3d().get_str();
        s += ';';
    }
    for (const convoihandle_t& c : world->convoys()) {
        s += c->get_name();
        s += std::to_string(int(c->get_state()));
        s += ';';
    }
    for (const stadt_t* c : world->get_cities()) {
        s += c->get_name();
        s += std::to_string(c->get_einwohner());
        s += ';';
    }
    s += std::to_string(world->get_fab_list().get_count());
    for (uint8 i = 0; i < MAX_PLAYER_COUNT; i++) {
        const player_t* p = world->get_player(i);
        if (!p) continue;
        s += ',';
        s += std::to_string(p->get_finance()->get_account_balance());
        s += p->get_name();
        s += std::to_string(reinterpret_cast<uintptr_t>(world->get_tool(i)));
    }
    return s;
}

// The toolbars and their windows go before the tables holding them.
void clean_up() {
    destroy_all_win(true);
    process_kill_list();
    for (toolbar_t* t : tool_t::toolbar_tool) delete t;
    tool_t::toolbar_tool.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!load_factory_demo_set()) return 1;
    init_screen();
    make_world();
    find_kinds();
    atexit(clean_up);
    return kinds.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < window_record_head || size > 1 << 16) return 0;
    const uint32_t wanted =
        uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
    auto at = std::lower_bound(kinds.begin(), kinds.end(), wanted);
    const uint32_t id = at == kinds.end() ? kinds.front() : *at;
    std::string bytes = window_record_block_head(id, data[0]);
    if (bytes.empty()) return 0;
    bytes.append(reinterpret_cast<const char*>(data + window_record_head), size - window_record_head);

    const std::string before = world_state();
    const uint8 sortmode = env_t::default_sortmode;
    {
        loadsave_t in;
        if (in.rd_open_memory(std::move(bytes))) {
            restore_win_record(&in);
            in.close();
        }
    }
    process_kill_list();
    // One record opens its window or none.
    if (win_get_open_count() > 1) abort();
    if (world_state() != before) abort();
    destroy_all_win(true);
    process_kill_list();
    env_t::default_sortmode = sortmode;
    return 0;
}
