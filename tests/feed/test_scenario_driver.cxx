// Test-build driver for scenario runs on real processes: switched on by the environment value
// JOR_TEST_SCENARIO="commands,report", it reads new lines of the command file every few sync
// steps and does what each says as the map and the menus would, for the active company:
//   remover        select the remover, then click it on the first road tile (row by row)
//   road X Y       click the road tool (selected at the first time) at (X, Y)
//   goal           open the scenario window on its goal tab
// It appends to the report "step state active=N rules=R remover=0|1 tunnel=0|1 won=W lost=L
// tab=T road=0|1 news=TEXTS" every 25 sync steps and after each command, "step rules R" with
// each rule's type/company/tool/way type at the step the rule count changes, and "step goal
// TEXT" whenever the goal text changes. TEXTS are the news windows' texts seen so far, joined
// by '|'.
#include <cstdio>
#include <cstring>
#include <string>

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "command_feed.h"
#include "dataobj/scenario.h"
#include "descriptor/way_desc.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "gui/scenario_info.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network_frame_hook.h"
#include "player/jorplay.h"

namespace {

struct scenario_feed_t {
    command_feed_t files;
    size_t rules = 0;
    std::string goal;
    std::string news;
    const void* last_news = nullptr;
    koord3d road = koord3d::invalid;
};
scenario_feed_t* feed = nullptr;

const uint16 remover_id = uint16(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_REMOVER));
const uint16 tunnel_id = uint16(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_TUNNEL));

// The text on one line: line breaks become " / ".
std::string one_line(const char* text) {
    std::string s;
    for (const char* p = text; p && *p; p++) {
        if (*p == '\n')
            s += " / ";
        else if (*p != '\r')
            s += *p;
    }
    return s;
}

void write_state(karte_t* welt, const char* note) {
    const scenario_t* scen = welt->get_scenario();
    if (!scen) return;
    player_t* player = welt->get_active_player();
    const auto* info = dynamic_cast<scenario_info_t*>(win_get_magic(magic_scenario_info));
    const grund_t* gr = welt->lookup(feed->road);
    char buf[256];
    snprintf(buf, sizeof(buf),
             "%u %s active=%d rules=%zu remover=%d tunnel=%d won=%u lost=%u tab=%s road=%d news=",
             (unsigned)welt->get_sync_steps(), note, (int)welt->get_active_player_nr(),
             scen->get_rules().size(), (int)scen->is_tool_allowed(player, remover_id),
             (int)scen->is_tool_allowed(player, tunnel_id, road_wt), (unsigned)scen->get_won(),
             (unsigned)scen->get_lost(), info ? info->get_tab() : "-", gr && gr->hat_weg(road_wt) ? 1 : 0);
    feed->files.append(buf + feed->news);
}

// The first road tile of the map, row by row, that is no bridge.
koord3d first_road(karte_t* welt) {
    const koord size = welt->get_size();
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            const grund_t* gr = welt->lookup_kartenboden(koord(x, y));
            if (gr && gr->hat_weg(road_wt) && !gr->ist_bruecke()) return gr->get_pos();
        }
    }
    return koord3d::invalid;
}

// One click of tool at pos, as the map does.
void click(karte_t* welt, tool_t* tool, koord3d pos) {
    bool suspended = false;
    welt->call_work(tool, welt->get_active_player(), pos, suspended);
}

void run(karte_t* welt, const std::string& line) {
    player_t* player = welt->get_active_player();
    char what[16] = {};
    int x = 0, y = 0;
    const int fields = sscanf(line.c_str(), "%15s %d %d", what, &x, &y);
    if (fields < 1) return;
    if (!strcmp(what, "remover")) {
        static tool_t* remover = create_tool(remover_id);
        feed->road = first_road(welt);
        const bool selected = welt->set_tool(remover, player);
        feed->files.append(std::to_string(welt->get_sync_steps()) +
                           " selected remover=" + (selected ? "1" : "0"));
        // The map's click goes to the server whatever the menu said.
        if (feed->road != koord3d::invalid) click(welt, remover, feed->road);
    } else if (!strcmp(what, "road") && fields == 3) {
        static tool_t* road = nullptr;
        if (!road) {
            road = create_tool(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_WAY));
            if (const way_desc_t* desc = way_builder_t::get_earliest_way(road_wt))
                road->set_default_param(desc->get_name());
            // selected once: selecting again would forget a first click
            welt->set_tool(road, player);
        }
        const grund_t* gr = welt->lookup_kartenboden(koord((sint16)x, (sint16)y));
        if (!gr) return;
        // as the map's click: the refusal of a click that stays on this machine is shown here
        const char* result = road->check_pos(player, gr->get_pos());
        bool suspended = false;
        if (!result) result = welt->call_work(road, player, gr->get_pos(), suspended);
        if (!suspended && player) player->tell_tool_result(road, gr->get_pos(), result);
    } else if (!strcmp(what, "goal")) {
        if (scenario_t* scen = welt->get_scenario()) scen->open_info_win("goal");
    }
}

// Reports changes of the rule count and the goal text.
void note_changes(karte_t* welt) {
    const scenario_t* scen = welt->get_scenario();
    const uint32 step = welt->get_sync_steps();
    if (scen->get_rules().size() != feed->rules) {
        feed->rules = scen->get_rules().size();
        std::string line = std::to_string(step) + " rules " + std::to_string(feed->rules);
        for (const auto& r : scen->get_rules()) {
            line += " " + std::to_string(r->type) + "/" + std::to_string(r->player_nr) + "/" +
                    std::to_string(r->toolnr) + "/" + std::to_string(r->waytype);
        }
        feed->files.append(line);
    }
    const std::string goal = one_line(scen->goal_text.c_str());
    if (goal != feed->goal) {
        feed->goal = goal;
        feed->files.append(std::to_string(step) + " goal " + goal);
    }
}

void on_frame(karte_t* welt) {
    const scenario_t* scen = welt->get_scenario();
    if (!scen) return;
    const uint32 step = welt->get_sync_steps();
    note_changes(welt);
    // News windows open on top and close by themselves: each is seen while it is the top one.
    if (auto* news = dynamic_cast<news_window*>(win_get_top()); news && news != feed->last_news) {
        feed->last_news = news;
        feed->news += std::string(feed->news.empty() ? "" : "|") + one_line(news->get_text());
    }
    if (step % 5 == 0) {
        feed->files.each_new_line([welt](const std::string& line) {
            run(welt, line);
            // a window's first text may last less than a step
            note_changes(welt);
            write_state(welt, "command");
        });
    }
    if (step % 25 == 0) write_state(welt, "state");
}

struct install_t {
    install_t() {
        auto* state = new scenario_feed_t();
        if (!state->files.open("JOR_TEST_SCENARIO")) {
            delete state;
            return;
        }
        feed = state;
        network_frame_hook = on_frame;
    }
} install;

} // namespace
